#pragma once
// The lobby server's accounts and profiles in one SQLite file. Every statement is prepared with
// bound parameters; passwords are kept as salted PBKDF2-SHA256 hashes, never as text.
// One connection, used under the caller's lock.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct Profile {
    std::int32_t UID = 0, gem = 0, coin = 0, rank = 0, cid = 0;
    std::string name;
    std::int32_t rmb = 0, vip = 0, lv = 1, exp = 0, passlv = 0, passExp = 0, gpass = 0, stone = 0, chest = 0,
                 ticket = 0, head = 0, playerAge = 0, headFrame = 0, bar_bg = 0;
};

class LobbyDatabase {
public:
    // Opens (creating the file and its tables when missing). nullopt with `error` on failure.
    [[nodiscard]] static std::unique_ptr<LobbyDatabase> Open(const std::filesystem::path& path, std::string& error);
    ~LobbyDatabase();
    LobbyDatabase(const LobbyDatabase&) = delete;
    LobbyDatabase& operator=(const LobbyDatabase&) = delete;

    enum class LoginResult { ok, created, wrongPassword, failed };
    // Checks the password of `account`, or creates the account with its profile on first login.
    LoginResult Login(const std::string& account, const std::string& password, std::int32_t method,
                      std::int32_t& uid, std::string& error);
    [[nodiscard]] std::optional<Profile> LoadProfile(std::int32_t uid, std::string& error);

private:
    struct Impl;
    explicit LobbyDatabase(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};
