#include "CombatFixture.h"

#include "fighters/Damage.h"

// The whole path of a strike: the button, the clip, its attack event at its time, the reach of the
// swung weapon, the damage formula and the victim's reaction.
TEST_F(CombatTest, FirstComboHitLandsOnANearFoeThroughTheClipEvent) {
    Hero& h = fighter(UnitName::SwordMaster, eCamp::leftCamp);
    Hero& near = fighter(UnitName::Spear, eCamp::rightCamp, {1.5f, 0.0f, 0.0f});
    Hero& far = fighter(UnitName::Boxer, eCamp::rightCamp, {6.0f, 0.0f, 0.0f});
    step(h);  // the move set comes with the first step
    const float full = near.attribute.get(ATTR::HP);
    controller->ProcessInputCommand(2, 0);  // attack
    int hitAt = -1;
    for (int s = 0; s < 30 && hitAt < 0; ++s) {
        step(h);
        if (near.HitCount > 0) hitAt = s;
    }
    ASSERT_GE(hitAt, 0) << "the attack event never hit";
    EXPECT_EQ(near.HitCount, 1);
    EXPECT_LT(near.attribute.get(ATTR::HP), full);
    EXPECT_EQ(h.DPSCount, full - near.attribute.get(ATTR::HP));
    EXPECT_EQ(h.count_EnemyHit, 1);
    EXPECT_EQ(far.HitCount, 0);
    EXPECT_EQ(near.fallBackFrame, 20);  // level 1: a stagger
    step(h, 30);
    EXPECT_EQ(near.HitCount, 1);  // one event, one hit
}
