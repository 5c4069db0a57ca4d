// Dressing heroes in their skins from the built skin bundles: the merged mesh bound to the hero's own
// bones, the cel material with the skin's textures (the subsurface toggle only where the skin has its
// texture), one bundle load for repeated calls, a new mesh and material each call, a missing skin
// logged; and the afterimages a dodge leaves: golden copies of the pose (mirrored for a hero facing
// left), none made after game over while the made ones still fade.
#include "fighters/ChangeSkin.h"
#include "fighters/HeroCompanions.h"
#include "platform/core/Log.h"
#include "platform/render/SkinnedMesh.h"
#include "HeroFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::render::SkinnedMeshRenderer;

class ChangeSkinTest : public HeroTest {
protected:
    static SkinnedMeshRenderer* skinOf(Hero& hero) {
        platform::Transform* skin = hero.transform().find("Root/Skin");
        return skin ? skin->sceneObject().getComponent<SkinnedMeshRenderer>() : nullptr;
    }
    static bool bound(const SkinnedMeshRenderer& r, const platform::Transform* bone) {
        return std::any_of(r.bones.begin(), r.bones.end(), [&](const auto& b) { return b.get() == &bone->sceneObject(); });
    }
};

} // namespace

TEST_F(ChangeSkinTest, AHeroIsDressedOnItsOwnBonesInTheSkinsTextures) {
    makeBattle();
    struct Case {
        int skin, colour;
        bool mirror, subsurface;
    };
    for (const Case c : {Case{0, 2, false, false}, Case{1, 1, true, true}}) {
        Hero& hero = makeHero(UnitName::Spear);
        ChangeSkin::LoadSkin(&hero.sceneObject(), UnitName::Spear, c.skin, c.colour, c.mirror);
        const SkinnedMeshRenderer* r = skinOf(hero);
        ASSERT_TRUE(r && r->sharedMesh && r->material) << "skin " << c.skin;
        EXPECT_EQ(ChangeSkin::smrList.size(), 1u);
        EXPECT_TRUE(bound(*r, hero.transform().find("Root/Bip001/Bip001 Pelvis")));
        EXPECT_TRUE(bound(*r, hero.transform().find("Root/WeaponL")));
        EXPECT_EQ(r->rootBone.get(), &hero.transform().find("Root/Bip001")->sceneObject());
        EXPECT_EQ(r->material->shader, c.mirror ? "MyCartoon/CelToonMirror" : "MyCartoon/CelToon");
        EXPECT_TRUE(r->material->getTexture("_BaseTex"));
        EXPECT_TRUE(r->material->getTexture("_ILMTex"));
        EXPECT_EQ(bool(r->material->getTexture("_SSSTex")), c.subsurface);
        EXPECT_EQ(r->material->hasFloat("_SSSToggle"), c.subsurface) << "left at the shader's default without it";
        EXPECT_FLOAT_EQ(r->material->getFloat("_ShadowContrast"), 0.5f);
        dropHeroes();
    }
}

TEST_F(ChangeSkinTest, TwoCallsLoadTheBundleOnceAndEachMakesANewMeshAndMaterial) {
    makeBattle();
    Hero& hero = makeHero(UnitName::Boxer);
    const std::size_t before = platform::assets::AssetBundle::allLoaded().size();
    ChangeSkin::LoadSkin(&hero.sceneObject(), UnitName::Boxer, 1, 0, false);
    const SkinnedMeshRenderer* r = skinOf(hero);
    ASSERT_TRUE(r && r->sharedMesh);
    const auto firstMesh = r->sharedMesh;
    const auto firstMaterial = r->material;
    ChangeSkin::LoadSkin(&hero.sceneObject(), UnitName::Boxer, 1, 0, false);
    EXPECT_EQ(platform::assets::AssetBundle::allLoaded().size(), before + 1);
    EXPECT_NE(r->sharedMesh, firstMesh);
    EXPECT_NE(r->material, firstMaterial);

    platform::LogCapture log;
    ChangeSkin::LoadSkin(&hero.sceneObject(), UnitName::Boxer, 9, 0, false);
    EXPECT_EQ(r->material, skinOf(hero)->material) << "a skin without a bundle keeps the look";
    ASSERT_FALSE(log.lines().empty());
    EXPECT_NE(log.lines().back().find("hero/skin/boxer/9"), std::string::npos);
}

// The battle's switches of the skin (transparency, light side, flashes) reach the drawn material: the
// ones set before the hero is dressed, the ones set after, and again on the material of a new dressing.
TEST_F(ChangeSkinTest, TheSkinsSwitchesReachItsMaterialBeforeAndAfterDressing) {
    makeBattle();
    Hero& hero = makeHero(UnitName::Spear);
    hero.setSkinFloat("_LightDir", -1.0f);
    ChangeSkin::LoadSkin(&hero.sceneObject(), UnitName::Spear, 0, 0, false);
    const SkinnedMeshRenderer* r = skinOf(hero);
    ASSERT_TRUE(r && r->material);
    EXPECT_FLOAT_EQ(r->material->getFloat("_LightDir"), -1.0f);
    hero.SetMeshesAlpha(0.6f);
    hero.setSkinFloat("_RimToggle", 1.0f);
    EXPECT_FLOAT_EQ(r->material->getFloat("_AlphaScale"), 0.6f);
    EXPECT_FLOAT_EQ(r->material->getFloat("_RimToggle"), 1.0f);
    ChangeSkin::LoadSkin(&hero.sceneObject(), UnitName::Spear, 1, 0, false);
    EXPECT_FLOAT_EQ(r->material->getFloat("_AlphaScale"), 0.6f) << "a new dressing keeps the switches";
    EXPECT_FLOAT_EQ(r->material->getFloat("_ShadowContrast"), 0.5f);
    hero.SetMeshesAlpha(1.0f);
    EXPECT_FLOAT_EQ(r->material->getFloat("_AlphaScale"), 1.0f);
}

TEST_F(ChangeSkinTest, ADodgeLeavesGoldenCopiesOfThePoseAndNoneAfterGameOver) {
    makeBattle();
    for (const eCamp camp : {eCamp::leftCamp, eCamp::rightCamp}) {  // facing right, then left (mirrored)
        Hero& hero = makeHero(UnitName::Spear, camp);
        ChangeSkin::LoadSkin(&hero.sceneObject(), UnitName::Spear, 0, 0, false);
        auto* shadows = hero.getComponent<HeroShadowManager>();
        ASSERT_TRUE(shadows && skinOf(hero));
        shadows->isShadowTime = true;
        shadows->type = HeroShadowManager::HeroShadowType::dodge;
        for (int f = 0; f < 3; ++f) shadows->Step(1.0f / 30.0f, false);
        ASSERT_EQ(shadows->shadowList.size(), 1u);
        const platform::render::Afterimage& copy = shadows->shadowList.front();
        EXPECT_FLOAT_EQ(copy.material->getFloat("_GoldenToggle"), 1.0f);
        const platform::render::BakedMesh pose = skinOf(hero)->bake();
        ASSERT_EQ(copy.mesh.positions.size(), pose.positions.size());
        for (std::size_t i = 0; i < pose.positions.size(); i += 37)
            EXPECT_NEAR((copy.mesh.positions[i] - pose.positions[i]).length(), 0.0f, 1e-4f) << "the copy is the pose";
        // After game over: no new copy; the made one still fades and leaves.
        for (int f = 0; f < 12; ++f) shadows->Step(1.0f / 30.0f, true);
        EXPECT_TRUE(shadows->shadowList.empty());
        dropHeroes();
    }
}

TEST_F(ChangeSkinTest, ADodgeTurnsTheAfterimagesOnAndLeavingItTurnsThemOff) {
    makeBattle();
    Hero& hero = makeHero(UnitName::Spear);
    ChangeSkin::LoadSkin(&hero.sceneObject(), UnitName::Spear, 0, 1, false);
    auto* shadows = hero.getComponent<HeroShadowManager>();
    ASSERT_TRUE(shadows);
    ASSERT_GT(hero.attribute.get(ATTR::DodgeSpd), 0.0f);
    hero.animator->play("dodgeF");
    hero.animator->advance(1.0f / 30.0f);  // the clip's dodge event
    ASSERT_TRUE(shadows->isShadowTime);
    EXPECT_EQ(shadows->type, HeroShadowManager::HeroShadowType::dodge);
    for (int f = 0; f < 6; ++f) shadows->Step(1.0f / 30.0f, false);
    const std::size_t made = shadows->shadowList.size();
    EXPECT_EQ(made, 2u) << "0.2 s of dodge: a copy each 0.09 s";
    hero.animator->play("idle");
    step(hero);  // the hero's step sees it out of the dodge
    EXPECT_FALSE(shadows->isShadowTime);
    for (int f = 0; f < 3; ++f) shadows->Step(1.0f / 30.0f, false);
    EXPECT_LE(shadows->shadowList.size(), made) << "no copy once the dodge is over";
}
