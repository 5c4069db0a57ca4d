// Dropped items (the burst, the flight with its wall bounces, the pickup) and the pistol pickup.
#include "battle/modes/FieldSteps.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/FieldObjects.h"
#include "battle/InputCommand.h"
#include "battle/PickUpWeapon.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"

#include <cmath>
#include <iterator>

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace {

float cut2(float v) { return MyFloat::GetNew(v, 2); }

// Adds an agent when the template has none, so Burst and Fly can rely on getting one.
platform::nav::NavMeshAgent& agentOf(SceneObject& o) {
    auto* agent = o.getComponent<platform::nav::NavMeshAgent>();
    return agent ? *agent : *o.addComponent<platform::nav::NavMeshAgent>();
}

} // namespace

void BattleModeRules::Drop(BattleManager& bm, ItemDropType type, int count, const platform::Transform& at) {
    Item::Drop(bm, type, count, at);
}

// Creates c items at the given place, each taking one random draw for its direction. The order and
// number of draws matter to the battle, which is why the failure path below also draws.
void Item::Drop(BattleManager& bm, ItemDropType type, int c, const platform::Transform& t) {
    bm.isCreateNeedNextUpdate = true;
    const auto index = static_cast<std::size_t>(type);
    // A negative type wraps to a huge index in the cast, so this single comparison rejects both
    // ends.
    if (index >= std::size(itemDropNames)) {
        platform::log("no dropped item " + std::to_string(static_cast<int>(type)));
        return;
    }
    for (int i = 0; i < c; ++i) {
        SceneObject* o = AssetBundleLoader::Instance()->GetPrefab(itemDropNames[index]);
        Item_Drop* item = o ? o->getComponent<Item_Drop>() : nullptr;
        if (!item) {
            // A template without the item still takes its draw, so the battle's draws stay the same.
            if (o) SceneObject::destroy(o);
            (void)platform::Random::range(1, 361);
            continue;
        }
        item->type = type;
        item->Burst(t.position());
        bm.drop_items.emplace_back(item);
    }
}

namespace fieldobjects {

void DropItems(BattleManager& bm, ItemDropType type, int n, const platform::Transform& at) {
    // Going through the rules lets a mode replace the way items drop; without rules the plain drop
    // is used.
    if (BattleModeRules* rules = bm.Rules()) rules->Drop(bm, type, n, at);
    else Item::Drop(bm, type, n, at);
}

void ItemDropOnUpdate(BattleManager& bm) {
    // Walking backwards keeps the remaining indices valid after an erase. Entries whose item no
    // longer exists are erased as well, without a destroy.
    for (std::size_t i = bm.drop_items.size(); i-- > 0;) {
        Item_Drop* item = bm.drop_items[i].get();
        if (item) item->OnUpdate(MyTimer::deltaTime());
        // Removal waits for the flag set by UnitGet, so an item is stepped fully before it goes.
        if (item && !item->isRemove) continue;
        bm.drop_items.erase(bm.drop_items.begin() + static_cast<std::ptrdiff_t>(i));
        if (item) SceneObject::destroy(&item->sceneObject());
    }
}

} // namespace fieldobjects

BattleManager* Item_Drop::BM() { return BattleManager::Find(); }

// Places the item on the ground and picks its flight direction. The agent drives the position only
// during the warp; afterwards it is switched off so that the rounded coordinates with y at 0 stay
// as written.
void Item_Drop::Burst(Vec3 pos) {
    platform::nav::NavMeshAgent& agent = agentOf(sceneObject());
    agent.updatePosition = true;
    // Off the mesh (a scene without walkable ground there) the item still starts where it burst.
    if (!agent.warp(MyFloat::GetNew(pos, 2))) transform().setPosition(MyFloat::GetNew(pos, 2));
    agent.updatePosition = false;
    const Vec3 p = transform().position();
    transform().setPosition(Vec3{cut2(p.x), 0.0f, cut2(p.z)});
    const Vec2 v = inputcode::DegreeToVector(platform::Random::range(1, 361));
    speed = 1.0f;
    const float len = v.length();
    // Scaled to length 1 so that each direction flies equally fast; a near-zero vector becomes no
    // movement instead of a division by almost nothing.
    direct = len > 0.00001f ? Vec2{v.x / len, v.y / len} : Vec2{};
}

// An item flies until it lands and cannot be taken before that. From then on it looks for a taker
// only once 0.2 s have gathered, not on each step.
void Item_Drop::OnUpdate(float time) {
    if (!isReady) {
        Fly(time);
        return;
    }
    dt += time;
    if (dt < 0.2f) return;
    dt = 0.0f;
    const BattleManager* bm = BM();
    if (!bm) return;
    if (Hero* taker = fieldobjects::PickupTaker(bm->allHero, transform().position())) UnitGet(*taker);
}

// Moves the item along the ground with the agent while the visible child follows an arc. The
// height 12t - 15t² peaks at 2.4 after 0.4 s and is back at 0 after 0.8 s, so at 6 units per
// second an unhindered item lands about 4.8 units away.
void Item_Drop::Fly(float time) {
    FlyTime += time;
    const float sx = cut2(direct.x * 6.0f * speed * time);
    const float sz = cut2(speed * direct.y * 6.0f * time);
    float h = cut2(12.0f * FlyTime - 15.0f * (FlyTime * FlyTime));
    // Landing clears the direction, but sx and sz were worked out above, so this last step still
    // moves the item.
    if (h < 0.0f) {
        FlyTime = 0.0f;
        isReady = true;
        direct = Vec2{};
        h = 0.0f;
    }
    lastPos = MyFloat::GetNew(transform().position(), 2);
    platform::nav::NavMeshAgent& agent = agentOf(sceneObject());
    agent.updatePosition = true;
    agent.move(Vec3{sx, 0.0f, sz});
    const Vec3 next = agent.nextPosition();
    // An axis that advanced less than half of what was asked counts as blocked and is reversed.
    // Asked for 0.10 and moved 0.04, x turns round, since 0.04 is below 0.05. An axis asked for 0
    // never turns, and in a corner both do.
    if (std::fabs(next.x - lastPos.x) < std::fabs(sx) * 0.5f) direct = Vec2{cut2(-direct.x), cut2(direct.y)};
    if (std::fabs(next.z - lastPos.z) < std::fabs(sz) * 0.5f) direct = Vec2{cut2(direct.x), cut2(-direct.y)};
    agent.updatePosition = false;
    const Vec3 p = transform().position();
    transform().setPosition(Vec3{cut2(p.x), 0.0f, cut2(p.z)});
    // Height goes to the child alone. The item itself stays at y = 0, and the extra 0.2 leaves the
    // child hovering after landing.
    if (platform::Transform* child = transform().child(0)) child->setLocalPosition(Vec3{0.0f, cut2(h + 0.2f), 0.0f});
}

// Applies the item's effect to its taker. Health, cola count and armour are set to fixed values
// rather than added to, so a second shield still leaves 100.
void Item_Drop::UnitGet(Hero& unit) {
    const bool lane = BattlePlayersInfo::Instance()->gameMode == GameMode::Moba;
    switch (type) {
    case ItemDropType::Coin_Drop: unit.TeamGetCoin(lane ? 50 : 5); break;
    case ItemDropType::Gem_Drop:
        unit.TeamGetCoin(lane ? 100 : 20);
        unit.GemCount += 1;
        break;
    case ItemDropType::Chicken_Drop: unit.attribute.set(ATTR::HP, unit.HPMax()); break;
    case ItemDropType::Cola_Drop: unit.attribute.set(ATTR::SENCount, 3.0f); break;
    case ItemDropType::Shield_Drop: unit.attribute.set(ATTR::Armor, 100.0f); break;
    case ItemDropType::Crown_Drop: unit.SetBoss(eBossType::crown, 0); break;
    }
    isRemove = true;
}

// The spin is display only and runs on unscaled time, apart from the battle step: 150 degrees per
// second makes a full turn in 2.4 s.
void Item_Drop::onFrame() {
    platform::Transform* child = transform().child(0);
    if (!child) return;
    const Vec3 e = child->localEulerAngles();
    child->setLocalEulerAngles(Vec3{e.x, e.y + 150.0f * platform::Time::unscaledDeltaTime(), e.z});
}

//-----------------------------------------------------------------------------
// [SECTION] The pistol
//-----------------------------------------------------------------------------

void PickUpWeapon::onFirstFrame() {
    Durability = 10;
    type = Type::pistol;
    if (platform::Transform* m = transform().find("mesh_pistol")) mesh = &m->sceneObject();
    bm = BattleManager::Find();
}

void PickUpWeapon::Drop(platform::Transform* tf, Vec3 pos) {
    transform().setPosition(pos);
    if (tf) {
        platform::Transform* bone = transform().find("bone_pistol");
        // A weapon without the bone takes the mesh directly under itself.
        tf->setParent(bone ? bone : &transform(), false);
        mesh = &tf->sceneObject();
    }
    if (auto* animator = getComponent<platform::anim::Animator>()) animator->setTrigger("Trigger_drop");
    isPick = false;
}

void PickUpWeapon::OnUpdate() {
    // The animation is moved on by the battle's own step, which keeps it in time with the logic.
    if (auto* animator = getComponent<platform::anim::Animator>()) animator->advance(MyTimer::deltaTime());
}

void Weapon_Events::Event_RemoveOrNot() {
    PickUpWeapon* weapon = sceneObject().getComponentInParent<PickUpWeapon>();
    // Acts only when durability is exactly 0; otherwise the weapon stays.
    if (!weapon || weapon->Durability != 0) return;
    weapon->sceneObject().setActive(false);
    // Here the weapon is only hidden and marked; nothing is destroyed in this step.
    weapon->isRemove = true;
}
