/*
 * Sets a Hulk beside an enemy hero and stub soldiers, calls the grab methods directly and reads
 * back what they wrote, with no battle loop running. GrabEnemy picks the lists to search by camp;
 * CalculateGrabUnits tries one list against the hand's reach, binding a hero but only striking a
 * soldier. The later tests take up what follows: the carried position, the end of the grab, the
 * put-down, the throw's area damage and the attack strings. Soldiers that must be near or far are
 * placed from the grabber's own hand or body range, so the distances hold whatever that reach is.
 */
#include "CombatFixture.h"

#include "framework/core/MyFloat.h"
#include "platform/core/Log.h"

#include <string>

using platform::Vec3;

class GrabTest : public CombatTest {
protected:
    void SetUp() override {
        // The base set-up goes first, since the grabber is made in the scene it prepares.
        CombatTest::SetUp();
        hulk = &fighter(UnitName::Hulk, eCamp::leftCamp);
    }
    Hero& foe(UnitName un = UnitName::Spear, float x = 0.5f) { return fighter(un, eCamp::rightCamp, {x, 0.0f, 0.0f}); }
    // The hand's reach as the grab reads it, cut to 2 decimals.
    std::pair<float, float> hand() const {
        const std::pair<float, float> h = hulk->GetAttackRangeX(AttackPart::HandL);
        return {MyFloat::GetNew(h.first, 2), MyFloat::GetNew(h.second, 2)};
    }
    Hero* hulk = nullptr;
};

TEST_F(GrabTest, GrabBindsTheHeroAndSetsItsCarriedState) {
    Hero& v = foe();
    // Raised first, so that the 0 expected below shows the grab resets the height.
    v.setRootHeight(0.8f);
    hulk->GrabEnemy("Hulk_ultimate");
    ASSERT_EQ(hulk->GrabbedUnit.get(), &v);
    EXPECT_TRUE(hulk->GetBool("Bool_grab"));
    // The link is kept on both sides: GrabbedUnit on the grabber, GrabUnit on the victim.
    EXPECT_EQ(v.GrabUnit.get(), hulk);
    EXPECT_TRUE(v.animator->getTrigger("Trigger_Hulk_ultimate"));
    EXPECT_EQ(v.LyingTime, 5.0f);
    EXPECT_EQ(v.rootHeight(), 0.0f);
    EXPECT_EQ(v.attribute.get(ATTR::Direction), hulk->attribute.get(ATTR::Direction));  // faces the grabber's way
    // The victim began 0.5 ahead, so equal x means the grab moved it onto the grabber.
    EXPECT_EQ(v.transform().position().x, hulk->transform().position().x);
}

TEST_F(GrabTest, SoldierInTheListIsStruckAndTheHeroAfterItIsNotGrabbed) {
    Hero& v = foe();
    Dummy& s = dummy(eCamp::rightCamp, hand());
    // The order matters: the soldier comes first, and striking it ends the search with true
    // although no hero is bound.
    const Hero::UnitList list{&s.sceneObject(), &v.sceneObject()};
    EXPECT_TRUE(hulk->CalculateGrabUnits(list, "Hulk_aab"));
    EXPECT_EQ(s.hits, 1);
    EXPECT_EQ(s.last.baseDmgPer, 3.0f);
    EXPECT_EQ(s.last.attackPartName, AttackPart::HandL);
    EXPECT_EQ(s.last.hitLevel, 1);
    EXPECT_EQ(s.last.hitSpd, 0.5f);
    EXPECT_FALSE(hulk->GrabbedUnit);
    EXPECT_FALSE(v.animator->getTrigger("Trigger_Hulk_aab"));
    // GrabEnemy searches the heroes first: the hero is taken, the soldier left alone.
    battle->rightSoldiers.emplace_back(&s.sceneObject());
    hulk->GrabEnemy("Hulk_aab");
    EXPECT_EQ(hulk->GrabbedUnit.get(), &v);
    EXPECT_EQ(s.hits, 1);
}

TEST_F(GrabTest, HandReachHasHalfAUnitOfMargin) {
    const std::pair<float, float> h = hand();
    struct Case {
        float gap;
        bool reached;
    };
    // The margin of 0.5 lies between the two gaps: a soldier starting 0.4 past either end of the
    // hand is struck, one at 0.6 is not.
    for (const Case c : {Case{0.4f, true}, Case{0.6f, false}}) {
        // New soldiers for each gap, so their hit counts start at 0 and add up to 2 or 0.
        Dummy& ahead = dummy(eCamp::rightCamp, {h.second + c.gap, h.second + c.gap + 1.0f});
        Dummy& behind = dummy(eCamp::rightCamp, {h.first - c.gap - 1.0f, h.first - c.gap});
        EXPECT_EQ(hulk->CalculateGrabUnits({&ahead.sceneObject()}, "Hulk_ab"), c.reached) << c.gap;
        EXPECT_EQ(hulk->CalculateGrabUnits({&behind.sceneObject()}, "Hulk_ab"), c.reached) << c.gap;
        EXPECT_EQ(ahead.hits + behind.hits, c.reached ? 2 : 0) << c.gap;
    }
    // Its x range is the hand's own, so only the 1.6 can be what puts it out of reach.
    Dummy& deep = dummy(eCamp::rightCamp, h, 1.6f);
    EXPECT_FALSE(hulk->CalculateGrabUnits({&deep.sceneObject()}, "Hulk_ab"));
    EXPECT_FALSE(hulk->GetBool("Bool_grab"));
}

TEST_F(GrabTest, HeroesThatCannotBeGrabbed) {
    struct Case {
        const char* what;
        const char* state;
        bool jumpHigh;
        const char* grab;
        bool grabbed;
    };
    // The paired rows differ in one field: a carried hero can be taken over by the ultimate but
    // not by another grab, and a jump protects only once isJumpHigh is set.
    const Case cases[] = {
        {"lying on its front", "flyFOver", false, "Hulk_ultimate", false},
        {"lying on its back", "flyBOver", false, "Hulk_ultimate", false},
        {"dodging", "dodgeF", false, "Hulk_ab", false},
        {"carried, taken by another grab", "Hulk_ab", false, "Hulk_aab", false},
        {"carried, taken by the ultimate", "Hulk_ab", false, "Hulk_ultimate", true},
        {"jumping high", "jumpUp", true, "Hulk_ab", false},
        {"at the start of a jump", "jumpUp", false, "Hulk_ab", true},
        {"standing", "idle", false, "Hulk_ab", true},
    };
    Hero& v = foe();
    for (const Case& c : cases) {
        // One victim serves all rows, so both the state and the jump flag are set anew each time.
        v.animator->play(c.state);
        v.isJumpHigh = c.jumpHigh;
        EXPECT_EQ(hulk->CalculateGrabUnits(battle->allHero, c.grab), c.grabbed) << c.what;
    }
    // Idle was grabbed in the last row, so the immunity alone makes the difference here.
    v.animator->play("idle");
    v.attribute.set(ATTR::IsImmune, 1.0f);
    EXPECT_FALSE(hulk->CalculateGrabUnits(battle->allHero, "Hulk_ab"));
}

TEST_F(GrabTest, NeutralGrabberThatMissesEveryHeroTriesNoOtherList) {
    hulk->camp = eCamp::neutral;
    Dummy& s = dummy(eCamp::rightCamp, hand());
    // The same soldier goes into two lists, so its hit count tells how many of them were searched.
    battle->neutralSoldiers.emplace_back(&s.sceneObject());
    battle->rightSoldiers.emplace_back(&s.sceneObject());
    hulk->GrabEnemy("Hulk_ab");
    EXPECT_EQ(s.hits, 0);
    hulk->camp = eCamp::leftCamp;
    hulk->GrabEnemy("Hulk_ab");
    EXPECT_EQ(s.hits, 2);  // its camp's soldiers, then the neutral ones: every list is searched
}

TEST_F(GrabTest, CarriedVictimFollowsAndDiesAtTheEndOfTheGrab) {
    Hero& v = foe();
    hulk->GrabEnemy("Hulk_aab");
    ASSERT_EQ(hulk->GrabbedUnit.get(), &v);
    // UpdateGrabbedPos copies the grabber's position only while this flag is set.
    v.isGrabbed = true;
    hulk->transform().setPosition({1.5f, 0.0f, 0.5f});
    v.UpdateGrabbedPos();
    EXPECT_EQ(v.transform().position(), (Vec3{1.5f, 0.0f, 0.5f}));
    v.isGrabbed = false;
    hulk->transform().setPosition({-1.0f, 0.0f, 0.0f});
    v.UpdateGrabbedPos();
    EXPECT_EQ(v.transform().position(), (Vec3{1.5f, 0.0f, 0.5f}));  // put down: no longer follows

    // Written straight to the attribute, so nothing handles the death until GrabEndDieOrIdle finds
    // the HP at 0.
    v.attribute.set(ATTR::HP, 0.0f);  // killed while carried
    EXPECT_FALSE(v.isDead);
    v.GrabEndDieOrIdle();
    EXPECT_TRUE(v.isDead);
    Hero& alive = foe(UnitName::Boxer);
    alive.GrabEndDieOrIdle();
    EXPECT_FALSE(alive.isDead);

    // Put down where the thrown body landed.
    v.transform().find("Root/Bip001/Bip001 Pelvis")->setPosition({2.345f, 1.0f, 0.5f});
    v.PosAfterGrabbed();
    // The pelvis gives x, cut to 2 decimals; its height of 1 is dropped to 0.
    EXPECT_EQ(v.transform().position(), (Vec3{MyFloat::GetNew(2.345f, 2), 0.0f, 0.5f}));
}

TEST_F(GrabTest, ThrowAreaDamageSparesTheVictim) {
    Hero& v = foe();
    const std::pair<float, float> body = hulk->GetBodyRangeX();
    Dummy& near = dummy(eCamp::rightCamp, {body.second + 0.5f, body.second + 1.5f});
    Dummy& far = dummy(eCamp::rightCamp, {body.second + 1.5f, body.second + 2.5f});
    const float hp = v.attribute.get(ATTR::HP);
    // The number is a percentage, 120 / 100 = 1.2 as baseDmgPer, and the unit passed in is the one
    // left out of the damage.
    hulk->GrabAttackAoe(120, &v.sceneObject());
    EXPECT_EQ(v.attribute.get(ATTR::HP), hp);
    EXPECT_EQ(near.hits, 1);
    EXPECT_EQ(near.last.hitLevel, 4);
    EXPECT_EQ(near.last.baseDmgPer, 1.2f);
    EXPECT_EQ(far.hits, 0);
}

TEST_F(GrabTest, GrabAttackRecordAndRefusedStrings) {
    // The text is posture, percentage and an optional third part: 250 becomes a baseDmgPer of 2.5.
    const AttackAttribute a = hulk->GetGrabAttackAttribute("aab:250:aoe");
    EXPECT_EQ(a.attacker.get(), &hulk->sceneObject());
    EXPECT_EQ(a.postType, PosturePlusType::aab);
    EXPECT_EQ(a.baseDmgPer, 2.5f);
    EXPECT_EQ(a.baseDmg, hulk->GetDMG());
    EXPECT_EQ(a.attackPartName, AttackPart::WeaponL);
    EXPECT_EQ(a.hitLevel, 0);
    EXPECT_EQ(a.attackHitPauseFrame, 0);
    // Too few or too many parts, an unknown posture and a percentage that is no number are refused
    // alike: a record without attacker and one log line.
    for (const char* bad : {"aab", "xx:100", "ab:1x", "ab:", "ab:1:2:3", "Hulk_ab"}) {
        platform::LogCapture log;
        EXPECT_FALSE(hulk->GetGrabAttackAttribute(bad).attacker) << bad;
        EXPECT_EQ(log.lines().size(), 1u) << bad;
    }
    platform::LogCapture log;
    hulk->GrabEnemy("Hulk_run");
    EXPECT_TRUE(log.contains("Hulk_run"));
}
