/*
 * Fills the player's records after a login through a chain of requests in which the handler of one
 * reply sends the next: friend list, task list, item ownership, adventure state, then mail. Flags
 * that are set when a request goes out keep a repeated reply from starting the rest of the chain
 * again, while its data is still taken. Messages for team, room, task progress and adventure
 * results come outside the chain and update the same shared managers. The handlers that decode a
 * message here log a CodecError and return, so an unreadable link also ends the chain at that
 * point.
 */
#include "startup/ProfileChain.h"

#include "battle/BattlePlayersInfo.h"
#include "battle/modes/PveProgress.h"
#include "framework/core/EnumNameTable.h"
#include "framework/data/AdventureManager.h"
#include "framework/data/Equipment.h"
#include "framework/data/HeadManager.h"
#include "framework/data/HeroStrength.h"
#include "framework/data/LobbySend.h"
#include "framework/data/MailManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "lobby/ChatManager.h"
#include "lobby/FriendManager.h"
#include "lobby/TaskManager.h"
#include "platform/core/Log.h"

#include <charconv>
#include <cstdio>
#include <random>

// Created on first use and kept until the process ends, so handlers that outlive the login scene
// still find their records.
ProfileChainRecords& ProfileChainRecords::Current() {
    static ProfileChainRecords records;
    return records;
}

namespace profilechain {

namespace {

// Team and room messages name at most this many players; a larger count is refused.
constexpr std::int32_t maxPlayersInMessage = 64;

// Gives one part more than there are separators, empty ones included: "1,,3" gives "1", "" and
// "3", and an empty text gives one empty part. Callers rely on this when they read part 0 without
// a check.
std::vector<std::string> Split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t i = text.find(at, start);
        parts.push_back(text.substr(start, i == std::string::npos ? std::string::npos : i - start));
        if (i == std::string::npos) return parts;
        start = i + 1;
    }
}

// The digit at `i` of `piece`, or nullopt (logged) for any other character.
std::optional<int> Digit(const std::string& piece, std::size_t i, std::string_view what) {
    // The caller keeps `i` below the size of `piece`; there is no range check here.
    const char c = piece[i];
    if (c >= '0' && c <= '9') return c - '0';
    platform::log(std::string(what) + ": not a digit at " + std::to_string(i));
    return std::nullopt;
}

// The whole text must be one int: "12" and "-3" pass, while "", "12x", "+5" and a value too large
// for int give nullopt.
std::optional<int> Number(std::string_view s) {
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Fills `into` from the comma-separated numbers of `piece`, as many as both hold; the rest of the
// array keeps its values. A value that is not a number is logged and skipped.
template <std::size_t N>
void FillArray(std::array<int, N>& into, const std::string& piece, std::string_view what) {
    // With {1, 2, 3, 4} in the array, "5,x,7" leaves {5, 2, 7, 4}. An empty piece counts as one
    // value that is not a number, so it is logged once and changes nothing.
    const std::vector<std::string> values = Split(piece, ',');
    if (values.size() > N) platform::log(std::string(what) + ": " + std::to_string(values.size()) + " values, " + std::to_string(N) + " kept");
    for (std::size_t i = 0; i < values.size() && i < N; ++i) {
        if (const auto v = Number(values[i])) into[i] = *v;
        else platform::log(std::string(what) + ": value " + std::to_string(i) + " is not a number");
    }
}

// The caller has already read the uid, since a room seat needs it to decide whether these fields
// follow at all. The reads keep the order of the message: name, hero, skin, colour, state. Numbers
// outside the enums are replaced before the cast, an unknown hero by SwordMaster with a log line,
// an unknown state by offline without one. A CodecError passes through to the caller.
PlayerHeroInfo ReadMember(ByteStreamBuff& in, int uid) {
    PlayerHeroInfo phi;
    phi.UID = uid;
    phi.PlayerName = in.Read_UTF8String();
    const std::int32_t hero = in.Read_Int();
    phi.HeroName = hero >= 0 && hero < unitNameCount ? static_cast<UnitName>(hero) : UnitName::SwordMaster;
    if (hero < 0 || hero >= unitNameCount) platform::log("player " + std::to_string(uid) + ": hero " + std::to_string(hero) + " unknown");
    phi.SkinCode = in.Read_Int();
    phi.ColorCode = in.Read_Int();
    const std::int32_t state = in.Read_Int();
    phi.state = state >= 0 && state <= 4 ? static_cast<ClientState>(state) : ClientState::ClientState_offline;
    return phi;
}

// Takes a plain function pointer, so the handler cannot capture a camera that may be destroyed
// before the message arrives.
Callback_NetMessage_Handle Handler(const char* name, void (*fn)(const Bytes&)) {
    return Callback_NetMessage_Handle(std::string("LoginSceneCamera::") + name, fn);
}

void Step(const char* line) {
    std::printf("profile chain: %s\n", line);
    std::fflush(stdout);
}

} // namespace

// Reopens the friend, task and item links for the next login. Without it AskFriendList would
// return at once and the chain would not start again.
void ResetRecords() {
    ProfileChainRecords& r = ProfileChainRecords::Current();
    r.friendsInitialized = false;
    FriendManager::Instance()->ClearAllFriendDic();
    FriendManager::Instance()->Initialized = false;
    r.tasksInitialized = false;
    r.skinsInitialized = false;
}

// Task list, item ownership and adventure state use one protocol number for both request and
// reply; the friend list is asked with getFriendList and answered with friendListResult.
void RegisterHandlers(MessageCenter& center) {
    center.addObsever(eProtocal::friendListResult, Handler("FriendListResult", &OnFriendList));
    center.addObsever(eProtocal::taskInfo_new, Handler("CallBack_taskInfo", &CallBack_taskInfo));
    center.addObsever(eProtocal::itemInfo, Handler("CallBack_itemInfo", &CallBack_itemInfo));
    center.addObsever(eProtocal::updateTaskProccess, Handler("CallBack_updateTaskProccess", &CallBack_updateTaskProccess));
    center.addObsever(eProtocal::teamInfo, Handler("CallBack_teamInfo", &CallBack_teamInfo));
    center.addObsever(eProtocal::roomInfo, Handler("CallBack_roomInfo", &CallBack_roomInfo));
    center.addObsever(eProtocal::adventure_result, Handler("CallBack_adventure_result", &CallBack_adventure_result));
    center.addObsever(eProtocal::adventure_info, Handler("CallBack_adventure_info", &CallBack_adventure_info));
}

void AskFriendList() {
    ProfileChainRecords& r = ProfileChainRecords::Current();
    if (r.friendsInitialized) return;
    // Set when the request is sent, not when the answer comes, so a second call made in between
    // sends nothing.
    r.friendsInitialized = true;
    Step("friend list asked");
    SendToLobby(static_cast<int>(eProtocal::getFriendList));
}

void OnFriendList(const Bytes& msg) {
    // Runs for each list that arrives, so later ones still refresh the friends; the flag below
    // holds back only the next request.
    FriendManager::GetFriendInfo(msg);
    Step("friend list");
    ProfileChainRecords& r = ProfileChainRecords::Current();
    if (r.tasksInitialized) return;
    r.tasksInitialized = true;
    SendToLobby(static_cast<int>(eProtocal::taskInfo_new));
}

void CallBack_taskInfo(const Bytes& msg) {
    ProfileChainRecords& r = ProfileChainRecords::Current();
    TaskManager& tasks = *TaskManager::Instance();
    try {
        ByteStreamBuff in(msg);
        // The reads follow the message's order: date, four progress values, five challenges, the
        // solo limit, the lock text. They all come before the first write, so a message that ends
        // early changes no record.
        const std::int32_t date = in.Read_Int();
        std::array<int, 4> progress{};
        for (int& p : progress) p = in.Read_Int();
        std::array<int, 5> challenges{};
        for (int& c : challenges) c = in.Read_Int();
        const std::int32_t soloLimit = in.Read_Int();
        const std::string locks = in.Read_UTF8String();
        PlayerInfo::Instance()->pve_solo_limit_level = soloLimit;
        BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
        // The locks, their star sum and the stored talent levels that still fit it.
        PveProgress::Get_All_Hero_Locks(bpi, locks);
        r.taskDate = date;
        r.taskProgress = progress;
        // The day's four tasks are drawn from the date; the list and the battle's task update read them.
        tasks.SetDateInitTask(date, progress[0], progress[1], progress[2], progress[3]);
        tasks.SetChallenge(challenges[0], challenges[1], challenges[2], challenges[3], challenges[4]);
    } catch (const CodecError& e) {
        platform::log(std::string("task list not read: ") + e.what());
        return;
    }
    Step("task list");
    // A task list that arrives again has updated the records above but does not ask for the items
    // a second time.
    if (r.skinsInitialized) return;
    r.skinsInitialized = true;
    SendToLobby(static_cast<int>(eProtocal::itemInfo));
}

// The text has five parts split by ';', for skins, heads, head frames, name bars and emoji, with
// one digit per item. For example "101;1;0;;" sets skins 0 and 2 as owned and skin 1 as not, head
// 1 to 1 and head frame 1 to 0, and leaves the name bars and emoji as they were.
void CallBack_itemInfo(const Bytes& msg) {
    std::string text;
    try {
        ByteStreamBuff in(msg);
        text = in.Read_UTF8String();
    } catch (const CodecError& e) {
        platform::log(std::string("item ownership not read: ") + e.what());
        return;
    }
    platform::log("CallBack_itemInfo");
    platform::log("str " + text);
    std::vector<std::string> pieces = Split(text, ';');
    // Makes parts 0 to 4 exist even in a shorter text; the added ones are empty, so their loops do
    // nothing. Parts past the fifth are kept but not read.
    pieces.resize(std::max<std::size_t>(pieces.size(), 5));
    ProfileChainRecords& r = ProfileChainRecords::Current();
    // One entry per skin of the skin table at most; the text cannot grow the list without bound.
    constexpr std::size_t maxSkins = 1024;
    // Starts again from 0 on each reply, so a character that is not a digit leaves its skin as not
    // owned. The tables below differ: there such a character leaves the earlier value.
    r.skinOwn.assign(std::min(pieces[0].size(), maxSkins), 0);
    for (std::size_t i = 0; i < r.skinOwn.size(); ++i)
        if (const auto d = Digit(pieces[0], i, "skins")) r.skinOwn[i] = *d;

    HeadManager& heads = *HeadManager::Instance();
    try {
        // The tables must be loaded before ownership is written, because the digits go into
        // existing entries. After a failed load the lookups skip what is absent and the chain
        // still goes on.
        heads.LoadCSV();
    } catch (const std::exception& e) {
        platform::log(std::string("head tables not read: ") + e.what());
    }
    // The "none" entry has no digit in the text, so it is marked as owned here. The digits start
    // at the next entry: digit i belongs to enum value i + 1, so up to 18 digits cover heads 1 to
    // 18.
    if (auto it = heads.dic_head.find(eHeadName::Head_None); it != heads.dic_head.end()) it->second.own = 1;
    for (std::size_t i = 0; i < pieces[1].size() && i <= 17; ++i)
        if (auto it = heads.dic_head.find(static_cast<eHeadName>(i + 1)); it != heads.dic_head.end())
            if (const auto d = Digit(pieces[1], i, "heads")) it->second.own = *d;
    // Same shift by one as for the heads, with at most three digits for values 1 to 3; the name
    // bars follow the same rule.
    if (auto it = heads.dic_frame.find(eHeadFrameName::Head_Frame_None); it != heads.dic_frame.end()) it->second.own = 1;
    for (std::size_t i = 0; i < pieces[2].size() && i <= 2; ++i)
        if (auto it = heads.dic_frame.find(static_cast<eHeadFrameName>(i + 1)); it != heads.dic_frame.end())
            if (const auto d = Digit(pieces[2], i, "head frames")) it->second.own = *d;
    if (auto it = heads.dic_bg.find(eBarBg::Bg_Bar_None); it != heads.dic_bg.end()) it->second.own = 1;
    for (std::size_t i = 0; i < pieces[3].size() && i <= 2; ++i)
        if (auto it = heads.dic_bg.find(static_cast<eBarBg>(i + 1)); it != heads.dic_bg.end())
            if (const auto d = Digit(pieces[3], i, "name bars")) it->second.own = *d;
    // The emoji have no "none" entry, so digit i belongs to enum value i itself, from 0 to 5.
    for (std::size_t i = 0; i < pieces[4].size() && i <= 5; ++i)
        if (auto it = heads.dic_emoji.find(static_cast<eEmoji>(i)); it != heads.dic_emoji.end())
            if (const auto d = Digit(pieces[4], i, "emoji")) it->second.own = *d;
    Step("item ownership");

    AdventureManager& adventure = *AdventureManager::Instance();
    // This link's flag is kept by the AdventureManager, not by the chain's records.
    if (adventure.Initialized) return;
    HeroStrength::Instance()->LoadCSV();
    // Set after the load, so an exception from LoadCSV leaves the flag clear and the request
    // unsent.
    adventure.Initialized = true;
    SendToLobby(static_cast<int>(eProtocal::adventure_info));
}

void CallBack_adventure_info(const Bytes& msg) {
    AdventureManager& adventure = *AdventureManager::Instance();
    // Runs before the digits are stored, so the server's stars have the last word.
    adventure.Init_Chapter_stars();
    std::string text;
    try {
        ByteStreamBuff in(msg);
        text = in.Read_UTF8String();
    } catch (const CodecError& e) {
        platform::log(std::string("adventure state not read: ") + e.what());
        return;
    }
    platform::log("ad info:" + text);
    std::vector<std::string> pieces = Split(text, ';');
    // Eight parts are read: the star digits, six comma-separated lists and the roll counters.
    // Missing ones become empty and leave their targets unchanged.
    pieces.resize(std::max<std::size_t>(pieces.size(), 8));
    // Character i is the star count of level i + 1 in chapter 1, so "320" gives level 1 three
    // stars, level 2 two and level 3 none. Characters past the grid size are ignored.
    for (std::size_t i = 0; i < pieces[0].size() && i < AdventureManager::gridSize; ++i)
        if (const auto d = Digit(pieces[0], i, "chapter stars")) adventure.SetChapterLevelStar(1, static_cast<int>(i) + 1, *d);
    HeroStrength& strength = *HeroStrength::Instance();
    FillArray(strength.arr_hero_pieces, pieces[1], "hero pieces");
    FillArray(strength.arr_hero_stars, pieces[2], "hero stars");
    FillArray(strength.arr_hero_lv, pieces[3], "hero levels");
    FillArray(strength.arr_equipment_pieces, pieces[4], "equipment pieces");
    FillArray(strength.arr_equipment_stars, pieces[5], "equipment stars");
    FillArray(strength.arr_equipment_lv, pieces[6], "equipment levels");
    std::array<int, 3> roll{};
    const PlayerInfo& before = *PlayerInfo::Instance();
    // Starts from the present values so that a short list keeps the rest: with 4, 1, 7 held, the
    // text "5" gives 5, 1, 7.
    roll = {before.roll_piece, before.optional_piece, before.piece_roll_count};
    FillArray(roll, pieces[7], "roll pieces");
    PlayerInfo& p = *PlayerInfo::Instance();
    p.roll_piece = roll[0];
    p.optional_piece = roll[1];
    p.piece_roll_count = roll[2];
    Step("adventure state");
    // The flag is tested before Init so that the line is printed only while the mail is not yet
    // set up; Init itself is called on each adventure state.
    if (!MailManager::Instance()->isInit) Step("mail asked");
    MailManager::Instance()->Init();
}

void CallBack_updateTaskProccess(const Bytes& msg) {
    // Nine numbers are read although only the first four are copied below. A message too short for
    // all nine is dropped here, before the records or the TaskManager see it.
    std::array<int, 9> v{};
    try {
        ByteStreamBuff in(msg);
        for (int& x : v) x = in.Read_Int();
    } catch (const CodecError& e) {
        platform::log(std::string("task progress not read: ") + e.what());
        return;
    }
    ProfileChainRecords& r = ProfileChainRecords::Current();
    for (std::size_t i = 0; i < r.taskProgress.size(); ++i) r.taskProgress[i] = v[i];
    // The tasks take the server's progress through their own rule (a task held complete stays so,
    // completions are counted for the result screen) and newly won challenges pay their coins.
    TaskManager::Instance()->ReadTaskProgress(msg);
}

void CallBack_teamInfo(const Bytes& msg) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // The team is built in locals and moved into the shared records at the end, so a refused or
    // unreadable message leaves the previous team whole.
    RosterMap roster;
    std::vector<int> uids;
    std::int32_t leader = 0;
    try {
        ByteStreamBuff in(msg);
        leader = in.Read_Int();
        const std::int32_t n = in.Read_Int();
        // The count comes from the message, so it is checked before it drives the loop. An empty
        // team, with a count of 0, is accepted.
        if (n < 0 || n > maxPlayersInMessage) {
            platform::log("team info: " + std::to_string(n) + " members refused");
            return;
        }
        for (std::int32_t i = 0; i < n; ++i) {
            const std::int32_t uid = in.Read_Int();
            PlayerHeroInfo phi = ReadMember(in, uid);
            phi.isLeader = uid == leader;
            roster.put(uid, std::move(phi));
            uids.push_back(uid);
        }
    } catch (const CodecError& e) {
        platform::log(std::string("team info not read: ") + e.what());
        return;
    }
    // Reached only with a fully read message: the old team's chat lines go, then leader, roster
    // and uid list change together.
    ChatManager::Instance()->ClearTeamLines();
    bpi.teamLeaderID = leader;
    bpi.dic_UID_PlayerHeroInfo = std::move(roster);
    bpi.list_TeamUIDs = std::move(uids);
    // Derived from the leader's uid on each message, so it follows a change of leader.
    bpi.isLeader = PlayerInfo::Instance()->UID == leader;
}

void CallBack_roomInfo(const Bytes& msg) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // Static, so it is seeded once and later room messages continue the same sequence.
    static std::mt19937 robots{std::random_device{}()};  // the general generator, not the battle's
    RosterMap roster;
    std::map<int, int> seats;
    std::vector<int> uids;
    std::int32_t room = 0, mode = 0, master = 0;
    try {
        ByteStreamBuff in(msg);
        room = in.Read_Int();
        mode = in.Read_Int();
        master = in.Read_Int();
        platform::log("masterid" + std::to_string(master));
        const std::int32_t n = in.Read_Int();
        platform::log("count" + std::to_string(n));
        if (n < 0 || n > maxPlayersInMessage) {
            platform::log("room info: " + std::to_string(n) + " seats refused");
            return;
        }
        for (std::int32_t p = 0; p < n; ++p) {
            const std::int32_t uid = in.Read_Int();
            // Seats are numbered from 0 in message order, robots included.
            seats[p] = uid;
            PlayerHeroInfo phi;
            // A uid of 0 or below marks a robot, and the message carries nothing more for that
            // seat. Calling ReadMember here would consume the next seat's data, so the fields are
            // filled in locally.
            if (uid <= 0) {
                phi.UID = uid;
                phi.PlayerName = "机器人";
                // Both ends of the distribution are inclusive, hence the - 1. The hero is drawn
                // anew for each room message.
                phi.HeroName = static_cast<UnitName>(std::uniform_int_distribution<int>(0, unitNameCount - 1)(robots));
                phi.SkinCode = 0;
                phi.ColorCode = 0;
                phi.state = ClientState::ClientState_idle;
            } else {
                phi = ReadMember(in, uid);
            }
            roster.put(uid, std::move(phi));
            uids.push_back(uid);
        }
    } catch (const CodecError& e) {
        platform::log(std::string("room info not read: ") + e.what());
        return;
    }
    // An unknown mode does not reject the message: the earlier game mode stays and the rest of the
    // room is still taken.
    const auto gameMode = enumFromInt<GameMode>(mode);
    if (!gameMode) platform::log("room info: game mode " + std::to_string(mode) + " unknown, kept");
    bpi.roomNum = room;
    if (gameMode) bpi.gameMode = *gameMode;
    bpi.roomMasterUID = master;
    bpi.dic_UID_PlayerHeroInfo = std::move(roster);
    bpi.dic_pos_uid = std::move(seats);
    bpi.list_RoomUIDs = std::move(uids);
}

// Adds to the counters in memory and sends nothing. "roll" stands alone; the other items have at
// least three parts split by '_', where the first picks heroes or equipment, the third is the enum
// name and the second is not read. Unknown kinds and names are ignored.
void GetReward(const std::string& item, int cnt) {
    const std::vector<std::string> parts = Split(item, '_');
    HeroStrength& strength = *HeroStrength::Instance();
    // Tested before the part count, since "roll" has just one part.
    if (parts[0] == "roll") {
        PlayerInfo::Instance()->roll_piece += cnt;
        return;
    }
    if (parts.size() < 3) return;
    if (parts[0] == "ad") {
        if (const auto hero = enumFromName<UnitName>(parts[2]))
            strength.arr_hero_pieces[static_cast<std::size_t>(*hero)] += cnt;
    } else if (parts[0] == "eq") {
        if (const auto eq = enumFromName<Equipment>(parts[2]))
            if (static_cast<std::size_t>(*eq) < strength.arr_equipment_pieces.size())
                strength.arr_equipment_pieces[static_cast<std::size_t>(*eq)] += cnt;
    }
}

// Rewards depend on the stars held before this result. With 0 stored and 3 won, the player gets a
// roll piece, the first reward and the stones; with 2 stored, the roll piece and stones; with 3
// stored, the stones alone. The chance reward is separate and follows the message's own flag.
void CallBack_adventure_result(const Bytes& msg) {
    std::int32_t c = 0, l = 0, s = 0, chance = 0;
    try {
        ByteStreamBuff in(msg);
        c = in.Read_Int();
        l = in.Read_Int();
        s = in.Read_Int();
        chance = in.Read_Int();
    } catch (const CodecError& e) {
        platform::log(std::string("adventure result not read: ") + e.what());
        return;
    }
    AdventureManager& adventure = *AdventureManager::Instance();
    // Must be read before the new stars are written at the end, or the comparisons below would see
    // the new result.
    const int stored = adventure.GetChapterLevelStar(c, l);
    PlayerInfo& p = *PlayerInfo::Instance();
    if (s == 3 && stored != 3) {
        p.roll_piece += 1;
        platform::log("3 star");
    }
    // A level that is not in the table pays neither item rewards nor stones, but its stars are
    // still passed on below.
    const sAdventureLevel* level = adventure.GetAdventureLevel(c, l);
    if (level) {
        if (stored == 0) {
            // The form is "item:count", so "roll:2" adds two roll pieces. A missing or non-numeric
            // count pays nothing.
            const std::vector<std::string> first = Split(level->first_reward, ':');
            if (first.size() >= 2)
                if (const auto count = Number(first[1])) {
                    GetReward(first[0], *count);
                    platform::log("first reward:" + first[0]);
                }
        }
        if (chance == 1) {
            // Here the count is the third field, not the second; the middle one is not read,
            // because the message has already settled whether the reward was won.
            const std::vector<std::string> won = Split(level->chance_reward, ':');
            if (won.size() >= 3)
                if (const auto count = Number(won[2])) {
                    GetReward(won[0], *count);
                    platform::log("chance reward:" + won[0]);
                }
        }
        p.stone += level->stone;
        platform::log("stone reward:" + std::to_string(level->stone));
    }
    // The stored stars only rise: a result of 2 after a 3 leaves 3.
    if (stored < s) adventure.SetChapterLevelStar(c, l, s);
}

} // namespace profilechain
