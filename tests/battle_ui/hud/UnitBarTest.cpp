// The plain bars of a lane battle's towers and soldiers: each bound to its unit, red for the other
// camp, green for the player's own.
#include "battle/BattleManager.h"
#include "battle/Unit.h"
#include "battle_ui/hud/BloodBar.h"
#include "support/LaneBattleFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr platform::Color red{1.0f, 0.0f, 0.0f, 1.0f};
constexpr platform::Color green{0.0f, 1.0f, 0.0f, 1.0f};

// Every unit of `units` has a "BloodBar_Unit" bound to it under the bar layer, coloured by camp.
void ExpectBars(const BattleManager& bm, const ObjectList& units, const char* what) {
    for (const ObjectRef& ref : units) {
        platform::SceneObject* o = ref.get();
        if (!o) continue;
        const Unit* u = o->getComponent<Unit>();
        ASSERT_NE(u, nullptr) << what;
        platform::SceneObject* barObject = u->bloodbar.get();
        ASSERT_NE(barObject, nullptr) << what << " " << o->name();
        const BloodBar_Unit* bar = barObject->getComponent<BloodBar_Unit>();
        ASSERT_NE(bar, nullptr) << what;
        EXPECT_EQ(bar->unit.get(), u) << what;
        ASSERT_NE(bar->HP.get(), nullptr) << what;
        EXPECT_EQ(bar->HP->color, u->camp != bm.MyHeroCamp ? red : green) << what << " " << o->name();
        const platform::Transform* parent = barObject->transform().parent();
        ASSERT_NE(parent, nullptr);
        EXPECT_EQ(parent->sceneObject().name(), "BloodBarLayer");
    }
}

} // namespace

TEST_F(LaneBattleTest, TowersAndSoldiersGetBarsColouredByCamp) {
    ASSERT_FALSE(bm->leftTowers.empty());
    ASSERT_FALSE(bm->rightTowers.empty());
    ExpectBars(*bm, bm->leftTowers, "left tower");
    ExpectBars(*bm, bm->rightTowers, "right tower");
    ASSERT_TRUE(stepUntil([&] { return !bm->leftSoldiers.empty() && !bm->rightSoldiers.empty(); }, 4000));
    ExpectBars(*bm, bm->leftSoldiers, "left soldier");
    ExpectBars(*bm, bm->rightSoldiers, "right soldier");
}
