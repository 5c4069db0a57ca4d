/*
 * Checks dropped items from their creation out of a template through flight, landing, pickup and
 * removal, and then weapons laid on the ground. An item flies until isReady is set, looks for a
 * hero at intervals, and marks itself with isRemove once taken; the step over the battle's
 * drop_items then erases it. Most tests get a single item from the helper below and step it by
 * hand, or call UnitGet directly when only the effect matters. The weapon tests check that
 * position, carried mesh and pick state change together.
 */
#include "FieldFixture.h"

#include "battle/PickUpWeapon.h"
#include "battle/modes/FieldSteps.h"
#include "framework/core/MyFloat.h"
#include "platform/core/Random.h"

#include <cmath>

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace {

// A dropped item made from its built template, flying from `at` along `direct`.
Item_Drop* flying(ItemDropType type, Vec3 at, Vec2 direct) {
    // The enum value is the index into itemDropNames, so that table has to stay in the enum's
    // order.
    SceneObject* o = AssetBundleLoader::Instance()->GetPrefab(itemDropNames[static_cast<int>(type)]);
    Item_Drop* item = o ? o->getComponent<Item_Drop>() : nullptr;
    if (!item) return nullptr;
    item->Burst(at);
    // Set after Burst, so that the caller's direction is the one that counts whatever Burst does
    // to it.
    item->direct = direct;
    return item;
}

} // namespace

TEST_F(FieldTest, ADropMakesEachItemFromItsTemplateAndDrawsOneDirectionPerItem) {
    platform::SceneObject* from = SceneObject::create("from");
    from->transform().setPosition({1.234f, 0.0f, -2.345f});
    for (int count : {0, 1, 3}) {
        platform::Random::initState(5);
        // Builds the expected generator state by hand: one draw per item from seed 5. Equal states
        // afterwards prove that the drop makes exactly that many draws, and none for a count of 0.
        for (int i = 0; i < count; ++i) (void)platform::Random::range(1, 361);
        const platform::Random::State expected = platform::Random::state();
        platform::Random::initState(5);
        battle->drop_items.clear();
        // Lowered first, so the check below shows that this drop raised it, which it does even for
        // a count of 0.
        battle->isCreateNeedNextUpdate = false;
        Item::Drop(*battle, ItemDropType::Gem_Drop, count, from->transform());
        EXPECT_EQ(platform::Random::state(), expected) << count;
        EXPECT_TRUE(battle->isCreateNeedNextUpdate);
        ASSERT_EQ(static_cast<int>(battle->drop_items.size()), count);
        for (const auto& item : battle->drop_items) {
            EXPECT_EQ(item->type, ItemDropType::Gem_Drop);
            const Vec3 p = item->transform().position();  // cut to 2 decimals where the mesh put it
            // The tolerance allows one hundredth of difference, as 1.234 and -2.345 are cut to two
            // decimals.
            EXPECT_NEAR(p.x, 1.23f, 0.011f);
            EXPECT_NEAR(p.z, -2.34f, 0.011f);
            EXPECT_EQ(p.y, 0.0f);
            EXPECT_EQ(p.x, MyFloat::GetNew(p.x, 2));
            // Rounded components do not give an exact unit length: 0.71 and 0.71, for example,
            // make about 1.004.
            EXPECT_NEAR(item->direct.length(), 1.0f, 0.02f);
            EXPECT_FALSE(item->isReady);
        }
    }
}

TEST_F(FieldTest, AnItemLandsAfterItsFlightAndIsFirstTakenAFifthOfASecondLater) {
    setMode(GameMode::Moba);
    // With a zero direction the item comes down where it started.
    Item_Drop* item = flying(ItemDropType::Shield_Drop, {0.0f, 0.0f, 0.0f}, {});
    ASSERT_NE(item, nullptr);
    int steps = 0;
    // The limit of 100 steps turns an item that fails to land into a failed check instead of an
    // endless loop.
    while (!item->isReady && steps < 100) {
        item->OnUpdate(MyTimer::deltaTime());
        ++steps;
    }
    EXPECT_NEAR(static_cast<float>(steps) * MyTimer::deltaTime(), 0.8f, 0.02f);  // the cut height below 0
    // The hero is created only after the landing, so it cannot influence the flight, and it stands
    // exactly on the item.
    Hero& h = hero(eCamp::leftCamp, item->transform().position());
    h.attribute.set(ATTR::Armor, 0.0f);
    for (int i = 0; i < 11; ++i) item->OnUpdate(MyTimer::deltaTime());
    EXPECT_FALSE(item->isRemove);  // 11 steps: 0.183 s
    // The twelfth step brings the time since landing to 0.2 s, when the item first looks for a
    // hero.
    item->OnUpdate(MyTimer::deltaTime());
    EXPECT_TRUE(item->isRemove);
    EXPECT_EQ(h.attribute.get(ATTR::Armor), 100.0f);
}

TEST_F(FieldTest, AnItemTurnsBackFromTheWallItFliesInto) {
    struct Case {
        const char* what;
        Vec3 at;
        Vec2 direct;
        Vec2 after;
    };
    // The field ends at x = +-10 and z = +-5.
    const Case cases[] = {
        {"wall along x", {9.99f, 0.0f, 0.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}},
        {"wall along z", {0.0f, 0.0f, 4.99f}, {0.0f, 1.0f}, {0.0f, -1.0f}},
        {"a corner", {9.99f, 0.0f, 4.99f}, {0.71f, 0.71f}, {-0.71f, -0.71f}},
        {"open ground", {0.0f, 0.0f, 0.0f}, {0.71f, 0.71f}, {0.71f, 0.71f}},
    };
    for (const Case& c : cases) {
        Item_Drop* item = flying(ItemDropType::Coin_Drop, c.at, c.direct);
        ASSERT_NE(item, nullptr);
        item->OnUpdate(MyTimer::deltaTime());
        EXPECT_EQ(item->direct.x, c.after.x) << c.what;
        EXPECT_EQ(item->direct.y, c.after.y) << c.what;
        SceneObject::destroyAtOnce(&item->sceneObject());
    }
}

TEST_F(FieldTest, ADeadFirstHeroNearestAnItemKeepsEveryoneFromIt) {
    Item_Drop* item = flying(ItemDropType::Chicken_Drop, {}, {});
    ASSERT_NE(item, nullptr);
    // Skips the flight, so the steps below count towards the pickup alone.
    item->isReady = true;
    Hero& dead = hero(eCamp::leftCamp, {0.1f, 0.0f, 0.0f});
    Hero& alive = hero(eCamp::rightCamp, {0.5f, 0.0f, 0.0f});
    kill(dead);
    alive.attribute.set(ATTR::HP, 10.0f);
    // 30 steps are half a second, more than two of the 0.2 s intervals, so the item has looked for
    // a hero more than once and still found the dead one nearest.
    for (int i = 0; i < 30; ++i) item->OnUpdate(MyTimer::deltaTime());
    EXPECT_FALSE(item->isRemove);
    // With the dead hero 3 units away the living one at 0.5 is the nearest, and 12 more steps
    // cover the next look.
    dead.transform().setPosition({3.0f, 0.0f, 0.0f});
    for (int i = 0; i < 12; ++i) item->OnUpdate(MyTimer::deltaTime());
    EXPECT_TRUE(item->isRemove);
    EXPECT_EQ(alive.attribute.get(ATTR::HP), alive.HPMax());
}

TEST_F(FieldTest, EachDroppedItemHasItsEffect) {
    struct Case {
        ItemDropType type;
        ATTR key;
        float after;  // a negative value: the hero's full HP
    };
    const Case cases[] = {
        {ItemDropType::Chicken_Drop, ATTR::HP, -1.0f},
        {ItemDropType::Cola_Drop, ATTR::SENCount, 3.0f},
        {ItemDropType::Shield_Drop, ATTR::Armor, 100.0f},
    };
    for (const Case& c : cases) {
        Hero& h = hero(eCamp::leftCamp, {});
        h.attribute.set(c.key, 1.0f);
        Item_Drop* item = flying(c.type, {}, {});
        // UnitGet applies the effect whether or not the item has landed, so neither flight nor
        // distance plays a part here.
        item->UnitGet(h);
        EXPECT_TRUE(item->isRemove);
        EXPECT_EQ(h.attribute.get(c.key), c.after < 0.0f ? h.HPMax() : c.after);
        dropHeroes();
    }
    // Coins and gems go to the team through the hero's team coins: 5 and 20 outside the lane mode,
    // 50 and 100 in it; a gem also counts for the hero.
    for (GameMode mode : {GameMode::Solo, GameMode::Moba}) {
        setMode(mode);
        for (ItemDropType type : {ItemDropType::Coin_Drop, ItemDropType::Gem_Drop}) {
            Hero& taker = hero(eCamp::leftCamp, {});
            // A second hero of the same type and camp measures what a team payment is worth to one
            // hero, so the test needs no figure for the share.
            Hero& twin = hero(eCamp::leftCamp, {});
            const int gems = taker.GemCount;
            const float before = taker.attribute.get(ATTR::Coin);
            flying(type, {}, {})->UnitGet(taker);
            const float gained = taker.attribute.get(ATTR::Coin) - before;
            // Read after the pickup, because a team payment may have reached this hero as well;
            // only the payment made by hand below should be counted.
            const float twinBefore = twin.attribute.get(ATTR::Coin);
            const bool gem = type == ItemDropType::Gem_Drop;
            const bool lane = mode == GameMode::Moba;
            twin.TeamGetCoin(gem ? (lane ? 100 : 20) : (lane ? 50 : 5));
            EXPECT_EQ(gained, twin.attribute.get(ATTR::Coin) - twinBefore) << enumName(mode);
            // Without this check two gains of zero would also count as equal.
            EXPECT_GT(gained, 0.0f);
            EXPECT_EQ(taker.GemCount, gems + (gem ? 1 : 0));
            dropHeroes();
        }
    }
    Hero& h = hero(eCamp::leftCamp, {});
    flying(ItemDropType::Crown_Drop, {}, {})->UnitGet(h);
    EXPECT_EQ(h.bossType, eBossType::crown);
}

TEST_F(FieldTest, TheItemStepRemovesTakenItemsAndEveryModeDrops) {
    hero(eCamp::leftCamp, {});
    SceneObject* from = SceneObject::create("from");
    BattleModeRules plain;  // a mode without rules of its own drops too
    plain.Drop(*battle, ItemDropType::Coin_Drop, 2, from->transform());
    ASSERT_EQ(battle->drop_items.size(), 2u);
    battle->drop_items[0]->isRemove = true;
    // The item not marked has only just been dropped and is still in flight, so the hero at the
    // same spot cannot take it and one item remains.
    fieldobjects::ItemDropOnUpdate(*battle);
    EXPECT_EQ(battle->drop_items.size(), 1u);
}

TEST_F(FieldTest, AWeaponWithShotsLeftStaysOnTheGroundAndAUsedUpOneVanishes) {
    SceneObject* o = AssetBundleLoader::Instance()->GetPrefab("Pistol");
    ASSERT_NE(o, nullptr);
    PickUpWeapon* weapon = o->getComponent<PickUpWeapon>();
    Weapon_Events* events = o->getComponent<Weapon_Events>();
    ASSERT_NE(weapon, nullptr);
    ASSERT_NE(events, nullptr);
    // Stands for the mesh in the hero's hand; dropping the weapon has to hang it under the weapon
    // object.
    SceneObject* carried = SceneObject::create("mesh_pistol");
    weapon->isPick = true;
    weapon->Durability = 3;
    weapon->Drop(&carried->transform(), {2.0f, 0.0f, 1.0f});
    EXPECT_FALSE(weapon->isPick);
    EXPECT_EQ(o->transform().position(), (Vec3{2.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(carried->transform().isChildOf(o->transform()));
    // The remaining Durability decides: with 3 left the weapon stays active on the ground, with 0
    // the same call hides it and marks it for removal.
    events->Event_RemoveOrNot();
    EXPECT_TRUE(o->isActive());
    EXPECT_FALSE(weapon->isRemove);
    weapon->Durability = 0;
    events->Event_RemoveOrNot();
    EXPECT_FALSE(o->isActive());
    EXPECT_TRUE(weapon->isRemove);
}

TEST_F(FieldTest, AHeroDroppingItsPistolLaysTheWeaponWhereItStandsWithItsMesh) {
    Hero& h = hero(eCamp::leftCamp, {3.0f, 0.0f, 1.0f});
    SceneObject* pistol = AssetBundleLoader::Instance()->GetPrefab("Pistol");
    ASSERT_NE(pistol, nullptr);
    // The hero's own pistol mesh, or one put in its place.
    platform::Transform* held = h.transform().find("Root/mesh_pistol");
    platform::Transform* root = h.transform().find("Root");
    // Falls back to a new mesh under Root when the hero has none; without a Root the result is
    // null and the next check stops the test.
    SceneObject* mesh = held ? &held->sceneObject() : root ? SceneObject::create("mesh_pistol", *root) : nullptr;
    ASSERT_NE(mesh, nullptr);
    // The carried state is spread over the hero's two fields and the weapon's isPick, so all three
    // are set to agree before the drop.
    h.weapon_pick = pistol;
    h.hasPickUpWeapon = true;
    pistol->getComponent<PickUpWeapon>()->isPick = true;
    h.DropWeapon();
    EXPECT_FALSE(h.hasPickUpWeapon);
    EXPECT_FALSE(pistol->getComponent<PickUpWeapon>()->isPick);
    EXPECT_EQ(pistol->transform().position(), h.transform().position());
    EXPECT_TRUE(mesh->transform().isChildOf(pistol->transform()));
}
