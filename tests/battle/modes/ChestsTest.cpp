/*
 * Checks how chests and pickups behave beside real heroes: what a random draw yields, when a
 * falling chest lands, who takes a pickup and what it gives, when the drop timer acts, and what
 * lane chests drop. Objects are made one by one through the fixture and stepped by direct calls,
 * so results can be tied to exact step counts. The mode lives in the shared BattlePlayersInfo, so
 * a test sets it before stepping anything that depends on it. Where random draws matter, the
 * generator is seeded again before the hit so that its sequence is known.
 */
#include "FieldFixture.h"

#include "battle/modes/FieldSteps.h"
#include "platform/core/Random.h"

#include <string>

using platform::Vec3;

namespace {

constexpr GameMode duel = GameMode::Solo;

} // namespace

TEST_F(FieldTest, AChestOfNoTypeHoldsACrownOnlyInTheWagonAndPveModes) {
    struct Case {
        GameMode mode;
        int r;
        ChestItemType item;
    };
    // The draws sit on both sides of the band edges: below 25 the wagon and PvE modes give a crown
    // where a duel gives chicken, then 25 to 49 is chicken, 50 to 84 cola and 85 to 99 shield.
    const Case cases[] = {
        {GameMode::Wagon, 24, ChestItemType::Crown},   {GameMode::Wagon, 25, ChestItemType::Chicken},
        {GameMode::PVE_3, 0, ChestItemType::Crown},    {GameMode::PVE_Solo_Limit, 24, ChestItemType::Crown},
        {duel, 0, ChestItemType::Chicken},             {duel, 49, ChestItemType::Chicken},
        {duel, 50, ChestItemType::Cola},               {GameMode::Wagon, 84, ChestItemType::Cola},
        {GameMode::Solo_Wheel, 85, ChestItemType::Shield}, {GameMode::Wagon, 99, ChestItemType::Shield},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BattleChest::ItemForDraw(c.r, c.mode), c.item) << enumName(c.mode) << " r " << c.r;
}

TEST_F(FieldTest, AFallingChestLandsOnItsFortyNinthStepAndLeavesItsPickupThere) {
    setMode(duel);
    BattleChest* chest = object<BattleChest>("Battle_Chest", {1.0f, 0.0f, 2.0f});
    // Set before the fall, because the pickup created at landing must carry this type.
    chest->itemType = ChestItemType::Coin;
    chest->Fall();
    // The chest is not registered with the battle here, so these calls are its only steps: 48
    // leave it in the air and the next one lands it.
    for (int i = 0; i < 48; ++i) chest->OnUpdate();
    EXPECT_FALSE(chest->isHitGround);
    EXPECT_GT(chest->height, 0.0f);
    chest->OnUpdate();
    EXPECT_TRUE(chest->isHitGround);
    ASSERT_EQ(battle->chestItems.size(), 1u);
    EXPECT_EQ(battle->chestItems[0]->type, ChestItemType::Coin);
    EXPECT_EQ(battle->chestItems[0]->transform().position(), (Vec3{1.0f, 0.0f, 2.0f}));
    chest->OnUpdate();  // landed once only
    EXPECT_EQ(battle->chestItems.size(), 1u);
}

TEST_F(FieldTest, ThePickupGoesToTheNearestLivingHeroWithinOneUnit) {
    struct Case {
        const char* what;
        GameMode mode;
        Vec3 first, second;
        bool firstDead;
        eCamp secondCamp;
        int taker;  // 0, 1 or -1 for nobody
    };
    // The nearest hero is chosen before its life is looked at. A dead first hero at 0.1 therefore
    // blocks a living one at 0.5, while at 0.9 it loses to the living one, who then takes the
    // pickup. The distance must be strictly below 1, and an equal distance keeps the hero found
    // first.
    const Case cases[] = {
        {"equal distance: the earlier", duel, {0.5f, 0, 0}, {-0.5f, 0, 0}, false, eCamp::rightCamp, 0},
        {"the nearer", duel, {0.8f, 0, 0}, {0.3f, 0, 0}, false, eCamp::rightCamp, 1},
        {"a dead first hero nearest blocks", duel, {0.1f, 0, 0}, {0.5f, 0, 0}, true, eCamp::rightCamp, -1},
        {"a dead first hero farther does not", duel, {0.9f, 0, 0}, {0.5f, 0, 0}, true, eCamp::rightCamp, 1},
        {"1.0 away is too far", duel, {1.0f, 0, 0}, {0.0f, 0, 1.0f}, false, eCamp::rightCamp, -1},
        {"PvE: the computer side never takes", GameMode::PVE_1, {5.0f, 0, 0}, {0.1f, 0, 0}, false, eCamp::rightCamp, -1},
        {"PvE: the players' side takes", GameMode::PVE_1, {5.0f, 0, 0}, {0.1f, 0, 0}, false, eCamp::leftCamp, 1},
    };
    for (const Case& c : cases) {
        setMode(c.mode);
        // The creation order matters: the tie case and the dead-hero cases rely on this one coming
        // first in the search.
        Hero& a = hero(eCamp::leftCamp, c.first);
        Hero& b = hero(c.secondCamp, c.second);
        if (c.firstDead) kill(a);
        ChestItem* item = object<ChestItem>("Coin");
        item->type = ChestItemType::Coin;
        // Heroes may already own coins, so the checks compare differences: the taker gains 200 and
        // the other hero nothing.
        const float coinA = a.attribute.get(ATTR::Coin), coinB = b.attribute.get(ATTR::Coin);
        item->OnUpdate();
        EXPECT_EQ(item->isRemove, c.taker >= 0) << c.what;
        EXPECT_EQ(a.attribute.get(ATTR::Coin) - coinA, c.taker == 0 ? 200.0f : 0.0f) << c.what;
        EXPECT_EQ(b.attribute.get(ATTR::Coin) - coinB, c.taker == 1 ? 200.0f : 0.0f) << c.what;
        // The item only marks itself with isRemove, and no field step runs here to clear it away,
        // so the case destroys it before the next one begins.
        platform::SceneObject::destroyAtOnce(&item->sceneObject());
        dropHeroes();
    }
}

TEST_F(FieldTest, EachPickupAddsInTheDuelsAndFillsUpElsewhere) {
    struct Case {
        GameMode mode;
        ChestItemType type;
        ATTR key;
        float before;
        float after;  // a negative value: the hero's full HP
    };
    // A duel adds a fixed amount, 10 + 50 = 60 armour or 100 + 300 = 400 HP, while the wagon mode
    // goes straight to 100 armour or full HP. Cola takes the count from 0 to 2 in the duel and
    // from 1 to 3 in the wagon mode.
    const Case cases[] = {
        {duel, ChestItemType::Cola, ATTR::SENCount, 0.0f, 2.0f},
        {GameMode::Wagon, ChestItemType::Cola, ATTR::SENCount, 1.0f, 3.0f},
        {GameMode::Solo_Wheel_Random, ChestItemType::Shield, ATTR::Armor, 10.0f, 60.0f},
        {GameMode::Wagon, ChestItemType::Shield, ATTR::Armor, 10.0f, 100.0f},
        {duel, ChestItemType::Chicken, ATTR::HP, 100.0f, 400.0f},
        {GameMode::Wagon, ChestItemType::Chicken, ATTR::HP, 100.0f, -1.0f},
    };
    for (const Case& c : cases) {
        setMode(c.mode);
        Hero& h = hero(eCamp::leftCamp, {});
        h.attribute.set(c.key, c.before);
        ChestItem* item = object<ChestItem>("item");
        item->type = c.type;
        // Calling the effect directly leaves out the search for the nearest hero, so the position
        // of neither matters.
        item->UnitGetItem(h);
        EXPECT_TRUE(item->isRemove);
        EXPECT_EQ(h.attribute.get(c.key), c.after < 0.0f ? h.HPMax() : c.after) << enumName(c.mode) << " " << static_cast<int>(c.type);
        platform::SceneObject::destroyAtOnce(&item->sceneObject());
        dropHeroes();
    }
    setMode(duel);
    Hero& h = hero(eCamp::leftCamp, {});
    ChestItem* crown = object<ChestItem>("Crown");
    crown->type = ChestItemType::Crown;
    crown->UnitGetItem(h);
    EXPECT_EQ(h.bossType, eBossType::crown);
    // Read after the crown, so any change the crown makes to the maximum is already included. The
    // chicken's 300 HP must then end exactly at this value and not above it.
    const float full = h.HPMax();
    ChestItem* chicken = object<ChestItem>("Chicken");
    chicken->type = ChestItemType::Chicken;
    chicken->UnitGetItem(h);  // a duel's chicken heals within the hero's limits
    EXPECT_EQ(h.attribute.get(ATTR::HP), full);
}

TEST_F(FieldTest, TheDuelsDropAChestOnlyWhileNoPickupLiesAndTheTimerRestarts) {
    setMode(duel);
    hero(eCamp::leftCamp, {});
    ChestItem* lying = object<ChestItem>("Cola");
    // About 8.9 units from the hero at the origin, far beyond pickup range, so it is still lying
    // there when the timer runs out.
    lying->transform().setPosition({8.0f, 0.0f, 4.0f});
    battle->chestItems.emplace_back(lying);
    // Less than one logic step of about 0.0167 s, so a single call brings the timer to its end.
    battle->chestTime = 0.01f;
    fieldobjects::ChestItemOnUpdate(*battle);
    EXPECT_TRUE(battle->chests.empty());
    // The timer restarts although no chest was dropped; otherwise the rule would try again on the
    // very next step.
    EXPECT_GE(battle->chestTime, 20.0f);
    EXPECT_LE(battle->chestTime, 29.0f);
    EXPECT_EQ(battle->chestItems.size(), 1u);

    setMode(GameMode::Wagon);  // two to four chests whatever lies on the field
    battle->chestTime = 0.01f;
    fieldobjects::ChestItemOnUpdate(*battle);
    EXPECT_GE(battle->chests.size(), 2u);
    EXPECT_LE(battle->chests.size(), 4u);
}

TEST_F(FieldTest, ASmallLaneChestBreaksOnTheSecondHitOfTwoHundredAndDropsNoBigChestItems) {
    setMode(GameMode::Moba);
    Chest_Point* point = object<Chest_Point>("ChestPoint", {2.0f, 0.0f, 1.0f});
    point->isBig = false;
    point->cdmax = 1.0f;
    // 59 steps make about 0.98 s, still short of the 1 s set in cdmax.
    for (int i = 0; i < 59; ++i) point->OnUpdate();
    EXPECT_FALSE(point->chest);
    point->OnUpdate();  // 60 steps of 0.01667 s reach 1 s
    ASSERT_TRUE(point->chest);
    Moba_Chest* chest = point->chest->getComponent<Moba_Chest>();
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->attribute.get(ATTR::HP), 400.0f);
    EXPECT_EQ(chest->transform().position(), point->transform().position());
    const float cd = point->cd;
    point->OnUpdate();  // the gauge stands still while the chest stands
    EXPECT_EQ(point->cd, cd);

    AttackAttribute aa;
    aa.baseDmg = 200.0f;
    for (int seed = 1; seed <= 20; ++seed) {  // whatever the draws: cola, shield and coins only
        rules->drops.clear();
        platform::Random::initState(seed);
        // The same chest object is used for all seeds: clearing isDead and refilling its HP makes
        // it breakable again.
        chest->isDead = false;
        chest->attribute.set(ATTR::HP, 400.0f);
        // The first hit leaves 200 of 400 HP, the second breaks the chest, and the third is
        // refused because it is already broken.
        EXPECT_EQ(chest->OnHit(aa), OnHitResult::hit);
        EXPECT_FALSE(chest->isDead);
        EXPECT_EQ(chest->OnHit(aa), OnHitResult::hit);
        EXPECT_TRUE(chest->isDead);
        EXPECT_EQ(chest->OnHit(aa), OnHitResult::nohit);
        ASSERT_FALSE(rules->drops.empty());
        // Coins come last and are dropped for every seed, so the list cannot be empty.
        EXPECT_EQ(rules->drops.back().first, ItemDropType::Coin_Drop);
        for (const auto& [type, n] : rules->drops) {
            EXPECT_TRUE(type == ItemDropType::Cola_Drop || type == ItemDropType::Shield_Drop || type == ItemDropType::Coin_Drop);
            EXPECT_GE(n, 1);
        }
    }
    EXPECT_FALSE(point->chest);  // broken: the rebuild starts from 0 on the point's next step
    point->OnUpdate();
    EXPECT_EQ(point->cd, MyTimer::deltaTime());
}

TEST_F(FieldTest, ABigChestDrawsEveryChanceAndCountInOrderAndEachItemItsDirection) {
    setMode(GameMode::Moba);
    Moba_Chest* chest = object<Moba_Chest>("Moba_Chest");
    AttackAttribute aa;
    aa.baseDmg = 1000.0f;
    for (int seed = 1; seed <= 30; ++seed) {
        // The expected drops, drawn the same way on a copy of the generator.
        platform::Random::initState(seed);
        std::vector<std::pair<ItemDropType, int>> expected;
        const auto R = [](int a, int b) { return platform::Random::range(a, b); };
        const auto drop = [&](ItemDropType t, int n) {
            expected.emplace_back(t, n);
            // The value is thrown away, but the draw moves the generator on just as the item's
            // direction does in the real drop.
            for (int i = 0; i < n; ++i) (void)R(1, 361);
        };
        if (R(0, 100) <= 9) drop(ItemDropType::Crown_Drop, 1);
        // The chance is drawn first, then the count, then one direction per item; a failed chance
        // draws nothing more. A gem count of 0 is still recorded as a drop.
        if (R(0, 100) < 30) drop(ItemDropType::Gem_Drop, R(0, 3));
        if (R(0, 100) < 30) drop(ItemDropType::Chicken_Drop, R(1, 3));
        if (R(0, 100) < 30) drop(ItemDropType::Cola_Drop, R(1, 3));
        if (R(0, 100) < 30) drop(ItemDropType::Shield_Drop, R(1, 3));
        drop(ItemDropType::Coin_Drop, R(1, 4));

        // Back to the same seed, so the chest reads the very sequence the expected list was built
        // from.
        platform::Random::initState(seed);
        rules->drops.clear();
        chest->isDead = false;
        chest->attribute.set(ATTR::HP, 1000.0f);
        chest->OnHit(aa);
        // Equal lists for every seed: each item's direction is drawn before the next chance.
        EXPECT_EQ(rules->drops, expected) << "seed " << seed;
    }
    int made = 0;
    for (const auto& [type, n] : rules->drops) made += n;
    // The recorded drops are cleared for each seed and so hold the last one's alone, while
    // drop_items keeps growing over all 30 seeds; hence at least, not equal.
    EXPECT_GE(static_cast<int>(battle->drop_items.size()), made);
}
