#include "fighters/HeroFixture.h"

#include "framework/data/AdventureManager.h"
#include "platform/core/Log.h"

namespace {

// What one executed code leaves on the two heroes of the battle (positions 0 and 1).
struct CodeCase {
    int code;
    int heroPos;
    bool trigger_a0, trigger_a1;  // "Trigger_a" pending on hero 0, hero 1
    float stickX0, stickY0;       // hero 0's requested stick
    float lvA0, rest0;            // hero 0's moba_lv_a and moba_lv_rest
    const char* logged;           // a log line containing this, or "" for none
};

constexpr CodeCase codeCases[] = {
    {2, 0, true, false, 0.0f, 0.0f, 0.0f, 1.0f, ""},
    {2, 1, false, true, 0.0f, 0.0f, 0.0f, 1.0f, ""},
    {9000, 0, false, false, 1.0f, 0.0f, 0.0f, 1.0f, ""},
    {9002, 0, true, false, 1.0f, 0.0f, 0.0f, 1.0f, ""},
    {3000, 0, false, false, 0.49f, 0.86f, 0.0f, 1.0f, ""},
    {100, 0, false, false, 0.01f, 0.99f, 0.0f, 1.0f, ""},
    {36102, 0, true, false, 0.0f, 0.0f, 0.0f, 1.0f, ""},      // A, then the release
    {11118, 0, false, false, 0.0f, 0.0f, 1.0f, 0.0f, ""},     // a level point on moba_lv_a
    {11018, 0, false, false, 0.0f, 0.0f, 0.0f, 1.0f, "argument out of range"},  // key 110: no level choice
    {11718, 0, false, false, 0.0f, 0.0f, 0.0f, 1.0f, "argument out of range"},  // key 117
    {1216, 0, false, false, 0.0f, 0.0f, 0.0f, 1.0f, ""},      // item 12: no coins, refused quietly
    {5016, 0, false, false, 0.0f, 0.0f, 0.0f, 1.0f, "argument out of range"},  // item 50
    {521, 0, false, false, 0.0f, 0.0f, 0.0f, 1.0f, "emoji:5"},
    {621, 0, false, false, 0.0f, 0.0f, 0.0f, 1.0f, "argument out of range"},   // emoji 6
    {9040, 0, false, false, 1.0f, 0.0f, 0.0f, 1.0f, "without command"},  // 40: stick only
    {36200, 0, false, false, 0.0f, 0.0f, 0.0f, 1.0f, "out of range"},  // direction 362: no client writes it
    {36123, 0, false, false, 0.0f, 0.0f, 0.0f, 1.0f, "out of range"},  // above 36122
    {-5, 0, false, false, 0.0f, 0.0f, 0.0f, 1.0f, "out of range"},
    {2, 2, false, false, 0.0f, 0.0f, 0.0f, 1.0f, "no hero at battle position 2"},
    {2, -1, false, false, 0.0f, 0.0f, 0.0f, 1.0f, "no hero at battle position -1"},
    {1219, 5, false, false, 0.0f, 0.0f, 0.0f, 1.0f, "no hero at left camp position 5"},
};

} // namespace

TEST_F(HeroTest, ExecutedCodesReachThePlayersHeroAndBadOnesAreIgnored) {
    BattlePlayersInfo::Instance()->gameMode = GameMode::Moba;  // the purchase cases need the shop's mode
    makeBattle();
    for (const CodeCase& c : codeCases) {
        Hero& h0 = makeHero(UnitName::SwordMaster, eCamp::leftCamp, {-2.0f, 0.0f, 0.0f});
        Hero& h1 = makeHero(UnitName::Spear, eCamp::rightCamp, {2.0f, 0.0f, 0.0f});
        platform::LogCapture log;
        controller->ProcessInputCommand(c.code, c.heroPos);
        EXPECT_EQ(h0.animator->getTrigger("Trigger_a"), c.trigger_a0) << c.code;
        EXPECT_EQ(h1.animator->getTrigger("Trigger_a"), c.trigger_a1) << c.code;
        EXPECT_FLOAT_EQ(h0.tmpDirection.joyStick.x, c.stickX0) << c.code;
        EXPECT_FLOAT_EQ(h0.tmpDirection.joyStick.y, c.stickY0) << c.code;
        EXPECT_EQ(h0.attribute.get(ATTR::moba_lv_a), c.lvA0) << c.code;
        EXPECT_EQ(h0.attribute.get(ATTR::moba_lv_rest), c.rest0) << c.code;
        if (*c.logged) EXPECT_TRUE(log.contains(c.logged)) << c.code;
        else EXPECT_TRUE(log.lines().empty()) << c.code << ": " << log.lines().front();
        dropHeroes();
    }
}

TEST_F(HeroTest, TheControlOffsetMovesCommandsToAnotherAdventureHero) {
    BattlePlayersInfo::Instance()->gameMode = GameMode::Adventure;
    makeBattle();
    Hero& a = makeHero(UnitName::Boxer, eCamp::leftCamp, {-3.0f, 0.0f, 1.0f});
    Hero& b = makeHero(UnitName::Monk, eCamp::leftCamp, {-3.0f, 0.0f, 0.0f});
    Hero& c = makeHero(UnitName::Hulk, eCamp::leftCamp, {-3.0f, 0.0f, -1.0f});
    battle->MyHero = &a.sceneObject();
    a.attribute.set(ATTR::SENCount, 2.0f);

    // A knocked-out hero cannot take over: control stays.
    c.SafeChangeAttribute(ATTR::HP, -100000.0f);
    EXPECT_FALSE(controller->ChangeControlHero(0, 2));
    EXPECT_EQ(controller->lastTip, "已被击倒");
    EXPECT_EQ(controller->changeHero_offset, 0);
    EXPECT_EQ(battle->MyHero.get(), &a.sceneObject());

    AdventureManager::Instance()->time_adventure_change_hero_cd = 0.0f;
    controller->ProcessInputCommand(122, 0);  // command 22, slot 1
    EXPECT_EQ(controller->changeHero_offset, 1);
    EXPECT_EQ(battle->MyHero.get(), &b.sceneObject());
    EXPECT_TRUE(a.isHide);
    EXPECT_FALSE(b.isHide);
    EXPECT_EQ(b.attribute.get(ATTR::SENCount), 2.0f);
    EXPECT_EQ(b.transform().position().x, -3.0f);  // warped to where the first hero stood
    EXPECT_EQ(b.transform().position().z, 1.0f);
    EXPECT_GT(AdventureManager::Instance()->time_adventure_change_hero_cd, 0.0f);

    controller->ProcessInputCommand(2, 0);  // position 0 now commands the second hero
    EXPECT_TRUE(b.animator->getTrigger("Trigger_a"));
    EXPECT_FALSE(a.animator->getTrigger("Trigger_a"));
    // The switch waits for its cool-down.
    controller->ProcessInputCommand(22, 0);
    EXPECT_EQ(controller->changeHero_offset, 1);
}
