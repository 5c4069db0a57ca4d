/*
 * Calls a hero's animation event handlers directly, with the arguments an animation clip would
 * carry, and checks what they leave behind. Each test makes a battle first and then a hero whose
 * move set only writes down the calls it gets. An event's argument may name such a call, carry an
 * attack string or be a plain number; the outcome is read from the recorded calls and from the
 * hero's own fields. Where a test runs a table of cases, it drops the hero after each one, so that
 * counters, charges and calls start afresh.
 */
#include "HeroFixture.h"

#include "battle/PickUpWeapon.h"
#include "fighters/AnimatorEvent.h"
#include "fighters/HeroCompanions.h"
#include "fighters/Posture.h"
#include "platform/render/SkinnedMesh.h"

#include <string>
#include <vector>

namespace {

// A move set that records the calls its table makes.
class RecordingPosture : public Posture {
public:
    // Each entry is the method's name, a space and the argument, so one comparison checks which
    // call was made, with what, and in which order.
    std::vector<std::string> calls;
    void ab(const std::string& s) override { calls.push_back("ab " + s); }
    void u(const std::string& s) override { calls.push_back("u " + s); }
    void aaa(const std::string& s) override { calls.push_back("aaa " + s); }
};

// recorder and events belong to the hero made last. After dropHeroes they are not to be used until
// heroWithRecorder has set them again.
class AnimatorEventTest : public HeroTest {
protected:
    // A hero whose move set records its calls instead of the kind's own.
    Hero& heroWithRecorder(eCamp camp = eCamp::leftCamp) {
        Hero& hero = makeHero(UnitName::SwordMaster, camp);
        // Set by hand before the recorder is added, so that the recorder is the move set which the
        // events reach.
        hero.getComponent<HeroComponents>()->isInit = true;
        recorder = hero.sceneObject().addComponent<RecordingPosture>();
        events = hero.getComponent<AnimatorEvent>();
        return hero;
    }
    RecordingPosture* recorder = nullptr;
    AnimatorEvent* events = nullptr;
};

} // namespace

// The hero's result turns from noAttack to notHit once an attack was made (nobody stands in reach).
TEST_F(AnimatorEventTest, AttackArgumentIsACallACompleteAttackOrNothing) {
    makeBattle();
    struct Case {
        const char* argument;
        bool attacks;
        std::vector<std::string> calls;
    };
    // An argument with one colon is split there: "ab:N0P100H1S50" calls ab with "N0P100H1S50" and
    // makes no attack itself, so the result stays noAttack. Without a colon the whole argument is
    // the attack string, and nothing is called.
    const Case cases[] = {
        {"ab:N0P100H1S50", false, {"ab N0P100H1S50"}},
        {"u:whatever", false, {"u whatever"}},
        {"N0P100H1S50", true, {}},
        {"ab:N0P100H1S50:x", false, {}},  // two colons: an attack string as a whole, which the parser refuses
        {"", false, {}},
        {"none:N0P100H1S50", false, {}},  // no call of that name: refused
        {"zz:N0P100H1S50", false, {}},
    };
    for (const Case& c : cases) {
        Hero& hero = heroWithRecorder();
        events->Event_Attack(c.argument);
        EXPECT_EQ(hero.result, c.attacks ? Hero::AttackResult::notHit : Hero::AttackResult::noAttack) << c.argument;
        EXPECT_EQ(recorder->calls, c.calls) << c.argument;
        dropHeroes();
    }
}

TEST_F(AnimatorEventTest, PersistentStoresTheTypedAttackAndAnEmptyArgumentEndsIt) {
    makeBattle();
    Hero& hero = heroWithRecorder();
    // The hero stands in as its own earlier target; the list only needs an entry so that the
    // clearing shows.
    hero.PersistentAttackTargetsList.emplace_back(&hero.sceneObject());
    hero.hasHitSoccer = true;
    // The argument is divided between two fields: "aaa" becomes the posture type and "N0P60H1S50"
    // the stored attack string. The list of targets and the ball flag are cleared, so the new
    // attack can strike units that the previous one already hit. The move set is called as well.
    events->Event_Persistent("aaa:N0P60H1S50");
    EXPECT_TRUE(hero.PersistentAttackTargetsList.empty());
    EXPECT_FALSE(hero.hasHitSoccer);
    EXPECT_EQ(hero.PersistentAtkEvtString, "N0P60H1S50");
    EXPECT_EQ(hero.PersistentAttackAttribute.postType, PosturePlusType::aaa);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"aaa N0P60H1S50"});

    // Filled again, because the end of a persistent attack must clear the list too and not just
    // its start.
    hero.PersistentAttackTargetsList.emplace_back(&hero.sceneObject());
    events->Event_Persistent("");
    EXPECT_TRUE(hero.PersistentAttackTargetsList.empty());
    EXPECT_EQ(hero.PersistentAtkEvtString, "");
    EXPECT_EQ(hero.result, Hero::AttackResult::noAttack);  // no attack computed or made
}

TEST_F(AnimatorEventTest, CostSENSpendsChargesAndGivesTheEquipmentBonusesByArgument) {
    struct Case {
        int i;
        float charges;
        float chargesAfter;
        int skills, ultimates;
        float hpGain, armorGain;  // with the crown, the ring and the hunter's talent all on
    };
    // Arguments 0 and 1 cost one charge and count a skill, 2 costs two charges and counts an
    // ultimate, 3 costs nothing. The bonuses grow with the argument whether or not the charges
    // sufficed: 150 health and 40 armour for each unit, so 3 gives 450 health, and its 120 armour
    // is cut to 100.
    const Case cases[] = {
        {0, 1.0f, 0.0f, 1, 0, 0.0f, 0.0f},
        {1, 1.0f, 0.0f, 1, 0, 150.0f, 40.0f},
        {1, 0.0f, 0.0f, 0, 0, 150.0f, 40.0f},
        {2, 1.0f, 1.0f, 0, 0, 300.0f, 80.0f},  // one charge is not enough: nothing spent, bonuses still given
        {2, 3.0f, 1.0f, 0, 1, 300.0f, 80.0f},
        {3, 3.0f, 3.0f, 0, 0, 450.0f, 100.0f},  // armour stops at 100
    };
    makeBattle();
    for (const Case& c : cases) {
        Hero& hero = heroWithRecorder();
        Attributes& a = hero.attribute;
        a.set(ATTR::SENCount, c.charges);
        // Health starts low to leave room for the gain.
        a.set(ATTR::HP, 100.0f);
        for (ATTR k : {ATTR::equip_crown3, ATTR::equip_ring3, ATTR::talent_hunter}) a.set(k, 1.0f);
        events->Event_CostSEN(c.i);
        EXPECT_EQ(a.get(ATTR::SENCount), c.chargesAfter) << c.i;
        EXPECT_EQ(hero.SkillCount, c.skills) << c.i;
        EXPECT_EQ(hero.UltimateCount, c.ultimates) << c.i;
        // Healing stops at the maximum: with argument 3 the health would be 100 + 450 = 550, or
        // HPMax if that is smaller.
        EXPECT_EQ(a.get(ATTR::HP), std::min(hero.HPMax(), 100.0f + c.hpGain)) << c.i;
        EXPECT_EQ(a.get(ATTR::Armor), c.armorGain) << c.i;
        dropHeroes();
    }
}

TEST_F(AnimatorEventTest, ForwardStepDependsOnTheStickAndTheState) {
    struct Case {
        float stickX;
        const char* state;
        float step;
    };
    // A pushed stick lengthens the step for argument 250 from 1.0 to 1.2, but not in the skill and
    // ultimate states, and a stick at rest leaves it at 1.0.
    const Case cases[] = {{1.0f, "a", 1.2f}, {1.0f, "skill", 1.0f}, {1.0f, "ultimate", 1.0f}, {0.0f, "a", 1.0f}};
    makeBattle();
    for (const Case& c : cases) {
        Hero& hero = heroWithRecorder();
        hero.animator->play(c.state);
        hero.tmpDirection.joyStick = {c.stickX, 0.0f};
        // A depth push is put in beforehand, so that the stop with argument 0 has something to
        // clear.
        hero.tmpDirection.attackForward = {0.0f, 0.7f};
        events->Event_Forward(250);
        EXPECT_FLOAT_EQ(hero.tmpDirection.attackForward.x, c.step) << c.state << " " << c.stickX;
        events->Event_Forward(0);
        EXPECT_EQ(hero.tmpDirection.attackForward.y, 0.0f) << "a stop also ends the depth push";
        dropHeroes();
    }
}

TEST_F(AnimatorEventTest, FallBackDrawsOnceWhenItStarts) {
    makeBattle();
    heroWithRecorder();
    // The number of draws is found through the generator's state. After the same seed, one event
    // and one range(1, 3) made by hand must lead to the same next number; with no draw or with
    // two, the sequence would stand elsewhere.
    platform::Random::initState(11);
    events->Event_FallBack(1);
    const std::int32_t after = platform::Random::range(0, 1000000);
    platform::Random::initState(11);
    (void)platform::Random::range(1, 3);
    EXPECT_EQ(platform::Random::range(0, 1000000), after);
    platform::Random::initState(11);
    // These two events are followed by a single draw by hand. The next number matches again, so
    // neither event moved the sequence.
    events->Event_FallBack(0);
    events->Event_FallBack(5);
    (void)platform::Random::range(1, 3);
    EXPECT_EQ(platform::Random::range(0, 1000000), after) << "0 and other values draw nothing";
}

TEST_F(AnimatorEventTest, GrabAttackStrikesOnlyAHeldUnitAndCountsTheDamageOnBothSides) {
    makeBattle();
    Hero& grabber = heroWithRecorder();
    Hero& victim = makeHero(UnitName::Spear, eCamp::rightCamp);
    // The health is noted before the first event, both to show that grabbing nobody does no harm
    // and to work out the damage dealt later.
    const float hp = victim.attribute.get(ATTR::HP);
    events->Event_GrabAttack("ab:150");  // nobody held
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_EQ(victim.attribute.get(ATTR::HP), hp);

    grabber.GrabbedUnit = &victim;
    events->Event_GrabAttack("ab:150");
    ASSERT_FALSE(recorder->calls.empty());
    EXPECT_EQ(recorder->calls.back(), "ab 150");
    // The damage is taken from the health actually lost, not from the 150 in the argument, and
    // both heroes' counters must agree with it.
    const float dealt = hp - victim.attribute.get(ATTR::HP);
    EXPECT_EQ(grabber.DPSCount, dealt);
    EXPECT_EQ(victim.GetDPSCountTaken, dealt);

    const std::size_t callsBefore = recorder->calls.size();
    events->Event_GrabAttack("none:150");  // a content error stops before the call
    EXPECT_EQ(recorder->calls.size(), callsBefore);
}

TEST_F(AnimatorEventTest, PistolShotWearsTheWeaponAndTheLastShotDropsIt) {
    makeBattle();
    Hero& hero = heroWithRecorder();
    platform::SceneObject* pistol = platform::SceneObject::create("Pistol");
    PickUpWeapon* weapon = pistol->addComponent<PickUpWeapon>();
    // The weapon is given to the hero by setting the fields, without the pick-up itself.
    // Durability goes from 2 to 1 with the weapon kept, then to 0, where the same shot also drops
    // it.
    weapon->Durability = 2;
    hero.weapon_pick = pistol;
    hero.hasPickUpWeapon = true;
    events->Event_PistolShot();
    EXPECT_EQ(weapon->Durability, 1);
    EXPECT_TRUE(hero.hasPickUpWeapon);
    events->Event_PistolShot();
    EXPECT_EQ(weapon->Durability, 0);
    EXPECT_FALSE(hero.hasPickUpWeapon);
}

// A hero standing idle takes the pistol: its mesh moves under the model's root, skinned to the
// pistol bone; it fires to the end of the durability, drops the pistol and the mesh goes back. A
// hero without health takes nothing.
TEST_F(AnimatorEventTest, APickedPistolFiresToTheEndOfItsDurabilityAndIsDropped) {
    makeBattle();
    Hero& hero = heroWithRecorder();
    platform::Transform* root = hero.root();
    ASSERT_NE(root, nullptr);
    platform::Transform* bone = hero.transform().find("Root/Bone_Pistol");
    // Where the model has no pistol bone one is made under the root, so the pick-up has a bone to
    // tie the mesh to.
    if (!bone) {
        platform::SceneObject* b = platform::SceneObject::create("Bone_Pistol");
        b->transform().setParent(root, false);
        bone = &b->transform();
    }
    platform::SceneObject* pistol = platform::SceneObject::create("Pistol");
    PickUpWeapon* weapon = pistol->addComponent<PickUpWeapon>();
    platform::SceneObject* mesh = platform::SceneObject::create("mesh_pistol");
    mesh->transform().setParent(&pistol->transform(), false);
    auto* skin = mesh->addComponent<platform::render::SkinnedMeshRenderer>();
    weapon->Durability = 10;

    // The refusal is tried first, while the weapon is still untouched; the same weapon is then
    // taken once health is restored.
    hero.attribute.set(ATTR::HP, 0.0f);
    hero.PickUpWeapon(*weapon);
    EXPECT_FALSE(hero.hasPickUpWeapon) << "a hero without health takes nothing";
    EXPECT_FALSE(weapon->isPick);

    hero.attribute.set(ATTR::HP, hero.HPMax());
    // The pick-up below is made from idle or run, so the state is checked here first; a failure
    // then points to the state and not to the pick-up.
    ASSERT_TRUE(hero.isAnyState({HeroState::idle, HeroState::run})) << state(hero);
    hero.PickUpWeapon(*weapon);
    EXPECT_TRUE(hero.hasPickUpWeapon);
    EXPECT_TRUE(weapon->isPick);
    EXPECT_EQ(hero.weapon_pick.get(), pistol);
    EXPECT_EQ(mesh->transform().parent(), root);
    // The borrowed mesh follows a single bone, which is also its root bone, so it moves with the
    // pistol bone as one rigid piece.
    ASSERT_EQ(skin->bones.size(), 1u);
    EXPECT_EQ(skin->bones[0].get(), &bone->sceneObject());
    EXPECT_EQ(skin->rootBone.get(), &bone->sceneObject());

    int shots = 0;
    // The bound of 20 ends the loop even if the weapon is never dropped; the count must then be
    // exactly the durability of 10.
    while (hero.hasPickUpWeapon && shots < 20) {
        events->Event_PistolShot();
        ++shots;
    }
    EXPECT_EQ(shots, 10);
    EXPECT_EQ(weapon->Durability, 0);
    EXPECT_FALSE(weapon->isPick);
    EXPECT_NE(mesh->transform().parent(), root) << "the lent mesh went back to the pistol";
    EXPECT_NE(hero.transform().find("Root/mesh_pistol"), nullptr) << "the model keeps its own";
}
