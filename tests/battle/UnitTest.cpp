/*
 * Tests the base unit: taking a hit, the shake and flash that follow, the damage numbers, and
 * raising a unit's strength. TestUnit lets a test set the hit state and the full HP directly, and
 * BattleFixture supplies the battle as bm. No frame loop runs; the timed effects advance by one
 * frame for each direct call of their update method. Tests of random draws seed the generator,
 * repeat the draws by hand, and compare the next number.
 */
#include "BattleFixture.h"

#include "battle/Effects.h"
#include "framework/data/AdventureManager.h"
#include "platform/core/Random.h"

namespace {

using platform::Random;

// A unit whose hit state the test sets, with a full HP of its own.
class TestUnit : public Unit {
public:
    bool hit = true;
    float full = 500.0f;
    bool IsHit() override { return hit; }
    float HPMax() override { return full; }
};

using UnitBase = BattleFixture;

TEST_F(UnitBase, BaseUnitCannotBeHit) {
    auto* u = platform::SceneObject::create("barrack")->addComponent<Unit>();
    u->attribute.set(ATTR::HP, 10.0f);
    // The plain base class refuses the hit and leaves HP as it was.
    EXPECT_EQ(u->OnHit(AttackAttribute{}), OnHitResult::nohit);
    EXPECT_EQ(u->attribute.get(ATTR::HP), 10.0f);
    EXPECT_EQ(u->GetBodyRangeX(), (std::pair<float, float>{0.0f, 0.0f}));
    EXPECT_FALSE(u->isState(HeroState::idle));
    EXPECT_EQ(u->bm.get(), bm);
    // Damage numbers start on side 1, which the test of alternating sides relies on.
    EXPECT_EQ(u->textDirect, 1);
}

TEST_F(UnitBase, HitShakeOffsets) {
    struct Case { int k; float x; };
    // Positive odd steps give -0.1 and the rest 0.1. The case -3 is odd but still gives 0.1; in
    // C++ -3 % 2 is -1, so a comparison with 1 does not match it.
    for (const Case c : {Case{-3, 0.1f}, Case{0, 0.1f}, Case{1, -0.1f}, Case{2, 0.1f}, Case{3, -0.1f}, Case{4, 0.1f},
                         Case{5, -0.1f}, Case{6, 0.1f}})
        EXPECT_EQ(Unit::HitShakeOffset(c.k), c.x) << c.k;
}

TEST_F(UnitBase, HitShakeRunsOutThenRests) {
    auto* u = platform::SceneObject::create("tower")->addComponent<TestUnit>();
    // The shake moves a child and not the unit itself, so the unit's own position is left out of
    // it.
    platform::Transform& child = platform::SceneObject::create("Crystal", u->transform())->transform();
    u->hitShakeTime = 0.2f;
    int shaking = 0;
    for (int i = 0; i < 20; ++i) {
        u->UpdateHitShake(child);
        if (child.localPosition().x != 0.0f) ++shaking;
    }
    // The 0.2 seconds last 12 frames at 60 frames a second. In the other 8 calls the child has to
    // rest at exactly zero.
    EXPECT_EQ(shaking, 12);
    EXPECT_EQ(child.localPosition(), (platform::Vec3{0.0f, 0.0f, 0.0f}));
}

TEST_F(UnitBase, ShakeWaitsWhileNotInAHitState) {
    auto* u = platform::SceneObject::create("hero")->addComponent<TestUnit>();
    platform::Transform& child = platform::SceneObject::create("Root", u->transform())->transform();
    u->hitShakeTime = 0.2f;
    u->UpdateHitShake(child);
    const platform::Vec3 offset = child.localPosition();
    const float left = u->hitShakeTime;
    // Leaving the hit state freezes both the offset and the time left; the shake is neither
    // finished nor reset.
    u->hit = false;
    u->UpdateHitShake(child);
    EXPECT_EQ(child.localPosition(), offset);
    EXPECT_EQ(u->hitShakeTime, left);
}

TEST_F(UnitBase, DamageNumbersDrawTwiceAndAlternateSidesForTheLocalHero) {
    auto* me = platform::SceneObject::create("me")->addComponent<TestUnit>();
    auto* other = platform::SceneObject::create("other")->addComponent<TestUnit>();
    // With me as the local hero, damage to it is shown, and each number shown flips textDirect.
    bm->MyHero = &me->sceneObject();
    Random::initState(5);
    // Two calls of ShowDamage with two draws each make four.
    for (int i = 0; i < 4; ++i) (void)Random::range(-10, 10);
    const std::uint32_t after = Random::next();
    Random::initState(5);
    me->ShowDamage(10.0f, nullptr, false);
    EXPECT_EQ(me->textDirect, -1);
    me->ShowDamage(10.0f, nullptr, true);
    EXPECT_EQ(me->textDirect, 1);
    EXPECT_EQ(Random::next(), after);
    // Between two other units nothing shows, yet the draws are made.
    auto* third = platform::SceneObject::create("third")->addComponent<TestUnit>();
    Random::initState(5);
    other->ShowDamage(10.0f, &third->sceneObject(), false);
    other->ShowDamage(10.0f, &third->sceneObject(), false);
    // The side does not flip because nothing was shown, but the four draws still happen, so who is
    // watching does not alter the random sequence.
    EXPECT_EQ(other->textDirect, 1);
    EXPECT_EQ(Random::next(), after);
}

TEST_F(UnitBase, HitEffectDrawsEvenWhenLessEffectsHideIt) {
    auto* victim = platform::SceneObject::create("victim")->addComponent<TestUnit>();
    auto* attacker = platform::SceneObject::create("Spear")->addComponent<TestUnit>();
    // The local hero is a third object, so neither the victim nor the attacker counts as the
    // player's own.
    bm->MyHero = platform::SceneObject::create("me");
    AttackAttribute aa;
    aa.attacker = &attacker->sceneObject();
    Random::initState(9);
    (void)Random::range(20, 81);
    const std::uint32_t after = Random::next();

    bm->lessHitParticle = 1;
    Random::initState(9);
    victim->OnHitParticle(aa, {});
    // No flash starts when the effect is hidden. The one draw is made all the same, so this
    // display setting cannot change the numbers that come later.
    EXPECT_EQ(victim->hitLightTime, 0.0f);
    EXPECT_EQ(Random::next(), after);

    bm->lessHitParticle = 0;
    Random::initState(9);
    victim->OnHitParticle(aa, {});
    EXPECT_EQ(victim->hitLightTime, 0.1f);
    EXPECT_EQ(Random::next(), after);
}

TEST_F(UnitBase, HitFlashEndsWithTheSkinSwitchesOff) {
    auto* u = platform::SceneObject::create("hero")->addComponent<TestUnit>();
    auto* skinObject = platform::SceneObject::create("Skin", u->transform());
    auto* material = skinObject->addComponent<SkinMaterial>();
    u->skin = skinObject;
    u->unitType = eUnitType::hero;
    AttackAttribute aa;
    u->OnHitParticle(aa, {});
    EXPECT_EQ(material->GetFloat("_WhiteToggle"), 1.0f);
    // Set by hand to show that the end of the flash clears this switch as well, not just the white
    // one.
    material->SetFloat("_BlueToggle", 1.0f);
    int frames = 0;
    // The limit keeps a flash that never ends from hanging the test.
    while (u->hitLightTime > 0.0f && frames < 100) {
        u->UpdateHitLight();
        ++frames;
    }
    // A flash of 0.1 seconds lasts 6 frames at 60 frames a second.
    EXPECT_EQ(frames, 6);
    EXPECT_EQ(material->GetFloat("_WhiteToggle"), 0.0f);
    EXPECT_EQ(material->GetFloat("_BlueToggle"), 0.0f);
}

TEST_F(UnitBase, StrengthRaisesBaseValuesAndRefills) {
    auto* u = platform::SceneObject::create("enemy")->addComponent<TestUnit>();
    u->attribute.set(ATTR::HP_Base, 100.0f);
    u->attribute.set(ATTR::Def_Base, 2.0f);
    u->attribute.set(ATTR::HP, 1.0f);
    sAdventureLevel al;
    al.hp = 40;
    al.atk = 7;
    al.def = 50;
    u->SetStrength(al);
    EXPECT_EQ(u->attribute.get(ATTR::HP_Base), 140.0f);
    EXPECT_EQ(u->attribute.get(ATTR::Dmg_Base), 7.0f);
    // Defence counts in hundredths: 50 adds 0.5 to the base of 2.
    EXPECT_EQ(u->attribute.get(ATTR::Def_Base), 2.5f);
    // The refill goes to what HPMax returns, here the fixed 500 of TestUnit, and not to the new
    // HP_Base of 140.
    EXPECT_EQ(u->attribute.get(ATTR::HP), 500.0f);
}

} // namespace
