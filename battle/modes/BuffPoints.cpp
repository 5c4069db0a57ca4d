// Buff points (an orb that grows back and heals whoever steps on it first) and healing springs.
#include "battle/modes/FieldSteps.h"

#include "battle/BattleManager.h"
#include "battle/FieldObjects.h"
#include "fighters/Hero.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

using platform::Color;
using platform::SceneObject;

namespace {

constexpr Color green{0.0f, 1.0f, 0.0f, 1.0f};

} // namespace

namespace fieldobjects {

void BuffPointOnUpdate(BattleManager& bm) {
    // The test comes before the decrement, so an empty list is skipped and the unsigned index
    // never passes below 0 inside the loop. Going backwards also keeps the remaining indices valid
    // if a point drops out during its own update.
    for (std::size_t i = bm.BuffPointList.size(); i-- > 0;) {
        SceneObject* o = bm.BuffPointList[i].get();
        if (BuffPoint* p = o ? o->getComponent<BuffPoint>() : nullptr) p->OnUpdate();
    }
}

} // namespace fieldobjects

//-----------------------------------------------------------------------------
// [SECTION] Buff points
//-----------------------------------------------------------------------------

void BuffPoint::onCreate() {
    BM = BattleManager::Find();
    // ShowOrb and NearestUnitGet find the orb of a kind through this table; a kind without an
    // entry simply shows no orb.
    jungleBuffDic = {{BuffPointType::Armor, Armor}, {BuffPointType::SuperEnergy, Energy}, {BuffPointType::HP, HP}};
}

void BuffPoint::onFirstFrame() {
    if (platform::Image* g = CD_Circle.get()) g->color = Color::white();
    // The point starts empty, so the first orb appears after a full 15 s of refill.
    CD = 0.0f;
    CD_Max = 15.0f;
}

// CD is both timer and state: below CD_Max the orb is growing, equal to it the orb is ready to be
// taken. The exact comparison works because ResetBuff sets CD to CD_Max, so an overshoot such as
// 15.01 becomes 15. The update that completes the refill does not look for a taker yet.
void BuffPoint::OnUpdate() {
    if (CD < CD_Max) {
        CD += MyTimer::deltaTime();
        if (CD >= CD_Max) ResetBuff();
    } else if (CD == CD_Max) {
        if (BattleManager* m = BM.get()) NearestUnitGet(fieldobjects::PickupCandidates(*m));
    }
}

void BuffPoint::ResetBuff() {
    buffType = BuffPointType::HP;
    CD = CD_Max;
    ShowOrb(BuffPointType::HP, green);
}

void BuffPoint::ShowOrb(BuffPointType t, Color c) {
    const auto it = jungleBuffDic.find(t);
    SceneObject* orb = it != jungleBuffDic.end() ? it->second.get() : nullptr;
    // A missing orb object is tolerated; the ring still takes the colour.
    if (orb) {
        orb->setActive(true);
        if (auto* mesh = orb->getComponentInChildren<platform::MeshRenderer>(true)) mesh->color = c;
    }
    if (platform::Image* g = CD_Circle.get()) g->color = c;
}

void BuffPoint::NearestUnitGet(const std::vector<platform::Ref<SceneObject>>& heros) {
    // Heroes are looked for every 0.2 s, not on every update. The excess over 0.2 is dropped, so
    // the real interval is rounded up to whole logic steps.
    dt += MyTimer::deltaTime();
    if (dt < 0.2f) return;
    dt = 0.0f;
    Hero* taker = fieldobjects::PickupTaker(heros, transform().position());
    if (!taker) return;
    // The refill always offers HP; the other two kinds keep their effects for points that offer them.
    switch (buffType) {
    case BuffPointType::HP: taker->SafeChangeAttribute(ATTR::HP, static_cast<float>(500 + add)); break;
    case BuffPointType::SuperEnergy:
        taker->attribute.set(ATTR::SENCount, taker->attribute.get(ATTR::SENCount) + 1.0f);
        // The third point fills the count and empties SEN: a count of 2 becomes 3 with SEN at 0,
        // and a count already at 3 stays there.
        if (taker->attribute.get(ATTR::SENCount) >= 3.0f) {
            taker->attribute.set(ATTR::SENCount, 3.0f);
            taker->attribute.set(ATTR::SEN, 0.0f);
        }
        break;
    case BuffPointType::Armor: taker->attribute.set(ATTR::Armor, 100.0f); break;
    }
    // Starts the refill again, which also stops further pickups, since OnUpdate looks for takers
    // only at CD_Max.
    CD = 0.0f;
    const auto it = jungleBuffDic.find(buffType);
    if (it != jungleBuffDic.end() && it->second) it->second->setActive(false);
    if (platform::Image* g = CD_Circle.get()) g->color = Color::white();
}

void BuffPoint::onFrame() {
    // Half of a 15 s refill, 7.5, fills half the ring. A maximum of zero draws it full instead of
    // dividing by zero.
    if (platform::Image* g = CD_Circle.get()) g->setFillAmount(CD_Max > 0.0f ? CD / CD_Max : 1.0f);
}

//-----------------------------------------------------------------------------
// [SECTION] Healing springs
//-----------------------------------------------------------------------------

void BattleSpring::onCreate() {
    Unit::onCreate();
    unitType = eUnitType::building;
    attribute.set(ATTR::HP, 0.0f);
}

void BattleSpring::onFirstFrame() {
    // The rectangle is fixed from the position at this moment; a spring moved later keeps the old
    // area until GetPointRect runs again.
    GetPointRect();
    if (BattleManager* m = bm.get()) m->allUnit.emplace_back(&sceneObject());
}

void BattleSpring::GetPointRect() {
    platform::Transform* fill = transform().find("Fill");
    if (fill) {
        const BattleManager* m = bm.get();
        // Without a manager the spring is tinted as an enemy's.
        const bool own = m && m->MyHeroCamp == camp;
        if (auto* image = fill->sceneObject().getComponent<platform::Image>())
            image->color = own ? Color{0.0f, 1.0f, 0.0f, 0.5f} : Color{1.0f, 0.0f, 0.0f, 0.5f};
        if (const auto* rect = fill->sceneObject().getComponent<platform::RectTransform>()) {
            // The fill's width runs along world x and its height along world z. A 6 by 4 fill at x
            // 10, z 20 covers x 7 to 13 and z 18 to 22. If the fill or its rectangle is missing, x
            // and z keep the half sizes they already had.
            x = rect->sizeDelta.x / 2.0f;
            z = rect->sizeDelta.y / 2.0f;
        }
    }
    const platform::Vec3 p = transform().position();
    minX = p.x - x;
    maxX = p.x + x;
    minZ = p.z - z;
    maxZ = p.z + z;
}

void BattleSpring::OnUpdate() {
    dt += MyTimer::deltaTime();
    if (dt < dtmax) return;
    // The remainder is dropped, so a long step gives one tick of healing and not several.
    dt = 0.0f;
    AddHeroHP();
}

void BattleSpring::AddHeroHP() {
    BattleManager* m = bm.get();
    if (!m) return;
    const std::vector<platform::Ref<SceneObject>> heroes = m->allHero;  // a hit may change the list
    for (const platform::Ref<SceneObject>& o : heroes)
        if (Hero* h = o ? o->getComponent<Hero>() : nullptr) IsHeroInPoint(*h);
}

// Tests the hero and applies the tick in one go. The edges count as inside and height is ignored.
// A dead hero inside returns true but gets no change.
bool BattleSpring::IsHeroInPoint(Hero& hero) {
    const platform::Vec3 p = hero.transform().position();
    if (p.x < minX || p.x > maxX || p.z < minZ || p.z > maxZ) return false;
    if (hero.isDead) return true;
    // In double precision, truncated: 2 % of 999 at a tick of 0.1 s is 19.
    const double amount = std::trunc(static_cast<double>(hero.HPMax()) * 0.2 * static_cast<double>(dtmax));
    // A NaN amount fails the comparison with itself and becomes 0; the clamp keeps extreme health
    // values within the int32 range.
    const float change = amount == amount ? static_cast<float>(std::clamp(amount, -2147483648.0, 2147483647.0)) : 0.0f;
    // Heroes of any other camp lose as much as the spring's own camp gains.
    hero.SafeChangeAttribute(ATTR::HP, hero.camp == camp ? change : -change);
    return true;
}
