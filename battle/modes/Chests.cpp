// Falling chests and their pickups, the lane-mode chest points and their breakable chests.
#include "battle/modes/FieldSteps.h"

#include "battle/BattleManager.h"
#include "battle/BattlePresenter.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/FieldObjects.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphics.h"

#include <algorithm>

using platform::SceneObject;
using platform::Vec3;

namespace {

GameMode currentMode() { return BattlePlayersInfo::Instance()->gameMode; }

// Duels get smaller, additive pickups in UnitGetItem and at most one new chest per drop in
// ChestItemOnUpdate.
bool isDuel(GameMode m) { return m == GameMode::Solo || m == GameMode::Solo_Wheel || m == GameMode::Solo_Wheel_Random; }

// The modes whose falling chests may hold a crown: the wagon escort and the PvE stages.
bool crownChests(GameMode m) { return m == GameMode::Wagon || isPveMode(m); }

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Falling chests
//-----------------------------------------------------------------------------

void BattleChest::Fall() {
    originY = 10.0f;
    FlyTime = 0.0f;
    height = originY;
    falling = true;
    if (SceneObject* m = mesh.get()) m->transform().setLocalPosition(Vec3{0.0f, height, 0.0f});
}

// Falls on the battle's logic time, whereas MyUpdate uses real time. Both advance the same
// FlyTime, so driving one chest through both would make it fall too fast.
void BattleChest::OnUpdate() { StepFall(MyTimer::deltaTime()); }

void BattleChest::MyUpdate() { StepFall(platform::Time::unscaledDeltaTime()); }

void BattleChest::StepFall(float dt) {
    if (height > 0.0f) {
        FlyTime += dt;
        // The height follows 10 - 15 t²: 6.25 after 0.5 s, and the ground after about 0.82 s. The
        // lower bound of 0 is what lets the exact comparison below detect the landing.
        height = MyFloat::GetNew(std::max(originY - 15.0f * (FlyTime * FlyTime), 0.0f), 2);
        if (SceneObject* m = mesh.get()) m->transform().setLocalPosition(Vec3{0.0f, height, 0.0f});
    }
    if (height == 0.0f && !isHitGround) HitGround();
}

// The crown takes the lower half of the chicken's share: a draw of 10 is a crown in the crown
// modes and chicken elsewhere. A draw of 60 is cola and 90 a shield in every mode.
ChestItemType BattleChest::ItemForDraw(int r, GameMode mode) noexcept {
    if (crownChests(mode) && r < 25) return ChestItemType::Crown;
    if (r < 50) return ChestItemType::Chicken;
    if (r < 85) return ChestItemType::Cola;
    return ChestItemType::Shield;
}

void BattleChest::HitGround() {
    // Makes the landing happen once and tells ChestItemOnUpdate to remove the chest.
    isHitGround = true;
    falling = false;
    ChestItemType type = itemType;
    // Only a chest without a preset item draws one.
    if (type == ChestItemType::None) type = ItemForDraw(platform::Random::range(0, 100), currentMode());
    if (BattleManager* bm = BattleManager::Find()) bm->CreateChestItem(type, transform().position());
}

//-----------------------------------------------------------------------------
// [SECTION] Chest pickups
//-----------------------------------------------------------------------------

void ChestItem::OnUpdate() {
    const BattleManager* bm = BattleManager::Find();
    if (!bm) return;
    if (Hero* taker = NearestUnit(fieldobjects::PickupCandidates(*bm))) UnitGetItem(*taker);
}

Hero* ChestItem::NearestUnit(const std::vector<platform::Ref<SceneObject>>& heros) const {
    return fieldobjects::PickupTaker(heros, transform().position());
}

// In a duel the cola, shield and chicken add a fixed amount, while other modes set the value
// outright: a shield adds 50 armor in a duel but sets it to 100 elsewhere. Coins and the crown do
// not depend on the mode.
void ChestItem::UnitGetItem(Hero& u) {
    const bool duel = isDuel(currentMode());
    switch (type) {
    case ChestItemType::Cola:
        if (duel) u.SafeChangeAttribute(ATTR::SENCount, 2.0f);
        else u.attribute.set(ATTR::SENCount, 3.0f);
        break;
    case ChestItemType::Shield:
        if (duel) u.SafeChangeAttribute(ATTR::Armor, 50.0f);
        else u.attribute.set(ATTR::Armor, 100.0f);
        break;
    case ChestItemType::Coin: u.SafeChangeAttribute(ATTR::Coin, 200.0f); break;
    case ChestItemType::Chicken:
        if (duel) u.SafeChangeAttribute(ATTR::HP, 300.0f);
        else u.attribute.set(ATTR::HP, u.HPMax());
        break;
    case ChestItemType::Crown: u.SetBoss(eBossType::crown, 0); break;
    case ChestItemType::None: break;
    }
    // Only marks the pickup; ChestItemOnUpdate takes it off the list and destroys it after this
    // call returns.
    isRemove = true;
}

void ChestItem::onFrame() {
    if (!isRotate) return;
    const Vec3 e = transform().localEulerAngles();
    const float turn = static_cast<float>(rotateSpd) * platform::Time::unscaledDeltaTime();
    transform().setLocalEulerAngles(Vec3{e.x, e.y + turn, e.z});
}

namespace fieldobjects {

// Runs the drop timer, then the pickups, then the falling chests. A chest that lands in this step
// creates its pickup after the pickup loop has finished, so that loop does not offer it until a
// later step.
void ChestItemOnUpdate(BattleManager& bm) {
    const GameMode mode = currentMode();
    // A timer at zero or below is switched off: nothing in this function starts it again.
    if (bm.chestTime > 0.0f) {
        bm.chestTime -= MyTimer::deltaTime();
        if (bm.chestTime <= 0.0f) {
            // A duel tops up to one pickup: with none lying about one chest falls, with one or
            // more the count is 0 or negative and the loop does not run. The size is cast before
            // the subtraction to keep it signed.
            const int n = isDuel(mode) ? 1 - static_cast<int>(bm.chestItems.size()) : platform::Random::range(2, 5);
            for (int i = 0; i < n; ++i) bm.CreateChest(ChestItemType::None);
            bm.chestTime = static_cast<float>(platform::Random::range(20, 30));
        }
    }
    // Walking backwards lets an entry be erased without skipping its neighbour. Entries whose
    // object is already gone are erased too.
    for (std::size_t i = bm.chestItems.size(); i-- > 0;) {
        ChestItem* item = bm.chestItems[i].get();
        if (item) item->OnUpdate();
        if (item && !item->isRemove) continue;
        // The entry leaves the list before the object is destroyed; the local pointer still
        // reaches it.
        bm.chestItems.erase(bm.chestItems.begin() + static_cast<std::ptrdiff_t>(i));
        if (item) SceneObject::destroy(&item->sceneObject());
    }
    for (std::size_t i = bm.chests.size(); i-- > 0;) {
        BattleChest* chest = bm.chests[i].get();
        if (chest) chest->OnUpdate();
        // Stays listed until it has hit the ground; by then HitGround has already asked for the
        // pickup.
        if (chest && !chest->isHitGround) continue;
        bm.chests.erase(bm.chests.begin() + static_cast<std::ptrdiff_t>(i));
        if (chest) SceneObject::destroy(&chest->sceneObject());
    }
}

} // namespace fieldobjects

//-----------------------------------------------------------------------------
// [SECTION] Lane chests
//-----------------------------------------------------------------------------

void Chest_Point::onCreate() {
    Unit::onCreate();
    unitType = eUnitType::building;
    attribute.set(ATTR::HP, 0.0f);
}

void Chest_Point::onFirstFrame() {
    BattleManager* m = bm.get();
    if (m) m->allUnit.emplace_back(&sceneObject());
    transform().setPosition(MyFloat::GetNew(transform().position(), 2));
    // The manager holds a single big point, so a later big one replaces an earlier one.
    if (m && isBig) m->mobaBigChestPoint = &sceneObject();
}

void Chest_Point::OnUpdate() {
    // The wait runs only while the point is empty, so the next chest comes cdmax after the last
    // one was broken, not after it appeared.
    if (chest) return;
    if (platform::Image* f = fill.get()) f->setFillAmount(cdmax > 0.0f ? cd / cdmax : 1.0f);
    cd += MyTimer::deltaTime();
    if (cd >= cdmax) {
        // Reset before the attempt, so a failed creation is tried again only after another full
        // wait.
        cd = 0.0f;
        CreateChest();
    }
}

void Chest_Point::CreateChest() {
    BattleManager* m = bm.get();
    if (m) m->isCreateNeedNextUpdate = true;
    SceneObject* o = AssetBundleLoader::Instance()->GetPrefab("Moba_Chest");
    Moba_Chest* c = o ? o->getComponent<Moba_Chest>() : nullptr;
    if (!c) {
        if (o) SceneObject::destroy(o);
        return;  // the template is missing or not a chest: logged by the loader, the point stays empty
    }
    // The two links work together: chest stops the point's timer, and Point lets the dying chest
    // clear that link and start the timer again.
    chest = o;
    c->Point = this;
    o->transform().setPosition(transform().position());
    if (m) {
        m->allUnit.emplace_back(o);
        m->moba_chests.emplace_back(o);
    }
    if (m)
        if (BattlePresenter* view = m->Presenter()) view->UnitBarCreated(*m, *o, eUnitType::chest, true);
    // A big point's chest keeps the 1000 health and the scale it was created with.
    if (!isBig) c->SetBig(false);
}

void Moba_Chest::onCreate() {
    Unit::onCreate();
    camp = eCamp::neutral;
    unitType = eUnitType::chest;
    attribute.set(ATTR::HP_Max, 1000.0f);
    attribute.set(ATTR::HP, attribute.get(ATTR::HP_Max));
}

// Meant for a fresh chest: the small size also refills health to 400. Passing true sets only the
// flag and does not undo an earlier shrink.
void Moba_Chest::SetBig(bool big) {
    isBig = big;
    if (big) return;
    transform().setLocalScale(Vec3{0.8f, 0.8f, 0.8f});
    attribute.set(ATTR::HP_Max, 400.0f);
    attribute.set(ATTR::HP, 400.0f);
}

std::pair<float, float> Moba_Chest::GetBodyRangeX() {
    const float x = transform().position().x;
    // Both sizes are 2 wide for hits, whatever their scale: a chest at x 12 covers 11 to 13.
    return {x - 1.0f, x + 1.0f};
}

void Moba_Chest::OnUpdate() {
    if (isDead) return;
    if (platform::Transform* root = transform().find("Root")) UpdateHitShake(*root);
}

OnHitResult Moba_Chest::OnHit(AttackAttribute aa) {
    // A broken chest ignores further hits, which also keeps it from dropping its items twice.
    if (isDead) return OnHitResult::nohit;
    hitShakeTime = 0.2f;
    attribute.set(ATTR::HP, attribute.get(ATTR::HP) - aa.baseDmg);
    if (attribute.get(ATTR::HP) <= 0.0f) {
        // Frees the point to begin its wait for the next chest.
        if (Chest_Point* p = Point.get()) p->chest = nullptr;
        // Overkill is cut off: three hits of 150 on 400 health would leave -50, stored as 0.
        attribute.set(ATTR::HP, 0.0f);
        isDead = true;
        if (SceneObject* bar = bloodbar.get()) bar->setActive(false);
        DropAll();
    }
    OnHitParticle(aa, transform().position());
    return OnHitResult::hit;
}

// Each kind of item has its own chance, so one chest may drop several kinds, and the coins need no
// chance roll. An amount is drawn only after its chance succeeds, so the number of random draws
// varies. Without a manager the draws still happen but nothing falls.
void Moba_Chest::DropAll() {
    BattleManager* m = bm.get();
    const auto drop = [&](ItemDropType type, int n) {
        if (m) fieldobjects::DropItems(*m, type, n, transform());
    };
    const auto R = [](int a, int b) { return platform::Random::range(a, b); };
    if (isBig) {
        // A draw of 9 still passes here, while the tests below exclude their limit of 30.
        if (R(0, 100) <= 9) drop(ItemDropType::Crown_Drop, 1);
        // The amount can come out as 0, so a successful gem roll may still ask for no gems.
        if (R(0, 100) < 30) drop(ItemDropType::Gem_Drop, R(0, 3));
        if (R(0, 100) < 30) drop(ItemDropType::Chicken_Drop, R(1, 3));
    }
    if (R(0, 100) < 30) drop(ItemDropType::Cola_Drop, R(1, 3));
    if (R(0, 100) < 30) drop(ItemDropType::Shield_Drop, R(1, 3));
    drop(ItemDropType::Coin_Drop, R(1, 4));
}
