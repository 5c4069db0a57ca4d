/*
 * Lets the player choose a game mode and sets up matches that run without a server. Layer_GameMode
 * switches between four lists of modes and returns to the one last searched; a Button_GameMode
 * only records its mode in PlayerInfo and closes the screen. EnterGameOffline and EnterTutorial
 * start play: they reset the match in BattlePlayersInfo, add the local player in seat 0 and the
 * others after it, then load the loading scene. That roster has to be complete before the scene is
 * loaded.
 */
#include "lobby/Layer_GameMode.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/GameModeManager.h"
#include "framework/data/PlayerInfo.h"
#include "lobby/LobbyMatchUi.h"
#include "lobby/LobbySceneCamera.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <string>
#include <tuple>
#include <utility>

using namespace platform;

namespace {

// Shared by LastSearchedMode and StoreSearchedMode; changing it would lose the mode remembered on
// a device.
constexpr std::string_view searchedModeKey = "GameMode";

using matchui::Show;

// Runs the button's listeners as a click would, so it has an effect only once they are wired.
void press(const Ref<Button>& b) {
    if (Button* button = b.get()) button->onClick.invoke();
}


// A stored "<skin>_<colour>" as two numbers; a malformed text gives 0 and 0.
std::pair<int, int> StoredSkin(UnitName hero) {
    // Expects two numbers around an underscore from BoundedSkin: "2_5" gives skin 2 and colour 5.
    // The stoi calls below would throw on a part that doesn't start with a number.
    const std::string text = BattlePlayersInfo::BoundedSkin(PlayerPrefsManager::GetHeroSkin(hero));
    const std::size_t cut = text.find('_');
    return {std::stoi(text.substr(0, cut)), std::stoi(text.substr(cut + 1))};
}

// The stored skins of all fifteen heroes, in hero order.
std::array<std::string, unitNameCount> StoredSkins() {
    std::array<std::string, unitNameCount> skins;
    for (int i = 0; i < unitNameCount; ++i)
        skins[static_cast<std::size_t>(i)] =
            BattlePlayersInfo::BoundedSkin(PlayerPrefsManager::GetHeroSkin(static_cast<UnitName>(i)));
    return skins;
}

// A stored hero number; one that is no hero gives the first hero.
UnitName StoredHero() {
    const int v = PlayerPrefsManager::GetInt(PlayerPrefsType::SelectHero, 0);
    // The stored number is tested before the cast, so later code can use the hero as an array
    // index.
    return v >= 0 && v < unitNameCount ? static_cast<UnitName>(v) : UnitName::SwordMaster;
}

// Counts everyone in the match, the local player included; modes not named here are three against
// three.
int PlayersCountOf(GameMode mode) {
    switch (mode) {
    case GameMode::Solo: case GameMode::Solo_Wheel: case GameMode::Solo_Wheel_Random: return 2;
    case GameMode::PVE_1: case GameMode::PVE_2: case GameMode::PVE_3: case GameMode::PVE_4: case GameMode::PVE_5:
        return 3;
    case GameMode::Duo: return 4;
    case GameMode::PVE_Solo_Limit: return 1;
    case GameMode::Adventure: return static_cast<int>(Layer_GameMode::GetAdventure3Heros().size());
    default: return 6;
    }
}

// Seats start at 1 here, because seat 0 is the local player in the left camp. In Duo, seat 1 is
// the ally and seats 2 and 3 are opponents; by default seats 1 and 2 are allies and 3 to 5
// opponents. In the PVE_1 to PVE_5 modes the computer players are all allies.
eCamp ComputerCamp(GameMode mode, int seat) {
    switch (mode) {
    case GameMode::PVE_1: case GameMode::PVE_2: case GameMode::PVE_3: case GameMode::PVE_4: case GameMode::PVE_5:
        return eCamp::leftCamp;
    case GameMode::Solo: case GameMode::Solo_Wheel: case GameMode::Solo_Wheel_Random: return eCamp::rightCamp;
    case GameMode::Duo: return seat == 1 ? eCamp::leftCamp : eCamp::rightCamp;
    default: return seat <= 2 ? eCamp::leftCamp : eCamp::rightCamp;
    }
}

bool IsDuelMode(GameMode mode) {
    return mode == GameMode::Solo || mode == GameMode::Solo_Wheel_Random || mode == GameMode::Solo_Wheel;
}

// Gives 0 to 999, the part of the current second, as a seed that varies from match to match.
int ClockMillisecond() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<int>(ms % 1000);
}

LobbySceneCamera* CurrentLobby() {
    Camera* cam = Camera::main();
    return cam ? cam->getComponent<LobbySceneCamera>() : nullptr;
}

} // namespace

// The stars needed to open a mode; 0 means that it has no requirement.
int GetPVELockReq(GameMode mode) noexcept {
    switch (mode) {
    case GameMode::PVE_2: return 10;
    case GameMode::PVE_3: return 20;
    case GameMode::PVE_4: return 35;
    case GameMode::PVE_5: return 50;
    default: return 0;
    }
}

// Moba is the answer until a first search has been stored.
int LastSearchedMode() { return Preferences::getInt(searchedModeKey, static_cast<int>(GameMode::Moba)); }

void StoreSearchedMode(GameMode mode) { Preferences::setInt(searchedModeKey, static_cast<int>(mode)); }

//-----------------------------------------------------------------------------
// [SECTION] The screen
//-----------------------------------------------------------------------------

void Layer_GameMode::onCreate() {
    matchui::Wire(button_pvp, this, &Layer_GameMode::Button_PVP);
    matchui::Wire(button_pve, this, &Layer_GameMode::Button_PVE);
    matchui::Wire(button_tutor, this, &Layer_GameMode::Button_Tutor);
    matchui::Wire(btn_entertainment, this, &Layer_GameMode::Button_Entertainment);
    matchui::Wire(btn_pve_point, this, &Layer_GameMode::OnClick_ShowPvePoint);
    matchui::Wire(btn_customSet, this, &Layer_GameMode::OnClick_btn_customSet);
    if (Button* b = btn_point_back.get())
        b->onClick.addListener([mode = layer_mode, page = layer_pve_point] {
            Show(mode, true);
            Show(page, false);  // the page would otherwise stay drawn over the lists
        });
    matchui::Wire(btn_back, this, &Layer_GameMode::Button_Close);
    matchui::Wire(btn_basic, this, &Layer_GameMode::Button_Basic);
    matchui::Wire(btn_medium, this, &Layer_GameMode::Button_MediumTutor);
    matchui::Wire(btn_advance, this, &Layer_GameMode::Button_Advance);
    matchui::Wire(btn_hero, this, &Layer_GameMode::Button_Hero);
    Show(layer_customSet, false);
}

// Brings back the mode lists at each opening, even if the screen was closed on the talent-point
// page.
void Layer_GameMode::onEnable() {
    Show(layer_mode, true);
    Show(layer_pve_point, false);
}

// Opens the list that contains the last searched mode by pressing its button, which works because
// onCreate has wired the buttons by now. A stored number that fits no case presses nothing.
void Layer_GameMode::onFirstFrame() {
    const int last = LastSearchedMode();
    const auto mode = static_cast<GameMode>(last);
    switch (mode) {
    case GameMode::Ball: case GameMode::Wagon: case GameMode::Duo: case GameMode::Solo_Wheel_Random:
        press(btn_entertainment);
        break;
    case GameMode::Solo: case GameMode::Solo_Wheel: case GameMode::Moba: press(button_pvp); break;
    case GameMode::PVE_1: case GameMode::PVE_2: case GameMode::PVE_3: case GameMode::PVE_4: case GameMode::PVE_5:
    case GameMode::PVE_Solo_Limit:
        press(button_pve);
        break;
    default:
        if (isTutorialMode(mode)) press(button_tutor);
        break;
    }
}

// Each list button calls this before showing its own list. A new list must be hidden here too, or
// it would stay visible under the others.
void Layer_GameMode::HideAllContent() {
    Show(scrollview_pvp, false);
    Show(scrollview_pve, false);
    Show(sv_entertainment, false);
    Show(scrollview_tutor, false);
}

void Layer_GameMode::Button_PVP() {
    HideAllContent();
    Show(scrollview_pvp, true);
}

void Layer_GameMode::Button_PVE() {
    HideAllContent();
    Show(scrollview_pve, true);
}

void Layer_GameMode::Button_Entertainment() {
    HideAllContent();
    Show(sv_entertainment, true);
}

void Layer_GameMode::Button_Tutor() {
    HideAllContent();
    Show(scrollview_tutor, true);
}

void Layer_GameMode::OnClick_ShowPvePoint() {
    // The talent-point page joins the screen when it is built; until then the button does nothing.
    SceneObject* page = layer_pve_point.get();
    if (!page) return;
    // Made active before its button is pressed, so the page is live when the listener runs and
    // opens on its add-point part.
    page->setActive(true);
    Show(layer_mode, false);
    if (SceneObject* add = page->find("btn_pve_add_point"))
        if (Button* b = add->getComponent<Button>()) b->onClick.invoke();
}

void Layer_GameMode::OnClick_btn_customSet() {
    if (layer_customSet)
        Show(layer_customSet, true);
    else
        MessageBoxManager::GetUILayer("Layer_CustomSet");  // the build editor made under "Canvas"
}

// Only deactivates the screen, which keeps its state and can be shown again.
void Layer_GameMode::Button_Close() { sceneObject().setActive(false); }

// Asks before entering a tutorial. With storedHero set, the hero is read when the player confirms,
// not when the prompt opens; otherwise it is SwordMaster. The two zeros at the end go unused,
// since isTry is false and the stored skin is taken.
void Layer_GameMode::TutorialPrompt(int textId, GameMode mode, bool storedHero) {
    MessageBoxManager::TwoButtonSetTextDelegate(
        LocalizationManager::GetMyLocalText(textId).value_or(""), LocalizationManager::Cancel(),
        LocalizationManager::Confirm(), {}, [mode, storedHero] {
            EnterTutorial(mode, storedHero ? StoredHero() : UnitName::SwordMaster, false, 0, 0);
        });
}

void Layer_GameMode::Button_Basic() { TutorialPrompt(10139, GameMode::BasicTutor, false); }
void Layer_GameMode::Button_MediumTutor() { TutorialPrompt(10139, GameMode::MediumTutor, false); }
void Layer_GameMode::Button_Advance() { TutorialPrompt(10138, GameMode::AdvancedTutor, false); }
void Layer_GameMode::Button_Hero() { TutorialPrompt(10137, GameMode::HeroTutor, true); }

//-----------------------------------------------------------------------------
// [SECTION] Mode buttons
//-----------------------------------------------------------------------------

void Button_GameMode::onCreate() {
    matchui::Wire(info, this, &Button_GameMode::OnClick_ShowInfo);
    matchui::Wire(_lock, this, &Button_GameMode::OnClick_Lock);
    matchui::Wire(Ref<Button>(sceneObject().getComponent<Button>()), this, &Button_GameMode::OnClick_GameMode);
}

// Checked at each showing, so newly won stars count the next time the screen opens. PVE_3 needs
// 20: with 19 points the lock appears, with 20 it does not.
void Button_GameMode::onEnable() {
    UnLock();
    if (BattlePlayersInfo::Instance()->pve_points < GetPVELockReq(mode)) Lock();
}

void Button_GameMode::Lock() { Show(_lock, true); }

void Button_GameMode::UnLock() { Show(_lock, false); }

void Button_GameMode::OnClick_GameMode() {
    // Too few stars bring up a question here, not a lock: 19 points ask first, 20 go straight on.
    if (mode == GameMode::PVE_Solo_Limit && BattlePlayersInfo::Instance()->pve_points < 20) {
        MessageBoxManager::TwoButtonSetTextDelegate("您的星数过少，属性强度较低，是否进行挑战？", "取消", "确定", {},
                                                    [self = Ref<Button_GameMode>(this)] {
                                                        if (auto* s = self.get()) s->Choose();
                                                    });
        return;
    }
    Choose();
}

// Records the choice and closes the screen; no match is started here.
void Button_GameMode::Choose() {
    PlayerInfo::Instance()->selectGameMode = static_cast<int>(mode);
    if (LobbySceneCamera* lobby = CurrentLobby(); lobby && lobby->layer_gameMode) {
        lobby->layer_gameMode->setActive(false);
    } else if (auto* screen = sceneObject().getComponentInParent<Layer_GameMode>()) {
        // A screen shown without the lobby driver (its own tests, a stand-in lobby) closes itself.
        screen->sceneObject().setActive(false);
    }
}

void Button_GameMode::OnClick_Lock() {
    MessageBoxManager::OneButtonSetTextDelegate("获得" + std::to_string(GetPVELockReq(mode)) + "星解锁该难度。",
                                                std::string("确定"));
}

void Button_GameMode::OnClick_ShowInfo() {
    const auto& modes = GameModeManager::Instance()->dic_mode_info;
    const auto it = modes.find(mode);
    // A mode without an entry in the table shows no dialog.
    if (it == modes.end()) return;
    MessageBoxManager::OneButtonSetTextDelegate(it->second.info, std::string("确定"));
}

//-----------------------------------------------------------------------------
// [SECTION] Offline set-ups
//-----------------------------------------------------------------------------

std::vector<UnitName> Layer_GameMode::GetAdventure3Heros() {
    // The team is stored as hero numbers joined by commas; without a stored team it is hero 0
    // alone.
    const std::string text = PlayerPrefsManager::GetString(PlayerPrefsType::adventure_heroes, "0");
    std::vector<UnitName> heroes;
    std::size_t start = 0;
    // The test includes the text's end so that the last entry, which has no comma after it, is
    // read; start then moves past the end and the loop stops. The second condition caps the team
    // at the size of a match.
    while (start <= text.size() && heroes.size() < static_cast<std::size_t>(BattlePlayersInfo::maxPlayers)) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        int v = -1;
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        const auto [ptr, ec] = std::from_chars(first, last, v);
        // The whole entry must be a number within the hero range. From "0,7,3a" the first two are
        // kept, while "3a" is logged and dropped because parsing stops before its end.
        if (ec == std::errc{} && ptr == last && v >= 0 && v < unitNameCount)
            heroes.push_back(static_cast<UnitName>(v));
        else
            platform::log("adventure team entry left out: " + std::string(first, last));
        start = end + 1;
    }
    // The result is never empty, which lets EnterGameOffline call front() without a check.
    if (heroes.empty()) heroes.push_back(UnitName::SwordMaster);
    return heroes;
}

// Picks a varying seed; the other overload takes a given one, for a set-up whose random draws can
// be repeated.
void Layer_GameMode::EnterGameOffline(GameMode mode) { EnterGameOffline(mode, ClockMillisecond()); }

void Layer_GameMode::EnterGameOffline(GameMode mode, int seed) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    PlayerInfo& me = *PlayerInfo::Instance();
    bpi.gameMode = mode;
    me.teamPos = 0;
    // Read once, so that the player count below and the heroes added later come from the same
    // list.
    const std::vector<UnitName> team =
        mode == GameMode::Adventure ? GetAdventure3Heros() : std::vector<UnitName>{};
    bpi.PlayersCount = mode == GameMode::Adventure ? static_cast<int>(team.size()) : PlayersCountOf(mode);
    bpi.isBattleOnline = false;
    bpi.isReplay = false;
    bpi.isReturnOrReplayLoading = false;
    bpi.NoAIPlayersCount = 1;
    // Must precede the draws below. Their order matters as well: an added draw shifts the ones
    // after it, and the same seed then gives another match.
    Random::initState(seed);
    bpi.roomKey = Random::range(1, 10000);
    // Has to come before the AddPlayer calls, which build the new roster.
    bpi.ClearMatch();
    bpi.gameMap = MapOfMode(mode);

    PlayerHeroInfo player;
    player.UID = me.UID;
    player.pos = 0;
    player.isCpu = false;
    player.PlayerName = me.name;
    player.lv = me.lv;
    player.rank = me.rank;
    player.vip = me.vip;
    // The stored choice of hero, skin and colour; adventure mode replaces all three with the
    // team's first hero.
    player.HeroName = StoredHero();
    player.SkinCode = PlayerPrefsManager::GetInt(PlayerPrefsType::HeroSkin, 0);
    player.ColorCode = PlayerPrefsManager::GetInt(PlayerPrefsType::HeroColor, 0);
    player.Camp = eCamp::leftCamp;
    player.pveStr = bpi.pve_add_point_string;
    player.hero_skin = StoredSkins();

    if (mode == GameMode::Adventure) {
        player.HeroName = team.front();
        std::tie(player.SkinCode, player.ColorCode) = StoredSkin(team.front());
        // The entry is moved from, so nothing may read player after this.
        bpi.AddPlayer(std::move(player));
        for (int i = 1; i < bpi.PlayersCount; ++i) {
            PlayerHeroInfo hero;
            // Seats after the first get ids -1, -2 and so on, which keeps them distinct from each
            // other in the table keyed by UID.
            hero.UID = -i;
            hero.pos = i;
            hero.PlayerName = me.name;
            hero.isCpu = false;  // the player switches between the team's heroes in battle
            hero.Camp = eCamp::leftCamp;
            hero.pveStr = bpi.pve_add_point_string;
            hero.vip = 0;
            hero.lv = me.lv;
            hero.rank = me.rank;
            hero.HeroName = team[static_cast<std::size_t>(i)];
            std::tie(hero.SkinCode, hero.ColorCode) = StoredSkin(hero.HeroName);
            BattlePlayersInfo::AdjustAILvRank(hero);
            bpi.AddPlayer(std::move(hero));
        }
    } else {
        bpi.AddPlayer(std::move(player));
        for (int i = 1; i < bpi.PlayersCount; ++i) {
            PlayerHeroInfo cpu;
            cpu.UID = -i;
            cpu.pos = i;
            cpu.PlayerName = bpi.RandomName();
            cpu.isCpu = true;
            // Drawn independently for each seat, so the same hero can appear more than once.
            cpu.HeroName = static_cast<UnitName>(Random::range(0, unitNameCount));
            cpu.SkinCode = 0;
            cpu.ColorCode = 0;
            // These three heroes wear skin 1 in about half of the cases; other heroes keep skin 0.
            if (cpu.HeroName == UnitName::Boxer || cpu.HeroName == UnitName::Sickle || cpu.HeroName == UnitName::Spear)
                if (Random::range(0, 2) == 0) cpu.SkinCode = 1;
            cpu.Camp = ComputerCamp(mode, i);
            cpu.pveStr = bpi.pve_add_point_string;
            cpu.vip = 0;
            cpu.lv = me.lv;
            cpu.rank = me.rank;
            // Starts from the player's own level and rank, so it must follow those assignments and
            // precede AddPlayer, which takes the entry away.
            BattlePlayersInfo::AdjustAILvRank(cpu);
            bpi.AddPlayer(std::move(cpu));
        }
    }

    if (IsDuelMode(mode)) {
        // Bound by reference, so the level set below lands in the stored entry and not in a copy.
        for (auto& [uid, phi] : bpi.dic_UID_PlayerHeroInfo) {
            if (!phi.isCpu) continue;
            const int a = Random::range(0, 100);
            // A percentage that rises with the player's rank, in whole steps of 200: rank 1000
            // gives 1000 / 200 + 25 = 30. A superman then comes up in 30% of matches, a rookie in
            // 30% of the remaining 70%, thus 21%, and in the other 49% the level stays as it was.
            const int chance = me.rank / 200 + 25;
            platform::log("chance is " + std::to_string(chance));
            if (a < chance)
                phi.ai_Level = AI_Level::superman;
            else if (Random::range(0, 100) < 30)
                phi.ai_Level = AI_Level::rookie;
        }
    }
    // Follows the last AddPlayer, when the roster is complete.
    bpi.AddListFrameHeroPos();
    Scenes::loadScene("LoadingScene");
}

void Layer_GameMode::EnterTutorial(GameMode mode, UnitName hero, bool isTry, int skin, int color) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    PlayerInfo& me = *PlayerInfo::Instance();
    // Both numbers are -1 when the player is in neither a room nor a team. The test stands first,
    // so a refusal leaves the match data untouched.
    if (bpi.roomNum != -1 || bpi.teamLeaderID != -1) {
        MessageBoxManager::OneButtonSetTextDelegate("在队伍中无法游玩该模式。", std::string("确定"));
        return;
    }
    bpi.ClearMatch();
    bpi.gameMode = mode;
    bpi.gameMap = MapOfMode(mode);
    bpi.isReplay = false;
    bpi.isReturnOrReplayLoading = false;

    PlayerHeroInfo player;
    player.isTrySkin = true;
    player.UID = me.UID;
    player.pos = 0;
    player.PlayerName = me.name;
    player.isCpu = false;
    player.HeroName = hero;
    // Trying out a skin uses the skin and colour passed in; otherwise they come from the hero's
    // stored skin.
    if (isTry) {
        player.SkinCode = skin;
        player.ColorCode = color;
    } else {
        std::tie(player.SkinCode, player.ColorCode) = StoredSkin(hero);
    }
    player.Camp = eCamp::leftCamp;
    player.lv = me.lv;
    player.rank = me.rank;
    player.hero_skin = StoredSkins();

    // The opponent is an entry of its own in seat 1 of the right camp, with fixed hero, level and
    // rank. It isn't marked as a computer player, unlike the opponents that EnterGameOffline
    // makes.
    PlayerHeroInfo dummy;
    dummy.UID = -1;
    dummy.pos = 1;
    dummy.PlayerName = "敌人";
    dummy.isCpu = false;
    dummy.lv = 1;
    dummy.HeroName = UnitName::SwordMaster;
    dummy.SkinCode = 0;
    dummy.ColorCode = 0;
    dummy.Camp = eCamp::rightCamp;
    dummy.rank = 1000;

    bpi.AddPlayer(std::move(player));
    bpi.AddPlayer(std::move(dummy));
    me.teamPos = 0;
    // Matches the two entries just added, the player and the opponent.
    bpi.PlayersCount = 2;
    bpi.isBattleOnline = false;
    bpi.AddListFrameHeroPos();
    Scenes::loadScene("LoadingScene");
}
