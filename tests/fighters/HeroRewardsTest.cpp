/*
 * Drives heroes through death and gain and checks the results: respawn time, boss drops, scores,
 * kill rewards, levels, level points, purchases, coin shares, assists and the stage retry. SetUp
 * gives each test a battle whose rules object records the calls it receives, so a test acts on a
 * hero and then reads the hero, the battle and that record. Where the outcome depends on the game
 * mode, the test sets it on the shared players' info before the action. Random outcomes are
 * checked by seeding the generator, drawing the expected values, seeding it again with the same
 * number and letting the hero draw. Table tests drop their heroes after each row, while the battle
 * and the rules live on and are reset by hand.
 */
#include "HeroFixture.h"

#include "battle/BattleModeRules.h"
#include "battle/InputCommand.h"
#include "fighters/EquipmentManager.h"
#include "fighters/HeroCompanions.h"
#include "platform/core/Log.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

// Mode rules that record what the hero asks of them.
struct RecordingRules : BattleModeRules {
    // Kept in call order. A count of zero is recorded too, so a drop of nothing still makes an
    // entry.
    std::vector<std::pair<ItemDropType, int>> drops;
    int gameOvers = 0;
    // The answer to a retry request: refused until a test turns it on.
    bool grantReChallenge = false;
    void Drop(BattleManager&, ItemDropType t, int count, const platform::Transform&) override { drops.emplace_back(t, count); }
    void GameOverResult(BattleManager&) override { ++gameOvers; }
    bool ReChallenge(BattleManager&) override { return grantReChallenge; }
};

// The mode sits in the shared instance and not in the battle, so it stays in force from one table
// row to the next until it is set again.
void setMode(GameMode m) { BattlePlayersInfo::Instance()->gameMode = m; }

} // namespace

class HeroRewardsTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        makeBattle();
        // The fixture keeps its own reference to the rules, so a test can still read the record
        // after the battle has used them.
        battle->SetRules(rules);
    }

    // The killer has to be set first, because the death is handled inside the attribute change:
    // callers read isDead, scores and rewards straight after this call. The loss is far larger
    // than a hero's health, so one call is enough. Without a killer argument the victim's field
    // stays as it was.
    static void kill(Hero& victim, Hero* by = nullptr) {
        if (by) victim.killer = by;
        victim.SafeChangeAttribute(ATTR::HP, -1000000.0f);
    }

    static void setComputer(Hero& h) {
        AI* brain = h.getComponent<AI>();
        // ASSERT_NE needs a function that returns void, and on failure it leaves only this helper;
        // the calling test goes on.
        ASSERT_NE(brain, nullptr);
        brain->isAI = true;
    }

    std::shared_ptr<RecordingRules> rules = std::make_shared<RecordingRules>();
};

TEST_F(HeroRewardsTest, TimeDeadDependsOnModeLevelAndBoss) {
    struct Case {
        GameMode mode;
        eCamp camp;
        bool boss;
        float level;
        float dieTime;
    };
    // The last two rows use level 7 again. In Moba that level gives 2 x 7 + 3 = 17, so a result of
    // 3 shows that the level plays no part in those modes. The two neutral rows differ in the boss
    // flag alone: 10 + 20 = 30 against 2 x 10 + 3 = 23.
    const Case cases[] = {
        {GameMode::Moba, eCamp::leftCamp, false, 7.0f, 17.0f},   // 2 x level + 3
        {GameMode::Moba, eCamp::rightCamp, false, 1.0f, 5.0f},
        {GameMode::Moba, eCamp::neutral, true, 10.0f, 30.0f},    // a lane boss: level + 20
        {GameMode::Moba, eCamp::neutral, false, 10.0f, 23.0f},   // neutral but no boss
        {GameMode::Standard, eCamp::leftCamp, false, 7.0f, 3.0f},
        {GameMode::PVE_1, eCamp::leftCamp, false, 7.0f, 3.0f},
    };
    for (const Case& c : cases) {
        setMode(c.mode);
        Hero& h = makeHero(UnitName::Boxer, c.camp);
        h.isBoss = c.boss;
        h.attribute.set(ATTR::Level, c.level);
        kill(h);
        EXPECT_TRUE(h.isDead);
        EXPECT_EQ(h.DieTime, c.dieTime) << enumName(c.mode) << " level " << c.level;
        dropHeroes();
    }
}

TEST_F(HeroRewardsTest, ALaneBossDrawsItsDropsInOrderAndDropsACrownBelowItsChance) {
    setMode(GameMode::Moba);
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        Hero& boss = makeHero(UnitName::Hulk, eCamp::neutral);
        boss.isBoss = true;
        boss.attribute.set(ATTR::Level, 10.0f);
        // Seeded after the boss is made, so draws during its set-up could not shift the sequence.
        platform::Random::initState(seed);
        // Declarators are initialised from left to right, so these three lines take their draws in
        // the order the boss must take them. The upper bound is excluded: range(0, 2) gives 0 or
        // 1, and range(1, 3) gives 1 or 2. Swapping two of them would pair the drops with the
        // wrong draws.
        const int shields = platform::Random::range(0, 2), chickens = platform::Random::range(0, 2);
        const int colas = platform::Random::range(0, 2), gems = platform::Random::range(1, 3);
        const int coins = platform::Random::range(2, 5), crown = platform::Random::range(0, 100);
        // A seventh draw, used as a marker of where the generator stands after six. If the boss
        // drew once more or once less, the same call after the kill would read another place in
        // the sequence.
        const std::uint32_t after = platform::Random::range(0, 1000000);
        rules->drops.clear();
        platform::Random::initState(seed);
        kill(boss);
        EXPECT_EQ(platform::Random::range(0, 1000000), after) << "six draws, no more";
        std::vector<std::pair<ItemDropType, int>> expected = {{ItemDropType::Shield_Drop, shields},
                                                               {ItemDropType::Chicken_Drop, chickens},
                                                               {ItemDropType::Cola_Drop, colas},
                                                               {ItemDropType::Gem_Drop, gems},
                                                               {ItemDropType::Coin_Drop, coins}};
        // The crown draw is 0 to 99, so values 0 to 29 give a crown, a 30 % chance. The draw is
        // made even when no crown falls, and in that case no entry is recorded, unlike the other
        // items, which appear even with a count of zero.
        if (crown < 30) expected.emplace_back(ItemDropType::Crown_Drop, 1);
        EXPECT_EQ(rules->drops, expected) << "seed " << seed;
        dropHeroes();
    }
}

TEST_F(HeroRewardsTest, InAStageOnlyLeftHeroesWithRebirthsLeftComeBack) {
    setMode(GameMode::PVE_1);
    Hero& own = makeHero(UnitName::Boxer, eCamp::leftCamp);
    Hero& foe = makeHero(UnitName::Boxer, eCamp::rightCamp);
    // Both heroes get one rebirth, so only their camp can explain why one returns and the other
    // stays dead.
    own.attribute.set(ATTR::Reborn, 1.0f);
    foe.attribute.set(ATTR::Reborn, 1.0f);
    kill(own);
    kill(foe);
    int steps = 0;
    // The two are stepped together, so the foe has waited just as long when the own hero rises.
    // The limit of 1000 keeps a hero that never returns from hanging the test; the count check
    // then fails.
    while (own.isDead && steps < 1000) {
        step(own);
        step(foe);
        ++steps;
    }
    EXPECT_EQ(steps, 180);  // 3 s
    EXPECT_EQ(own.attribute.get(ATTR::Reborn), 0.0f);
    EXPECT_TRUE(foe.isDead);
    kill(own);
    // More than five times the 180 steps of the first return, so a mere delay can't pass for a
    // refusal.
    step(own, 1000);
    EXPECT_TRUE(own.isDead) << "no rebirth left";
}

TEST_F(HeroRewardsTest, ADuelDeathScoresForTheOtherSideOnceAndEndsTheRound) {
    struct Case {
        GameMode mode;
        int left, right;
        bool roundEnd;
    };
    // Both dead belong to the left camp, so points can only go to the right. Solo modes stop at 1
    // because the first death ends the round, Moba counts both deaths and plays on, and Duo counts
    // neither.
    const Case cases[] = {{GameMode::Solo, 0, 1, true},
                          {GameMode::Solo_Wheel, 0, 1, true},
                          {GameMode::Moba, 0, 2, false},
                          {GameMode::Duo, 0, 0, false}};
    for (const Case& c : cases) {
        setMode(c.mode);
        // The battle is shared by all rows. A round end left over from a duel row would suppress
        // the score of the next duel.
        battle->LeftScore = battle->RightScore = 0;
        battle->isRoundEnd = false;
        Hero& a = makeHero(UnitName::Boxer, eCamp::leftCamp);
        Hero& b = makeHero(UnitName::Boxer, eCamp::leftCamp);
        kill(a);
        kill(b);  // a second death after the round ended scores nothing in a duel
        EXPECT_EQ(battle->LeftScore, c.left) << enumName(c.mode);
        EXPECT_EQ(battle->RightScore, c.right) << enumName(c.mode);
        EXPECT_EQ(battle->isRoundEnd, c.roundEnd) << enumName(c.mode);
        dropHeroes();
    }
}

TEST_F(HeroRewardsTest, TheAdventureTeamOutOfHeroesEndsTheBattle) {
    setMode(GameMode::Adventure);
    Hero& a = makeHero(UnitName::Boxer, eCamp::leftCamp);
    Hero& b = makeHero(UnitName::Monk, eCamp::leftCamp);
    kill(a);
    // A mate is still alive, so the first death must not ask for the game over; the last one does,
    // once.
    EXPECT_EQ(rules->gameOvers, 0);
    kill(b);
    EXPECT_EQ(battle->RightScore, 1);
    EXPECT_EQ(rules->gameOvers, 1);
}

TEST_F(HeroRewardsTest, KillRewardsByModeAndCamp) {
    struct Case {
        GameMode mode;
        eCamp killerCamp;
        float pveCoin;  // PvePoint_Coin of the killer
        float coin, exp;
        int draws;
    };
    // Every victim is level 3, so the table fixes the reward for that level only. In the stage
    // modes a left-camp killer costs one draw even when its PvePoint_Coin is 0; in the other rows
    // the generator must not move.
    const Case cases[] = {
        {GameMode::Moba, eCamp::leftCamp, 0.0f, 150.0f, 300.0f, 0},
        {GameMode::Moba, eCamp::neutral, 0.0f, 0.0f, 0.0f, 0},
        {GameMode::Standard, eCamp::leftCamp, 0.0f, 0.0f, 0.0f, 0},
        {GameMode::PVE_3, eCamp::leftCamp, 0.0f, 150.0f, 300.0f, 1},
        {GameMode::PVE_Solo_Limit, eCamp::leftCamp, 100.0f, 150.0f, 300.0f, 1},
        {GameMode::PVE_3, eCamp::rightCamp, 0.0f, 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        setMode(c.mode);
        Hero& k = makeHero(UnitName::Boxer, c.killerCamp);
        // The victim is always an opponent: a right-camp killer gets a left-camp victim, a left or
        // neutral killer a right-camp one.
        Hero& v = makeHero(UnitName::Monk, c.killerCamp == eCamp::rightCamp ? eCamp::leftCamp : eCamp::rightCamp);
        k.attribute.set(ATTR::PvePoint_Coin, c.pveCoin);
        v.attribute.set(ATTR::Level, 3.0f);
        // Coins are compared as a difference, so the result doesn't depend on what a new hero
        // starts with. Exp is compared directly and so relies on starting at 0.
        const float coin0 = k.attribute.get(ATTR::Coin);
        rules->drops.clear();
        platform::Random::initState(11);
        std::uint32_t expected = 0;
        // Runs draws + 1 times and keeps the last value. With 0 draws that is the first number of
        // the sequence, with 1 it is the second: the number the generator gives next if the kill
        // took just that many.
        for (int i = 0; i <= c.draws; ++i) expected = platform::Random::range(0, 1000000);
        platform::Random::initState(11);
        kill(v, &k);
        EXPECT_EQ(k.attribute.get(ATTR::Coin) - coin0, c.coin) << enumName(c.mode);
        EXPECT_EQ(k.attribute.get(ATTR::Exp), c.exp) << enumName(c.mode);
        EXPECT_EQ(platform::Random::range(0, 1000000), expected) << enumName(c.mode) << ": draws";
        // PvePoint_Coin 100 is above every draw of 0 to 99: a coin is dropped at the victim.
        const std::size_t drops = c.pveCoin >= 100.0f ? 1u : 0u;
        EXPECT_EQ(rules->drops.size(), drops) << enumName(c.mode);
        dropHeroes();
    }
}

TEST_F(HeroRewardsTest, LevelsTakeOneStepPerGainUpToTheCap) {
    Hero& h = makeHero(UnitName::Boxer);
    EXPECT_EQ(h.attribute.get(ATTR::Level), 1.0f);
    EXPECT_EQ(h.attribute.get(ATTR::ExpNeed), 1000.0f);
    // One call takes one step however large the gain: 2500 - 1000 leaves 1500, which already
    // exceeds the new need of 1200, yet the level stays at 2.
    h.LevelUp(2500);
    EXPECT_EQ(h.attribute.get(ATTR::Level), 2.0f);
    EXPECT_EQ(h.attribute.get(ATTR::Exp), 1500.0f);
    EXPECT_EQ(h.attribute.get(ATTR::ExpNeed), 1200.0f);
    // A gain of zero still runs the check, and the surplus pays for the next level: 1500 - 1200 =
    // 300.
    h.LevelUp(0);
    EXPECT_EQ(h.attribute.get(ATTR::Level), 3.0f);
    EXPECT_EQ(h.attribute.get(ATTR::Exp), 300.0f);
    EXPECT_EQ(h.attribute.get(ATTR::moba_lv_rest), 3.0f);  // one at the start, one per level
    // The stage bonus multiplies the gain and cuts it to a whole number.
    h.attribute.set(ATTR::PvePoint_Exp, 15.0f);
    // The bonus is 15 percent. The gain is cut to 382 before it is added, and 300 + 382 = 682.
    h.LevelUp(333);  // 1.15 x 333 = 382.95
    EXPECT_EQ(h.attribute.get(ATTR::Exp), 682.0f);
    // Level 17 to the cap: a full bar that no more experience moves.
    h.attribute.set(ATTR::PvePoint_Exp, 0.0f);
    // Writing the level does not go through LevelUp, so the experience and the need of level 17
    // are written along with it to give a consistent start.
    h.attribute.set(ATTR::Level, 17.0f);
    h.attribute.set(ATTR::Exp, 0.0f);
    h.attribute.set(ATTR::ExpNeed, 4200.0f);
    // Below the cap this would leave 5000 - 4200 = 800. On reaching level 18 the bar is filled to
    // the new need of 4400 instead.
    h.LevelUp(5000);
    EXPECT_EQ(h.attribute.get(ATTR::Level), 18.0f);
    EXPECT_EQ(h.attribute.get(ATTR::Exp), 4400.0f);
    EXPECT_EQ(h.attribute.get(ATTR::ExpNeed), 4400.0f);
    h.LevelUp(100000);
    EXPECT_EQ(h.attribute.get(ATTR::Level), 18.0f);
    EXPECT_EQ(h.attribute.get(ATTR::Exp), 4400.0f);
}

TEST_F(HeroRewardsTest, ALevelPointGoesOnlyToALevelUpChoiceBelowThree) {
    Hero& h = makeHero(UnitName::Boxer);
    struct Case {
        int key;
        float rest, before;
        bool accepted;
    };
    const Case cases[] = {
        {111, 1.0f, 0.0f, true},   // moba_lv_a
        {116, 1.0f, 2.0f, true},   // moba_lv_g
        {113, 1.0f, 3.0f, false},  // already at 3
        {114, 0.0f, 0.0f, false},  // no point left
        {117, 1.0f, 0.0f, false},  // moba_lv_rest itself
        {0, 1.0f, 0.0f, false},    // HP
        {110, 1.0f, 0.0f, false},
        {-1, 1.0f, 0.0f, false},
        {40000, 1.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        // The keys are plain integers so that the table can also hold numbers that are no
        // attribute, such as -1 and 40000.
        const ATTR key = static_cast<ATTR>(c.key);
        // Tells which keys may be read and written here. 117 is left out because it is
        // moba_lv_rest: writing the row's starting value to it would overwrite the point count set
        // just below.
        const bool known = c.key >= 0 && c.key <= 160 && c.key != 117;
        h.attribute.set(ATTR::moba_lv_rest, c.rest);
        if (known) h.attribute.set(key, c.before);
        // Read after the row's starting value is written, so the row for key 0 compares with the
        // value it has just set.
        const float hp = h.attribute.get(ATTR::HP);
        platform::LogCapture log;
        EXPECT_EQ(h.MobaLvUp(key), c.accepted) << c.key;
        EXPECT_EQ(h.attribute.get(ATTR::moba_lv_rest), c.accepted ? c.rest - 1.0f : c.rest) << c.key;
        if (known) {
            EXPECT_EQ(h.attribute.get(key), c.accepted ? c.before + 1.0f : c.before) << c.key;
        }
        EXPECT_EQ(h.attribute.get(ATTR::HP), hp) << c.key;
        // Two kinds of refusal: 113 and 114 are real choices turned down for being full or for
        // want of a point, and stay silent. A key outside 111 to 116 leaves a log line.
        const bool choice = c.key >= 111 && c.key <= 116;
        EXPECT_EQ(log.lines().empty(), choice) << c.key << ": a key that is no choice is logged";
    }
}

TEST_F(HeroRewardsTest, APeersLevelUpCodeSpendsAPointOnlyOnAChoice) {
    setMode(GameMode::Moba);
    Hero& h = makeHero(UnitName::Boxer);
    h.attribute.set(ATTR::moba_lv_rest, 2.0f);
    platform::LogCapture log;
    // The key arrives as a bare number inside the code, so the receiving side has to check it. If
    // these two were accepted, one would change the count of points and the other would raise the
    // hero's level for a point.
    controller->ProcessInputCommand(inputcode::encode(18, 117), 0);  // the points themselves
    controller->ProcessInputCommand(inputcode::encode(18, 39), 0);   // Level
    EXPECT_EQ(h.attribute.get(ATTR::moba_lv_rest), 2.0f);
    EXPECT_EQ(h.attribute.get(ATTR::Level), 1.0f);
    EXPECT_EQ(log.lines().size(), 2u);
    // After two refusals the 2 points are still there; a valid choice takes one and the same path
    // now works.
    controller->ProcessInputCommand(inputcode::encode(18, 114), 0);  // moba_lv_u
    EXPECT_EQ(h.attribute.get(ATTR::moba_lv_u), 1.0f);
    EXPECT_EQ(h.attribute.get(ATTR::moba_lv_rest), 1.0f);
}

TEST_F(HeroRewardsTest, AComputerHeroSpendsItsLanePointOnTheFirstChoiceNotFull) {
    setMode(GameMode::Moba);
    Hero& cpu = makeHero(UnitName::Boxer);
    Hero& human = makeHero(UnitName::Monk);
    setComputer(cpu);
    cpu.attribute.set(ATTR::moba_lv_a, 3.0f);
    // Clears the point a hero starts with, so the level gained below brings the only one to spend.
    for (Hero* h : {&cpu, &human}) h->attribute.set(ATTR::moba_lv_rest, 0.0f);
    // The gain equals the need of level 1 exactly, and that is enough to rise. The first choice is
    // already at 3, so the computer hero's point goes to the second.
    cpu.LevelUp(1000);
    human.LevelUp(1000);
    EXPECT_EQ(cpu.attribute.get(ATTR::moba_lv_b), 1.0f);
    EXPECT_EQ(cpu.attribute.get(ATTR::moba_lv_rest), 0.0f);
    EXPECT_EQ(human.attribute.get(ATTR::moba_lv_a), 0.0f);
    EXPECT_EQ(human.attribute.get(ATTR::moba_lv_rest), 1.0f) << "a player spends it by command";
}

TEST_F(HeroRewardsTest, LaneIncomeMakesAComputerHeroBuyOnceItCanAfford) {
    setMode(GameMode::Moba);
    Hero& cpu = makeHero(UnitName::Boxer);
    setComputer(cpu);
    frame();  // the equipment holder finds its hero on its first frame
    EquipmentManager* em = cpu.getComponent<EquipmentManager>();
    ASSERT_NE(em, nullptr);
    em->ai_set = {Equipment::sword3, Equipment::boots3_jump, Equipment::axe3, Equipment::amulet3, Equipment::hammer3,
                  Equipment::ring3};
    cpu.attribute.set(ATTR::Coin, 0.0f);
    // Coins come first and experience second. The amounts differ, so swapped arguments would show
    // in the checks.
    cpu.AddExpCoin(1, 50);
    EXPECT_EQ(cpu.attribute.get(ATTR::Coin), 1.0f) << "too poor for anything";
    EXPECT_EQ(cpu.attribute.get(ATTR::Exp), 50.0f);
    EXPECT_TRUE(em->list_equipments.empty());
    cpu.AddExpCoin(5000, 0);
    EXPECT_FALSE(em->list_equipments.empty());
    // 1 + 5000 coins were in hand, so a smaller sum proves that the purchase was paid for. The
    // test leaves open which items were bought.
    EXPECT_LT(cpu.attribute.get(ATTR::Coin), 5001.0f);
}

TEST_F(HeroRewardsTest, APickedCoinDropGoesTwiceToThePickerAndOnceToEachMate) {
    Hero& picker = makeHero(UnitName::Boxer, eCamp::leftCamp);
    Hero& mate1 = makeHero(UnitName::Monk, eCamp::leftCamp);
    Hero& mate2 = makeHero(UnitName::Hulk, eCamp::leftCamp);
    Hero& foe = makeHero(UnitName::Fencer, eCamp::rightCamp);
    // Cleared so that the totals below are the shares themselves.
    for (Hero* h : {&picker, &mate1, &mate2, &foe}) h->attribute.set(ATTR::Coin, 0.0f);
    picker.TeamGetCoin(10);
    EXPECT_EQ(picker.attribute.get(ATTR::Coin), 20.0f);
    EXPECT_EQ(mate1.attribute.get(ATTR::Coin), 10.0f);
    EXPECT_EQ(mate2.attribute.get(ATTR::Coin), 10.0f);
    EXPECT_EQ(foe.attribute.get(ATTR::Coin), 0.0f);
}

TEST_F(HeroRewardsTest, AssistsGoToRecentHittersTheRosterKnowsButNotTheKiller) {
    Hero& victim = makeHero(UnitName::Boxer, eCamp::rightCamp);
    Hero& killer = makeHero(UnitName::Monk, eCamp::leftCamp);
    Hero& helper = makeHero(UnitName::Hulk, eCamp::leftCamp);
    Hero& late = makeHero(UnitName::Fencer, eCamp::leftCamp);
    BattlePlayersInfo* roster = BattlePlayersInfo::Instance();
    // Positions count from 0 in the order the heroes were made: the victim is 0, the killer 1, the
    // helper 2 and the late hitter 3. Changing the order of the makeHero calls would assign the
    // assists to other heroes.
    const auto enter = [&](int uid, int pos) {
        PlayerHeroInfo phi;
        phi.UID = uid;
        phi.pos = pos;
        roster->dic_UID_PlayerHeroInfo.put(uid, std::move(phi));
    };
    enter(11, 1);   // the killer
    enter(12, 2);   // a helper
    enter(13, 3);   // hit too long ago
    enter(14, 99);  // a position past the heroes
    victim.list_AssiUid = {11, 12, 13, 14, 15};  // 15 unknown to the roster
    // The values are time left, not time passed: 0.5 still counts and 0.0 has run out. The
    // killer's 2.0 would qualify, so only the rule about the killer keeps its assist count at 0.
    // Entries 14 and 15 have time left as well, but lead to no hero and must be skipped.
    victim.dic_uid_AssiTime = {{11, 2.0f}, {12, 0.5f}, {13, 0.0f}, {14, 3.0f}, {15, 3.0f}};
    victim.CalculateAssiCount(killer);
    EXPECT_EQ(killer.AssiCount, 0);
    EXPECT_EQ(helper.AssiCount, 1);
    EXPECT_EQ(late.AssiCount, 0);
    EXPECT_EQ(victim.AssiCount, 0);
    killer.KillReward();
    EXPECT_EQ(killer.KillCount, 1);
}

TEST_F(HeroRewardsTest, PostAndGuardScores) {
    Hero& h = makeHero(UnitName::Boxer);
    EXPECT_EQ(h.GetPostScore(), 40);
    Combo* combo = h.getComponent<Combo>();
    ASSERT_NE(combo, nullptr);
    // Only the best rank changes between the two readings, so it accounts for the whole difference
    // of 50.
    combo->rank_max = Combo::ComboRank::SSS;
    EXPECT_EQ(h.GetPostScore(), 90);
    struct Case {
        int guard, hits;
        float taken;
        int score;
    };
    // The rows fit up to 40 points for guards per hit plus up to 60 for damage, which fall from 60
    // at 1000 taken to 0 at 3000. For 3 guards, 7 hits and 1500 taken: 3 / 7 x 40 = 17.1 and 1500
    // x 0.03 = 45, together 62.1, cut to 62. A row without hits scores 0, although no damage was
    // taken, and 20 guards on 10 hits stop at 100.
    const Case cases[] = {{5, 10, 1000.0f, 80}, {5, 10, 5000.0f, 20}, {0, 0, 0.0f, 0},   {20, 10, 0.0f, 100},
                          {0, 10, 3000.0f, 0},  {0, 10, 2000.0f, 30}, {3, 7, 1500.0f, 62}};
    for (const Case& c : cases) {
        h.GuardCount = c.guard;
        h.HitCount = c.hits;
        h.GetDPSCountTaken = c.taken;
        EXPECT_EQ(h.GetGuardScore(), c.score) << c.guard << "/" << c.hits << " " << c.taken;
    }
}

TEST_F(HeroRewardsTest, AReChallengeRestoresTheRoundsSnapshotAndUsesTheVipChance) {
    Hero& h = makeHero(UnitName::Boxer);
    const std::pair<ATTR, float> values[] = {
        {ATTR::Level, 4.0f}, {ATTR::Exp, 120.0f}, {ATTR::Coin, 700.0f}, {ATTR::SENCount, 2.0f}, {ATTR::SEN, 55.0f}};
    for (const auto& [k, v] : values) h.attribute.set(k, v);
    h.RecordLvExpCoin();
    // Moves all five values away from the snapshot, so a reset that did nothing, or forgot one of
    // them, would fail.
    for (const auto& [k, v] : values) h.attribute.set(k, v + 1.0f);
    h.ReChanllengeReset();
    for (const auto& [k, v] : values) EXPECT_EQ(h.attribute.get(k), v) << toString(k);
    h.attribute.set(ATTR::VIP, 1.0f);
    // The chance is spent only when the rules agree: a refusal leaves it at 1, and the same call
    // after the grant takes it to 0.
    h.Rechallenge(0);
    EXPECT_EQ(h.attribute.get(ATTR::VIP), 1.0f) << "refused";
    rules->grantReChallenge = true;
    h.Rechallenge(0);
    EXPECT_EQ(h.attribute.get(ATTR::VIP), 0.0f);
}
