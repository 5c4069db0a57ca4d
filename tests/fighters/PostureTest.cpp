/*
 * Checks the component that holds the moves of a hero kind: the passive it sets at the start, the
 * attack calls it accepts by name, what it resets on each step, and the shots and strikes it
 * makes. Tests build a battle first, then a hero, and let one step and one frame pass so that the
 * move set is ready. Most then call its OnUpdate by hand, one call being one fixed step, and
 * choose the animator state themselves, since skill and ultimate logic depends on it. Strikes find
 * their victims through the battle's unit list, where plain dummies with a set width stand as
 * targets.
 */
#include "HeroFixture.h"

#include "fighters/HeroCompanions.h"
#include "fighters/Posture.h"
#include "framework/core/MyTimer.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// A unit with a fixed body range along x that counts the hits it takes.
class Dummy : public Unit {
public:
    // Set by the test and independent of the object's x, so edges can be placed exactly. Only the
    // depth comes from the transform.
    std::pair<float, float> range{0.0f, 0.0f};
    // Shared by several dummies to record who was struck first. It belongs to the test and stays
    // null where counting is enough.
    std::vector<int>* order = nullptr;
    int id = 0;
    int hits = 0;
    OnHitResult OnHit(AttackAttribute) override {
        ++hits;
        if (order) order->push_back(id);
        return OnHitResult::hit;
    }
    std::pair<float, float> GetBodyRangeX() override { return range; }
};

class PostureTest : public HeroTest {
protected:
    // A hero with its move set, after the move set's first frame.
    Hero& heroWithMoveSet(UnitName un, eCamp camp = eCamp::leftCamp) {
        Hero& hero = makeHero(un, camp);
        // Tests that count steps begin after this, so the first frame's set-up is not among the
        // steps they count.
        step(hero);
        frame();
        return hero;
    }
    Dummy& dummy(eCamp camp, std::pair<float, float> range, float z = 0.0f) {
        platform::SceneObject* o = platform::SceneObject::create("Dummy");
        Dummy* d = o->addComponent<Dummy>();
        d->camp = camp;
        d->range = range;
        o->transform().setPosition({0.0f, 0.0f, z});
        // Attacks reach a unit through this list, and its place in the list decides the order of
        // strikes. The reference returned below is valid only while the object exists.
        battle->allUnit.emplace_back(o);
        return *d;
    }
};

} // namespace

TEST_F(PostureTest, EveryKindSetsItsPassiveOnItsFirstFrame) {
    struct Case {
        UnitName un;
        ATTR key;
        float value;
        BuffName debuff;
    };
    // ATTR::count stands for no attribute: those kinds have a debuff for their attacks as passive,
    // and the row checks its name instead. The other rows expect Buff_Null, so no kind in the
    // table has both.
    const Case cases[] = {
        {UnitName::SwordMaster, ATTR::Combo_Critical, 4.0f, BuffName::Buff_Null},
        {UnitName::Hunter, ATTR::talent_hunter, 1.0f, BuffName::Buff_Null},
        {UnitName::Captain, ATTR::talent_captain, 1.0f, BuffName::Buff_Null},
        {UnitName::Boxer, ATTR::DodgeDMG, 50.0f, BuffName::Buff_Null},
        {UnitName::Assassin, ATTR::count, 0.0f, BuffName::Debuff_Assassin_Poison},
        {UnitName::Alita, ATTR::DodgeArmor, 15.0f, BuffName::Buff_Null},
        {UnitName::Monk, ATTR::ComboDef, 3.0f, BuffName::Buff_Null},
        {UnitName::Hulk, ATTR::talent_hulk, 1.0f, BuffName::Buff_Null},
        {UnitName::Sickle, ATTR::count, 0.0f, BuffName::Debuff_Sickle_Curse},
        {UnitName::Hammer, ATTR::count, 0.0f, BuffName::Debuff_Hammer_Stun},
        {UnitName::Spear, ATTR::count, 0.0f, BuffName::Debuff_Spear_DEF},
        {UnitName::DrillMaster, ATTR::count, 0.0f, BuffName::Debuff_DrillMaster_EN},
        {UnitName::Tachi, ATTR::talent_tachi_counter, 1.0f, BuffName::Buff_Null},
        {UnitName::Viking, ATTR::HP_Low_Dmg, 100.0f, BuffName::Buff_Null},
        {UnitName::Fencer, ATTR::count, 0.0f, BuffName::Debuff_Fencer_EN},
    };
    makeBattle();
    for (const Case& c : cases) {
        Hero& hero = makeHero(c.un);
        // 77 is not among the expected values, and a passive that added to it would show, for
        // example 81 instead of 4.
        if (c.key != ATTR::count) hero.attribute.set(c.key, 77.0f);  // replaced, not added to
        step(hero);
        frame();
        const Posture* p = hero.getComponent<Posture>();
        ASSERT_NE(p, nullptr) << toString(c.un);
        if (c.key != ATTR::count) {
            EXPECT_EQ(hero.attribute.get(c.key), c.value) << toString(c.un);
        }
        EXPECT_EQ(p->postureDebuff.debuffName, c.debuff) << toString(c.un);
        EXPECT_EQ(p->postureDebuff.require, DebuffRequireType::none) << toString(c.un);
        EXPECT_EQ(p->Skill_CD_max, 0.0f);
        EXPECT_EQ(p->Ultimate_CD_max, 0.0f);
        EXPECT_EQ(p->battle.get(), battle);
        // Ten entries, as many as the call names that the next test finds accepted.
        EXPECT_EQ(p->postureDict.size(), 10u);
        if (c.un == UnitName::Alita) {
            // Alita's passive sets two attributes, the armour and how long it lasts; the table has
            // room for the first only.
            EXPECT_EQ(hero.attribute.get(ATTR::DodgeArmor_Time), 2.0f);
        }
        dropHeroes();
    }
}

TEST_F(PostureTest, CallStringsReachTheCallOfTheirNameOnly) {
    makeBattle();
    Posture& p = *heroWithMoveSet(UnitName::Hunter).getComponent<Posture>();
    for (const char* name : {"ab", "aab", "aaab", "aaa", "aaaa", "aaaaa", "bb", "bbb", "s", "u"})
        EXPECT_TRUE(p.Call(name, "N0P100H1S50")) << name;
    // An unknown name is refused. So is "a", although several accepted names begin with it, which
    // shows that a name must match as a whole.
    EXPECT_FALSE(p.Call("none", "N0P100H1S50"));
    EXPECT_FALSE(p.Call("a", "N0P100H1S50"));
    EXPECT_FALSE(p.Call("", ""));
}

TEST_F(PostureTest, EveryStepInTheSkillResetsItsTriggerAndTheHitCounters) {
    makeBattle();
    Hero& hero = heroWithMoveSet(UnitName::SwordMaster);
    Posture& p = *hero.getComponent<Posture>();
    // The resets depend on the animator state, so the test puts the hero in it directly instead of
    // casting the skill.
    hero.animator->play("skill");
    for (int i = 0; i < 30; ++i) {
        // Everything is set again before each step. A reset made only on entering the skill would
        // pass the first round and fail the second.
        hero.count_EnemyHit = 3;
        hero.count_BackEnemyHit = 2;
        hero.SetTrigger("Trigger_skill");
        p.OnUpdate();
        ASSERT_EQ(hero.count_EnemyHit, 0) << i;
        ASSERT_EQ(hero.count_BackEnemyHit, 0) << i;
        ASSERT_FALSE(hero.animator->getTrigger("Trigger_skill")) << i;
    }
    hero.animator->play("idle");
    hero.count_EnemyHit = 3;
    p.OnUpdate();
    EXPECT_EQ(hero.count_EnemyHit, 3) << "outside the skill nothing is reset";
}

TEST_F(PostureTest, TheDodgeWindowRunsOutAndStaysAtZero) {
    makeBattle();
    Posture& p = *heroWithMoveSet(UnitName::Boxer).getComponent<Posture>();
    // Opens a window of 2 seconds, about 120 steps at 60 a second. The bounds below allow one step
    // either way because the time is counted down in floating point.
    p.DodgeSucceedReward();
    EXPECT_EQ(p.dodgeSucceedTime, 2.0f);
    int steps = 0;
    while (p.dodgeSucceedTime > 0.0f && steps < 1000) {
        p.OnUpdate();
        ++steps;
    }
    EXPECT_GE(steps, 119);
    EXPECT_LE(steps, 121);
    // One step beyond the end: the remaining time must stop at zero and not go negative.
    p.OnUpdate();
    EXPECT_EQ(p.dodgeSucceedTime, 0.0f);
}

TEST_F(PostureTest, DestroyProjectileEndsEveryShotOfTheMoveSet) {
    makeBattle();
    Posture& p = *heroWithMoveSet(UnitName::Fencer).getComponent<Posture>();
    p.DestroyProjectile();  // none: nothing happens
    // These references don't keep the objects alive: they turn false once the object is gone,
    // which is what the last check reads.
    std::vector<platform::Ref<platform::SceneObject>> shots;
    for (int i = 0; i < 3; ++i) {
        platform::SceneObject* o = platform::SceneObject::create("Shot");
        p.projectiles.emplace_back(o->addComponent<Projectile>());
        shots.emplace_back(o);
    }
    p.DestroyProjectile();
    EXPECT_TRUE(p.projectiles.empty());
    // Destroyed objects last until the end of the frame, so the references are tested only after
    // one has passed.
    frame();
    for (const auto& s : shots) EXPECT_FALSE(s);
}

TEST_F(PostureTest, TachiStrikesOnTheSecondStepAndThenEveryFifth) {
    makeBattle();
    Hero& tachi = heroWithMoveSet(UnitName::Tachi);
    auto& p = *tachi.getComponent<Posture_Tachi>();
    Dummy& enemy = dummy(eCamp::rightCamp, {1.2f, 1.6f});
    tachi.animator->play("ultimate");
    // The switch and the animator state are both needed: a step outside the ultimate state turns
    // the switch off again.
    p.isUltimate = true;
    std::vector<int> strikes;
    for (int s = 1; s <= 12; ++s) {
        const int before = enemy.hits;
        p.OnUpdate();
        if (enemy.hits != before) strikes.push_back(s);
    }
    // The steps fit a counter that starts at 3, strikes when it would reach 5 and goes back to 0:
    // 3 to 5 takes two steps, and each later round takes five.
    EXPECT_EQ(strikes, (std::vector<int>{2, 7, 12}));
    // Outside the ultimate the strikes stop and the switch is cleared; the counter is kept.
    tachi.animator->play("idle");
    p.OnUpdate();
    EXPECT_FALSE(p.isUltimate);
    // The strike on step 12 had just put the counter at 0, and the idle step leaves it there.
    EXPECT_EQ(p.ultimateDeltaFrame, 0);
    // Of the two values tried, 5 leaves the switch off and 1 turns it on. No step runs in between,
    // because in the idle state it would clear the switch.
    p.Event_StartUltimate(5);
    EXPECT_FALSE(p.isUltimate);
    p.Event_StartUltimate(1);
    EXPECT_TRUE(p.isUltimate);
}

TEST_F(PostureTest, TachiStrikesTheZoneBeforeItAndSparesItsCamp) {
    struct Case {
        eCamp camp;
        std::pair<float, float> range;
        float z;
        bool struck;
    };
    // The hero stands at x 0 facing right: the zone is x 1 to 2, 1.5 deep each way.
    const Case cases[] = {
        {eCamp::rightCamp, {0.5f, 1.0f}, 0.0f, true},    // reaches the near edge exactly
        {eCamp::rightCamp, {0.5f, 0.99f}, 0.0f, false},  // just short of it
        {eCamp::rightCamp, {2.0f, 2.5f}, 0.0f, true},    // starts at the far edge
        {eCamp::rightCamp, {2.01f, 2.5f}, 0.0f, false},
        {eCamp::rightCamp, {1.2f, 1.6f}, 1.5f, true},
        {eCamp::rightCamp, {1.2f, 1.6f}, -1.51f, false},
        {eCamp::neutral, {1.2f, 1.6f}, 0.0f, true},
        {eCamp::leftCamp, {1.2f, 1.6f}, 0.0f, false},
        {eCamp::rightCamp, {-1.6f, -1.2f}, 0.0f, false},  // behind
    };
    makeBattle();
    Hero& tachi = heroWithMoveSet(UnitName::Tachi);
    auto& p = *tachi.getComponent<Posture_Tachi>();
    std::vector<int> order;
    std::vector<Dummy*> dummies;
    for (const Case& c : cases) {
        Dummy& d = dummy(c.camp, c.range, c.z);
        d.order = &order;
        // The number equals the row in the table, so the order checked at the end can be read as
        // rows.
        d.id = static_cast<int>(dummies.size());
        dummies.push_back(&d);
    }
    // Walks from the last unit to the first. The index is unsigned, so it is compared before it is
    // reduced; a condition of i >= 0 would never end the loop.
    for (std::size_t i = battle->allUnit.size(); i-- > 0;)
        if (battle->allUnit[i]) p.UltimateAttack(*battle->allUnit[i]);
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(dummies[i]->hits, cases[i].struck ? 1 : 0) << i;
    // A strike of the rhythm takes the later unit of the list first.
    order.clear();
    tachi.animator->play("ultimate");
    p.isUltimate = true;
    // One short of a strike, so the single step below strikes.
    p.ultimateDeltaFrame = 4;
    p.OnUpdate();
    // The struck rows of the table from the last to the first; the spared ones leave no trace.
    EXPECT_EQ(order, (std::vector<int>{6, 4, 2, 0}));
}

TEST_F(PostureTest, SkillProjectilesAskForTheNextUpdateAndNeedTheirTemplate) {
    makeBattle();
    Hero& fencer = heroWithMoveSet(UnitName::Fencer);
    auto& p = *fencer.getComponent<Posture_Fencer>();
    battle->isCreateNeedNextUpdate = false;
    // Runs only where the template isn't loaded. The request for a next update must be raised even
    // then, so it can't depend on a shot having been made.
    if (AssetBundleLoader::Instance()->GetPrefab("particle_Fencer_skill_projectile") == nullptr) {
        p.Event_Projectile_Fencer("N0P160H2S80T1");
        EXPECT_TRUE(battle->isCreateNeedNextUpdate);
        EXPECT_TRUE(p.projectiles.empty()) << "no template, no shot";
    }
    // A shot that ended is dropped by the move set's step, one still flying is kept.
    platform::SceneObject* ended = platform::SceneObject::create("Ended");
    platform::SceneObject* flying = platform::SceneObject::create("Flying");
    p.projectiles.emplace_back(ended->addComponent<Projectile>());
    p.projectiles.emplace_back(flying->addComponent<Projectile>());
    // Marks the first shot as ended. The step removes it from the middle of the move set's work
    // without dropping its neighbour.
    p.projectiles.front()->isHit = true;
    p.OnUpdate();
    ASSERT_EQ(p.projectiles.size(), 1u);
    EXPECT_EQ(&p.projectiles.front()->sceneObject(), flying);
}

TEST_F(PostureTest, AlitasSkillEffectFollowsThePelvisHeight) {
    makeBattle();
    Hero& alita = heroWithMoveSet(UnitName::Alita);
    platform::SceneObject* effect = platform::SceneObject::create("SkillEffect");
    effect->transform().setPosition({3.0f, 0.0f, 2.0f});
    // The effects are indexed by hero state; this puts a plain object in the place of the skill
    // effect.
    alita.getComponent<UnitParticleManager>()->effects[static_cast<int>(HeroState::skill)] = effect;
    platform::Transform* pelvis = alita.transform().find("Root/Bip001/Bip001 Pelvis");
    ASSERT_NE(pelvis, nullptr);
    pelvis->setPosition({0.0f, 0.8f, 0.0f});
    frame();
    EXPECT_FLOAT_EQ(effect->transform().position().x, 3.0f);
    // Compared with the pelvis as it stands after the frame and not with 0.8, because the frame
    // may move the bone. The effect's own x and z must stay as they were.
    EXPECT_FLOAT_EQ(effect->transform().position().y, pelvis->position().y);
    EXPECT_FLOAT_EQ(effect->transform().position().z, 2.0f);
}
