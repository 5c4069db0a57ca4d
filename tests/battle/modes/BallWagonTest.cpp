/*
 * Runs the ball game and the wagon game by hand, one logic frame at a time, without the battle
 * manager's own loop. The objects report through flags: a ball's update marks the goal it is in, a
 * wagon's update marks its arrival, and the rules' FrameRules turns those marks into scores, an
 * end pause, and a new round or the game's end. The tests often set a mark themselves, to check
 * the rules apart from the movement. Both fixtures hook their objects and rules into the shared
 * battle first. The slow motion flag is static, so the loops that may leave it on clear it
 * afterwards.
 */
#include "FieldFixture.h"

#include "battle/modes/Ball.h"
#include "battle/modes/Wagon.h"
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <vector>

using platform::SceneObject;
using platform::Vec3;

namespace {

SceneObject* goal(const char* name, Vec3 at, float w, float h) {
    SceneObject* g = SceneObject::create(name);
    g->transform().setPosition(at);
    g->addComponent<platform::RectTransform>()->sizeDelta = {w, h};
    return g;
}

} // namespace

// Puts a resting ball between two goals that mirror each other. The goals and the battle are
// linked to the ball before the rules are set up, so SetUp finds a complete field.
class BallTest : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        setMode(GameMode::Ball);
        ball = object<Soccer>("Soccer");
        ball->goal_l = goal("Goal_L", {-8.5f, 0.0f, 0.0f}, 3.0f, 4.0f);
        ball->goal_r = goal("Goal_R", {8.5f, 0.0f, 0.0f}, 3.0f, 4.0f);
        ball->bm = battle;
        ball->isActive = true;
        ball->isBounce = false;
        battle->soccer = ball;
        battle->SetRules(ballRules);
        ballRules->SetUp(*battle);
    }
    // Logic frames of the rules until the end pause is over or `limit` frames have run.
    int runPause(int limit = 1000) {
        // The result is the pause's length in frames. A return value equal to the limit means that
        // the pause had not ended by then. gameTime is not advanced here, unlike in the time limit
        // test's own loop.
        int n = 0;
        while (battle->isRoundEnd && !battle->isGameOver && n < limit) {
            ballRules->FrameRules(*battle);
            ++n;
        }
        return n;
    }
    Soccer* ball = nullptr;
    std::shared_ptr<BallRules> ballRules = std::make_shared<BallRules>();
};

// Follows one kick from the first step to rest and records the distance of each step, so that the
// slowing shows bounce by bounce and not just in the end position.
TEST_F(BallTest, AKickAlongXSlowsWithEachBounceAndStopsAfterTheLast) {
    AttackAttribute aa;
    aa.hitSpd = 0.5f;
    ball->HitSoccer(2.0f, 0.0f, aa);
    std::vector<float> moves;
    float x = ball->transform().position().x;
    // The cap of 400 keeps a ball that does not stop from hanging the test; the assertion after
    // the loop then reports it.
    for (int i = 0; i < 400 && ball->isBounce; ++i) {
        ball->OnUpdate();
        const float nx = ball->transform().position().x;
        moves.push_back(nx - x);
        x = nx;
    }
    ASSERT_FALSE(ball->isBounce);
    // One step at count 6, then bounces of counts 5 to 1 lasting 2B/15 s each, to the first step
    // whose cut height is below 0 (41, 33, 25, 17 and 9 steps), moving 0.04 to 0.01 a step and
    // nothing in the last: about 3.3 in all. The cut positions on the mesh make single steps a
    // hundredth off.
    EXPECT_NEAR(static_cast<double>(moves.size()), 126.0, 1.0);
    EXPECT_NEAR(moves[0], 0.05f, 0.011f);
    // The last bounce has 9 steps without movement. Checking 8 of them leaves room for the one
    // step by which the count may differ.
    for (std::size_t i = moves.size() - 8; i < moves.size(); ++i) EXPECT_EQ(moves[i], 0.0f) << i;
    EXPECT_NEAR(ball->transform().position().x, 0.05f + 41 * 0.04f + 33 * 0.03f + 25 * 0.02f + 17 * 0.01f, 0.2f);
    EXPECT_EQ(ball->transform().position().z, 0.0f);
}

// The first two arguments of HitSoccer are a direction and not a place: with the ball at (1, 0,
// 1), zeros leave it where it is. A zero direction has no length to divide by, and the exact
// comparison of the position would also catch a NaN.
TEST_F(BallTest, AKickFromOnTheBallBouncesItInPlace) {
    AttackAttribute aa;
    aa.hitSpd = 1.0f;
    ball->transform().setPosition({1.0f, 0.0f, 1.0f});
    ball->HitSoccer(0.0f, 0.0f, aa);
    for (int i = 0; i < 400 && ball->isBounce; ++i) ball->OnUpdate();
    EXPECT_FALSE(ball->isBounce);
    EXPECT_EQ(ball->transform().position(), (Vec3{1.0f, 0.0f, 1.0f}));
}

TEST_F(BallTest, ABallOnAGoalsEdgeHasNotScoredAndNoneScoresWhileTheRoundEnds) {
    struct Case {
        Vec3 at;
        bool roundEnd;
        bool left, right;
    };
    // The right goal covers x from 7 to 10 and z from -2 to 2, so (8, 1.9) is inside, while z 2.0
    // is on the edge and does not count. The last case lies in the middle of that goal and fails
    // to score just because the round has ended.
    const Case cases[] = {
        {{-8.5f, 0.0f, 0.0f}, false, true, false}, {{8.0f, 0.0f, 1.9f}, false, false, true},
        {{-7.0f, 0.0f, 0.0f}, false, false, false},  // the left goal's edge along x
        {{8.5f, 0.0f, 2.0f}, false, false, false},   // the right goal's edge along z
        {{8.5f, 0.0f, 0.0f}, true, false, false},
    };
    for (const Case& c : cases) {
        ball->transform().setPosition(c.at);
        // The ball is shared by the cases, so a goal marked in one would still be set in the next.
        ball->isLeftGoal = ball->isRightGoal = false;
        ball->isBounce = true;
        // With no direction the bounce does not carry the ball sideways, and the update judges the
        // very point the case names.
        ball->direct = {};
        battle->isRoundEnd = c.roundEnd;
        ball->OnUpdate();
        EXPECT_EQ(ball->isLeftGoal, c.left) << c.at.x << " " << c.at.z;
        EXPECT_EQ(ball->isRightGoal, c.right) << c.at.x << " " << c.at.z;
    }
}

TEST_F(BallTest, AGoalScoresForTheOtherCampPausesAndPutsTheBallBack) {
    ball->resetpos = {0.0f, 0.0f, 0.0f};
    ball->transform().setPosition({-8.5f, 0.0f, 0.0f});
    ball->isLeftGoal = true;  // in the left camp's goal: a point for the right camp
    // Set to true so that the check for false after the pause shows a real change.
    battle->isReady = true;
    ballRules->FrameRules(*battle);
    EXPECT_EQ(battle->RightScore, 1);
    EXPECT_EQ(battle->LeftScore, 0);
    EXPECT_TRUE(battle->isRoundEnd);
    EXPECT_FALSE(ball->isLeftGoal);
    const int pause = runPause();
    // A pause of 3 s at 0.01666 s a frame takes about 180 frames; the margin of 2 covers rounding
    // and the first and last frame.
    EXPECT_NEAR(static_cast<float>(pause), 3.0f / (2.0f * 0.00833f), 2.0f);  // in slow motion
    EXPECT_FALSE(MyTimer::isSlow);
    EXPECT_FALSE(battle->isGameOver);
    EXPECT_FALSE(battle->isReady);
    EXPECT_EQ(battle->ReadyTime, 3.0f);
    EXPECT_EQ(ball->transform().position(), (Vec3{0.0f, 0.0f, 0.0f}));
}

// The battle ends at 10 goals or at 120 s, whichever comes first. A goal that decides it still
// gets its pause, but time that is already out ends the battle in the same frame.
TEST_F(BallTest, TheBallGameEndsAtTenGoalsAfterThePauseOrAtTheTimeLimit) {
    struct Case {
        const char* what;
        int left, right;
        bool goalForLeft;
        float gameTime;
        bool overAtGoal, overAfterPause;
    };
    // In the third case the score becomes 2 to 2, far from ten goals. The battle ends because a
    // pause of 3 s that starts at 119 s runs past 120.
    const Case cases[] = {
        {"9 to 9: the next goal ends it after its pause", 9, 9, true, 10.0f, false, true},
        {"8 to 9: the battle goes on", 8, 9, true, 10.0f, false, false},
        {"a goal in the last second: time runs out in the pause", 2, 1, false, 119.0f, false, true},
        {"time already out", 3, 3, true, 120.0f, true, true},
    };
    for (const Case& c : cases) {
        // One battle and one set of rules serve all the cases, so whatever the last case ended
        // must be reopened by hand.
        battle->isGameOver = false;
        battle->isRoundEnd = false;
        battle->LeftScore = c.left;
        battle->RightScore = c.right;
        battle->gameTime = c.gameTime;
        (c.goalForLeft ? ball->isRightGoal : ball->isLeftGoal) = true;
        ballRules->FrameRules(*battle);
        EXPECT_EQ(battle->isGameOver, c.overAtGoal) << c.what;
        // The end pause runs on battle time: the manager advances gameTime while the round is ready.
        int frames = 0;
        while (battle->isRoundEnd && !battle->isGameOver && frames < 1000) {
            battle->gameTime += MyTimer::deltaTime();
            ballRules->FrameRules(*battle);
            ++frames;
        }
        EXPECT_EQ(battle->isGameOver, c.overAfterPause) << c.what;
        // A battle that ends within the pause may leave the slow motion on, and it would change
        // the next case's time steps.
        MyTimer::isSlow = false;
    }
    // At the time limit with equal goals the battle ends with the scores equal: a draw.
    battle->isGameOver = false;
    battle->LeftScore = battle->RightScore = 5;
    battle->gameTime = 120.0f;
    ballRules->FrameRules(*battle);
    EXPECT_TRUE(battle->isGameOver);
    EXPECT_EQ(battle->LeftScore, battle->RightScore);
}

// The two wagons cross the field in opposite directions: the left camp's goes from x -4 to 6, the
// right camp's from 4 to -6.
class WagonTest : public FieldTest {
protected:
    void SetUp() override {
        FieldTest::SetUp();
        setMode(GameMode::Wagon);
        destL = SceneObject::create("WagonDest_L");
        destL->transform().setPosition({6.0f, 0.0f, 0.0f});
        destR = SceneObject::create("WagonDest_R");
        destR->transform().setPosition({-6.0f, 0.0f, 0.0f});
        left = makeWagon("Wagon_L", eCamp::leftCamp, {-4.0f, 0.0f, 0.0f}, destL);
        right = makeWagon("Wagon_R", eCamp::rightCamp, {4.0f, 0.0f, 0.0f}, destR);
        battle->wagon_L = left;
        battle->wagon_R = right;
        battle->wagonDest_L = destL->addComponent<WagonDestination>();
        battle->wagonDest_R = destR->addComponent<WagonDestination>();
        battle->SetRules(wagonRules);
    }
    Wagon* makeWagon(const char* name, eCamp camp, Vec3 at, SceneObject* dest) {
        SceneObject* o = SceneObject::create(name);
        // The position comes before the component: it is the start that Reset brings the wagon
        // back to, as the arrival test checks with x 4.
        o->transform().setPosition(at);
        return o->addComponent<Wagon>([&](Wagon& w) {
            w.camp = camp;
            w.destination = dest;
        });
    }
    // Runs exactly one update and returns the signed distance, so a wagon going left gives a
    // negative value.
    float stepX(Wagon& w) {
        const float x = w.transform().position().x;
        w.OnUpdate();
        return w.transform().position().x - x;
    }
    SceneObject* destL = nullptr;
    SceneObject* destR = nullptr;
    Wagon* left = nullptr;
    Wagon* right = nullptr;
    std::shared_ptr<WagonRules> wagonRules = std::make_shared<WagonRules>();
};

TEST_F(WagonTest, PushersMoveTheWagonUnlessADefenderStandsInThePushArea) {
    struct Case {
        const char* what;
        std::vector<Vec3> pushers, defenders;
        bool deadPusher, deadDefender, roundEnd;
        int speed;  // pushers' steps of 0.015
    };
    const Vec3 w{-4.0f, 0.0f, 0.0f};
    const Case cases[] = {
        {"one pusher", {w + Vec3{1.0f, 0, 0}}, {}, false, false, false, 1},
        {"three pushers: three times as fast", {w, w + Vec3{0.5f, 0, 0}, w + Vec3{0, 0, -1.0f}}, {}, false, false, false, 3},
        {"one defender stops three", {w, w, w}, {w + Vec3{0, 0, 1.5f}}, false, false, false, 0},
        {"a pusher on the edge does not count", {w + Vec3{1.6f, 0, 0}}, {}, false, false, false, 0},
        {"a defender outside does not block", {w}, {w + Vec3{0, 0, 1.6f}}, false, false, false, 1},
        {"a dead pusher still pushes", {w}, {}, true, false, false, 1},
        {"a dead defender still blocks", {w}, {w}, false, true, false, 0},
        {"no move once the round has ended", {w}, {}, false, false, true, 0},
    };
    for (const Case& c : cases) {
        // The places in the table are relative to the wagon's start, so it must be back there
        // before the heroes are put down.
        left->Reset();
        battle->isRoundEnd = c.roundEnd;
        for (const Vec3& p : c.pushers) {
            Hero& h = hero(eCamp::leftCamp, {});
            h.transform().setPosition(p);
            if (c.deadPusher) kill(h);
        }
        for (const Vec3& p : c.defenders) {
            Hero& h = hero(eCamp::rightCamp, {});
            h.transform().setPosition(p);
            if (c.deadDefender) kill(h);
        }
        EXPECT_NEAR(stepX(*left), 0.015f * static_cast<float>(c.speed), 1e-5f) << c.what;
        // isMove does not say that the wagon moved: after the round's end the step is 0 and the
        // flag is still expected to be true.
        EXPECT_EQ(left->isMove, c.speed > 0 || c.roundEnd) << c.what;
        // Heroes left over from this case would push or block in the next one.
        dropHeroes();
    }
}

// One pusher's step of 0.015 takes the wagon from 5.99 to 6.005, just past its destination at 6;
// the right wagon does the same towards -6. Each hero is too far from the other wagon to block it.
TEST_F(WagonTest, AWagonArrivesAtItsDestinationEachWay) {
    hero(eCamp::leftCamp, {}).transform().setPosition({5.9f, 0.0f, 0.0f});
    left->transform().setPosition({5.99f, 0.0f, 0.0f});
    left->OnUpdate();
    EXPECT_TRUE(left->isReach);
    hero(eCamp::rightCamp, {}).transform().setPosition({-5.9f, 0.0f, 0.0f});
    right->transform().setPosition({-5.99f, 0.0f, 0.0f});
    right->OnUpdate();
    EXPECT_TRUE(right->isReach);
    right->Reset();
    EXPECT_FALSE(right->isReach);
    EXPECT_EQ(right->transform().position(), (Vec3{4.0f, 0.0f, 0.0f}));
}

// All three points go to the right camp, but by different ways: as defender when the time runs out
// in rounds 1 and 3, and as pusher when its wagon arrives in round 2.
TEST_F(WagonTest, ThreeRoundsAlternateThePushersAndEachRoundIsWorthOnePoint) {
    wagonRules->SetUp(*battle);
    EXPECT_TRUE(battle->isLeftPushWagon);
    EXPECT_TRUE(left->sceneObject().isActive());
    EXPECT_FALSE(right->sceneObject().isActive());
    EXPECT_FALSE(destR->isActive());
    const auto finishRound = [&] {
        // Running the pause to its end is what starts the next round, so the checks on the round
        // number and the active wagon must come after this call.
        for (int i = 0; i < 1000 && battle->isRoundEnd && !battle->isGameOver; ++i) wagonRules->FrameRules(*battle);
        MyTimer::isSlow = false;
    };
    // Round 1: the wagon arrives in the very frame the time runs out: the defenders score.
    left->isReach = true;
    battle->battleCDTime = 0.0f;
    wagonRules->FrameRules(*battle);
    EXPECT_EQ(battle->RightScore, 1);
    EXPECT_EQ(battle->LeftScore, 0);
    finishRound();
    EXPECT_EQ(battle->Round, 2);
    EXPECT_FALSE(battle->isLeftPushWagon);
    EXPECT_TRUE(right->sceneObject().isActive());
    EXPECT_FALSE(left->sceneObject().isActive());
    // The new round clears the old arrival; otherwise the left wagon would count as arrived when
    // it comes back in round 3.
    EXPECT_FALSE(left->isReach);
    EXPECT_EQ(battle->battleCDTime, 80.0f);
    // Round 2: the right camp's wagon arrives.
    right->isReach = true;
    wagonRules->FrameRules(*battle);
    EXPECT_EQ(battle->RightScore, 2);
    finishRound();
    EXPECT_FALSE(battle->isGameOver);  // 2 to 0 does not end it
    EXPECT_EQ(battle->Round, 3);
    EXPECT_TRUE(battle->isLeftPushWagon);
    // Round 3: the left camp runs out of time: 3 to 0, and the end.
    battle->battleCDTime = -0.01f;
    wagonRules->FrameRules(*battle);
    finishRound();
    EXPECT_TRUE(battle->isGameOver);
    EXPECT_EQ(battle->RightScore, 3);
    EXPECT_EQ(battle->LeftScore, 0);
}
