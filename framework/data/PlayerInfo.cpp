/*
 * Keeps the player's choices and progress and logs in. LoginServer saves the login data, opens the
 * connection, then has LoginRequestBody encode the request and sends it. PassEXPAdd hands a level
 * gain to PassManager, which pays the rewards back into this same object.
 */
#include "framework/data/PlayerInfo.h"

#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/ClientVersions.h"
#include "framework/data/LobbySend.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/data/PassManager.h"
#include "platform/core/Log.h"
#include "platform/secrets/CredentialStore.h"

namespace {

template <class E>
bool setIndexed(E& field, int index, const char* what) {
    // The count enumerator is itself refused, so the cast yields a number from 0 to count - 1.
    if (index < 0 || index >= static_cast<int>(E::count)) {
        platform::log(std::string(what) + " " + std::to_string(index) + " out of range, ignored");
        return false;
    }
    field = static_cast<E>(index);
    return true;
}

} // namespace

bool PlayerInfo::SetHead(int index) { return setIndexed(head, index, "portrait"); }
bool PlayerInfo::SetHeadFrame(int index) { return setIndexed(headFrame, index, "portrait frame"); }
bool PlayerInfo::SetBarBg(int index) { return setIndexed(bar_bg, index, "name-bar background"); }

std::vector<std::uint8_t> PlayerInfo::LoginRequestBody() const {
    const ClientVersions versions = CurrentClientVersions();
    ByteStreamBuff body;
    // The order of these writes is the layout of the message, so it must not change on one side
    // alone.
    body.Write_Int(0);
    body.Write_UTF8String(versions.appVer);
    body.Write_UTF8String(versions.resVer);
    body.Write_Int(static_cast<std::int32_t>(loginMethod));
    body.Write_UTF8String(account);
    body.Write_UTF8String(pwd);
    std::vector<std::uint8_t> bytes = body.ToArray();
    body.Close();
    return bytes;
}

void PlayerInfo::LoginServer() {
    PlayerPrefsManager::SetInt(PlayerPrefsType::LoginMethod, static_cast<int>(loginMethod));
    PlayerPrefsManager::SetString(PlayerPrefsType::LoginAccount, account);
    // An empty password is not stored, so this call does not overwrite a saved one with nothing. A
    // failed save does not stop the login.
    if (!pwd.empty() && !platform::CredentialStore::store("LoginPwd", pwd))
        platform::log("password not saved: no protected store");
    ConnectToLobby();  // its outcome is the lobby connection's business; the request goes out regardless
    std::vector<std::uint8_t> body;
    // Encoding can throw; the settings are already saved and the connection asked for by then, and
    // just the request is dropped.
    try {
        body = LoginRequestBody();
    } catch (const CodecError& e) {
        platform::log(std::string("login request not sent: ") + e.what());  // names no field value
        return;
    }
    SendToLobby(loginRequestId, body);
}

void PlayerInfo::SetPrevious() {
    // Must run before the battle's gains are added, or the old values are lost.
    prev_lv = float(lv);
    prev_exp = float(exp);
    prev_passlv = float(passlv);
    prev_passExp = float(passExp);
    prev_rank = float(rank);
}

void PlayerInfo::PassEXPAdd(int add) {
    passExp += add;
    if (passExp >= 1000) {
        // With 900 points, adding 250 gives 1150: one level up and 150 left over. The level is
        // raised first, so the reward is that of the level just reached.
        passlv += 1;
        passExp -= 1000;
        PassManager::Instance()->GetPassReward(passlv, false, false);
    }
}

float PlayerInfo::GetExpNeed(int _lv) const {
    // The steps are 500 below level 10, 600 from 10 to 19, and so on up to 1000 from level 50.
    const int level = _lv == 0 ? lv : _lv;
    if (level < 10) return 500.0f;
    if (level < 20) return 600.0f;
    if (level < 30) return 700.0f;
    if (level < 40) return 800.0f;
    if (level < 50) return 900.0f;
    return 1000.0f;
}
