#pragma once
// The lobby server's accounts and profiles in one SQLite file. Every statement is prepared with
// bound parameters; passwords are kept as salted PBKDF2-SHA256 hashes, never as text.
// The password hashes are made by the caller (they are slow on purpose); the file is readable by its
// owner only. One connection, used from one thread; the web host opens the same file, so writers
// wait for each other's transactions for a few seconds.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The PBKDF2-SHA256 iterations of the stored password hashes.
inline constexpr int passwordHashIterations = 50000;

struct Profile {
    std::int32_t UID = 0, gem = 0, coin = 0, rank = 0, cid = 0;
    std::string name;
    std::int32_t rmb = 0, vip = 0, lv = 1, exp = 0, passlv = 0, passExp = 0, gpass = 0, stone = 0, chest = 0,
                 ticket = 0, head = 0, playerAge = 0, headFrame = 0, bar_bg = 0;
};

struct sqlite3;

class LobbyDatabase {
public:
    // Opens (creating the file and its tables when missing). nullopt with `error` on failure.
    [[nodiscard]] static std::unique_ptr<LobbyDatabase> Open(const std::filesystem::path& path, std::string& error);
    ~LobbyDatabase();
    LobbyDatabase(const LobbyDatabase&) = delete;
    LobbyDatabase& operator=(const LobbyDatabase&) = delete;

    // A stored account: its player id and the salted hash of its password.
    struct StoredAccount {
        std::int32_t uid = 0;
        std::vector<std::uint8_t> salt, hash;
    };
    enum class Found { yes, no, failed };
    Found FindAccount(const std::string& account, StoredAccount& out, std::string& error);
    enum class Created { yes, exists, failed };
    // Stores a new account with its empty profile, both or neither.
    Created CreateAccount(const std::string& account, std::int32_t method, std::span<const std::uint8_t> salt,
                          std::span<const std::uint8_t> hash, std::int32_t& uid, std::string& error);
    [[nodiscard]] std::optional<Profile> LoadProfile(std::int32_t uid, std::string& error);
    // Replaces the password hash of an account, or creates the account (with its empty profile) when
    // it is not stored yet. The web host sets passwords through this.
    bool SetPassword(const std::string& account, std::int32_t method, std::span<const std::uint8_t> salt,
                     std::span<const std::uint8_t> hash, std::string& error);
    // Records the accepted real name and identity number of a player (kept when given again).
    bool SetRealName(std::int32_t uid, const std::string& name, const std::string& idNumber, std::string& error);

    // The open connection, for the server's features to keep their own tables in the same file
    // (prepared statements with bound parameters only).
    [[nodiscard]] sqlite3* Handle() const noexcept;

private:
    struct Impl;
    explicit LobbyDatabase(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};
