#pragma once
// The logged-in player's own profile: identity and login data, level and experience, rank,
// currencies, pass progress, and the values before the last battle. Filled by the login replies,
// changed by the lobby and the end of battle.
#include "framework/data/PlayerHeroInfo.h"
#include "framework/core/Singleton.h"
#include "framework/data/HeadManager.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class LoginMethod { none = -1, phone = 0, email = 1, qq = 2, wx = 3 };
enum class PlayerAge { adult = 0, less18 = 1, less16 = 2, less8 = 3 };
enum class JoystickType { Fixed = 0, Follow = 1 };

inline constexpr int loginRequestId = 10008;

class PlayerInfo : public Singleton<PlayerInfo> {
public:
    LoginMethod loginMethod = LoginMethod::none;
    PlayerHeroInfo myPHI;  // the player's own entry in the lobby and in custom rooms
    PlayerAge playerAge = PlayerAge::adult;
    bool isShowAnti_addiction = false;
    int pve_solo_limit_level = 0;
    int selectGameMode = -1;  // NoMode
    std::string name = "玩家";
    int UID = 0;  // 0 until the first login of the run
    int teamPos = 0;
    std::string account;
    std::string pwd;  // in memory for the login request; saved only in the credential store
    int gem = 0, coin = 0, rmb = 0, vip = 0;
    int rank = 0, rankPlus = 0, expPlus = 0;
    int cid = 0;
    int lv = 0, exp = 0;
    int passlv = 0, passExp = 0, passExpPlus = 0;
    int coinPlus = 0;
    int gpass = 0;  // 0 none, 1 basic, 2 deluxe
    int chest = 0, ticket = 0, roll_piece = 0, optional_piece = 0, piece_roll_count = 0, stone = 0;
    float prev_lv = 0.0f, prev_exp = 0.0f, prev_passlv = 0.0f, prev_passExp = 0.0f, prev_rank = 0.0f;
    eHeadName head = eHeadName::Head_None;
    eHeadFrameName headFrame = eHeadFrameName::Head_Frame_None;
    eBarBg bar_bg = eBarBg::Bg_Bar_None;
    JoystickType MyJoystickType = JoystickType::Fixed;

    // The chosen portrait, frame and name-bar background by their number, as the server and the tables
    // give them. A number outside the enumeration is ignored (logged) and the choice stays.
    bool SetHead(int index);
    bool SetHeadFrame(int index);
    bool SetBarBg(int index);

    // Stores the login choice (method and account in the preferences, the password in the credential
    // store), then sends the login request with the shipped app and resource versions of the match
    // state.
    void LoginServer();
    // The body of the login request.
    [[nodiscard]] std::vector<std::uint8_t> LoginRequestBody() const;
    void SetPrevious();
    // Adds pass experience; at most one pass level per call, whose rewards are granted.
    void PassEXPAdd(int add);
    // Experience of one level; 0 means the player's own level.
    [[nodiscard]] float GetExpNeed(int _lv) const;
};
