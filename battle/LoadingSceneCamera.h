#pragma once
// The driver of the battle loading scene "LoadingScene": a card per participant and a tip, the
// battle scene of the mode loaded in the background and activated once the battle may start (at
// least 5 s in the scene, 1 s in the tutorials, and online only after the battle server's game
// start). It empties the input-frame store and registers the frame handlers, so that frames that
// come before the battle scene runs are kept; online it sends the own loading report once.
#include "battle/BattlePlayersInfo.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StepRoutine.h"
#include "platform/ui/Graphics.h"

#include <map>
#include <memory>
#include <string>

// One participant's card: portrait, name, rank points, level and the loading bar.
class UI_Loading_Hero : public platform::Component {
public:
    void SetPlayer(const PlayerHeroInfo& phi);
    // The fill of the loading bar, clamped to 0..1 (a report of 100 shows a full bar).
    void SetPlayerLoadingPercent(float value);

    platform::Ref<platform::Image> loadingBar;
    platform::Ref<platform::Text> playerName, playerRank, playerLevel;
    platform::Ref<platform::Image> heroImage;
    // What the card shows (kept without widgets too, for tests and the headless client).
    std::string portrait;
    std::string shownName;
    int shownRank = 0;
    int shownLevel = 0;
    float fill = 0.0f;
};

class LoadingSceneCamera : public platform::Component {
public:
    std::shared_ptr<platform::AsyncJob> operation;
    float targetValue = 0.0f;
    std::map<int, platform::Ref<UI_Loading_Hero>> dic_uid_icon;
    platform::Ref<UI_Loading_Hero> L_1, L_2, L_3, R_1, R_2, R_3, AD_1, AD_2, AD_3;
    platform::Ref<platform::SceneObject> boss, bg, pvp, pve;
    platform::Ref<platform::Text> tips;
    bool isReady = false;
    float loadingTimeWait = 5.0f;

    void ShowPlayerHero();
    void FlipBG(eCamp c);
    void ShowTips();
    platform::StepRoutine AsyncLoading();
    // The battle scene of a mode (tutorials load the duel scene).
    [[nodiscard]] static MapName SceneOfMode(GameMode mode) noexcept;
    // The card of position `pos` in the mode's layout, or null (a position the layout lacks).
    [[nodiscard]] UI_Loading_Hero* CardFor(GameMode mode, int pos) const;
    // The wait and activation step of one rendered frame, given its unscaled time.
    void StepFrame(float unscaledDt);

protected:
    void onEnable() override;
    void onFirstFrame() override;
    void onFrame() override;
};

// A decorative globe that turns about its vertical axis.
class LoadingEarth : public platform::Component {
public:
    float Speed = 20.0f;

protected:
    void onFrame() override;
};

namespace loadingscene {
// Registers the loading scene's component types; its scene data carries them with their references.
void RegisterTypes();
// The registration the loading scene needs before it loads.
void Install();
} // namespace loadingscene
