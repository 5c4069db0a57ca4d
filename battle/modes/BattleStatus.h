#pragma once
// The battle's status displays, refreshed once per rendered frame on real time: the network line
// (lost packets, ping, frame rate), the rebirth countdown of the local player's hero and the coin
// counter; and the texts of the score and time bar. None of it touches the battle's logic state.
// The battle computes what to show; the screens (the presenter) show it.
#include "framework/rules/GameMode.h"

#include <optional>
#include <string>

class BattleManager;

// The ping icon's sprite and tint.
struct PingIcon {
    std::string sprite;
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
    friend bool operator==(const PingIcon&, const PingIcon&) = default;
};

// The rebirth panel of the local player's hero; controls set when the mode shows or hides them.
struct RebirthDisplay {
    bool shown = false;
    std::string text;
    std::optional<bool> controls;
    friend bool operator==(const RebirthDisplay&, const RebirthDisplay&) = default;
};

// What the displays show after one rendered frame; an absent field leaves its widget as it is.
struct StatusDisplay {
    std::string lossPackage;               // "丢包" and the counter, every frame
    std::optional<std::string> pingText;   // offline every frame; online after each finished ping
    std::optional<std::string> frameRate;  // online after each finished ping
    std::optional<PingIcon> pingIcon;      // online after each finished ping
    RebirthDisplay rebirth;
    std::optional<std::string> coin;       // the coin modes: the hero's coins
    std::optional<bool> lvPoint;           // the lane mode: unspent level points
};

namespace battlestatus {

// Once per rendered frame: the displays computed and handed to the screens.
void ShowUIInfo(BattleManager& bm, float unscaledDt);
[[nodiscard]] StatusDisplay Compute(BattleManager& bm, float unscaledDt);

[[nodiscard]] PingIcon PingIconOf(int ms);
// The rebirth panel for a hero of `mode` dead for `dieTime` more seconds with `reborn` rebirths left.
[[nodiscard]] RebirthDisplay ShowDieTime(GameMode mode, float dieTime, float reborn);
// "英雄在" d rounded up "秒后回到战场。"
[[nodiscard]] std::string RebirthText(float dieTime);

// The score and time bar: the lane mode's running time as a clock, every other mode's round time
// left in whole seconds; the scores as decimal integers.
[[nodiscard]] std::string ShowTime(const BattleManager& bm);
[[nodiscard]] std::string GetLeftScore(const BattleManager& bm);
[[nodiscard]] std::string GetRightScore(const BattleManager& bm);
// mm:ss, or hh:mm:ss from an hour on.
[[nodiscard]] std::string ConvertSecondsToTimeString(int seconds);

} // namespace battlestatus
