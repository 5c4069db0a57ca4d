#pragma once
// The small pieces of the battle's interface that the battle itself calls: the kill feed and the
// score and time bar. Each keeps the state the battle gives it.
#include "battle/Unit.h"
#include "battle_ui/tutorial/Tutorial.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <string>
#include <vector>

// One line of the kill feed: killer, victim, and whether the killer is of the player's camp.
struct KillBar {
    std::string l, r;
    bool isblue = false;
};

// The kill feed; stepped once per logic frame.
class Bar_HeroKill : public platform::Component {
public:
    int steps = 0;
    std::vector<KillBar> bars;  // waiting to be shown, oldest first
    void OnUpdate() { ++steps; }
    void BarsEnqueue(KillBar bar) { bars.push_back(std::move(bar)); }
};

// The score and time bar.
class BattleScoreTimeBar : public platform::Component {
public:
    int leftScore = 0, rightScore = 0;
    float time = 0.0f;
    void Show(int left, int right, float t) {
        leftScore = left;
        rightScore = right;
        time = t;
    }
};
