// The plain bars of a lane battle's towers and soldiers (the neutral points' monsters too): each
// bound to its unit, red for the other camp, green for the player's own. The other camp's towers
// glow red in the crystal texture; the player's own keep their colours.
#include "battle/BattleManager.h"
#include "battle/Unit.h"
#include "battle_ui/hud/BloodBar.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "support/LaneBattleFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // The neutral points send their first monsters 5 s into the battle, each with a red bar.
    ASSERT_TRUE(stepUntil([&] { return bm->neutralSoldiers.size() >= 2; }, 1200));
    ExpectBars(*bm, bm->neutralSoldiers, "neutral soldier");
}

TEST_F(LaneBattleTest, TheOtherCampsTowersTakeTheRedCrystalTexture) {
    ASSERT_EQ(bm->MyHeroCamp, eCamp::leftCamp);
    int enemyMeshes = 0, ownMeshes = 0;
    for (const ObjectList* towers : {&bm->leftTowers, &bm->rightTowers})
        for (const ObjectRef& t : *towers) {
            const bool enemy = towers == &bm->rightTowers;
            for (const platform::MeshRenderer* m : t->getComponentsInChildren<platform::MeshRenderer>(true)) {
                const std::string what = t->name() + "/" + m->sceneObject().name();
                if (!enemy) {
                    ++ownMeshes;
                    EXPECT_EQ(m->color.a, 0.0f) << "a tower of the player's camp keeps its own colours: " << what;
                    EXPECT_EQ(m->model, nullptr) << what;
                    continue;
                }
                ++enemyMeshes;
                // The texture's mean, a strong red: on each part of a model, or as a box's colour.
                std::vector<platform::Color> drawn;
                if (m->model)
                    for (const auto& part : m->model->meshes) drawn.push_back(part.baseColour);
                else
                    drawn.push_back(m->color);
                EXPECT_EQ(m->model != nullptr, !m->modelName.empty()) << what;
                for (const platform::Color c : drawn) {
                    EXPECT_EQ(c.a, 1.0f) << what;
                    EXPECT_GT(c.r, 0.6f) << what;
                    EXPECT_LT(c.g, 0.3f) << what;
                    EXPECT_LT(c.b, 0.3f) << what;
                }
            }
        }
    EXPECT_EQ(enemyMeshes, 15) << "five towers, each its body, its crystal and its range mark";
    EXPECT_EQ(ownMeshes, 15);
}
