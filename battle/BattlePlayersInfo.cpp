/*
 * Keeps the roster of a battle and the input frames it runs on, and can fill the roster from an
 * offline line-up or, together with the frames, from a saved replay. Players are stored by uid,
 * with a second map from seat to uid, so a lookup by seat goes through both. SetUpOffline and
 * LoadReplay follow one order: empty the old match, set PlayersCount, add the players, then list
 * the seats with a positive uid, since each step reads what the earlier ones left. Talent and skin
 * texts from a replay or a player info line pass the Bounded functions, which replace what does
 * not fit with a plain default.
 */
#include "battle/BattlePlayersInfo.h"

#include "framework/assets/AssetBundleLoader.h"
#include "framework/data/ClientVersions.h"
#include "framework/data/SensitiveWords.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/crypto/Crypto.h"

#include <algorithm>

using platform::Random;

namespace {
// ASCII only, whatever the process locale.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
} // namespace

// A mode without a case of its own gets the Solo map; that includes a number cast from a replay
// file that matches no mode.
MapName MapOfMode(GameMode mode) noexcept {
    switch (mode) {
    case GameMode::Ball: return MapName::BattleScene_Ball;
    case GameMode::Wagon: return MapName::BattleScene_Wagon;
    case GameMode::Duo: return MapName::BattleScene_Duo;
    case GameMode::Moba: return MapName::BattleScene_Moba;
    case GameMode::PVE_1: case GameMode::PVE_2: case GameMode::PVE_3: case GameMode::PVE_4:
    case GameMode::PVE_5: case GameMode::PVE_Solo_Limit:
        return MapName::BattleScene_PVE;
    default: return MapName::BattleScene_Solo;
    }
}

ClientVersions CurrentClientVersions() {
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    return {bpi.localAppVer, bpi.resVer};
}

PlayerHeroInfo* RosterMap::find(int uid) {
    for (auto& [k, v] : entries)
        if (k == uid) return &v;
    return nullptr;
}

const PlayerHeroInfo* RosterMap::find(int uid) const {
    for (const auto& [k, v] : entries)
        if (k == uid) return &v;
    return nullptr;
}

// A known uid is overwritten in place and keeps its position, so walking the roster still follows
// the order in which players first joined. ToReplayFile writes them in that order.
PlayerHeroInfo& RosterMap::put(int uid, PlayerHeroInfo phi) {
    if (auto* p = find(uid)) return *p = std::move(phi);
    return entries.emplace_back(uid, std::move(phi)).second;
}

bool RosterMap::erase(int uid) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == uid; });
    if (it == entries.end()) return false;
    entries.erase(it);
    return true;
}

BattlePlayersInfo::BattlePlayersInfo() = default;

// Drops the room and its players but leaves the stored frames, mode and room key alone; ClearMatch
// is the one that empties the frame store.
void BattlePlayersInfo::Reset() {
    roomNum = -1;
    teamLeaderID = -1;
    roomMasterUID = -1;
    dic_pos_uid.clear();
    dic_UID_PlayerHeroInfo.clear();
    list_frameHeroPos.clear();
    list_TeamUIDs.clear();
    list_RoomUIDs.clear();
}

PlayerHeroInfo* BattlePlayersInfo::GetPHIbyUID(int uid) { return dic_UID_PlayerHeroInfo.find(uid); }

// Null both for a seat nobody holds and for a seat whose uid has been erased from the roster, as
// erasing there does not touch the seat map.
PlayerHeroInfo* BattlePlayersInfo::GetPHIbyPos(int i) {
    auto it = dic_pos_uid.find(i);
    return it == dic_pos_uid.end() ? nullptr : GetPHIbyUID(it->second);
}

// With 1 or 3 players everyone is on the left. Otherwise the first half of the seats is left: of 6
// players, seats 0 to 2 go left and 3 to 5 right. The half is taken from the member PlayersCount,
// not the argument, so that member must be set before the call.
eCamp BattlePlayersInfo::GetPlayerCamp(int pos, int playerCount) const {
    if (playerCount == 1 || playerCount == 3) return eCamp::leftCamp;
    return pos < PlayersCount / 2 ? eCamp::leftCamp : eCamp::rightCamp;
}

// Appends in ascending seat order and never clears, so the list must be emptied first. The
// computer players of SetUpOffline have uids of zero or below and are therefore left out.
void BattlePlayersInfo::AddListFrameHeroPos() {
    for (int p = 0; p < PlayersCount; ++p) {
        const PlayerHeroInfo* phi = GetPHIbyPos(p);
        if (phi && phi->UID > 0) list_frameHeroPos.push_back(p);
    }
}

void BattlePlayersInfo::SetAllPlayersIdle() {
    for (auto& [uid, phi] : dic_UID_PlayerHeroInfo) phi.state = ClientState::ClientState_idle;
}

void BattlePlayersInfo::SetPlayerIdle(int uid) {
    if (auto* phi = GetPHIbyUID(uid)) phi->state = ClientState::ClientState_idle;
}

std::string BattlePlayersInfo::GetMapName() const {
    switch (gameMap) {
    case MapName::BattleScene_Ball: return "球场";
    case MapName::BattleScene_Wagon: return "矿场";
    case MapName::BattleScene_Solo: return "竞技场";
    case MapName::BattleScene_Moba: return "古战场";
    case MapName::BattleScene_PVE: return "竞技场";
    default: return "";
    }
}

// Both flags are set before the load is requested, so code run by the new scene finds them in
// place.
void BattlePlayersInfo::GoToReplay() {
    isReplay = true;
    isReturnOrReplayLoading = true;
    platform::Scenes::loadScene("LoadingScene");
}

// uid and pos are read before phi is moved into the roster. A uid added twice replaces the earlier
// player.
void BattlePlayersInfo::AddPlayer(PlayerHeroInfo phi) {
    const int uid = phi.UID;
    const int pos = phi.pos;
    dic_UID_PlayerHeroInfo.put(uid, std::move(phi));
    dic_pos_uid[pos] = uid;
}

void BattlePlayersInfo::ClearMatch() {
    dic_UID_PlayerHeroInfo.clear();
    dic_pos_uid.clear();
    list_frameHeroPos.clear();
    Dic_Frame_Data.clear();
    List_LostFrameNum.clear();
    lostPackageCount = 0;
    recvFrameNum = 0;
}

// Null means no data is stored for the frame, which is different from a stored but empty frame.
// The pointer leads into the store and dies when ClearMatch or LoadReplay empties it.
const std::vector<int>* BattlePlayersInfo::GetFrameData(int frame) const {
    auto it = Dic_Frame_Data.find(frame);
    return it == Dic_Frame_Data.end() ? nullptr : &it->second;
}

// The first data for a frame wins: try_emplace leaves an existing entry untouched, so a frame
// delivered twice cannot change input that may already have been executed.
void BattlePlayersInfo::AddFrameData(int frame, std::vector<int> data) {
    Dic_Frame_Data.try_emplace(frame, std::move(data));
}

// 97 is 'a' and 123 lies one past 'z', so this relies on range leaving out its upper bound; Number
// does the same with '0' to '9'.
std::string BattlePlayersInfo::Letters() { return std::string(1, static_cast<char>(Random::range(97, 123))); }

std::string BattlePlayersInfo::Number() { return std::string(1, static_cast<char>(Random::range(48, 58))); }

std::string BattlePlayersInfo::Chn_name() {
    // The text is read again on every call, as the name list may be replaced by a content update.
    auto asset = AssetBundleLoader::Instance()->GetText("chn_name");
    // The list is indexed in UTF-16 units, so a character outside the basic plane fills two slots,
    // and drawing either one yields no character.
    std::u16string units;
    if (asset) units = platform::crypto::utf8ToUtf16(platform::crypto::utf8Lenient(asset->text()));
    const int length = static_cast<int>(units.size());
    const int index = Random::range(0, length);
    // An empty or missing list draws like an empty text and gives no character.
    if (index < 0 || index >= length) return {};
    char16_t unit = units[static_cast<std::size_t>(index)];
    // A lone half of a surrogate pair cannot stand as a character on its own.
    if (unit >= 0xD800 && unit <= 0xDFFF) return {};
    return platform::crypto::utf16ToUtf8(std::u16string_view(&unit, 1));
}

// Draws whole names until the word filter accepts one. Each rejected try uses up random numbers
// too, so the order and number of draws here affect everything drawn later from the same seed.
std::string BattlePlayersInfo::RandomName() {
    for (;;) {
        std::string name;
        const int t = Random::range(0, 2);
        if (t == 1) {
            const int n = Random::range(3, 7);
            for (int i = 0; i < n; ++i) name += Chn_name();
        } else {
            const int n = Random::range(3, 7);
            for (int i = 0; i < n; ++i) name += Letters();
            // 0 makes all letters upper case, 1 only the first, and anything else leaves them
            // lower. The digits are added afterwards, so "abcd" may end as "Abcd42".
            const int c = Random::range(0, 3);
            if (c == 1 && !name.empty()) name[0] = upper(name[0]);
            if (c == 0)
                for (char& ch : name) ch = upper(ch);
            if (Random::range(0, 3) == 0) {
                const int m = Random::range(2, 4);
                for (int i = 0; i < m; ++i) name += Number();
            }
        }
        if (SensitiveWords::Instance()->IsValid(name)) return name;
    }
}

// Subtracts the drawn offset if the result stays above the floor, otherwise adds it. From rank
// 1000, a = 150 gives 850, which fails, so the rank becomes 1150; a = -50 gives 1050 directly. A
// player starting at rank 1000 and level 1 therefore never drops below either.
void BattlePlayersInfo::AdjustAILvRank(PlayerHeroInfo& phi) {
    const int a = Random::range(-200, 200);
    phi.rank = phi.rank - a > 1000 ? phi.rank - a : phi.rank + a;
    const int b = Random::range(-5, 5);
    phi.lv = phi.lv - b > 1 ? phi.lv - b : phi.lv + b;
}

std::string BattlePlayersInfo::GetMD5WithString(std::string_view s) {
    return platform::crypto::toHex(platform::crypto::md5(platform::crypto::asBytes(s)));
}

//-----------------------------------------------------------------------------
// Offline set-up
//-----------------------------------------------------------------------------

void BattlePlayersInfo::SetUpOffline(GameMode mode, const std::vector<UnitName>& heroes, int key, int localUid,
                                     const std::string& localName, const std::vector<bool>& computers) {
    ClearMatch();
    isBattleOnline = false;
    isReplay = false;
    isReturnOrReplayLoading = false;
    gameMode = mode;
    gameMap = MapOfMode(mode);
    roomKey = key;
    // Seeding must come before the seats are filled, because the computers' names, levels and
    // ranks are drawn from this stream; the same key and line-up then give the same opponents.
    Random::initState(key);
    // Heroes beyond maxPlayers are ignored. The count has to be final before the loop, as
    // GetPlayerCamp halves it.
    PlayersCount = std::clamp(static_cast<int>(heroes.size()), 1, maxPlayers);
    // Without a list only seat 0 is human. With one, seats past its end count as human: {false,
    // true} for four heroes makes seat 1 the only computer.
    const auto isComputer = [&](int p) {
        return computers.empty() ? p != 0 : static_cast<std::size_t>(p) < computers.size() && computers[static_cast<std::size_t>(p)];
    };
    bool anyHuman = false;
    for (int p = 0; p < PlayersCount; ++p) anyHuman = anyHuman || !isComputer(p);
    int seats = 0;
    for (int p = 0; p < PlayersCount; ++p) {
        PlayerHeroInfo phi;
        phi.pos = p;
        phi.Camp = GetPlayerCamp(p, PlayersCount);
        phi.HeroName = heroes[static_cast<std::size_t>(p)];
        phi.lv = 1;
        phi.rank = 1000;
        // In a battle of computers alone, seat 0 still takes the local uid, though it stays marked
        // as a computer, so the roster contains the local player.
        if (!isComputer(p) || (!anyHuman && p == 0)) {
            // Humans get consecutive uids and numbered names: with localUid 7 and name "P", the
            // first is 7 "P" and the second 8 "P2".
            phi.UID = localUid + seats;
            phi.PlayerName = seats == 0 ? localName : localName + std::to_string(seats + 1);
            phi.isCpu = isComputer(p) || (seats == 0 && isRapidAITest);
            ++seats;
        } else {
            // The negated seat number keeps computers distinct from each other and from positive
            // human uids; seat 3 becomes -3.
            phi.UID = -p;
            phi.isCpu = true;
            phi.PlayerName = RandomName();
            AdjustAILvRank(phi);
        }
        AddPlayer(std::move(phi));
    }
    // Counts the seats given a local uid, including seat 0 of a battle of computers alone.
    NoAIPlayersCount = seats;
    AddListFrameHeroPos();
}

//-----------------------------------------------------------------------------
// Replays
//-----------------------------------------------------------------------------

ReplayFile BattlePlayersInfo::ToReplayFile(const ReplayDate& date) const {
    ReplayFile f;
    f.appVer = localAppVer;
    f.resVer = resVer;
    f.gameMode = static_cast<std::int32_t>(gameMode);
    f.roomKey = roomKey;
    f.NoAIPlayersCount = NoAIPlayersCount;
    f.PlayersCount = PlayersCount;
    // The camp is not written; LoadReplay works it out again from the seat and the player count.
    for (const auto& [uid, phi] : dic_UID_PlayerHeroInfo) {
        ReplayPlayer r;
        r.UID = phi.UID;
        r.pos = phi.pos;
        r.lv = phi.lv;
        r.isCpu = phi.isCpu;
        r.ai_Level = static_cast<std::int32_t>(phi.ai_Level);
        r.rank = phi.rank;
        r.PlayerName = phi.PlayerName;
        r.HeroName = phi.HeroName;
        r.SkinCode = phi.SkinCode;
        r.ColorCode = phi.ColorCode;
        r.vip = phi.vip;
        r.pveStr = phi.pveStr;
        r.hero_skin = phi.hero_skin;
        f.players.push_back(std::move(r));
    }
    f.date = date;
    f.frames = replayfile::framesFromStore(Dic_Frame_Data, NoAIPlayersCount);
    return f;
}

// Replaces roster and frames but neither seeds Random nor sets the replay flags; GoToReplay sets
// those.
void BattlePlayersInfo::LoadReplay(const ReplayFile& file) {
    dic_pos_uid.clear();
    dic_UID_PlayerHeroInfo.clear();
    list_frameHeroPos.clear();
    gameMode = static_cast<GameMode>(file.gameMode);
    gameMap = MapOfMode(gameMode);
    roomKey = file.roomKey;
    NoAIPlayersCount = file.NoAIPlayersCount;
    // Set ahead of the player loop, since GetPlayerCamp reads it for every seat.
    PlayersCount = file.PlayersCount;
    for (const ReplayPlayer& r : file.players) {
        PlayerHeroInfo phi;
        phi.UID = r.UID;
        phi.pos = r.pos;
        phi.lv = r.lv;
        phi.isCpu = r.isCpu;
        phi.ai_Level = static_cast<AI_Level>(r.ai_Level);
        phi.rank = r.rank;
        phi.PlayerName = BoundedName(r.PlayerName);
        phi.HeroName = r.HeroName;
        phi.SkinCode = r.SkinCode;
        phi.ColorCode = r.ColorCode;
        phi.vip = BoundedVip(r.vip);
        phi.pveStr = BoundedTalent(r.pveStr);
        for (std::size_t i = 0; i < phi.hero_skin.size(); ++i) phi.hero_skin[i] = BoundedSkin(r.hero_skin[i]);
        phi.Camp = GetPlayerCamp(phi.pos, PlayersCount);
        AddPlayer(std::move(phi));
    }
    AddListFrameHeroPos();
    // The old frames must go first, because AddFrameData would keep them over the file's. File
    // frames carry no number of their own: their index, from 0, becomes the frame number.
    Dic_Frame_Data.clear();
    List_LostFrameNum.clear();
    for (std::size_t k = 0; k < file.frames.size(); ++k)
        AddFrameData(static_cast<int>(k), std::vector<int>(file.frames[k].begin(), file.frames[k].end()));
}

//-----------------------------------------------------------------------------
// Texts from outside
//-----------------------------------------------------------------------------

bool BattlePlayersInfo::ValidPlayerCounts(int noAIPlayers, int players) noexcept {
    // A battle without human players is accepted, one without any players is not: (0, 1) passes,
    // (2, 1) fails.
    return players >= 1 && players <= maxPlayers && noAIPlayers >= 0 && noAIPlayers <= players;
}

std::string BattlePlayersInfo::BoundedName(std::string_view text) {
    std::string s = platform::crypto::utf8Lenient(text);
    if (s.size() <= maxNameBytes) return s;
    // s[cut] is the first byte to be dropped. If it is the second byte of a three-byte character,
    // cut moves back one to the lead byte and the whole character goes, so the result may be
    // slightly shorter than the limit.
    std::size_t cut = maxNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0u) == 0x80u) --cut;  // not inside a character
    s.resize(cut);
    return s;
}

// All or nothing: one digit per unit name, and a wrong length or a single other character gives an
// empty text rather than a shortened one.
std::string BattlePlayersInfo::BoundedTalent(std::string_view text) {
    if (text.size() != static_cast<std::size_t>(unitNameCount)) return {};
    for (char c : text)
        if (c < '0' || c > '9') return {};
    return std::string(text);
}

namespace {

// A decimal number of at most `maxDigits` digits, optionally signed; nullopt otherwise.
std::optional<long long> smallNumber(std::string_view t, std::size_t maxDigits = 9) {
    bool negative = false;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        negative = t[0] == '-';
        t.remove_prefix(1);
    }
    // The sign is already removed, so it does not count as a digit and a lone "-" is refused. The
    // length limit also keeps the sum below from overflowing.
    if (t.empty() || t.size() > maxDigits) return std::nullopt;
    long long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return negative ? -v : v;
}

// Gives at least one piece, even for an empty text, and keeps empty pieces: "a,,b" yields three.
// The pieces are views, so the text must outlive them.
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        out.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

} // namespace

// Rebuilds the text from its two numbers, so equal skins compare equal: "007_+2" becomes "7_2". A
// four-digit or negative part turns the whole into "0_0".
std::string BattlePlayersInfo::BoundedSkin(std::string_view text) {
    const auto parts = split(text, '_');
    if (parts.size() != 2) return "0_0";
    const auto skin = smallNumber(parts[0], 3);
    const auto color = smallNumber(parts[1], 3);
    if (!skin || !color || *skin < 0 || *color < 0) return "0_0";
    return std::to_string(*skin) + "_" + std::to_string(*color);
}

// Out of range means 0, not the nearest limit.
int BattlePlayersInfo::BoundedVip(long long v) noexcept {
    return v >= 0 && v <= maxVip ? static_cast<int>(v) : 0;
}

// The items are level, vip, talent and then one skin per unit. A wrong item count is only logged:
// the items present are still applied, and fields without an item keep their old value.
void BattlePlayersInfo::ApplyInfoText(PlayerHeroInfo& phi, std::string_view text) {
    const auto items = split(text, ',');
    if (items.size() != 3 + static_cast<std::size_t>(unitNameCount))
        platform::log("player info text has " + std::to_string(items.size()) + " items");
    if (!items.empty()) {
        // Up to four digits are read; "0", "12345" or "x" all give level 1.
        const auto lv = smallNumber(items[0], 4);
        phi.lv = lv && *lv >= 1 ? static_cast<int>(*lv) : 1;
    }
    if (items.size() > 1) {
        const auto vip = smallNumber(items[1], 4);
        phi.vip = vip ? BoundedVip(*vip) : 0;
    }
    if (items.size() > 2) phi.pveStr = BoundedTalent(items[2]);
    for (std::size_t i = 0; i < phi.hero_skin.size(); ++i)
        if (3 + i < items.size()) phi.hero_skin[i] = BoundedSkin(items[3 + i]);
    // Done after the skins are stored, as the worn skin is the hero's own entry: "3_1" gives
    // SkinCode 3 and ColorCode 1. A hero value outside the table, a negative one included since
    // the cast makes it huge, leaves both codes unchanged.
    const auto h = static_cast<std::size_t>(phi.HeroName);
    if (h < phi.hero_skin.size()) {
        const auto parts = split(phi.hero_skin[h], '_');
        phi.SkinCode = static_cast<int>(smallNumber(parts[0], 3).value_or(0));
        phi.ColorCode = parts.size() > 1 ? static_cast<int>(smallNumber(parts[1], 3).value_or(0)) : 0;
    }
}
