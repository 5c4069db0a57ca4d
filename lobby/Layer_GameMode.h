#pragma once
// The lobby's game-mode screen: four lists of mode buttons (player against player, against the
// computer, entertainment, tutorials) behind four tabs, the tutorial prompts, and the two set-ups that
// start a battle without the lobby server: EnterGameOffline (computer opponents, PvE and adventure
// stages) and EnterTutorial.
#include "framework/core/UnitName.h"
#include "framework/rules/GameMode.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"

#include <vector>

// Stars a player needs for a computer-opponent difficulty: PVE_2 10, PVE_3 20, PVE_4 35, PVE_5 50,
// every other mode 0.
[[nodiscard]] int GetPVELockReq(GameMode mode) noexcept;

// The raw preference "GameMode" (not prefixed by the player's id): the mode of the last find-game
// attempt; 22 (Moba) when none was made.
[[nodiscard]] int LastSearchedMode();
void StoreSearchedMode(GameMode mode);

class Layer_GameMode : public platform::Component {
public:
    platform::Ref<platform::SceneObject> scrollview_pve, scrollview_pvp, sv_entertainment, scrollview_tutor;
    platform::Ref<platform::SceneObject> layer_pve_point;  // the PVE talent-point page, when there is one
    platform::Ref<platform::SceneObject> layer_mode;       // the page with the four lists
    platform::Ref<platform::SceneObject> layer_customSet;  // the equipment-build editor
    platform::Ref<platform::Button> button_pve, button_pvp, btn_entertainment, button_tutor;
    platform::Ref<platform::Button> btn_moba;
    platform::Ref<platform::Button> btn_pve_point, btn_point_back, btn_back, btn_customSet;
    // The tutorial buttons of the tutorial list.
    platform::Ref<platform::Button> btn_basic, btn_medium, btn_advance, btn_hero;

    void Button_PVP();
    void Button_PVE();
    void Button_Entertainment();
    void Button_Tutor();
    void HideAllContent();
    void OnClick_ShowPvePoint();
    void OnClick_btn_customSet();
    void Button_Close();
    // The tutorial prompts: a two-button box whose confirm starts the tutorial.
    void Button_Basic();
    void Button_MediumTutor();
    void Button_Advance();
    void Button_Hero();

    // A match against computer players, a PvE or an adventure stage, offline: fills the match state
    // (the player at seat 0, computer players or the adventure team at the others, a room key from 1
    // to 9999 drawn from a clock-seeded generator) and loads the loading scene.
    static void EnterGameOffline(GameMode mode);
    // The same set-up with the generator seeded by `seed` instead of the clock, so that a run from
    // the command line can be repeated.
    static void EnterGameOffline(GameMode mode, int seed);
    // An offline tutorial battle: the player (seat 0, left camp) with `hero` against the training
    // dummy (seat 1, right camp, not computer-driven), then the loading scene. With `isTry` the hero
    // wears `skin` and `color` whether owned or not; otherwise the player's stored choice. Refused with
    // a dialog while the player is in a room or a team.
    static void EnterTutorial(GameMode mode, UnitName hero, bool isTry, int skin, int color);

    // The heroes of the stored adventure team (preference "adventure_heroes", numbers joined by
    // commas, default "0"); entries that are not hero numbers are left out, and an empty team is the
    // first hero alone.
    [[nodiscard]] static std::vector<UnitName> GetAdventure3Heros();

protected:
    void onCreate() override;
    void onEnable() override;
    void onFirstFrame() override;

private:
    static void TutorialPrompt(int textId, GameMode mode, bool storedHero);
};

// One mode button of the screen: its mode, a lock cover over it for a difficulty the player has not
// unlocked, and an info button.
class Button_GameMode : public platform::Component {
public:
    platform::Ref<platform::Button> info;
    platform::Ref<platform::Button> _lock;
    GameMode mode = GameMode::Solo;

    void OnClick_GameMode();
    void OnClick_Lock();
    void OnClick_ShowInfo();
    void Lock();
    void UnLock();

protected:
    // Wired when first active (made inactive in a hidden list, it is created then).
    void onCreate() override;
    void onEnable() override;

private:
    void Choose();
};
