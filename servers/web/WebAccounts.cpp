/*
 * Answers the three account requests with a reply text taken from webtext. UpdatePassword and
 * RealName unpack a JSON body, check its shape, prove the caller by a code or by the stored
 * password hash, and then write to the database. SendCode puts a code into the map that
 * UpdatePassword later uses up through TakeCode. One plain mutex guards that map and the database
 * connection; since it is not recursive, a method must not hold it while calling TakeCode or
 * PasswordMatches, which lock it themselves.
 */
#include "WebAccounts.h"

#include "platform/core/Log.h"
#include "platform/crypto/Crypto.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <regex>
#include <unistd.h>

namespace crypto = platform::crypto;
using Clock = std::chrono::steady_clock;

AccountKind ClassifyAccount(std::string_view account) {
    static const std::regex phone("1[3-9][0-9]{9}");
    static const std::regex email("[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*\\.[A-Za-z]{2,}");
    // The limit is in bytes and comes before the patterns, so the regex engine only sees short
    // input.
    if (account.size() > 64) return AccountKind::none;
    const std::string text(account);
    if (std::regex_match(text, phone)) return AccountKind::phone;
    if (std::regex_match(text, email)) return AccountKind::email;
    return AccountKind::none;
}

// Each of the first 17 digits is multiplied by its weight, and the sum modulo 11 picks the check
// character. For 1 followed by sixteen zeros the sum is 7, so the last character must be 5; for
// sixteen zeros followed by 1 the sum is 2, which asks for X.
bool CheckIdNumber(std::string_view id) {
    static constexpr std::array<int, 17> weights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr std::string_view checks = "10X98765432";
    if (id.size() != 18) return false;
    int sum = 0;
    for (std::size_t i = 0; i < 17; ++i) {
        if (id[i] < '0' || id[i] > '9') return false;
        sum += (id[i] - '0') * weights[i];
    }
    const char last = id[17] == 'x' ? 'X' : id[17];
    return checks[std::size_t(sum % 11)] == last;
}

namespace {

// Code points of a UTF-8 text (the text was checked to be UTF-8 when it was deciphered).
std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped, so a three-byte Chinese character
    // counts once.
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

// The string members of a JSON object, or false when the body is not such an object.
bool readStrings(const std::string& body, std::initializer_list<std::pair<const char*, std::string*>> members) {
    // With exceptions turned off, a parse error comes back as a discarded value. Extra members are
    // ignored, but a number where a string is expected fails the whole body, and outputs filled
    // before that point keep their values.
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return false;
    for (const auto& [name, out] : members) {
        const auto it = json.find(name);
        if (it == json.end() || !it->is_string()) return false;
        *out = it->get<std::string>();
    }
    return true;
}

std::string sixDigits() {
    const crypto::Bytes random = crypto::randomBytes(4);
    const std::uint32_t value = std::uint32_t(random[0]) << 24 | std::uint32_t(random[1]) << 16 |
                                std::uint32_t(random[2]) << 8 | random[3];
    // Small values lose their leading zeros in to_string, so they are padded back: 1000042 gives
    // 42 and then "000042".
    std::string digits = std::to_string(value % 1000000);
    return std::string(6 - digits.size(), '0') + digits;
}

} // namespace

WebAccounts::WebAccounts(std::unique_ptr<LobbyDatabase> db, WebAccountOptions opts)
    : options(std::move(opts)), database(std::move(db)) {}

bool WebAccounts::Deliver(const std::string& account, const std::string& digits) {
    if (options.codeFile.empty()) {
        platform::log("web-host: verification code for " + account + ": " + digits);
        return true;
    }
    // Append mode keeps earlier codes, and a newly created file can be read and written by its
    // owner only.
    const int fd = ::open(options.codeFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        platform::log("web-host: cannot open " + options.codeFile.string() + ": " + std::strerror(errno));
        return false;
    }
    const std::string line = account + " " + digits + "\n";
    // The line goes out in a single write, and a short write counts as a failure.
    const bool written = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
    ::close(fd);
    if (!written) platform::log("web-host: cannot write " + options.codeFile.string());
    return written;
}

// The lock is held from the cool-down test until the code is stored, so two requests at once for
// one account cannot both get a code. With the default times, a second request after 59 seconds is
// refused, while one after 60 seconds replaces the first code.
std::string WebAccounts::SendCode(const std::string& account) {
    if (ClassifyAccount(account) == AccountKind::none) return std::string(webtext::badAccount);
    const Clock::time_point now = Clock::now();
    std::scoped_lock lock(mutex);
    std::erase_if(codes, [&](const auto& entry) { return now - entry.second.issued >= options.codeLifetime; });
    if (const auto it = codes.find(account); it != codes.end() && now - it->second.issued < options.codeCooldown)
        return std::string(webtext::tooSoon);
    Code code{sixDigits(), now};
    // The code is stored only after delivery, so a failed delivery leaves an earlier code usable
    // and starts no new cool-down.
    if (!Deliver(account, code.digits)) return std::string(webtext::serverError);
    codes[account] = std::move(code);
    return std::string(webtext::codeSent);
}

bool WebAccounts::TakeCode(const std::string& account, const std::string& code) {
    std::scoped_lock lock(mutex);
    const auto it = codes.find(account);
    if (it == codes.end()) return false;
    // The age is tested again here because expired entries are only swept out when SendCode runs.
    const bool fresh = Clock::now() - it->second.issued < options.codeLifetime;
    if (!fresh || !crypto::equalConstantTime(crypto::asBytes(it->second.digits), crypto::asBytes(code))) return false;
    codes.erase(it);  // one change per code
    return true;
}

std::string WebAccounts::UpdatePassword(const std::string& body) {
    std::string account, pwd, code;
    if (!readStrings(body, {{"account", &account}, {"pwd", &pwd}, {"code", &code}}))
        return std::string(webtext::badRequest);
    const AccountKind kind = ClassifyAccount(account);
    if (kind == AccountKind::none) return std::string(webtext::badAccount);
    const std::size_t length = characters(pwd);
    if (length < 6 || length > 20) return std::string(webtext::badPassword);
    // Using up the code is the last check, so a badly formed password does not cost the user the
    // code. From here on it is spent, even if the database write fails.
    if (!TakeCode(account, code)) return std::string(webtext::badCode);
    const crypto::Bytes salt = crypto::randomBytes(16);
    // The slow key derivation runs before the lock is taken, so other requests are not held up by
    // it.
    const crypto::Bytes hash = crypto::pbkdf2Sha256(pwd, salt, options.hashIterations);
    std::string error;
    std::scoped_lock lock(mutex);
    // The lobby's login methods: 0 phone, 1 e-mail.
    if (!database->SetPassword(account, kind == AccountKind::phone ? 0 : 1, salt, hash, error)) {
        platform::log("web-host: cannot set the password of " + account + ": " + error);
        return std::string(webtext::serverError);
    }
    platform::log("web-host: password set for " + account);
    return std::string(webtext::success);
}

// Looks the account up under the lock and hashes outside it. The uid is written as soon as the
// account is found, even if the password then turns out wrong, so callers may use it only when the
// result is true.
bool WebAccounts::PasswordMatches(const std::string& account, const std::string& pwd, std::int32_t& uid) {
    LobbyDatabase::StoredAccount stored;
    std::string error;
    {
        std::scoped_lock lock(mutex);
        if (database->FindAccount(account, stored, error) != LobbyDatabase::Found::yes) return false;
    }
    uid = stored.uid;
    return crypto::equalConstantTime(crypto::pbkdf2Sha256(pwd, stored.salt, options.hashIterations), stored.hash);
}

std::string WebAccounts::RealName(const std::string& body) {
    std::string cmd, uidText, name, id, account, pwd;
    if (!readStrings(body, {{"cmd", &cmd}, {"uid", &uidText}, {"name", &name}, {"id", &id}, {"account", &account},
                            {"pwd", &pwd}}) ||
        cmd != "check")
        return std::string(webtext::badRequest);
    std::int32_t uid = 0;
    // The uid text is compared only after the password matched, and it must be the plain decimal
    // form: "007" does not match 7.
    if (!PasswordMatches(account, pwd, uid) || uidText != std::to_string(uid)) return std::string(webtext::wrongLogin);
    if (name.empty()) return std::string(webtext::emptyName);
    if (characters(name) > 32) return std::string(webtext::badRequest);
    if (!CheckIdNumber(id)) return std::string(webtext::badId);
    // CheckIdNumber has confirmed 18 characters, so index 17 exists. Storing the capital gives one
    // spelling per number.
    if (id[17] == 'x') id[17] = 'X';
    std::string error;
    std::scoped_lock lock(mutex);
    if (!database->SetRealName(uid, name, id, error)) {
        platform::log("web-host: cannot store the real name of " + std::to_string(uid) + ": " + error);
        return std::string(webtext::serverError);
    }
    platform::log("web-host: real name accepted for " + std::to_string(uid));
    return std::string(webtext::realNameOk);
}
