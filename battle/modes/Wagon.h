#pragma once
// The wagon escort: three rounds, the left camp pushing in rounds 1 and 3 and the right camp in
// round 2; the pushers score when their wagon arrives, the defenders when the round time runs out.
#include "battle/modes/FieldModeRules.h"

class WagonRules : public FieldModeRules {
public:
    void SetUp(BattleManager& bm) override;
    void FrameRules(BattleManager& bm) override;
    void NextRound(BattleManager& bm);
    // Shows the pushing camp's wagon and destination and hides the other pair.
    static void ShowWagons(BattleManager& bm);
};
