#pragma once
// The session's match state: mode, room key, online or offline, replay, the roster of participants
// by battle position and by player id, the input-frame store and the last battle's results. It lives
// across the lobby, loading and battle scenes.
#include "framework/rules/GameMode.h"
#include "battle/ReplayFile.h"
#include "battle/Unit.h"
#include "framework/core/Singleton.h"
#include "framework/data/AdventureManager.h"
#include "framework/core/UnitName.h"
#include "framework/data/PlayerHeroInfo.h"
#include "framework/net/BattleMessages.h"
#include "framework/data/ComboRewardSingleton.h"
#include "platform/core/Math.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class MessageCenter;
class SocketManager;

// The outcome of a battle.
enum class GameResult : int { noResult = 0, leftWin = 1, rightWin = 2, draw = 3 };

// The six battle scenes; the name of each is its scene's name.
enum class MapName : int {
    BattleScene_Ball = 0, BattleScene_Wagon = 1, BattleScene_Solo = 2, BattleScene_Duo = 3,
    BattleScene_Moba = 4, BattleScene_PVE = 5,
};

inline constexpr std::array<std::string_view, 6> mapNameNames = {
    "BattleScene_Ball", "BattleScene_Wagon", "BattleScene_Solo", "BattleScene_Duo", "BattleScene_Moba",
    "BattleScene_PVE",
};
[[nodiscard]] constexpr std::string_view toString(MapName m) noexcept {
    const auto i = static_cast<std::size_t>(m);
    return i < mapNameNames.size() ? mapNameNames[i] : std::string_view{};
}
// The battle scene of a mode.
[[nodiscard]] MapName MapOfMode(GameMode mode) noexcept;

// A map that keeps its entries in insertion order; every walk over the roster goes in that order.
class RosterMap {
public:
    [[nodiscard]] PlayerHeroInfo* find(int uid);
    [[nodiscard]] const PlayerHeroInfo* find(int uid) const;
    // Inserts or replaces the entry of `uid`; a replaced entry keeps its place.
    PlayerHeroInfo& put(int uid, PlayerHeroInfo phi);
    bool erase(int uid);
    void clear() { entries.clear(); }
    [[nodiscard]] std::size_t size() const noexcept { return entries.size(); }
    [[nodiscard]] bool empty() const noexcept { return entries.empty(); }
    auto begin() { return entries.begin(); }
    auto end() { return entries.end(); }
    [[nodiscard]] auto begin() const { return entries.begin(); }
    [[nodiscard]] auto end() const { return entries.end(); }

private:
    std::vector<std::pair<int, PlayerHeroInfo>> entries;
};

class BattlePlayersInfo : public Singleton<BattlePlayersInfo> {
public:
    BattlePlayersInfo();

    std::vector<UnitName> ad_heroes;
    std::vector<AD_Combo_Reward> ad_combo_rewards;
    eAdventureType adventureType = eAdventureType::normal;  // not used
    std::string pve_hero_lock_string;
    std::string pve_add_point_string;
    std::array<int, unitNameCount> hero_locks{};
    std::array<int, unitNameCount> pve_add_point{};
    int pve_points = 0;
    int add_points = 0;
    bool isRapidAITest = false;
    int req_pve2 = 10, req_pve3 = 20, req_pve4 = 35, req_pve5 = 50;
    int roomNum = -1;
    std::vector<int> list_RoomUIDs;
    int roomMasterUID = 0;
    bool isAllow = false;
    std::string serverAppVer, resVer, localAppVer;
    std::deque<std::string> tips;
    bool isShowHealthAdvice = false;
    GameMode gameMode = GameMode::Standard;
    int adventure_stars = 0;
    MapName gameMap = MapName::BattleScene_Solo;
    bool isLoginGamePlay = false;
    bool isReplay = false;
    std::string winOrLose;
    std::vector<int> list_frameHeroPos;
    RosterMap dic_UID_PlayerHeroInfo;
    int teamLeaderID = -1;
    std::vector<int> list_TeamUIDs;
    std::map<int, int> dic_pos_uid;
    std::map<int, std::vector<int>> Dic_Frame_Data;
    std::vector<int> List_LostFrameNum;
    int lostPackageCount = 0;
    int recvFrameNum = 0;
    bool isLeader = true;
    int PlayersCount = 2;
    int NoAIPlayersCount = 2;
    int GameEXP = 0;
    int MyScore = 0;
    int gameTime = 0;
    platform::Vec3 TeamLeftPos{-0.75f, 0.0f, 0.0f};
    platform::Vec3 TeamMidPos{0.0f, 0.0f, 0.0f};
    platform::Vec3 TeamRightPos{0.75f, 0.0f, 0.0f};
    std::string ip;
    int port = 0;
    int roomKey = 0;
    bool isSearchingGame = false;
    bool isBattleOnline = false;
    bool isReturnOrReplayLoading = false;

    // Most participants a roster may hold; counts from outside are bounded by it.
    static constexpr int maxPlayers = 16;

    void Reset();
    [[nodiscard]] PlayerHeroInfo* GetPHIbyUID(int uid);
    // nullptr when the position has no entry (a roster fill always provides 0 to PlayersCount - 1).
    [[nodiscard]] PlayerHeroInfo* GetPHIbyPos(int i);
    [[nodiscard]] eCamp GetPlayerCamp(int pos, int playerCount) const;
    void AddListFrameHeroPos();
    void SetAllPlayersIdle();
    void SetPlayerIdle(int uid);
    [[nodiscard]] std::string GetMapName() const;
    void GoToReplay();

    // Adds or replaces a participant under its UID and position.
    void AddPlayer(PlayerHeroInfo phi);
    // Empties the roster and the input-frame store for a new battle.
    void ClearMatch();

    // [SECTION] Input-frame store
    // The codes of input frame `frame`, or nullptr.
    [[nodiscard]] const std::vector<int>* GetFrameData(int frame) const;
    // Stores `data` as frame `frame` only when the frame has no entry yet: the first entry stays.
    void AddFrameData(int frame, std::vector<int> data);

    // [SECTION] Offline set-up
    // A battle against the computer: the local player (`localUid`, greater than 0) at position 0
    // with heroes[0], a computer player for each further hero. Seeds the shared generator with
    // `key` first, so the names and adjustments are drawn alike on every run.
    // With `computers` (one flag per hero), exactly the flagged positions are computer players and
    // every other one is a human seat, the local player at the first of them (UIDs `localUid`,
    // `localUid` + 1 ...). With every position flagged, position 0 keeps the local player's entry,
    // steered by the computer.
    void SetUpOffline(GameMode mode, const std::vector<UnitName>& heroes, int key, int localUid,
                      const std::string& localName, const std::vector<bool>& computers = {});

    // [SECTION] Replays
    // The finished battle as a replay: versions, mode, key, roster in roster order and frames 0 to
    // F - 1 of the store (a frame missing from the store is written as no input).
    [[nodiscard]] ReplayFile ToReplayFile(const ReplayDate& date) const;
    // Fills the match state from a replay that the reader accepted: the roster (camps computed),
    // the frame positions and the store.
    void LoadReplay(const ReplayFile& file);

    // [SECTION] Texts from outside (battle server, replay files)
    // Participant counts a battle can have: 1 to maxPlayers players, 0 to that many human ones.
    [[nodiscard]] static bool ValidPlayerCounts(int noAIPlayers, int players) noexcept;
    // A player's name as shown: valid UTF-8 (bad sequences replaced), at most maxNameBytes bytes,
    // cut at a character boundary.
    static constexpr std::size_t maxNameBytes = 64;
    [[nodiscard]] static std::string BoundedName(std::string_view text);
    // The talent-point string: exactly 15 decimal digits; anything else gives "" (no talent points).
    [[nodiscard]] static std::string BoundedTalent(std::string_view text);
    // A skin entry "skin_colour": two small decimal numbers; anything else gives "0_0".
    [[nodiscard]] static std::string BoundedSkin(std::string_view text);
    static constexpr int maxVip = 15;
    // A VIP level, 0 to maxVip; anything else gives 0.
    [[nodiscard]] static int BoundedVip(long long v) noexcept;
    // The info text of a human participant, "lv,vip,pveStr,skin0,...,skin14": each item bounded as
    // above; a missing or malformed item keeps the entry's value (lv 1 when not a number >= 1).
    // Also sets SkinCode and ColorCode from the skin entry of HeroName.
    static void ApplyInfoText(PlayerHeroInfo& phi, std::string_view text);

    // [SECTION] Computer players
    [[nodiscard]] std::string RandomName();
    [[nodiscard]] static std::string Letters();
    [[nodiscard]] static std::string Number();
    [[nodiscard]] std::string Chn_name();
    static void AdjustAILvRank(PlayerHeroInfo& phi);
    [[nodiscard]] static std::string GetMD5WithString(std::string_view s);

    // Battle-server messages
    // ---------------------------------------------------------------------------------------------
    // [SECTION] Battle-server messages: the reliable pre-battle and result exchange, the handlers of
    // the frame messages, the rejoin and the room cancellation (definitions in
    // BattlePlayersInfoMessages.cpp). Every body is decoded with the shared battle-message codec; a
    // body it refuses is dropped with a log line.

    // The lost-frame list holds at most this many numbers; further missing frames wait (from
    // lostListedUpTo on) until the list has room again, so a frame number far ahead cannot make it
    // grow without bound.
    static constexpr std::size_t maxLostFrameList = 2000;
    int lostListedUpTo = 0;
    // 1007 has been sent and its answer 1013 not taken yet: 1013 is accepted only then.
    bool isReturningGame = false;
    // Frame messages at or past this number are not stored: a headless run of a fixed number of
    // input frames stops there on every client alike.
    int frameLimit = BattleMessages::maxFrameNumber + 1;
    // Where the messages go; the game's socket manager when null (tests put their own).
    SocketManager* sockets = nullptr;
    [[nodiscard]] SocketManager& Sockets() const;

    // The handlers the lobby scene registers (1000, 1001, 1013, 10014) and those the loading scene
    // registers (1005, 1004, 1011, 1012, in that order). Each finds the match state when it runs.
    static void RegisterLobbyHandlers(MessageCenter& mc);
    static void RegisterFrameHandlers(MessageCenter& mc);
    // Removes the resent-frame handler (1005) that RegisterFrameHandlers made.
    static void RemoveResendFrameHandler(MessageCenter& mc);

    void ResetFrameData();
    void ProcessFrameData(const Bytes& msg);        // 1004
    void ProcessFrameData2(const Bytes& msg);       // 1011
    void ProcessFrameData3(const Bytes& msg);       // 1012
    void FrameData(const Bytes& msg, int c);
    void ProcessResendFrameData(const Bytes& msg);  // 1005
    // One frame of a frame message (not a resend): stores it and keeps the lost-frame list.
    void ReceiveFrame(int frame, std::vector<int> codes);
    // Oldest first: the frames the battle loop asks for next (at most `count`).
    [[nodiscard]] std::vector<int> LostFrameWindow(std::size_t count) const;

    void BattleRUDP(const Bytes& msg);              // 1001
    void Callback_battlePre_loading(const BattleMessages::LoadingRelay& m);
    void Callback_battlePre_gameStart();
    void Callback_battlePre_playerInfo(const BattleMessages::PlayerInfoBlock& block);
    void Ack_battleRUDP(const Bytes& msg);          // 1000
    void CallBack_returnGameInfo(const Bytes& msg); // 1013
    void GameRoomCancel(const Bytes& msg);          // 10014
    // Fills the roster from a decoded player-info block (also makes the computer players; the
    // shared generator is seeded with roomKey first).
    void GetPlayerInfo(const BattleMessages::PlayerInfoBlock& block);

    void SendUdpAck(int num);
    void Send_RUDP_ConnectPVP_new();
    void Send_RUDP_Loading();
    void Send_UDP_ReturnGame();
    // The end of battle: 10106 (adventure won), the reliable result online, 10087 offline.
    // `battleTime` is the battle manager's elapsed battle time in seconds.
    void SendGameResult(GameResult result, float battleTime);
    void SendResult_Adventure(GameResult result);
    void SendResult_No_Adventure(GameResult result);
    // The result fields of the roster (the online and offline forms share them).
    [[nodiscard]] BattleMessages::ResultFields ResultFieldsOf(GameResult result) const;
};
