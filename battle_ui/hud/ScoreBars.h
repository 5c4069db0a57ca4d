#pragma once
// Three small displays of the battle screen: the top bar with the time, the camps' scores and the
// round (BattleScoreTimeBar); the kill feed, one kill at a time, advanced on logic frames so that it
// shows the same on every client and in replays (Bar_HeroKill); and the local hero's combo panel
// with its pulse (UI_Bar_Combo, ComboBigFX). A display whose object has no widgets yet makes them
// from its widget template ("Bar_ScoreTime", "Bar_HeroKillRow", "Bar_ComboPanel").
#include "battle_ui/hud/Widgets.h"
#include "platform/core/Component.h"
#include "platform/ui/Controls.h"

#include <deque>
#include <string>

class BattleManager;

// One line of the kill feed: the killer's and the victim's hero, and whether the killer is of the
// local player's camp.
struct KillBar {
    std::string l, r;
    bool isblue = false;
};

class BattleScoreTimeBar : public platform::Component {
public:
    hud::TextRef left, right, cd, round;
    hud::ImageRef l_bg, r_bg;
    platform::Ref<BattleManager> BM;  // found on the main camera when first active, unless given
    hud::ObjectRef score, left_wheel_bar, right_wheel_bar;

    void SetScoreActive(bool b);
    void ShowRound(bool b);
    // The texts from the battle's state.
    void Refresh();
    // Rotation duels: one head per line-up entry of the players at positions 0 (left) and 1 (right).
    void ShowWheelHero();
    // The heads of the heroes already beaten darkened: the first `RightScore` on the left, the first
    // `LeftScore` on the right.
    void HideLoseWheelHeroIcon();

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
};

class Bar_HeroKill : public platform::Component {
public:
    hud::ImageRef bar;
    hud::ObjectRef left, right;
    std::deque<KillBar> bars;
    int showFrameCount = 0;
    int showFrameCountMax = 45;

    void BarsEnqueue(KillBar b);
    // One logic frame.
    void OnUpdate();

protected:
    void onCreate() override;
    void onFirstFrame() override;

private:
    void Show(const KillBar& b);
};

// A pulse: the object grows to 1 + size x the time left, which falls on real time.
class ComboBigFX : public platform::Component {
public:
    float dt = 0.2f;
    float size = 2.0f;
    void Big() { dt = 0.2f; }
    void Step(float realDt);

protected:
    void onFrame() override;
};

class UI_Bar_Combo : public platform::Component {
public:
    hud::TextRef combo, txt_rank;
    hud::ObjectRef combo_counter, combo_backAtk, combo_cntAtk;
    hud::ImageRef rank;
    hud::ObjectRef root;
    platform::Ref<platform::Slider> slider_combo_cd;
    platform::Ref<BattleManager> bm;  // found on the main camera when first active, unless given
    platform::Color color_c, color_b, color_a, color_s, color_ss, color_sss;

    void Combo();
    void Big_Counter();
    void Big_BackAtk();
    void Big_CntAtk();
    void ResetCD() {}
    // The panel from the local hero's combo.
    void Refresh();

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
};
