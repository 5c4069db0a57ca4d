#include "FieldFixture.h"

#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"

using platform::SceneObject;
using platform::Vec3;

namespace {

// A patch under "GrassArea" whose plane covers `half` around `at`.
GrassRect* patch(SceneObject& area, const char* name, Vec3 at, Vec3 half) {
    SceneObject* p = SceneObject::create(name, area.transform());
    p->transform().setPosition(at);
    SceneObject* plane = SceneObject::create("Plane", p->transform());
    plane->addComponent<platform::MeshRenderer>()->localBounds = platform::Bounds{Vec3{}, half};
    GrassRect* g = p->addComponent<GrassRect>();
    g->plane = plane;
    return g;
}

float alpha(const Hero& h) { return h.isVisible ? h.MeshAlpha : 0.0f; }

} // namespace

TEST_F(FieldTest, GrassHidesAHeroFromTheOtherCampUntilOneOfItsHeroesEntersThePatch) {
    SceneObject* area = SceneObject::create("GrassArea");
    patch(*area, "Grass1", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 1.0f});
    patch(*area, "Grass2", {1.5f, 0.0f, 0.0f}, {1.0f, 0.0f, 1.0f});  // overlaps the first
    battle->MyHeroCamp = eCamp::leftCamp;
    Hero& mine = hero(eCamp::leftCamp, {5.0f, 0.0f, 0.0f});
    Hero& enemy = hero(eCamp::rightCamp, {1.0f, 0.0f, 1.0f});  // on the first patch's corner
    UnitInGrass* mineGrass = mine.getComponent<UnitInGrass>();
    UnitInGrass* enemyGrass = enemy.getComponent<UnitInGrass>();
    ASSERT_TRUE(mineGrass && enemyGrass);
    const auto step = [&] {
        mineGrass->OnUpdate();
        enemyGrass->OnUpdate();
    };
    step();
    EXPECT_EQ(enemyGrass->GrassIndex, 0);  // edges belong to the patch; the first child wins
    EXPECT_EQ(alpha(enemy), 0.0f);
    EXPECT_EQ(alpha(mine), 1.0f);
    mine.transform().setPosition({0.5f, 0.0f, 0.0f});
    step();  // the enemy steps after the local hero: revealed at once
    EXPECT_EQ(alpha(enemy), 0.6f);
    EXPECT_EQ(alpha(mine), 0.6f);
    enemy.transform().setPosition({2.4f, 0.0f, 0.0f});
    step();
    EXPECT_EQ(enemyGrass->GrassIndex, 1);
    EXPECT_EQ(alpha(enemy), 0.0f);
    EXPECT_EQ(alpha(mine), 0.6f);  // a hero of the local camp alone in grass
    enemy.transform().setPosition({5.0f, 0.0f, 3.0f});
    step();
    EXPECT_EQ(enemyGrass->GrassIndex, -1);
    EXPECT_EQ(alpha(enemy), 1.0f);
}

TEST_F(FieldTest, WithoutGrassAreaNobodyIsHidden) {
    Hero& enemy = hero(eCamp::rightCamp, {});
    UnitInGrass* g = enemy.getComponent<UnitInGrass>();
    EXPECT_FALSE(g->hasGrass);
    const bool visible = enemy.isVisible;
    const float meshAlpha = enemy.MeshAlpha;
    g->OnUpdate();
    EXPECT_EQ(enemy.isVisible, visible);
    EXPECT_EQ(enemy.MeshAlpha, meshAlpha);
}

TEST_F(FieldTest, AFlagIsCapturedAfterItsStepsAloneAndContestFreezesIt) {
    SceneObject* o = SceneObject::create("BattleFlag");
    SceneObject* fill = SceneObject::create("Fill", o->transform());
    fill->addComponent<platform::RectTransform>()->sizeDelta = {2.0f, 2.0f};
    BattleFlag* flag = o->addComponent<BattleFlag>();
    flag->GetPointRect();
    Hero& left = hero(eCamp::leftCamp, {1.0f, 0.0f, 1.0f});  // on the edge
    Hero& right = hero(eCamp::rightCamp, {5.0f, 0.0f, 0.0f});
    for (int i = 0; i < 119; ++i) flag->OnUpdate();
    EXPECT_EQ(flag->camp, eCamp::neutral);
    right.transform().setPosition({0.0f, 0.0f, 0.0f});
    flag->OnUpdate();  // contested: the progress stays
    EXPECT_TRUE(flag->isWarn);
    EXPECT_EQ(flag->fillInt_L, 119);
    right.transform().setPosition({5.0f, 0.0f, 0.0f});
    flag->OnUpdate();
    EXPECT_EQ(flag->camp, eCamp::leftCamp);
    left.transform().setPosition({5.0f, 0.0f, 5.0f});
    flag->OnUpdate();  // nobody: the progress is gone
    EXPECT_EQ(flag->fillInt_L, 0);
    left.transform().setPosition({0.0f, 0.0f, 0.0f});
    flag->OnUpdate();
    EXPECT_EQ(flag->fillInt_L, 1);  // coming back starts from 0
    kill(left);
    flag->OnUpdate();
    EXPECT_EQ(flag->fillInt_L, 0);  // dead heroes hold nothing

    // An owned flag pays its camp every 10 s in the lane mode only.
    for (GameMode mode : {GameMode::Solo, GameMode::Moba}) {
        setMode(mode);
        flag->camp = eCamp::rightCamp;
        flag->dt = 0.0f;
        const float coins = right.attribute.get(ATTR::Coin);
        for (int i = 0; i < 600; ++i) flag->OnUpdate();
        EXPECT_EQ(right.attribute.get(ATTR::Coin) > coins, mode == GameMode::Moba) << enumName(mode);
    }
}
