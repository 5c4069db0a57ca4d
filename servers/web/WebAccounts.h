#pragma once
// The account requests of the web host, after their signature and cipher were checked: sending a
// verification code, setting a password with that code, and the real-name check. Accounts live in
// the lobby server's database file, so a password set here logs in on the lobby.
//
// Verification codes are for local use: appended to a file (one line "account code") when one is
// named, written to the log otherwise. A code is valid for one password change within its lifetime;
// an account gets one code per cool-down. Passwords are never logged.
#include "LobbyDatabase.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

enum class AccountKind { none, phone, email };
// A mainland mobile number (11 digits, "1" then 3 to 9) or an e-mail address.
[[nodiscard]] AccountKind ClassifyAccount(std::string_view account);
// An 18-character resident identity number with a right check character (ISO 7064 MOD 11-2);
// a lower-case x counts as X.
[[nodiscard]] bool CheckIdNumber(std::string_view id);

struct WebAccountOptions {
    std::filesystem::path codeFile;  // empty: codes go to the log
    std::chrono::seconds codeLifetime{600};
    std::chrono::seconds codeCooldown{60};
    int hashIterations = passwordHashIterations;
};

class WebAccounts {
public:
    WebAccounts(std::unique_ptr<LobbyDatabase> database, WebAccountOptions options);

    // Each takes the deciphered body and returns the reply text.
    [[nodiscard]] std::string SendCode(const std::string& account);
    [[nodiscard]] std::string UpdatePassword(const std::string& body);  // "success" when set
    [[nodiscard]] std::string RealName(const std::string& body);        // "认证成功。" when accepted

private:
    struct Code {
        std::string digits;
        std::chrono::steady_clock::time_point issued;
    };
    bool Deliver(const std::string& account, const std::string& digits);
    bool TakeCode(const std::string& account, const std::string& code);
    bool PasswordMatches(const std::string& account, const std::string& pwd, std::int32_t& uid);

    WebAccountOptions options;
    std::mutex mutex;  // the database connection and the codes
    std::unique_ptr<LobbyDatabase> database;
    std::map<std::string, Code> codes;
};

namespace webtext {
inline constexpr std::string_view codeSent = "验证码已发送。";
inline constexpr std::string_view badAccount = "账号格式错误。";
inline constexpr std::string_view tooSoon = "请求过于频繁，请稍后再试。";
inline constexpr std::string_view success = "success";
inline constexpr std::string_view badCode = "验证码错误或已过期。";
inline constexpr std::string_view badPassword = "密码必须为6到20个字符。";
inline constexpr std::string_view badRequest = "请求格式错误。";
inline constexpr std::string_view serverError = "服务器错误，请稍后再试。";
inline constexpr std::string_view realNameOk = "认证成功。";
inline constexpr std::string_view wrongLogin = "账号或密码错误。";
inline constexpr std::string_view emptyName = "姓名不能为空。";
inline constexpr std::string_view badId = "身份证号错误。";
} // namespace webtext
