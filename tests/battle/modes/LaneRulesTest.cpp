// The lane map's rules on the built lane scene: towers' targets and shields, the base falling,
// barrack waves, neutral respawns, income, bosses, the end by time, soldiers and the minimap.
#include "battle/FieldObjects.h"
#include "battle/Tower.h"
#include "battle/modes/Barrack.h"
#include "battle/modes/LaneRules.h"
#include "battle/modes/Soldier.h"
#include "fighters/Hero.h"
#include "fighters/Projectile.h"
#include "battle/modes/LaneFixture.h"

#include <cmath>
#include <stdexcept>
#include <string>

using platform::SceneObject;
using platform::Vec3;

namespace {

// Adds shortcuts to the loaded lane map. The base fixture has already run one frame, so towers,
// bosses and the mode's rules exist when a test begins; later tests change that live state
// directly.
class LaneRulesTest : public LaneFixture {
protected:
    // Dereferences the cast without a check, so it may be used only while the manager holds
    // LaneRules.
    LaneRules& rules() { return *dynamic_cast<LaneRules*>(bm->Rules()); }
    // Puts every soldier on the up lane; the test of the down lane calls CreateSoldier itself.
    SceneObject* soldierAt(eCamp camp, Vec3 p, eSoldierType t = eSoldierType::SoldierMelee) {
        return CreateSoldier(*bm, t, camp, eBarrackType::up, p, nullptr);
    }
    // Indices 0 to 9 are the players' heroes, 10 and 11 the two neutral bosses.
    Hero* hero(int i) { return bm->allHero[static_cast<std::size_t>(i)]->getComponent<Hero>(); }
    // Far more damage than the 8000 HP of a base, so one accepted hit fells any target used here.
    // A test whose target must survive lowers baseDmg afterwards.
    static AttackAttribute strongHit(SceneObject* attacker) {
        AttackAttribute aa;
        aa.attacker = attacker;
        aa.baseDmg = 100000.0f;
        aa.baseDmgPer = 1.0f;
        aa.hitLevel = 1;
        return aa;
    }
};

TEST_F(LaneRulesTest, TheMapIsSetUpWithTenTowersTwoBossesAndTheTimeLimit) {
    EXPECT_EQ(bm->leftTowers.size(), 5u);
    EXPECT_EQ(bm->rightTowers.size(), 5u);
    EXPECT_EQ(bm->bosses.size(), 2u);
    // Ten players and two bosses share this list, which is why code walking it has to tell the
    // bosses apart.
    EXPECT_EQ(bm->allHero.size(), 12u);
    EXPECT_EQ(bm->MaxGameTime, 1200.0f);
    for (const ObjectRef& b : bm->bosses) EXPECT_EQ(b->getComponent<Unit>()->camp, eCamp::neutral);
    EXPECT_EQ(rules().Map().Heads().size(), 10u) << "bosses get no icon";
    EXPECT_EQ(named<Tower>("BaseTower_Left")->HPMax(), 8000.0f);
    EXPECT_EQ(named<Tower>("Tower_L_Up_1")->HPMax(), 4000.0f);
}

// Tower_R_Up_1 stands at (58, 42) and watches x 54 to 62, z 38 to 46.
TEST_F(LaneRulesTest, ATowerTestsOnlyTheNearestSoldierThenTheNearestHero) {
    struct Case {
        const char* what;
        std::vector<Vec3> soldiers;
        bool heroInside;
        int want;  // index into the soldiers, -1 nothing, -2 the hero
    };
    // In the second case the soldier at z 46.5 is past the bound of 46 and the tower picks
    // nothing: it does not go on to the other soldier. The third case adds a hero inside, who is
    // then chosen. In the tie both soldiers are 2 away from x 58 and the first one made wins. The
    // last soldier stands exactly on a corner.
    const Case cases[] = {
        {"one soldier inside", {{57.0f, 0.0f, 42.0f}}, false, 0},
        {"the nearer one outside hides the farther one inside", {{58.0f, 0.0f, 46.5f}, {61.5f, 0.0f, 42.0f}}, false, -1},
        {"then the hero inside is the target", {{58.0f, 0.0f, 46.5f}, {61.5f, 0.0f, 42.0f}}, true, -2},
        {"a tie goes to the entry nearer the front", {{56.0f, 0.0f, 42.0f}, {60.0f, 0.0f, 42.0f}}, false, 0},
        {"the bounds count as inside", {{54.0f, 0.0f, 38.0f}}, false, 0},
    };
    Tower* tower = named<Tower>("Tower_R_Up_1");
    ASSERT_NE(tower, nullptr);
    SceneObject* h = bm->leftCampHero[0].get();
    for (const Case& c : cases) {
        // Soldiers from earlier cases stay in the list, so they are marked dead to keep them out
        // of the search.
        for (const ObjectRef& s : bm->leftSoldiers) s->getComponent<Unit>()->isDead = true;
        std::vector<SceneObject*> made;
        for (Vec3 p : c.soldiers) made.push_back(soldierAt(eCamp::leftCamp, p));
        // The hero stands either within the watched area or far off at x 6, so a wrong fallback to
        // the hero shows up in the cases that expect a soldier or nothing.
        h->transform().setPosition(c.heroInside ? Vec3{59.0f, 0.0f, 41.0f} : Vec3{6.0f, 0.0f, 30.0f});
        SceneObject* want = c.want >= 0 ? made[static_cast<std::size_t>(c.want)] : c.want == -2 ? h : nullptr;
        EXPECT_EQ(tower->FindTarget(), want) << c.what;
    }
    // A dead unit never seeds the search: the living one behind it is found.
    for (const ObjectRef& s : bm->leftSoldiers) s->getComponent<Unit>()->isDead = true;
    // The dead soldier is the nearer one, 0.5 from the tower against 3 for the living one, so it
    // would win if dead units were considered.
    SceneObject* dead = soldierAt(eCamp::leftCamp, {58.5f, 0.0f, 42.0f});
    SceneObject* living = soldierAt(eCamp::leftCamp, {61.0f, 0.0f, 42.0f});
    dead->getComponent<Unit>()->isDead = true;
    h->getComponent<Unit>()->isDead = true;
    EXPECT_EQ(tower->FindTarget(), living);
    living->getComponent<Unit>()->isDead = true;
    h->transform().setPosition({59.0f, 0.0f, 41.0f});
    EXPECT_EQ(tower->FindTarget(), nullptr) << "nor a dead hero";
    h->getComponent<Unit>()->isDead = false;
}

TEST_F(LaneRulesTest, SecondTowersAndBasesAreShieldedUntilTheTowerBeforeThemFalls) {
    struct Case {
        const char* target;
        std::vector<const char*> fallen;
        bool hit;
    };
    // A second tower opens only when the first tower of its own side and lane has fallen, so
    // Tower_R_Up_1 does nothing for Tower_R_Down_2. A base opens when either of its second towers
    // is down; both first towers together are not enough. First towers have no shield.
    const Case cases[] = {
        {"Tower_L_Up_2", {}, false},
        {"Tower_L_Up_2", {"Tower_L_Up_1"}, true},
        {"Tower_R_Down_2", {"Tower_R_Up_1"}, false},
        {"BaseTower_Left", {"Tower_L_Up_1", "Tower_L_Down_1"}, false},
        {"BaseTower_Left", {"Tower_L_Down_2"}, true},
        {"BaseTower_Right", {"Tower_R_Up_2"}, true},
        {"Tower_L_Up_1", {}, true},
    };
    SceneObject* attacker = bm->rightCampHero[0].get();
    for (const Case& c : cases) {
        for (const char* n : {"Tower_L_Up_1", "Tower_L_Up_2", "Tower_L_Down_1", "Tower_L_Down_2", "Tower_R_Up_1",
                              "Tower_R_Up_2", "Tower_R_Down_1", "Tower_R_Down_2"}) {
            // Brings back the eight lane towers, so that what fell in one case does not open a
            // shield in the next. The bases are left out, as they lose at most 10 HP a case.
            Tower* t = named<Tower>(n);
            t->isDead = false;
            t->attribute.set(ATTR::HP, t->HPMax());
        }
        for (const char* n : c.fallen) named<Tower>(n)->isDead = true;
        Tower* t = named<Tower>(c.target);
        AttackAttribute aa = strongHit(attacker);
        // A small hit, because a falling base would end the battle in the middle of the cases.
        aa.baseDmg = 10.0f;
        const float before = t->attribute.get(ATTR::HP);
        EXPECT_EQ(t->OnHit(aa) == OnHitResult::hit, c.hit) << c.target;
        EXPECT_EQ(t->attribute.get(ATTR::HP) < before, c.hit) << c.target;
    }
}

TEST_F(LaneRulesTest, AFallenBaseEndsTheBattleForTheOtherCampWhateverTheKills) {
    // Opens the base's shield; otherwise the hit below would be refused.
    named<Tower>("Tower_R_Up_2")->isDead = true;
    // Kills favour the right camp here, so a left win can only come from the fallen base.
    bm->RightScore = 5;
    Tower* base = named<Tower>("BaseTower_Right");
    EXPECT_EQ(base->OnHit(strongHit(bm->leftCampHero[0].get())), OnHitResult::hit);
    EXPECT_TRUE(base->isDead);
    EXPECT_TRUE(bm->isGameOver);
    EXPECT_EQ(bm->gameResult, GameResult::leftWin);
    EXPECT_EQ(headless::OutcomeOf(*bm).winner, headless::Winner::left);
    EXPECT_EQ(base->OnHit(strongHit(bm->leftCampHero[0].get())), OnHitResult::nohit) << "a fallen tower takes no hit";
}

TEST_F(LaneRulesTest, TheEndByTimeIsDecidedByKillsAndEqualKillsAreADraw) {
    struct Case {
        int left, right;
        GameResult want;
    };
    for (const Case& c : {Case{3, 3, GameResult::draw}, Case{4, 3, GameResult::leftWin}, Case{1, 2, GameResult::rightWin}}) {
        bm->isGameOver = false;
        bm->gameResult = GameResult::noResult;
        // A new rules object for each case, together with the result cleared on the manager, so
        // that no trace of an earlier ending can decide this one.
        LaneRules fresh;
        bm->LeftScore = c.left;
        bm->RightScore = c.right;
        // Just under the limit nothing may end yet; at exactly 1200 the battle does, so the limit
        // itself counts as reached.
        bm->gameTime = 1199.99f;
        fresh.FrameRules(*bm);
        EXPECT_FALSE(bm->isGameOver);
        bm->gameTime = 1200.0f;
        fresh.FrameRules(*bm);
        EXPECT_TRUE(bm->isGameOver);
        EXPECT_EQ(bm->gameResult, c.want) << c.left << "-" << c.right;
    }
}

TEST_F(LaneRulesTest, BossesGrowAt240And480SecondsOneStepAFrame) {
    struct Case {
        float time;
        int want;
    };
    bm->levelTime = 0.0f;
    // The level is 10 up to 240 s and 20 from then on. By 600 s the second threshold of 480 s is
    // passed as well, and as the level is already 20, one step reaches 30.
    for (const Case& c : {Case{239.99f, 10}, Case{240.0f, 20}, Case{600.0f, 30}}) {
        bm->gameTime = c.time;
        rules().FrameRules(*bm);
        EXPECT_EQ(bm->mobaBossLv, c.want) << c.time;
    }
    // Puts the level two steps behind the time: at 500 s it should be 30, but a single frame may
    // raise it only to 20.
    bm->mobaBossLv = 10;
    bm->gameTime = 500.0f;
    rules().FrameRules(*bm);
    EXPECT_EQ(bm->mobaBossLv, 20) << "never 10 to 30 in one frame";
    // The first boss, which shows that the new level reaches the bosses' own attributes and not
    // just the manager's field.
    EXPECT_EQ(hero(10)->attribute.get(ATTR::Level), 20.0f);
}

TEST_F(LaneRulesTest, EverySecondOfRunningTimePaysTheCampsButNotTheBosses) {
    // Waits for the countdown to finish, since income is counted from the start of the battle. The
    // limit of 400 frames keeps a battle that does not start from hanging the test.
    ASSERT_TRUE(stepUntil([&] { return bm->isReady; }, 400));
    std::vector<float> coins;
    for (const ObjectRef& h : bm->allHero) coins.push_back(h->getComponent<Unit>()->attribute.get(ATTR::Coin));
    // 181 frames of a sixtieth of a second, so three full seconds have passed with one frame to
    // spare for rounding.
    step(3 * 60 + 1);
    for (std::size_t i = 0; i < bm->allHero.size(); ++i) {
        const float now = bm->allHero[i]->getComponent<Unit>()->attribute.get(ATTR::Coin);
        if (i >= 10) EXPECT_EQ(now, coins[i]) << "boss " << i;
        else EXPECT_GE(now - coins[i], 3.0f) << "hero " << i;
    }
}

// The map's chest points raise their chests 10 s in, the big one in the centre being where
// computer players without a target walk; the rules step the buff points and the dropped items,
// which land and become pickups.
TEST_F(LaneRulesTest, ChestPointsRaiseChestsAndDroppedItemsLandAsPickups) {
    ASSERT_NE(bm->mobaBigChestPoint.get(), nullptr);
    EXPECT_EQ(bm->mobaBigChestPoint->name(), "ChestPoint_Big");
    EXPECT_TRUE(bm->moba_chests.empty());
    // Two frames beyond 10 s, so that rounding in the summed frame times cannot leave the points
    // just short of raising their chests.
    step(10 * 60 + 2);
    EXPECT_EQ(bm->moba_chests.size(), 3u);
    SceneObject* spot = SceneObject::create("DropSpot");
    // A corner away from the lanes, so that no hero takes the coins before they have landed.
    spot->transform().setPosition(Vec3{2.0f, 0.0f, 50.0f});
    rules().Drop(*bm, ItemDropType::Coin_Drop, 2, spot->transform());
    ASSERT_EQ(bm->drop_items.size(), 2u);
    // Two seconds, well over the flight of about 0.8 s.
    step(120);
    ASSERT_EQ(bm->drop_items.size(), 2u) << "no hero stands in the far corner";
    for (const auto& item : bm->drop_items) EXPECT_TRUE(item && item->isReady);
}

// A barrack stepped on its own from Init, with the battle started: the times of its soldiers.
TEST_F(LaneRulesTest, BarracksSendTheirWavesByMode) {
    struct Case {
        GameMode mode;
        std::vector<float> want;  // spawn times within 40 s
    };
    // The lane mode sends one pair, at 10 and 12 s, and no further wave within 40 s. PVE_1 sends a
    // pair 2 s apart every 8 s, starting at 1 s. PVE_Solo_Limit sends single soldiers with gaps of
    // 8 and 10 s in turn: 1, 9, 19, 27, 37.
    const Case cases[] = {
        {GameMode::Moba, {10.0f, 12.0f}},
        {GameMode::PVE_1, {1.0f, 3.0f, 9.0f, 11.0f, 17.0f, 19.0f, 25.0f, 27.0f, 33.0f, 35.0f}},
        {GameMode::PVE_Solo_Limit, {1.0f, 9.0f, 19.0f, 27.0f, 37.0f}},
        // A mode without waves of its own keeps sending them rather than falling silent.
        {GameMode::Solo, {1.0f, 3.0f, 9.0f, 11.0f, 17.0f, 19.0f, 25.0f, 27.0f, 33.0f, 35.0f}},
    };
    bm->isReady = true;
    for (const Case& c : cases) {
        BattlePlayersInfo::Instance()->gameMode = c.mode;
        SceneObject* o = SceneObject::create("TestBarrack");
        // The camp is set in the initializer, so the component has it before Init runs; the loop
        // below counts the left camp's soldiers alone.
        Barrack* b = o->addComponent<Barrack>([](Barrack& x) { x.camp = eCamp::leftCamp; });
        b->Init();
        std::vector<float> times;
        float t = 0.0f;
        for (int i = 0; i < 40 * 60; ++i) {
            // A spawn is recognised by the list growing during one update, and its time includes
            // the step just taken.
            const std::size_t before = bm->leftSoldiers.size();
            t += MyTimer::deltaTime();
            b->OnUpdate();
            if (bm->leftSoldiers.size() > before) times.push_back(t);
        }
        // Has to stop the test on a mismatch, because the loop below indexes the expected list by
        // the number of spawns found.
        ASSERT_EQ(times.size(), c.want.size()) << static_cast<int>(c.mode);
        for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], c.want[i], 0.05f) << static_cast<int>(c.mode);
        SceneObject::destroyAtOnce(o);
    }
}

TEST_F(LaneRulesTest, ANeutralPointReplacesItsMonsterOnlyAtItsChecks) {
    SceneObject* o = SceneObject::create("TestPoint");
    NeutralPoint* p = o->addComponent<NeutralPoint>();
    // Rounds instead of cutting, because a product such as 4.9 times 60 may come out just under
    // 294 in floating point and lose a step.
    auto run = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60.0f)); ++i) p->OnUpdate();
    };
    run(4.9f);
    EXPECT_EQ(p->soldierMelee.get(), nullptr);
    run(0.2f);
    SceneObject* first = p->soldierMelee.get();
    ASSERT_NE(first, nullptr) << "the first monster 5 s after the first frame";
    EXPECT_EQ(first->getComponent<Unit>()->camp, eCamp::neutral);
    // The total is now 65.1 s. The check one minute after the first monster has passed and left
    // the living monster in place.
    run(60.0f);
    EXPECT_EQ(p->soldierMelee.get(), first) << "a living monster is kept";
    run(1.0f);
    // Dies at 66.1 s, just after a check, so the point has to wait almost a full minute for the
    // next one.
    first->getComponent<Unit>()->isDead = true;
    run(58.0f);
    EXPECT_EQ(p->soldierMelee.get(), first) << "not replaced before the next check";
    // The 58 s before this ended at 124.1 s; these steps pass the check at about 125 s, where the
    // dead monster is replaced.
    run(1.5f);
    EXPECT_NE(p->soldierMelee.get(), first);
}

TEST_F(LaneRulesTest, LaneSoldiersGrowWithBattleTimeAndPveSoldiersWithTheRound) {
    struct Case {
        GameMode mode;
        float time;
        int round;
        float hp;
    };
    // The lane values fit 300 HP plus 50 for each 30 s: 90 s gives 450 and 360 s gives 900. At 420
    // s the value reaches 1000 and stays there, as the case at 900 s shows. The PvE soldier of
    // round 3 starts at 150.
    const Case cases[] = {{GameMode::Moba, 0.0f, 0, 300.0f},  {GameMode::Moba, 90.0f, 0, 450.0f},
                          {GameMode::Moba, 360.0f, 0, 900.0f}, {GameMode::Moba, 420.0f, 0, 1000.0f},
                          {GameMode::Moba, 900.0f, 0, 1000.0f}, {GameMode::PVE_1, 10.0f, 3, 150.0f}};
    for (const Case& c : cases) {
        BattlePlayersInfo::Instance()->gameMode = c.mode;
        // Time and round are set before the soldier is created, because its starting HP is worked
        // out from them at creation.
        bm->gameTime = c.time;
        bm->Round = c.round;
        Soldier* s = soldierAt(eCamp::leftCamp, {20.0f, 0.0f, 30.0f})->getComponent<Soldier>();
        EXPECT_EQ(s->attribute.get(ATTR::HP), c.hp) << c.time;
        // The maximum stays at 300 even when the soldier starts with more, so HP above the maximum
        // is normal for lane soldiers.
        EXPECT_EQ(s->HPMax(), 300.0f);
        const float per = s->GetAA("N7P100H1S50", 1)->baseDmgPer;
        EXPECT_FLOAT_EQ(per, c.mode == GameMode::Moba ? 1.0f : 0.15f);
    }
}

TEST_F(LaneRulesTest, ARangedSoldierStandsOneCloserToATower) {
    Soldier* melee = soldierAt(eCamp::leftCamp, {20.0f, 0.0f, 30.0f})->getComponent<Soldier>();
    Soldier* ranged = soldierAt(eCamp::leftCamp, {20.0f, 0.0f, 30.0f}, eSoldierType::SoldierRange)->getComponent<Soldier>();
    SceneObject* tower = SceneObject::find("Tower_R_Up_1");
    SceneObject* other = soldierAt(eCamp::rightCamp, {0.0f, 0.0f, 0.0f});
    struct Case {
        Soldier* s;
        float gap;
        bool tower, other;
    };
    // Tower body half-width 0.8, soldier 0.6; reach 1.2 (melee), 3 (ranged, 1 less at a tower).
    const Case cases[] = {{melee, 1.95f, true, false},  {melee, 1.75f, true, true},   {ranged, 2.75f, true, true},
                          {ranged, 2.85f, false, true}, {ranged, 3.55f, false, true}, {ranged, 3.65f, false, false}};
    for (const Case& c : cases) {
        c.s->transform().setPosition(tower->transform().position() - Vec3{c.gap, 0.0f, 0.0f});
        EXPECT_EQ(c.s->InRange(*tower), c.tower) << c.gap;
        // Placed relative to the soldier just moved, so both targets are at the same gap and only
        // their kind differs.
        other->transform().setPosition(c.s->transform().position() + Vec3{c.gap, 0.0f, 0.0f});
        EXPECT_EQ(c.s->InRange(*other), c.other) << c.gap;
    }
}

TEST_F(LaneRulesTest, ALeftSoldierOnTheDownLaneWalksPastBothTowersToTheBase) {
    Soldier* s = CreateSoldier(*bm, eSoldierType::SoldierMelee, eCamp::leftCamp, eBarrackType::down,
                               {11.0f, 0.0f, 22.0f}, nullptr)->getComponent<Soldier>();
    // The soldier was created with a null last argument, so its way is worked out here from the
    // towers on the map.
    s->FindWayPoints();
    ASSERT_TRUE(s->wayPoints);
    const Vec3 a = SceneObject::find("Tower_R_Down_1")->transform().position();
    const Vec3 b = SceneObject::find("Tower_R_Down_2")->transform().position();
    const Vec3 base = SceneObject::find("BaseTower_Right")->transform().position();
    // The points lie beside the towers, not on them: 1.2 before each along x and 1.2 to the side
    // along z, then 1.5 in front of the base. The order is the order of walking.
    const std::vector<Vec3> want = {a + Vec3{-1.2f, 0.0f, 1.2f}, b + Vec3{-1.2f, 0.0f, 1.2f}, base + Vec3{-1.5f, 0.0f, 0.0f}};
    ASSERT_EQ(s->wayPoints->size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(Vec3::distance((*s->wayPoints)[i], want[i]), 0.0f) << i;
}

TEST_F(LaneRulesTest, AHitOnADeadSoldierChangesNothing) {
    // Belongs to the camp opposite the attacker, so being dead is the one reason for the hit to be
    // refused.
    Soldier* s = soldierAt(eCamp::rightCamp, {30.0f, 0.0f, 30.0f})->getComponent<Soldier>();
    s->isDead = true;
    const float hp = s->attribute.get(ATTR::HP);
    EXPECT_EQ(s->OnHit(strongHit(bm->leftCampHero[0].get())), OnHitResult::nohit);
    EXPECT_EQ(s->attribute.get(ATTR::HP), hp);
}

TEST_F(LaneRulesTest, AKilledLaneSoldierPaysTheKillerTwiceWhatItsCampMatesGet) {
    Soldier* s = soldierAt(eCamp::rightCamp, {30.0f, 0.0f, 30.0f})->getComponent<Soldier>();
    // Taken before the kill, so that only the reward shows in the differences.
    std::vector<float> coins;
    for (const ObjectRef& h : bm->leftCampHero) coins.push_back(h->getComponent<Unit>()->attribute.get(ATTR::Coin));
    // Hero 1 strikes instead of hero 0, so a reward wrongly tied to the first hero of the camp
    // would be noticed. The killer gets 50 and each camp mate 25.
    EXPECT_EQ(s->OnHit(strongHit(bm->leftCampHero[1].get())), OnHitResult::hit);
    ASSERT_TRUE(s->isDead);
    for (std::size_t i = 0; i < coins.size(); ++i)
        EXPECT_EQ(bm->leftCampHero[i]->getComponent<Unit>()->attribute.get(ATTR::Coin) - coins[i], i == 1 ? 50.0f : 25.0f);
    EXPECT_EQ(bm->leftCampHero[1]->getComponent<Hero>()->KillSoldierCount, 1);
}

TEST_F(LaneRulesTest, TheMinimapShowsTeammatesAndOnlyEnemiesNearAnAlly) {
    // The view reaches strictly less than 6 along x and along z, in both directions: 5.99 is seen
    // and 6.0 is not.
    EXPECT_TRUE(MobaMap::IsInView({0.0f, 0.0f, 0.0f}, {5.99f, 0.0f, 0.0f}));
    EXPECT_FALSE(MobaMap::IsInView({0.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(MobaMap::IsInView({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -6.0f}));
    // This world position falls on the middle of the map image; the tolerance in y absorbs
    // floating-point rounding.
    const platform::Vec2 m = MobaMap::MapPosition({45.0f, 0.0f, 32.4f});
    EXPECT_FLOAT_EQ(m.x, 0.0f);
    EXPECT_NEAR(m.y, 0.0f, 0.001f);

    LaneRules& r = rules();
    // Returns a reference and so has no way to report that nothing was found; it throws instead,
    // which fails the test with a clear reason.
    const auto headOf = [&](const SceneObject* h) -> const MapHead& {
        for (const MapHead& head : r.Map().Heads())
            if (head.hero.get() == h) return head;
        throw std::runtime_error("no icon");
    };
    SceneObject* me = bm->MyHero.get();
    ASSERT_NE(me, nullptr);
    // The local hero is green, a teammate blue and an enemy red.
    EXPECT_EQ(headOf(me).colour, (platform::Color{0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(headOf(bm->leftCampHero[1].get()).colour, (platform::Color{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(headOf(bm->rightCampHero[0].get()).colour, (platform::Color{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(headOf(me).templateName, "Head_SwordMaster_0");

    Hero* enemy = bm->rightCampHero[0]->getComponent<Hero>();
    // A soldier, not a hero, which shows that soldiers too reveal enemies on the minimap.
    SceneObject* ally = soldierAt(eCamp::leftCamp, {40.0f, 0.0f, 20.0f});
    struct Case {
        Vec3 at;
        bool visible;
        bool shown;
    };
    // The ally stands at x 40, so 45.99 is within its view and 46.0 is exactly 6 away and outside.
    // The last enemy is close by but has isVisible off, and that alone keeps its icon hidden.
    for (const Case& c : {Case{{45.99f, 0.0f, 20.0f}, true, true}, Case{{46.0f, 0.0f, 20.0f}, true, false},
                          Case{{41.0f, 0.0f, 21.0f}, false, false}}) {
        // Moves the whole left camp into a far corner, so that the soldier is the one ally who
        // could see the enemy.
        for (const ObjectRef& h : bm->leftCampHero) h->transform().setPosition({2.0f, 0.0f, 50.0f});
        ally->transform().setPosition({40.0f, 0.0f, 20.0f});
        enemy->transform().setPosition(c.at);
        enemy->isVisible = c.visible;
        r.Map().UpdateAllPos(*bm);
        EXPECT_EQ(headOf(&enemy->sceneObject()).shown, c.shown) << c.at.x;
    }
    me->getComponent<Unit>()->isDead = true;
    r.Map().UpdateAllPos(*bm);
    EXPECT_FALSE(headOf(me).shown) << "a dead teammate is hidden";
}

TEST_F(LaneRulesTest, SoldiersStrikeAndShootThroughTheirMoveSets) {
    ASSERT_NE(SoldierController(eSoldierType::SoldierMelee), nullptr);
    ASSERT_NE(SoldierController(eSoldierType::SoldierRange), nullptr);
    struct Case {
        eSoldierType kind;
        float gap;
    };
    for (const Case& c : {Case{eSoldierType::SoldierMelee, 1.5f}, Case{eSoldierType::SoldierRange, 3.0f}}) {
        // Clears the field of living soldiers, so that the victim made below is the only soldier
        // left to be chosen as a target.
        for (const ObjectList* l : {&bm->leftSoldiers, &bm->rightSoldiers})
            for (const ObjectRef& r : *l) r->getComponent<Unit>()->isDead = true;
        SceneObject* a = soldierAt(eCamp::leftCamp, {40.0f, 0.0f, 32.0f}, c.kind);
        // The gaps of 1.5 and 3.0 are within the reach of each kind against a soldier, 1.8 and
        // 3.6, so the attacker does not have to walk first.
        SceneObject* victim = soldierAt(eCamp::rightCamp, {40.0f + c.gap, 0.0f, 32.0f});
        // Turns false when the victim is destroyed. The plain pointer below would then dangle, so
        // the loop asks this reference before reading any HP, and a destroyed victim counts as
        // hurt.
        const platform::Ref<SceneObject> gone(victim);
        Unit* v = victim->getComponent<Unit>();
        const float full = v->attribute.get(ATTR::HP);
        Soldier* s = a->getComponent<Soldier>();
        s->dt = 0.2f;
        s->MobaSoldierAI();
        EXPECT_EQ(s->target.get(), victim);
        bool hurt = false;
        // Up to four seconds, since the blow or the shot lands some frames after the target is
        // chosen; the loop stops at the first loss of HP.
        for (int i = 0; i < 4 * 60 && !hurt; ++i) {
            step(1);
            hurt = !gone || v->attribute.get(ATTR::HP) < full;
        }
        EXPECT_TRUE(hurt) << static_cast<int>(c.kind);
    }
}

TEST_F(LaneRulesTest, APveTowerCannotBeHitAndShootsAsItself) {
    SceneObject* o = SceneObject::create("PVE_Tower");
    o->transform().setPosition({30.0f, 0.0f, 30.0f});
    // Type, camp and owner are given in the initializer, so they are in place before the tower's
    // first frame works out its HP and watched area.
    Tower* t = o->addComponent<Tower>([&](Tower& x) {
        x.type = eTowerType::pve;
        x.camp = eCamp::leftCamp;
        x.master = bm->leftCampHero[0].get();
    });
    step(1);  // its first frame: a rectangle of no size around its foot
    EXPECT_EQ(t->HPMax(), 1000.0f);
    EXPECT_EQ(t->OnHit(strongHit(bm->rightCampHero[0].get())), OnHitResult::nohit);
    EXPECT_EQ(t->attribute.get(ATTR::HP), 1000.0f);
    // The watched area has no size, so the soldier has to stand exactly on the tower's foot;
    // bounds count as inside, and it is still found.
    soldierAt(eCamp::rightCamp, {30.0f, 0.0f, 30.0f});
    // Preset so that the single update below is enough for one shot, without waiting out the pause
    // between bullets.
    t->bulletDeltaTime = 2.0f;
    t->dt = 0.2f;
    t->OnUpdate();
    ASSERT_EQ(t->projectiles.size(), 1u);
    // The shot names the tower as attacker although the tower has a master, so a hit is credited
    // to the tower's own object and place.
    EXPECT_EQ(t->projectiles[0]->aa.attacker.get(), o) << "not its owner hero, who stands elsewhere";
    EXPECT_EQ(t->projectiles[0]->aa.baseDmg, 200.0f);
    EXPECT_TRUE(t->isAttackState());
}

} // namespace
