// The ball (its fall, kicks, bounces, side walls and goals) and the ball game's rules.
#include "battle/modes/Ball.h"

#include "battle/BattleManager.h"
#include "battle/FieldObjects.h"
#include "battle/modes/Rounds.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace {

float cut2(float v) { return MyFloat::GetNew(v, 2); }
float cut3(float v) { return MyFloat::GetNew(v, 3); }

void tintGoal(const platform::Ref<SceneObject>& goal, platform::Color c) {
    if (SceneObject* g = goal.get())
        if (auto* image = g->getComponent<platform::Image>()) image->color = c;
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] The ball
//-----------------------------------------------------------------------------

void Soccer::onFirstFrame() {
    bm = BattleManager::Find();
    isActive = true;
    if (SceneObject* m = mr.get()) m->setActive(true);
    // The place the ball starts from is kept, as Reset brings it back there after a goal.
    resetpos = transform().position();
    transform().setPosition(resetpos);
    Fall();
    const BattleManager* m = bm.get();
    // A neutral viewer has no side, so the goals keep the colours they have.
    if (!m || m->MyHeroCamp == eCamp::neutral) return;
    constexpr platform::Color own{0.0f, 0.35f, 1.0f, 0.33f};
    constexpr platform::Color other{1.0f, 0.0f, 0.0f, 0.25f};
    const bool left = m->MyHeroCamp == eCamp::leftCamp;
    tintGoal(goal_l, left ? own : other);
    tintGoal(goal_r, left ? other : own);
}

// Sets up a drop from height 10 with no sideways movement. OnUpdate takes the height as 10 - 15t²,
// so from a FlyTime of 0 the ball lands after about 0.82 s.
void Soccer::Fall() {
    isActive = true;
    direct = Vec2{};
    if (SceneObject* m = mr.get()) m->setActive(true);
    isFall = true;
    originY = 10.0f;
    BounceCnt = BounceCnt_Max;
}

void Soccer::HitSoccer(float dx, float dz, const AttackAttribute& aa) {
    speed = aa.hitSpd;
    const float len = Vec2{dx, dz}.length();
    // A hit with almost no direction gives a zero vector instead of a division by zero; the ball
    // then bounces on the spot.
    direct = len > 0.00001f ? Vec2{dx / len, dz / len} : Vec2{};
    isBounce = true;
    BounceCnt = BounceCnt_Max;
    const float b = static_cast<float>(BounceCnt);
    const float y = transform().position().y;
    // Finds the time at which the arc 2bt - 15t² passes the height y on its way down, the later of
    // the two roots. For b = 5 and y = 0, r is 10 and FlyTime becomes 0.666. The root needs y to
    // be at most b²/15; MoveOnGround keeps y at 0, since the height is carried by the mesh.
    const float r = cut3(std::sqrt((2.0f * b) * (2.0f * b) - 60.0f * y));
    FlyTime = cut3((-2.0f * b - r) / -30.0f);
}

void Soccer::OnUpdate() {
    if (!isActive || !isBounce) return;
    FlyTime += MyTimer::deltaTime();
    const float b = static_cast<float>(BounceCnt);
    const float m = static_cast<float>(BounceCnt_Max);
    // The step shrinks with the bounces left: at speed 10 and direct.x 1, with 3 of 5 left, it is
    // about 0.6. It is a distance per call, not per second.
    const float sx = cut2(direct.x * 0.1f * speed * b / m);
    const float sz = cut2(speed * direct.y * 0.1f * b / m);
    const float t = FlyTime;
    // Each arc peaks at b²/15, so 5 bounces left give about 1.67 and 3 give 0.6.
    float h = isFall ? cut2(originY - 15.0f * (t * t)) : cut2(2.0f * b * t - 15.0f * (t * t));
    if (h < 0.0f) {
        // Landing starts the next arc at time 0 and ends the first drop, whose formula has no
        // upward part. When the count reaches 0, isBounce goes off and later calls return at the
        // top until a new hit.
        FlyTime = 0.0f;
        isFall = false;
        BounceCnt -= 1;
        h = 0.0f;
        if (BounceCnt <= 0) {
            isBounce = false;
            direct = Vec2{};
        }
    }
    height = h;
    MoveOnGround(sx, sz);
    if (SceneObject* mesh = mr.get()) {
        // Only the mesh rises; the ball's own transform stays on the ground, so the goal test
        // ignores height.
        mesh->transform().setLocalPosition(Vec3{0.0f, cut2(h + soccer_Y_Offset), 0.0f});
        const Vec3 e = mesh->transform().eulerAngles();
        mesh->transform().setEulerAngles(Vec3{e.x + 10.0f * direct.y, e.y, e.z - 10.0f * direct.x});
    }
    const BattleManager* manager = bm.get();
    // After the round has ended the ball still rolls, but no further goal is marked.
    if (manager && manager->isRoundEnd) return;
    if (IsGoal(goal_l.get())) isLeftGoal = true;
    if (IsGoal(goal_r.get())) isRightGoal = true;
}

void Soccer::MoveOnGround(float sx, float sz) {
    lastPos = transform().position();
    auto* agent = getComponent<platform::nav::NavMeshAgent>();
    if (!agent) agent = sceneObject().addComponent<platform::nav::NavMeshAgent>();
    agent->updatePosition = true;
    // The agent may stop short at a wall. If 0.4 along z was asked and only 0.1 came out, less
    // than half, direct.y is reversed; a step with sz of 0 never reverses it.
    agent->move(Vec3{sx, 0.0f, sz});
    // A side wall turns the ball back along z; a wall across x only stops its x movement.
    if (std::fabs(cut2(agent->nextPosition().z - lastPos.z)) < std::fabs(sz) * 0.5f)
        direct = Vec2{cut2(direct.x), cut2(-direct.y)};
    agent->updatePosition = false;
    const Vec3 p = transform().position();
    transform().setPosition(Vec3{cut2(p.x), 0.0f, cut2(p.z)});
}

// The rectangle's width runs along x and its height along z, with the borders left out: a goal at
// x = 10 and 2 wide takes 9 < x < 11. Without a RectTransform the size is zero and nothing can be
// inside.
bool Soccer::IsGoal(const SceneObject* rtf) const {
    if (!rtf) return false;
    const auto* rect = rtf->getComponent<platform::RectTransform>();
    const Vec2 size = rect ? rect->sizeDelta : Vec2{};
    const Vec3 g = rtf->transform().position();
    const Vec3 p = transform().position();
    return g.x - size.x / 2.0f < p.x && p.x < g.x + size.x / 2.0f && g.z - size.y / 2.0f < p.z && p.z < g.z + size.y / 2.0f;
}

void Soccer::Reset() {
    direct = Vec2{};
    if (SceneObject* mesh = mr.get()) mesh->transform().setLocalPosition(Vec3{0.0f, soccer_Y_Offset, 0.0f});
    if (auto* agent = getComponent<platform::nav::NavMeshAgent>()) {
        agent->updatePosition = true;
        // The agent is moved as well as the transform, since MoveOnGround measures each step from
        // both and they must agree.
        agent->warp(resetpos);
        agent->updatePosition = false;
    }
    transform().setPosition(resetpos);
}

//-----------------------------------------------------------------------------
// [SECTION] The ball game
//-----------------------------------------------------------------------------

void BallRules::SetUp(BattleManager& bm) {
    bm.isRoundEnd = false;
    bm.MaxGameTime = 120.0f;
    bm.battleCDTime = 120.0f;
    SpreadBothTeams(bm, 3);
}

void BallRules::FrameRules(BattleManager& bm) {
    Soccer* ball = bm.soccer.get();
    // The ball moves before the flags are read, so a goal counts in the frame it happens. The
    // point goes to the camp opposite the goal, and clearing the flag keeps it from counting
    // twice.
    if (ball) ball->OnUpdate();
    if (ball && ball->isLeftGoal) {
        bm.RightScore += 1;
        ball->isLeftGoal = false;
        bm.RoundEnd(3);
    }
    if (ball && ball->isRightGoal) {
        bm.LeftScore += 1;
        ball->isRightGoal = false;
        bm.RoundEnd(3);
    }
    if (rounds::IsRoundEndTimeOver(bm)) NextRound(bm);
    if (!bm.isGameOver && bm.gameTime >= bm.MaxGameTime) GameOverResult(bm);
}

void BallRules::NextRound(BattleManager& bm) {
    bm.isRoundEnd = false;
    bm.ReadyTime = 3.0f;
    bm.isReady = false;
    if (Soccer* ball = bm.soccer.get()) ball->Reset();
    // Checked only once the pause after a goal is over. Equality is enough because a goal raises a
    // score by one.
    if (bm.LeftScore == bm.SoccerModeWinMaxCount || bm.RightScore == bm.SoccerModeWinMaxCount) {
        GameOverResult(bm);
        return;
    }
    rounds::ResetAllHero(bm, false);
    SpreadBothTeams(bm, 3);
}
