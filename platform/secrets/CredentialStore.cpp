/*
 * Stores, finds and erases secrets by key, first through the desktop's secret service when it is
 * compiled in and usable, then through an encrypted file. The file holds the whole map, so a
 * change decrypts everything, edits one entry and writes everything back, with the folder lock
 * held from the read to the write. Loading takes no lock and relies on the file being replaced in
 * one step. The key file comes into being with the first write.
 */
#include "platform/secrets/CredentialStore.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#ifdef CLIENT_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace platform {

namespace {

bool useService = true;
constexpr std::string_view magic = "CRD1";
// 12 bytes is the default GCM IV length in OpenSSL, so no call has to set it. The cipher text
// starts at 4 + 12 + 16 = 32.
constexpr std::size_t keyLen = 32, ivLen = 12, tagLen = 16;

using Bytes = std::vector<std::uint8_t>;
using Entries = std::map<std::string, std::string, std::less<>>;

files::Path storeFile() { return files::persistentDataPath() / "credentials.bin"; }
files::Path keyFile() { return files::persistentDataPath() / "credentials.key"; }

bool writePrivate(const files::Path& path, const Bytes& bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return files::writeAtomically(path, text);  // 0600, a temporary of its own
}

// Every writer of the two files holds the folder lock, so their temporaries are a dead process's.
void removeLeftovers() {
    files::removeLeftoverTemporaries(storeFile());
    files::removeLeftoverTemporaries(keyFile());
}

// A key file of the wrong length counts as absent. Readers pass false, so that looking up a secret
// never creates a key; with true, a new key is returned only once it has been written, as data
// encrypted under a lost key could not be read again.
std::optional<Bytes> fileKey(bool create) {
    if (auto k = files::readBytes(keyFile()); k && k->size() == keyLen) return Bytes(k->begin(), k->end());
    if (!create) return std::nullopt;
    Bytes k(keyLen);
    if (RAND_bytes(k.data(), int(k.size())) != 1 || !writePrivate(keyFile(), k)) return std::nullopt;
    return k;
}

// Lowest byte first on any machine: 300 is written as 2C 01 00 00.
void putInt(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// Lengths instead of separators let keys and values contain any byte. "ab" with "xyz" takes 4 + 2
// + 4 + 3 = 13 bytes.
Bytes serialize(const Entries& entries) {
    Bytes out;
    for (const auto& [k, v] : entries) {
        putInt(out, std::uint32_t(k.size()));
        out.insert(out.end(), k.begin(), k.end());
        putInt(out, std::uint32_t(v.size()));
        out.insert(out.end(), v.begin(), v.end());
    }
    return out;
}

std::optional<Entries> deserialize(const Bytes& in) {
    Entries entries;
    std::size_t p = 0;
    auto take = [&](std::string& s) {
        if (in.size() - p < 4) return false;
        std::uint32_t n = 0;
        for (int i = 0; i < 4; ++i) n |= std::uint32_t(in[p + std::size_t(i)]) << (8 * i);
        p += 4;
        // Compares with what is left instead of adding n to p, so a huge length cannot overflow; p
        // never passes the end, so the subtraction cannot wrap.
        if (in.size() - p < n) return false;
        s.assign(reinterpret_cast<const char*>(in.data() + p), n);
        p += n;
        return true;
    };
    while (p < in.size()) {
        std::string k, v;
        if (!take(k) || !take(v)) return std::nullopt;
        entries[std::move(k)] = std::move(v);
    }
    return entries;
}

// AES-256-GCM; the file is magic, IV, tag, cipher text.
std::optional<Entries> readFileStore() {
    auto data = files::readBytes(storeFile());
    // No file yet means an empty store, while nullopt is kept for a file that exists but cannot be
    // read.
    if (!data) return Entries{};
    const auto key = fileKey(false);
    const std::size_t head = magic.size() + ivLen + tagLen;
    if (!key || data->size() < head || std::string_view(reinterpret_cast<const char*>(data->data()), magic.size()) != magic) {
        log("credential file unreadable");
        return std::nullopt;
    }
    const std::uint8_t* iv = data->data() + magic.size();
    const std::uint8_t* tag = iv + ivLen;
    Bytes plain(data->size() - head + 16);
    int len = 0, fin = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // The tag has to be set before the final step, which checks it. Until that succeeds the plain
    // text is unverified, so it is parsed only after ok; a changed byte or another key ends as
    // "damaged".
    bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key->data(), iv) == 1 &&
              EVP_DecryptUpdate(ctx, plain.data(), &len, data->data() + head, int(data->size() - head)) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, int(tagLen), const_cast<std::uint8_t*>(tag)) == 1 &&
              EVP_DecryptFinal_ex(ctx, plain.data() + len, &fin) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) {
        log("credential file damaged");
        return std::nullopt;
    }
    plain.resize(std::size_t(len + fin));
    auto entries = deserialize(plain);
    if (!entries) log("credential file damaged");
    return entries;
}

bool writeFileStore(const Entries& entries) {
    const auto key = fileKey(true);
    if (!key) return false;
    const Bytes plain = serialize(entries);
    Bytes out(magic.begin(), magic.end());
    std::array<std::uint8_t, ivLen> iv{};
    std::array<std::uint8_t, tagLen> tag{};
    // A fresh IV for each write, since GCM loses its protection when one repeats under the same
    // key.
    if (RAND_bytes(iv.data(), int(iv.size())) != 1) return false;
    Bytes cipher(plain.size() + 16);
    int len = 0, fin = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    // The tag can be fetched only after the final step has completed it.
    bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key->data(), iv.data()) == 1 &&
              EVP_EncryptUpdate(ctx, cipher.data(), &len, plain.data(), int(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx, cipher.data() + len, &fin) == 1 &&
              EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, int(tagLen), tag.data()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return false;
    // This order has to match the offsets in readFileStore().
    out.insert(out.end(), iv.begin(), iv.end());
    out.insert(out.end(), tag.begin(), tag.end());
    out.insert(out.end(), cipher.begin(), cipher.begin() + len + fin);
    return writePrivate(storeFile(), out);
}

#ifdef CLIENT_HAVE_LIBSECRET
const SecretSchema* schema() {
    static const SecretSchema s = {"client.credentials", SECRET_SCHEMA_NONE,
                                   {{"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                   0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}
// Only ask when a session bus is there; otherwise the call could try to start one.
bool serviceUsable() { return useService && std::getenv("DBUS_SESSION_BUS_ADDRESS"); }
#endif

} // namespace

void CredentialStore::setUseSecretService(bool use) { useService = use; }

bool CredentialStore::store(std::string_view key, std::string_view secret) {
    const std::string k(key), s(secret);
#ifdef CLIENT_HAVE_LIBSECRET
    if (serviceUsable()) {
        GError* error = nullptr;
        if (secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, k.c_str(), s.c_str(), nullptr, &error,
                                       "key", k.c_str(), nullptr))
            return true;
        if (error) g_error_free(error);
    }
#endif
    const files::FolderLock lock(files::persistentDataPath());  // no other process's change lost
    removeLeftovers();
    auto entries = readFileStore();
    if (!entries) entries = Entries{};  // a damaged store is replaced; it held nothing readable
    (*entries)[k] = s;
    return writeFileStore(*entries);
}

std::optional<std::string> CredentialStore::load(std::string_view key) {
    const std::string k(key);
#ifdef CLIENT_HAVE_LIBSECRET
    if (serviceUsable()) {
        GError* error = nullptr;
        if (gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "key", k.c_str(), nullptr)) {
            // Copied first, because the returned string belongs to the caller and must be released
            // with libsecret's own function.
            std::string out(found);
            secret_password_free(found);
            return out;
        }
        if (error) g_error_free(error);
    }
#endif
    auto entries = readFileStore();
    if (!entries) return std::nullopt;
    auto it = entries->find(k);
    return it == entries->end() ? std::nullopt : std::optional<std::string>(it->second);
}

bool CredentialStore::erase(std::string_view key) {
    const std::string k(key);
#ifdef CLIENT_HAVE_LIBSECRET
    // The secret may have been stored in either place, so the file is handled as well; the return
    // value speaks only for the file.
    if (serviceUsable()) secret_password_clear_sync(schema(), nullptr, nullptr, "key", k.c_str(), nullptr);
#endif
    const files::FolderLock lock(files::persistentDataPath());
    removeLeftovers();
    auto entries = readFileStore();
    // A key that is not in the file counts as success without a rewrite; an unreadable file gives
    // false and is left as it is.
    if (!entries || entries->erase(k) == 0) return entries.has_value();
    return writeFileStore(*entries);
}

} // namespace platform
