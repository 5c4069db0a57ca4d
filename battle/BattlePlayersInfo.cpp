#include "battle/BattlePlayersInfo.h"

#include "framework/assets/AssetBundleLoader.h"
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

PlayerHeroInfo::PlayerHeroInfo() {
    ColorCode = Random::range(0, 4);
    for (auto& s : hero_skin) s = "0_" + std::to_string(Random::range(0, 4));
}

void PlayerHeroInfo::AddWheelHero(UnitName un) {
    if (List_wheelHeros.size() == maxWheelHeroes) return;
    for (const auto& w : List_wheelHeros)
        if (w.name == un) return;
    List_wheelHeros.emplace_back(un);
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

PlayerHeroInfo* BattlePlayersInfo::GetPHIbyPos(int i) {
    auto it = dic_pos_uid.find(i);
    return it == dic_pos_uid.end() ? nullptr : GetPHIbyUID(it->second);
}

eCamp BattlePlayersInfo::GetPlayerCamp(int pos, int playerCount) const {
    if (playerCount == 1 || playerCount == 3) return eCamp::leftCamp;
    return pos < PlayersCount / 2 ? eCamp::leftCamp : eCamp::rightCamp;
}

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

void BattlePlayersInfo::GoToReplay() {
    isReplay = true;
    isReturnOrReplayLoading = true;
    platform::SceneManager::loadScene("LoadingScene");
}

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

const std::vector<int>* BattlePlayersInfo::GetFrameData(int frame) const {
    auto it = Dic_Frame_Data.find(frame);
    return it == Dic_Frame_Data.end() ? nullptr : &it->second;
}

void BattlePlayersInfo::AddFrameData(int frame, std::vector<int> data) {
    Dic_Frame_Data.try_emplace(frame, std::move(data));
}

std::string BattlePlayersInfo::Letters() { return std::string(1, static_cast<char>(Random::range(97, 123))); }

std::string BattlePlayersInfo::Number() { return std::string(1, static_cast<char>(Random::range(48, 58))); }

std::string BattlePlayersInfo::Chn_name() {
    // The text is read again on every call, as the name list may be replaced by a content update.
    auto asset = AssetBundleLoader::Instance()->GetText("chn_name");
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

void BattlePlayersInfo::AdjustAILvRank(PlayerHeroInfo& phi) {
    const int a = Random::range(-200, 200);
    phi.rank = phi.rank - a > 1000 ? phi.rank - a : phi.rank + a;
    const int b = Random::range(-5, 5);
    phi.lv = phi.lv - b > 1 ? phi.lv - b : phi.lv + b;
}

std::string BattlePlayersInfo::GetMD5WithString(std::string_view s) {
    return platform::crypto::toHex(platform::crypto::md5(platform::crypto::asBytes(s)));
}
