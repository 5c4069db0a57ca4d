/*
 * Drives the loading screen: it fills a card for each player the layout has room for, starts
 * loading the battle scene in the background and holds back its activation. onEnable prepares the
 * frame data and message handlers, then onFirstFrame sets the minimum wait, shows the cards and
 * starts AsyncLoading. From then on StepFrame counts the wait down and lets the scene activate
 * once the wait is over and isAllow is set. Both sides share loadingTimeWait, operation and the
 * isAllow flag of BattlePlayersInfo.
 */
#include "battle/LoadingSceneCamera.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/assets/UiSprite.h"
#include "framework/data/TextTable.h"
#include "framework/net/MessageCenter.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <vector>

using platform::SceneObject;

//-----------------------------------------------------------------------------
// Cards
//-----------------------------------------------------------------------------

void UI_Loading_Hero::SetPlayer(const PlayerHeroInfo& phi) {
    // The picture name joins hero, skin and colour, as in SwordMaster_0_1 for skin 0 and colour 1.
    // The shown values are stored even when the card lacks the matching widget, since each widget
    // is checked on its own.
    portrait = std::string(toString(phi.HeroName)) + "_" + std::to_string(phi.SkinCode) + "_" + std::to_string(phi.ColorCode);
    shownName = phi.PlayerName;
    shownRank = phi.rank;
    shownLevel = phi.lv;
    fill = 0.0f;
    if (auto* t = playerName.get()) t->setText(shownName);
    if (auto* t = playerRank.get()) t->setText(std::to_string(shownRank));
    if (auto* t = playerLevel.get()) t->setText("Lv." + std::to_string(shownLevel));
    if (auto* i = loadingBar.get()) i->setFillAmount(0.0f);
    // The hero's card picture in its skin and colour; the card keeps its plain tint without one.
    if (auto* i = heroImage.get(); i && SetSpriteByName(*i, portrait)) i->color = {1.0f, 1.0f, 1.0f, 1.0f};
}

void UI_Loading_Hero::SetPlayerLoadingPercent(float value) {
    // The clamped value is kept in fill, so 1.3 is stored and drawn as 1.
    fill = std::clamp(value, 0.0f, 1.0f);
    if (auto* i = loadingBar.get()) i->setFillAmount(fill);
}

//-----------------------------------------------------------------------------
// The scene driver
//-----------------------------------------------------------------------------

namespace {

void show(const platform::Ref<SceneObject>& o, bool shown) {
    if (auto* p = o.get()) p->setActive(shown);
}

} // namespace

void LoadingSceneCamera::onEnable() {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // A replay skips the reset and keeps the frame data already held by BattlePlayersInfo.
    if (!bpi.isReplay) bpi.ResetFrameData();
    BattlePlayersInfo::RegisterFrameHandlers(*MessageCenter::Instance());
}

void LoadingSceneCamera::onFirstFrame() {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    bpi.SetAllPlayersIdle();
    // This replaces the value loaded from the scene. It must come before AsyncLoading starts,
    // which shortens the wait to one second for tutorials.
    loadingTimeWait = 5.0f;
    const PlayerHeroInfo* me = bpi.GetPHIbyUID(PlayerInfo::Instance()->UID);
    // A local user who is not in the roster counts as right camp, which leaves the background
    // unflipped.
    const eCamp camp = me ? me->Camp : eCamp::rightCamp;
    ShowPlayerHero();
    startRoutine(AsyncLoading());
    FlipBG(camp);
    ShowTips();
}

// Unscaled time keeps the wait running at real speed whatever the time scale is.
void LoadingSceneCamera::onFrame() { StepFrame(platform::Time::unscaledDeltaTime()); }

UI_Loading_Hero* LoadingSceneCamera::CardFor(GameMode mode, int pos) const {
    using Card = const platform::Ref<UI_Loading_Hero>*;
    // The index in the layout is the battle position, so in Duo position 2 gets R_2. The middle
    // card comes first in several layouts, and PVE_Solo_Limit maps six positions to the same card.
    std::vector<Card> layout;
    switch (mode) {
    case GameMode::Solo: case GameMode::Solo_Wheel: case GameMode::Solo_Wheel_Random:
    case GameMode::BasicTutor: case GameMode::MediumTutor: case GameMode::AdvancedTutor: case GameMode::HeroTutor:
        layout = {&L_2, &R_2};
        break;
    case GameMode::PVE_1: case GameMode::PVE_2: case GameMode::PVE_3: case GameMode::PVE_4: case GameMode::PVE_5:
        layout = {&L_2, &L_1, &L_3};
        break;
    case GameMode::Duo: layout = {&L_2, &L_3, &R_2, &R_3}; break;
    case GameMode::PVE_Solo_Limit: layout = {&L_2, &L_2, &L_2, &L_2, &L_2, &L_2}; break;
    case GameMode::Adventure: layout = {&AD_1, &AD_2, &AD_3}; break;
    default: layout = {&L_2, &L_1, &L_3, &R_2, &R_1, &R_3}; break;
    }
    // The result is null for a position outside the layout, so callers must check it.
    if (pos < 0 || pos >= static_cast<int>(layout.size())) return nullptr;
    return layout[static_cast<std::size_t>(pos)]->get();
}

void LoadingSceneCamera::ShowPlayerHero() {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    const GameMode mode = bpi.gameMode;
    show(pve, mode == GameMode::Adventure);
    show(pvp, mode != GameMode::Adventure);
    dic_uid_icon.clear();
    show(boss, false);
    // Every card is hidden first, so those without a player stay hidden after the loop below.
    for (const auto* card : {&L_1, &L_2, &L_3, &R_1, &R_2, &R_3, &AD_1, &AD_2, &AD_3})
        if (auto* c = card->get()) c->sceneObject().setActive(false);
    if (isPveMode(mode)) show(boss, true);
    for (int p = 0; p < bpi.PlayersCount; ++p) {
        const PlayerHeroInfo* phi = bpi.GetPHIbyPos(p);
        UI_Loading_Hero* card = CardFor(mode, p);
        if (!phi || !card) {
            // A roster larger than the mode's layout: the extra participants get no card.
            platform::log("no loading card for position " + std::to_string(p));
            continue;
        }
        // Where positions share a card, each of their UIDs points to it and the last player
        // written is the one shown.
        dic_uid_icon[phi->UID] = platform::Ref<UI_Loading_Hero>(card);
        card->sceneObject().setActive(true);
        card->SetPlayer(*phi);
    }
}

void LoadingSceneCamera::FlipBG(eCamp c) {
    SceneObject* o = bg.get();
    // The flip negates the current x scale, so a second call for the left camp would undo the
    // first.
    if (!o || c != eCamp::leftCamp) return;
    platform::Vec3 s = o->transform().localScale();
    s.x = -s.x;
    o->transform().setLocalScale(s);
}

void LoadingSceneCamera::ShowTips() {
    const auto asset = AssetBundleLoader::Instance()->GetText("tips");
    const std::string text = asset ? std::string(asset->text()) : std::string();
    // The stored language serves as a column index into the tips table, so it is clamped to 0 to 4
    // before use.
    const int language = std::clamp(PlayerPrefsManager::GetInt(PlayerPrefsType::language, 0), 0, 4);
    std::vector<std::string> list;
    // A table error is only logged: rows read before it stay in the list and can still be shown.
    try {
        tables::forEachRow("tips", text, [&](const tables::Row& row) {
            list.push_back(row.text(static_cast<std::size_t>(language)));
        });
    } catch (const tables::TableError& e) {
        platform::log(e.what());
    }
    // With no rows, whether from a missing asset or an early error, the tip text is left alone and
    // no random index is drawn.
    if (list.empty()) return;
    const int i = platform::Random::range(0, static_cast<std::int32_t>(list.size()));
    if (auto* t = tips.get()) t->setText(list[static_cast<std::size_t>(i)]);
}

MapName LoadingSceneCamera::SceneOfMode(GameMode mode) noexcept {
    // Tutorials load the solo scene here without consulting MapOfMode.
    return isTutorialMode(mode) ? MapName::BattleScene_Solo : MapOfMode(mode);
}

platform::StepRoutine LoadingSceneCamera::AsyncLoading() {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // Cleared first so that StepFrame cannot release the scene before the loading is set up.
    bpi.isAllow = false;
    const MapName map = SceneOfMode(bpi.gameMode);
    // A tutorial leaves gameMap untouched, although it loads the solo scene; the other modes
    // record the map they load.
    if (isTutorialMode(bpi.gameMode)) loadingTimeWait = 1.0f;
    else bpi.gameMap = map;
    operation = platform::Scenes::loadSceneAsync(std::string(toString(map)));
    // The loaded scene must not take over yet; StepFrame lifts this hold.
    if (operation) operation->allowActivation = false;
    // Only an online battle that is neither a return nor a replay keeps isAllow false, and it then
    // has to be set from elsewhere. An offline battle gets true at once and waits only for the
    // timer.
    bpi.isAllow = !(bpi.isBattleOnline && !bpi.isReturnOrReplayLoading);
    if (operation) co_await operation;
}

void LoadingSceneCamera::StepFrame(float unscaledDt) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    if (loadingTimeWait > 0.0f) loadingTimeWait -= unscaledDt;
    // This stands before the isReady return because isAllow may turn true after the loading has
    // been reported ready. Placed below it, such a scene would never activate.
    if (loadingTimeWait <= 0.0f && bpi.isAllow && operation) operation->allowActivation = true;
    if (isReady) return;
    targetValue = operation ? operation->progress() : 0.0f;
    // Progress of 0.9 counts as loaded, but only once the wait is over. The target then jumps to 1
    // and isReady latches, so later frames stop updating it.
    if (targetValue >= 0.9f && loadingTimeWait <= 0.0f) {
        targetValue = 1.0f;
        isReady = true;
    }
    // Sent on each frame up to and including the one that sets isReady; after that the early
    // return stops it.
    if (bpi.isBattleOnline && !bpi.isReturnOrReplayLoading) bpi.Send_RUDP_Loading();
}

void LoadingEarth::onFrame() {
    platform::Transform& t = sceneObject().transform();
    // The step is Speed times the elapsed unscaled seconds, so the turning rate does not depend on
    // the frame rate. Multiplying it on the left turns the object about its parent's up axis, not
    // its own tilted one.
    t.setLocalRotation(platform::Quat::angleAxis(Speed * platform::Time::unscaledDeltaTime(), platform::Vec3::up()) *
                       t.localRotation());
}

//-----------------------------------------------------------------------------
// Component types
//-----------------------------------------------------------------------------

namespace loadingscene {

void RegisterTypes() {
    using platform::assets::ComponentRegistry;
    // The registered strings are separate from the member names, so renaming a member here does
    // not change the name the registry knows. A loadingTimeWait set through it lasts only until
    // onFirstFrame.
    ComponentRegistry::define<LoadingSceneCamera>("LoadingSceneCamera")
        .field("loadingTimeWait", &LoadingSceneCamera::loadingTimeWait)
        .field("L_1", &LoadingSceneCamera::L_1)
        .field("L_2", &LoadingSceneCamera::L_2)
        .field("L_3", &LoadingSceneCamera::L_3)
        .field("R_1", &LoadingSceneCamera::R_1)
        .field("R_2", &LoadingSceneCamera::R_2)
        .field("R_3", &LoadingSceneCamera::R_3)
        .field("AD_1", &LoadingSceneCamera::AD_1)
        .field("AD_2", &LoadingSceneCamera::AD_2)
        .field("AD_3", &LoadingSceneCamera::AD_3)
        .field("boss", &LoadingSceneCamera::boss)
        .field("bg", &LoadingSceneCamera::bg)
        .field("pvp", &LoadingSceneCamera::pvp)
        .field("pve", &LoadingSceneCamera::pve)
        .field("tips", &LoadingSceneCamera::tips);
    ComponentRegistry::define<UI_Loading_Hero>("UI_Loading_Hero")
        .field("loadingBar", &UI_Loading_Hero::loadingBar)
        .field("playerName", &UI_Loading_Hero::playerName)
        .field("playerRank", &UI_Loading_Hero::playerRank)
        .field("playerLevel", &UI_Loading_Hero::playerLevel)
        .field("heroImage", &UI_Loading_Hero::heroImage);
    // Speed is not assigned anywhere in this code, so the registered field is how a scene sets the
    // turning rate.
    ComponentRegistry::define<LoadingEarth>("LoadingEarth").field("Speed", &LoadingEarth::Speed);
}

void Install() { RegisterTypes(); }

} // namespace loadingscene
