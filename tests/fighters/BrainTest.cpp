// The computer player: its rhythm from the roster entry, its decisions on the decision steps only,
// its choice of target, and what it does to the hero it steers (walks to the enemy, presses its
// buttons), drawing the same numbers for the same battle.
#include "HeroFixture.h"

#include "battle/Tower.h"
#include "fighters/Brain.h"
#include "framework/core/MyTimer.h"

#include <cmath>
#include <vector>

namespace {

// Fills in the three roster fields these tests vary and leaves the rest of the entry at its
// defaults. A human player is made from the same entry by setting isCpu back to false.
PlayerHeroInfo computer(int rank, AI_Level level) {
    PlayerHeroInfo phi;
    phi.isCpu = true;
    phi.rank = rank;
    phi.ai_Level = level;
    return phi;
}

struct RankCase {
    int rank;
    AI_Level level;
    GameMode mode;
    // wantRank is the rank the brain keeps after the level's handicap. wait is WaitDelta straight
    // after SetAIRank: it equals waitMax, so the wait counts as over and a new brain starts in its
    // attack phase.
    int wantRank, updateMax, attackMax, waitMax, wait;
};

// The normal and rookie rows fit whole-number division: attackMax is 80 + rank / 25 and the Solo
// waitMax is 60 - rank / 100, but not below 10. Rank 5099 gives 80 + 203 = 283 and 60 - 50 = 10;
// rank 5100 gives 284, and its 60 - 51 = 9 is held at 10. Rank 24 still rounds down to the values
// of rank 0.
constexpr RankCase rankCases[] = {
    {1000, AI_Level::normal, GameMode::Solo, 1000, 10, 120, 50, 50},
    {1500, AI_Level::rookie, GameMode::Solo, 1000, 10, 120, 50, 50},  // a rookie plays 1000 lower, 1000 at least
    {3000, AI_Level::rookie, GameMode::Solo, 2000, 10, 160, 40, 40},
    {5099, AI_Level::normal, GameMode::Solo, 5099, 10, 283, 10, 10},
    {5100, AI_Level::normal, GameMode::Solo, 5100, 10, 284, 10, 10},
    {0, AI_Level::normal, GameMode::Solo, 0, 10, 80, 60, 60},
    {24, AI_Level::normal, GameMode::Solo, 24, 10, 80, 60, 60},
    {1000, AI_Level::normal, GameMode::Adventure, 1000, 10, 120, 240, 240},
    {1000, AI_Level::superman, GameMode::Solo, 1000, 6, 0, 0, 0},  // the construction rhythm
};

} // namespace

class BrainTest : public HeroTest {
protected:
    // A computer player at x = -4 and a standing enemy at `enemyX`, the battle started.
    AI& fighters(float enemyX, AI_Level level = AI_Level::normal) {
        // A battle the test has already made is kept, because making one seeds the random
        // generator again and would undo a seed the test has set.
        if (!battle) makeBattle();
        // Until the battle is ready the brain runs its counters but takes no decision.
        battle->isReady = true;
        me = &makeHero(UnitName::SwordMaster, eCamp::leftCamp, {-4.0f, 0.0f, 0.0f});
        foe = &makeHero(UnitName::Spear, eCamp::rightCamp, {enemyX, 0.0f, 0.0f});
        // The units are entered in the camp lists by hand. A test that calls this twice on one
        // battle has to clear both lists in between, or the heroes of the first call stay listed.
        battle->leftCampUnit.emplace_back(&me->sceneObject());
        battle->rightCampUnit.emplace_back(&foe->sceneObject());
        me->SetAIRank(computer(1000, level));
        return *me->getComponent<AI>();
    }

    // Both are null until fighters() sets them, and they point to dropped heroes after
    // dropHeroes() until fighters() runs again.
    Hero* me = nullptr;
    Hero* foe = nullptr;
};

TEST_F(BrainTest, TheRankSetsTheRhythm) {
    makeBattle();
    for (const RankCase& c : rankCases) {
        // The mode has to be set before SetAIRank, which works out the rhythm from it: rank 1000
        // waits 50 steps in Solo but 240 in Adventure.
        BattlePlayersInfo::Instance()->gameMode = c.mode;
        Hero& hero = makeHero(UnitName::SwordMaster);
        AI& brain = *hero.getComponent<AI>();
        hero.SetAIRank(computer(c.rank, c.level));
        EXPECT_TRUE(brain.isAI);
        EXPECT_EQ(brain.rank, c.wantRank) << c.rank;
        EXPECT_EQ(brain.UpdateDeltaMax, c.updateMax) << c.rank;
        EXPECT_EQ(brain.AttackDeltaMax, c.attackMax) << c.rank;
        EXPECT_EQ(brain.WaitDeltaMax, c.waitMax) << c.rank;
        EXPECT_EQ(brain.WaitDelta, c.wait) << c.rank;
        dropHeroes();
    }
    Hero& human = makeHero(UnitName::SwordMaster);
    PlayerHeroInfo phi = computer(1000, AI_Level::normal);
    phi.isCpu = false;
    human.SetAIRank(phi);
    EXPECT_FALSE(human.getComponent<AI>()->isAI);
}

// Calls the brain's update alone, without stepping the hero, and reads the phase from the
// counters: WaitDelta below its maximum means waiting. Rank 1000 in the normal level gives 120
// attack steps and a wait maximum of 50.
TEST_F(BrainTest, PhasesAlternateAndDecisionsWaitForTheStart) {
    makeBattle();  // not ready: the counters run, no decision is taken
    Hero& hero = makeHero(UnitName::SwordMaster);
    AI& brain = *hero.getComponent<AI>();
    hero.SetAIRank(computer(1000, AI_Level::normal));
    // A decision draws from the generator, so an unchanged state after all 340 steps shows that
    // none was taken.
    const platform::Random::State before = platform::Random::state();
    std::vector<int> waitSteps;
    for (int s = 1; s <= 340; ++s) {
        brain.OnUpdate();
        if (brain.WaitDelta < brain.WaitDeltaMax) waitSteps.push_back(s);
        EXPECT_EQ(brain.UpdateDelta, s % 10) << s;
    }
    EXPECT_EQ(platform::Random::state(), before) << "no decision before the start";
    // 1 to 120 attack, 121 to 168 wait, 169 to 289 attack, 290 to 337 wait.
    std::vector<int> want;
    // The pattern repeats every 169 steps, 48 of waiting and 121 of attacking, so the second wait
    // runs from 121 + 169 = 290 to 168 + 169 = 337. The first attack phase is one step shorter, as
    // the counters start from zero.
    for (int s = 121; s <= 168; ++s) want.push_back(s);
    for (int s = 290; s <= 337; ++s) want.push_back(s);
    EXPECT_EQ(waitSteps, want);
}

TEST_F(BrainTest, ASupermanDecidesEverySixStepsAndNeverWaits) {
    AI& brain = fighters(4.0f, AI_Level::superman);
    std::vector<int> decisions;
    for (int s = 1; s <= 36; ++s) {
        const platform::Random::State before = platform::Random::state();
        brain.OnUpdate();
        // The generator's state is compared around each single step, so this finds a decision by
        // its draws. It relies on every decision drawing at least one number.
        if (platform::Random::state() != before) decisions.push_back(s);
        EXPECT_GE(brain.WaitDelta, brain.WaitDeltaMax);
    }
    EXPECT_EQ(decisions, (std::vector<int>{6, 12, 18, 24, 30, 36}));
}

TEST_F(BrainTest, ItWalksTowardsTheEnemy) {
    fighters(4.0f);
    const float start = std::fabs(foe->transform().position().x - me->transform().position().x);
    // The smallest distance seen is kept rather than the last one, because the hero may move away
    // again in a waiting phase. It starts 8 apart and has to come nearer than 4 at some point in
    // the 240 steps.
    float nearest = start;
    bool ran = false;
    for (int s = 0; s < 240; ++s) {
        step(*me);
        ran = ran || state(*me) == "run";
        nearest = std::min(nearest, std::fabs(foe->transform().position().x - me->transform().position().x));
    }
    EXPECT_TRUE(ran);
    EXPECT_LT(nearest, start - 4.0f) << "from " << start;
    EXPECT_EQ(foe->transform().position().x, 4.0f) << "the enemy is nobody's";
}

// The enemy stands 1 away, at -3 against -4. The 600 steps cover more than three rounds of
// attacking and waiting, so the test does not hang on the draws of a single attack phase.
TEST_F(BrainTest, NearTheEnemyItPressesAttackButtons) {
    fighters(-3.0f);
    std::vector<std::string> states;
    for (int s = 0; s < 600; ++s) {
        step(*me);
        if (me->isAttackState()) states.push_back(state(*me));
    }
    ASSERT_FALSE(states.empty()) << "never attacked";
    EXPECT_LT(me->attribute.get(ATTR::EN), me->ENMax()) << "the attacks cost energy";
}

TEST_F(BrainTest, TheSameBattleDrawsTheSameNumbers) {
    // The hero's path and the generator after 400 steps, twice from the same seed.
    makeBattle();  // its creation seeds the generator with the room key
    const auto run = [this] {
        // Seeded after the battle exists and before the heroes are made, so both runs start from
        // the same generator state and whatever is drawn from here on is compared.
        platform::Random::initState(31);
        fighters(3.0f);
        std::vector<float> xs;
        for (int s = 0; s < 400; ++s) {
            step(*me);
            xs.push_back(me->transform().position().x);
            xs.push_back(me->transform().position().z);
        }
        const platform::Random::State after = platform::Random::state();
        dropHeroes();
        // Without clearing the lists the second run would begin with the first run's entries still
        // in them, and would not be the same battle.
        battle->leftCampUnit.clear();
        battle->rightCampUnit.clear();
        return std::pair{xs, after};
    };
    const auto first = run();
    const auto second = run();
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    // Guards against an empty success: two runs that drew nothing would also agree, so the end
    // state has to differ from the freshly seeded one.
    platform::Random::initState(31);
    EXPECT_NE(first.second, platform::Random::state()) << "it drew";
}

TEST_F(BrainTest, TheClosestTargetSkipsTheDeadTheHiddenAndItselfTiesToTheLowerIndex) {
    AI& brain = fighters(2.0f);
    Hero& same = makeHero(UnitName::Hunter, eCamp::rightCamp, {-2.0f, 0.0f, 0.0f});  // as near as foe, at -4 + 2
    Hero& dead = makeHero(UnitName::Boxer, eCamp::rightCamp, {-3.5f, 0.0f, 0.0f});
    Hero& hidden = makeHero(UnitName::Monk, eCamp::rightCamp, {-4.0f, 0.0f, 0.5f});
    // With the brain's hero at -4, foe at -6 and same at -2 are both 2 away. The dead and the
    // hidden hero are each 0.5 away and the hero itself 0, so each would win if it were not
    // skipped.
    foe->transform().setLocalPosition({-6.0f, 0.0f, 0.0f});
    dead.isDead = true;
    hidden.isHide = true;
    const ObjectList list{&same.sceneObject(), &foe->sceneObject(), &dead.sceneObject(), &hidden.sceneObject(),
                          &me->sceneObject()};
    EXPECT_EQ(brain.GetClosestTargetTransform(list), &same.sceneObject()) << "equal distance: the lower index";
    const ObjectList nobody{&dead.sceneObject(), &me->sceneObject()};
    EXPECT_EQ(brain.GetClosestTargetTransform(nobody), nullptr);
}

// Looks ahead at the two numbers AttackAI will draw for its jump, rewinds the generator and then
// lets AttackAI draw them itself. The order of the two draws here has to match the one in
// AttackAI.
TEST_F(BrainTest, WithTooLittleEnergyAnIdleHeroOnlyDrawsForItsJump) {
    AI& brain = fighters(-3.0f);
    me->attribute.set(ATTR::EN, 9.0f);
    me->attribute.set(ATTR::SENCount, 0.0f);
    platform::Random::initState(5);
    // Draws a jump can not win (b >= a): repeated until the two draws lose.
    for (int tries = 0; tries < 50; ++tries) {
        const platform::Random::State before = platform::Random::state();
        const int a = platform::Random::range(0, 15);
        const int b = platform::Random::range(0, 100);
        const platform::Random::State after = platform::Random::state();
        platform::Random::setState(before);
        // This pair would make the hero jump, for example a = 9 and b = 4. The generator is moved
        // past it and the next pair is tried.
        if (b < a) {
            platform::Random::setState(after);
            continue;
        }
        // Called directly, so the decision rhythm plays no part and the two draws are the only
        // ones expected.
        brain.AttackAI();
        EXPECT_EQ(platform::Random::state(), after) << "two draws, nothing more";
        step(*me);
        EXPECT_EQ(state(*me), "idle");
        return;
    }
    FAIL() << "every draw jumped";
}

TEST_F(BrainTest, AWaitMoveIsStillOrADirectionOfWholeSteps) {
    AI& brain = fighters(4.0f);
    int moved = 0;
    for (int i = 0; i < 200; ++i) {
        brain.RandomWaitMove();
        const platform::Vec2 d = brain.waitMoveDirect;
        EXPECT_EQ(d.x, std::trunc(d.x));
        EXPECT_GE(d.x, -4.0f);
        EXPECT_LE(d.x, 4.0f);
        EXPECT_GE(d.y, -4.0f);
        EXPECT_LE(d.y, 4.0f);
        if (d.x != 0.0f || d.y != 0.0f) ++moved;
    }
    // One draw in four picks a direction.
    EXPECT_GT(moved, 20);
    // One call in four out of 200 is about 50, so the bounds of 20 and 80 leave wide room for
    // chance.
    EXPECT_LT(moved, 80);
}

namespace {

struct TargetCase {
    const char* what;
    // Both are written to the brain's hero before its choice; hpShare is a fraction of its maximum
    // HP.
    float level, hpShare;
    float heroX, heroZ;  // an enemy hero, relative to the brain's hero
    bool expectTower;    // else the hero, or nothing when heroX is 0
};

// In the lane mode, with a tower 1 away and an enemy hero as given.
constexpr TargetCase laneCases[] = {
    {"below level 5 towers are left alone", 4.0f, 1.0f, 3.0f, 0.0f, false},
    {"at level 5 the nearer tower", 5.0f, 1.0f, 3.0f, 0.0f, true},
    {"at a quarter of full HP or less towers are left alone", 5.0f, 0.2f, 3.0f, 0.0f, false},
    {"a hero 8 away is out of view", 4.0f, 1.0f, 8.0f, 0.0f, false},
    {"a hero 7.9 away in x is in view", 4.0f, 1.0f, 7.9f, 0.0f, false},
    {"8 away in depth is out of view as well", 4.0f, 1.0f, 0.5f, 8.0f, false},
};

} // namespace

TEST_F(BrainTest, InTheLaneModeTowersWaitForLevelFiveAndHeroesOutOfViewAreIgnored) {
    BattlePlayersInfo::Instance()->gameMode = GameMode::Moba;
    AI& brain = fighters(4.0f);
    platform::SceneObject* towerObject = platform::SceneObject::create("Tower_R_Up_1");
    Tower* tower = towerObject->addComponent<Tower>();
    tower->camp = eCamp::rightCamp;
    for (const TargetCase& c : laneCases) {
        me->attribute.set(ATTR::Level, c.level);
        me->attribute.set(ATTR::HP, std::trunc(me->HPMax() * c.hpShare));
        const platform::Vec3 at = me->transform().position();
        // The tower is nearer than the hero in the rows at 3, so where it is not expected there,
        // distance alone can not explain the choice.
        towerObject->transform().setLocalPosition({at.x + 1.0f, 0.0f, at.z});
        foe->transform().setLocalPosition({at.x + c.heroX, 0.0f, at.z + c.heroZ});
        const bool inView = c.heroX < 8.0f && c.heroZ < 8.0f;
        // The hero comes first in the list, so a chosen tower has won by distance and not by its
        // index.
        const ObjectList list{&foe->sceneObject(), towerObject};
        // Works out the expected target in order: the tower if the row asks for it, else the hero
        // if it is less than 8 away on both axes, else nothing. At 7.9 the hero is wanted, at 8
        // nothing.
        const platform::SceneObject* want = c.expectTower ? towerObject : inView ? &foe->sceneObject() : nullptr;
        EXPECT_EQ(brain.GetClosestTargetTransform(list), want) << c.what;
    }
}

TEST_F(BrainTest, ItHeadsForTheNearestReadyPickupTheEarlierOneOnATie) {
    AI& brain = fighters(4.0f);
    const platform::Vec3 at = me->transform().position();
    // Places a pickup relative to the hero and adds it to the battle's list. The order of the
    // calls matters, as the earlier entry wins a tie.
    const auto pickup = [&](float dx, float dz, bool ready, bool taken) {
        platform::SceneObject* o = platform::SceneObject::create("Cola");
        o->transform().setLocalPosition({at.x + dx, 0.0f, at.z + dz});
        ChestItem* item = o->addComponent<ChestItem>();
        item->isReady = ready;
        item->isRemove = taken;
        battle->chestItems.emplace_back(item);
        return o;
    };
    pickup(0.5f, 0.0f, false, false);              // nearest, not ready yet
    pickup(0.6f, 0.0f, true, true);                // taken
    platform::SceneObject* first = pickup(2.0f, 0.0f, true, false);
    pickup(0.0f, 4.0f, true, false);               // the same flat distance: depth counts half
    // The first is 2 away in x, the other 4 in depth, which counts as 4 / 2 = 2.
    EXPECT_EQ(brain.GetClosestItemTransform(), first);
    EXPECT_TRUE(brain.FindPathToItem());
    EXPECT_EQ(brain.targetItem.get(), first);
    EXPECT_EQ(me->tmpDirection.joyStick.x, 1.0f) << "the stick points at it";
    battle->chestItems.clear();
    pickup(-3.0f, 0.0f, true, false);  // 3 away: too far
    // Cleared so that a null target afterwards shows that the failed search set nothing.
    brain.targetItem = nullptr;
    EXPECT_FALSE(brain.FindPathToItem());
    EXPECT_EQ(brain.targetItem.get(), nullptr);
}
