// The wagons (pushing, blocking, arriving) and the wagon escort's rules.
#include "battle/modes/Wagon.h"

#include "battle/BattleManager.h"
#include "battle/FieldObjects.h"
#include "battle/modes/Rounds.h"
#include "battle/modes/FieldSteps.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphics.h"

#include <cmath>

using platform::SceneObject;
using platform::Vec3;

namespace {

template <class T>
void showObject(const platform::Ref<T>& r, bool on) {
    // An empty reference is skipped, so a map without one of the wagons or destinations can still
    // be shown.
    if (T* c = r.get()) c->sceneObject().setActive(on);
}

std::string text(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] The wagon
//-----------------------------------------------------------------------------

void Wagon::onCreate() {
    // The place at creation is the one Reset returns to, so the wagon must already stand at its
    // start by then.
    originPos = transform().position();
    bm = BattleManager::Find();
}

void Wagon::onFirstFrame() {
    const SceneObject* dest = destination.get();
    // Only the x axis counts, as the wagon moves along x alone. Without a destination the length
    // is 0, which GetReachPercent checks before dividing.
    maxDistence = dest ? std::fabs(dest->transform().position().x - transform().position().x) : 0.0f;
    isReach = false;
    platform::log("wagon start " + text(originPos));
    originX = originPos.x;
    if (SceneObject* ring = circle.get()) circleOriginScale = ring->transform().localScale();
    circleScaleOffset = 1.0f;
    isMove = false;
    bm = BattleManager::Find();
    const BattleManager* m = bm.get();
    // The ring is blue for the local player's own camp and red otherwise, also when no battle
    // manager is found.
    const bool own = m && m->MyHeroCamp == camp;
    if (SceneObject* ring = circle.get())
        if (auto* image = ring->getComponent<platform::Image>())
            image->color = own ? platform::Color{0.0f, 0.35f, 1.0f, 1.0f} : platform::Color{1.0f, 0.0f, 0.0f, 1.0f};
}

int Wagon::IsInWagon(const std::vector<platform::Ref<SceneObject>>& herolist) const {
    const Vec3 w = transform().position();
    int n = 0;
    for (const platform::Ref<SceneObject>& o : herolist) {
        if (!o) continue;
        const Vec3 p = o->transform().position();
        // The box is open and ignores height: with the wagon at x = 10 and xsize = 2, a hero at x
        // = 11.9 counts and one at exactly 12 does not.
        if (w.x - xsize < p.x && p.x < w.x + xsize && w.z - zsize < p.z && p.z < w.z + zsize) ++n;
    }
    return n;
}

bool Wagon::IsMove(const std::vector<platform::Ref<SceneObject>>& list1, const std::vector<platform::Ref<SceneObject>>& list2) {
    // The count is kept because Move uses it as a speed factor. A single opponent in the box stops
    // the wagon, however many pushers there are.
    moveHeroCount = IsInWagon(list1);
    return moveHeroCount > 0 && IsInWagon(list2) == 0;
}

void Wagon::OnUpdate() {
    BattleManager* m = bm.get();
    if (m) {
        const bool left = camp == eCamp::leftCamp;
        isMove = left ? IsMove(m->leftCampHero, m->rightCampHero) : IsMove(m->rightCampHero, m->leftCampHero);
        if (isMove) {
            if (left) MoveRight();
            else MoveLeft();
        }
    }
    // The ring swells by a fixed amount per call, from 1 to 1.3 in about twenty calls, then snaps
    // back. The factor is applied to the original scale, so the growth does not compound.
    circleScaleOffset += 0.015f;
    if (circleScaleOffset > 1.3f) circleScaleOffset = 1.0f;
    if (SceneObject* ring = circle.get()) ring->transform().setLocalScale(circleOriginScale * circleScaleOffset);
}

void Wagon::Move(int i) {
    const BattleManager* m = bm.get();
    if (m && m->isRoundEnd) return;
    // The sign of i gives the direction. With moveSpeed 1 and two pushers s is 2, so one call
    // moves the wagon 0.02 along x and turns each wheel by 20 degrees.
    const float s = moveSpeed * static_cast<float>(i) * static_cast<float>(moveHeroCount);
    for (const platform::Ref<SceneObject>* wheel : {&wheel1, &wheel2})
        if (SceneObject* w = wheel->get()) {
            const Vec3 e = w->transform().localEulerAngles();
            w->transform().setLocalEulerAngles(Vec3{e.x + 10.0f * s, e.y, e.z});
        }
    transform().setPosition(transform().position() + Vec3{0.01f * s, 0.0f, 0.0f});
}

void Wagon::MoveRight() {
    Move(1);
    // A step can pass the destination, so anything at or beyond it counts as arrived. The flag
    // then stays set until Reset.
    if (const SceneObject* d = destination.get(); d && transform().position().x >= d->transform().position().x) isReach = true;
}

void Wagon::MoveLeft() {
    Move(-1);
    if (const SceneObject* d = destination.get(); d && transform().position().x <= d->transform().position().x) isReach = true;
}

void Wagon::Reset() {
    isReach = false;
    transform().setPosition(originPos);
}

float Wagon::GetReachPercent() const {
    // A start at x = -20 and a destination at 20 give 40, so x = -10 reads 0.25. The last step may
    // carry the result slightly above 1.
    return maxDistence > 0.0f ? std::fabs(transform().position().x - originX) / maxDistence : 0.0f;
}

void WagonDestination::onFrame() {
    SceneObject* a = arrow.get();
    if (!a) return;
    Vec3 p = a->transform().localPosition();
    // Unscaled time keeps the arrow bobbing at the same pace whatever the time scale. It swings
    // between about 0.2 and 0.4, roughly two thirds of a second each way.
    const float step = 0.3f * platform::Time::unscaledDeltaTime();
    if (isUp) {
        p.y += step;
        if (p.y > 0.4f) isUp = false;
    } else {
        p.y -= step;
        if (p.y < 0.2f) isUp = true;
    }
    a->transform().setLocalPosition(p);
}

//-----------------------------------------------------------------------------
// [SECTION] The wagon escort
//-----------------------------------------------------------------------------

void WagonRules::ShowWagons(BattleManager& bm) {
    showObject(bm.wagon_L, bm.isLeftPushWagon);
    showObject(bm.wagonDest_L, bm.isLeftPushWagon);
    showObject(bm.wagon_R, !bm.isLeftPushWagon);
    showObject(bm.wagonDest_R, !bm.isLeftPushWagon);
}

void WagonRules::SetUp(BattleManager& bm) {
    bm.Round = 1;
    bm.isRoundEnd = false;
    bm.ReadyTime = 3.0f;
    bm.isReady = false;
    // The side is flipped, not set, so the left camp pushes first only if the flag was false
    // before. The wagons are shown after the flip because ShowWagons reads it.
    bm.isLeftPushWagon = !bm.isLeftPushWagon;
    ShowWagons(bm);
    bm.battleCDTime = static_cast<float>(bm.wagonRoundTime);
}

void WagonRules::FrameRules(BattleManager& bm) {
    fieldobjects::ChestItemOnUpdate(bm);
    // Only the pushing wagon is stepped, and before the checks below, so an arrival is scored in
    // the frame it happens.
    if (Wagon* pushed = bm.isLeftPushWagon ? bm.wagon_L.get() : bm.wagon_R.get()) pushed->OnUpdate();
    const Wagon* left = bm.wagon_L.get();
    const Wagon* right = bm.wagon_R.get();
    // The time-out is tested first: when time runs out in the very frame of an arrival, the
    // defenders get the point. isRoundEnd keeps a finished round from scoring again while its end
    // is still running.
    if (bm.battleCDTime <= 0.0f) {
        if (!bm.isRoundEnd) {
            bm.RoundEnd(3);
            (bm.isLeftPushWagon ? bm.RightScore : bm.LeftScore) += 1;
        }
    } else if (left && left->isReach) {
        if (!bm.isRoundEnd) {
            bm.LeftScore += 1;
            bm.RoundEnd(3);
        }
    } else if (right && right->isReach && !bm.isRoundEnd) {
        bm.RightScore += 1;
        bm.RoundEnd(3);
    }
    if (rounds::IsRoundEndTimeOver(bm)) {
        // The third round is played even at 2:0, since only the round number decides here.
        if (bm.Round < 3) NextRound(bm);
        else GameOverResult(bm);
    }
}

void WagonRules::NextRound(BattleManager& bm) {
    bm.isRoundEnd = false;
    bm.ReadyTime = 3.0f;
    bm.isReady = false;
    bm.isLeftPushWagon = !bm.isLeftPushWagon;
    ShowWagons(bm);
    bm.battleCDTime = static_cast<float>(bm.wagonRoundTime);
    bm.Round += 1;
    rounds::ResetAllHero(bm, false);
    SpreadBothTeams(bm, 3);
    // Both wagons are reset, not just the next pusher. FrameRules tests isReach on both, so a flag
    // left from the last round would score again as soon as the new one began.
    for (const platform::Ref<Wagon>* w : {&bm.wagon_L, &bm.wagon_R})
        if (Wagon* wagon = w->get()) wagon->Reset();
}
