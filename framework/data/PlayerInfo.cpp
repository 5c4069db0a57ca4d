#include "framework/data/PlayerInfo.h"

#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PassManager.h"
#include "platform/core/Log.h"
#include "platform/secrets/CredentialStore.h"

namespace {
void writeInt(std::vector<std::uint8_t>& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(u >> (8 * i)));  // little-endian
}
void writeUtf8(std::vector<std::uint8_t>& out, std::string_view s) {
    writeInt(out, std::int32_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}
} // namespace

std::vector<std::uint8_t> PlayerInfo::LoginRequestBody(std::string_view localAppVer, std::string_view resVer) const {
    std::vector<std::uint8_t> body;
    writeInt(body, 0);
    writeUtf8(body, localAppVer);
    writeUtf8(body, resVer);
    writeInt(body, static_cast<std::int32_t>(loginMethod));
    writeUtf8(body, account);
    writeUtf8(body, pwd);
    return body;
}

void PlayerInfo::LoginServer(std::string_view localAppVer, std::string_view resVer) {
    PlayerPrefsManager::SetInt(PlayerPrefsType::LoginMethod, static_cast<int>(loginMethod));
    PlayerPrefsManager::SetString(PlayerPrefsType::LoginAccount, account);
    if (!pwd.empty() && !platform::CredentialStore::store("LoginPwd", pwd))
        platform::log("password not saved: no protected store");
    SendToLobby(loginRequestId, LoginRequestBody(localAppVer, resVer));
}

void PlayerInfo::SetPrevious() {
    prev_lv = float(lv);
    prev_exp = float(exp);
    prev_passlv = float(passlv);
    prev_passExp = float(passExp);
    prev_rank = float(rank);
}

void PlayerInfo::PassEXPAdd(int add) {
    passExp += add;
    if (passExp >= 1000) {
        passlv += 1;
        passExp -= 1000;
        PassManager::Instance()->GetPassReward(passlv, false, false);
    }
}

float PlayerInfo::GetExpNeed(int _lv) const {
    const int level = _lv == 0 ? lv : _lv;
    if (level < 10) return 500.0f;
    if (level < 20) return 600.0f;
    if (level < 30) return 700.0f;
    if (level < 40) return 800.0f;
    if (level < 50) return 900.0f;
    return 1000.0f;
}
