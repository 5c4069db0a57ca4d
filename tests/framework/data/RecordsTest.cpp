/*
 * Tests the game's record holders against the built tables and against short tables written in the
 * test. Tests reach the holders through Instance(), set their public fields directly, call one
 * operation and compare totals, flags or log lines. Clearing a map and loading again shows whether
 * a holder reads its table once or on each call. Requests to the lobby are read from the fixture's
 * sent list.
 */
#include "RecordsFixture.h"

#include "framework/core/MyTimer.h"
#include "platform/core/Log.h"

#include <functional>

TEST_F(RecordsTest, HeroStrengthSumsTruncateEachTermAndScaleByLevelAndStars) {
    HeroStrength& hs = *HeroStrength::Instance();
    hs.LoadCSV();
    ASSERT_EQ(hs.dic_hero.size(), 15u);
    // Every authored hero row is hp 100, atk 35, def 7, all 2%: level 1 gives 101, 35, 7 each.
    sStrength s = hs.GetHeroStrength();
    EXPECT_EQ(s.hp, 15 * 101);
    EXPECT_EQ(s.atk, 15 * 35);
    EXPECT_EQ(s.def, 15 * 7);
    EXPECT_EQ(s.all_per, 0.0f);  // no stars: no fractions
    // At level 50 a hero has 1.5 times its base: atk 35 gives 52.5, cut to 52, and def 7 gives
    // 10.5, cut to 10. The cut comes before the sum, so atk is 15 * 52 = 780; cutting just the
    // total would give 787.
    hs.arr_hero_lv.fill(50);
    hs.arr_hero_stars[3] = 3;
    s = hs.GetHeroStrength();
    EXPECT_EQ(s.hp, 15 * 150);
    EXPECT_EQ(s.atk, 15 * 52);
    EXPECT_EQ(s.def, 15 * 10);
    // Three stars on one hero at 2% each.
    EXPECT_FLOAT_EQ(s.all_per, 0.06f);

    // Owned skins add their fractions; an owned skin without a row is logged and adds nothing.
    auto& skins = SkinManager::Instance()->dic_skinInfo;
    // The second field is the owned flag, so the Spear skin is listed but must not count.
    skins["SwordMaster_1_0"] = {"SwordMaster_1_0", 1};
    skins["Spear_1_0"] = {"Spear_1_0", 0};
    skins["Hulk_9_0"] = {"Hulk_9_0", 1};
    platform::LogCapture capture;
    const sStrength all = hs.GetAllStrength();
    EXPECT_TRUE(capture.contains("Hulk_9_0"));
    EXPECT_TRUE(capture.contains("all per:"));
    EXPECT_FLOAT_EQ(all.all_per, 0.07f);
    EXPECT_FLOAT_EQ(all.atk_per, 0.03f + 0.01f);
    // These skins raise the fractions and leave the flat values as the heroes gave them.
    EXPECT_EQ(all.hp, s.hp);
}

TEST_F(RecordsTest, StrengthIsReadOnceButLevelTablesEveryTime) {
    HeroStrength& hs = *HeroStrength::Instance();
    hs.LoadCSV();
    // The total includes the level's own need, which is 20 times the level from level 2 on.
    EXPECT_EQ(hs.dic_hero_lv_all_req.at(3), 100);  // 0 + 40 + 60
    EXPECT_EQ(hs.dic_eq_lv_req.at(50), 500);
    EXPECT_EQ(hs.dic_hero_lv_all_req.at(10) - hs.dic_hero_lv_all_req.at(5), 20 * (6 + 7 + 8 + 9 + 10));
    // Both maps are emptied so that the next LoadCSV shows which of them it fills again.
    hs.dic_hero.clear();
    hs.dic_hero_lv_req.clear();
    hs.LoadCSV();
    EXPECT_TRUE(hs.dic_hero.empty());
    EXPECT_EQ(hs.dic_hero_lv_req.size(), 50u);
    // Pairs of stars and the pieces needed for the next one. At five stars, or with a count
    // outside the range, the need is 0.
    const std::pair<int, int> needs[] = {{0, 10}, {1, 30}, {2, 60}, {3, 100}, {4, 200}, {5, 0}, {-1, 0}};
    for (auto [stars, need] : needs) {
        hs.arr_hero_stars[0] = stars;
        EXPECT_EQ(hs.GetHeroPieceNeed(UnitName::SwordMaster), need) << stars;
    }
    EXPECT_EQ(hs.GetEquipPieceNeed(Equipment::count), 0);
}

TEST_F(RecordsTest, ChapterStarsStayInsideTheGrid) {
    AdventureManager& am = *AdventureManager::Instance();
    am.SetChapterLevelStar(3, 4, 2);
    EXPECT_EQ(am.GetChapterLevelStar(3, 4), 2);
    // Reading the swapped pair shows that chapter and level are not mixed up in the index.
    EXPECT_EQ(am.GetChapterLevelStar(4, 3), 0);
    platform::LogCapture capture;
    // Both indices run from 1 to 10. Each pair breaks one bound, and neither the write nor the
    // read may touch a neighbouring stage.
    for (auto [c, l] : {std::pair{0, 1}, {11, 1}, {1, 0}, {1, 11}, {-5, 3}}) {
        am.SetChapterLevelStar(c, l, 3);
        EXPECT_EQ(am.GetChapterLevelStar(c, l), 0);
    }
    EXPECT_TRUE(capture.contains("adventure stage out of range: 11-1"));
    am.Init_Chapter_stars();
    for (int c = 1; c <= 10; ++c)
        for (int l = 1; l <= 10; ++l) EXPECT_EQ(am.GetChapterLevelStar(c, l), 0);
}

TEST_F(RecordsTest, AdventureTableIsReadOnceAndStagesAreFoundByKey) {
    AdventureManager& am = *AdventureManager::Instance();
    am.LoadCSV_Adventure();
    ASSERT_EQ(am.dic_adventureLevels.size(), 30u);
    const sAdventureLevel* s = am.GetAdventureLevel(2, 7);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->adventureType, eAdventureType::gem);
    EXPECT_EQ(s->hp, 2700);
    EXPECT_EQ(s->first_reward, "ad_0_Monk:10");
    // With the map emptied, a second read would fill it again, so staying empty proves the table
    // is read once.
    am.dic_adventureLevels.clear();
    am.LoadCSV_Adventure();
    EXPECT_TRUE(am.dic_adventureLevels.empty());
    EXPECT_EQ(am.GetAdventureLevel(9, 9), nullptr);
    am.LoadTable("h\n1,1,normal,1,1,1,1,a,b\n1,1,gem,1,1,1,1,a,b\n");
    // The repeated stage 1-1 does not overwrite the first row.
    EXPECT_EQ(am.GetAdventureLevel(1, 1)->adventureType, eAdventureType::normal);
}

TEST_F(RecordsTest, HeroSwitchCooldownEndsAtExactlyZero) {
    AdventureManager& am = *AdventureManager::Instance();
    // The flag is static and could carry over from elsewhere, so the test fixes it before counting
    // frames.
    MyTimer::isSlow = false;
    am.ResetChangeHeroCD();
    EXPECT_EQ(am.GetChangeHeroCDPer(), 1.0f);
    int frames = 0;
    while (am.time_adventure_change_hero_cd > 0.0f) {
        am.CalculateChangeHeroCD();
        ++frames;
    }
    EXPECT_EQ(frames, 300);
    EXPECT_EQ(am.time_adventure_change_hero_cd, 0.0f);
    // A small remainder must end at 0 and not run below it.
    am.time_adventure_change_hero_cd = 0.01f;
    am.CalculateChangeHeroCD();
    EXPECT_EQ(am.time_adventure_change_hero_cd, 0.0f);
}

TEST_F(RecordsTest, MailFlagsAndOneRequestPerProcess) {
    MailManager& mm = *MailManager::Instance();
    mm.Init();
    mm.Init();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, 10070);
    EXPECT_TRUE(sent[0].second.empty());
    mm.dic_mail[1].mid = 1;
    mm.dic_mail[1].isReceive = 1;
    mm.dic_mail[2].mid = 2;
    mm.dic_mail[3].mid = 3;
    // Mail 3 becomes received here and mail 1 already was, so AllDelete removes those two and
    // keeps the unreceived mail 2.
    mm.Receive(3);
    mm.Receive(99);  // not in the list: logged, nothing added
    mm.AllDelete();
    ASSERT_EQ(mm.dic_mail.size(), 1u);
    EXPECT_EQ(mm.dic_mail.begin()->first, 2);
    mm.AllReceive();
    mm.AllDelete();
    EXPECT_TRUE(mm.dic_mail.empty());
}

TEST_F(RecordsTest, PassRewardsByPassKind) {
    PlayerInfo& p = *PlayerInfo::Instance();
    PassManager& pm = *PassManager::Instance();
    ASSERT_EQ(pm.levels.size(), 30u);
    // Level 1: 100 coins, free; level 2: 10 gems, paid.
    struct Case { int gpass; int coins; int gems; };
    // Kind 0 gets the free level alone, kind 1 also the paid one, and kind 2 gets both doubled: 2
    // * 100 coins and 2 * 10 gems.
    for (const Case c : {Case{0, 100, 0}, Case{1, 100, 10}, Case{2, 200, 20}}) {
        p.coin = p.gem = 0;
        p.gpass = c.gpass;
        pm.GetPassReward(1, false, false);
        pm.GetPassReward(2, false, false);
        EXPECT_EQ(p.coin, c.coins) << c.gpass;
        EXPECT_EQ(p.gem, c.gems) << c.gpass;
    }
    // Buying the basic pass at level 5 grants the paid levels 2 and 4; upgrading then grants all five once.
    p.coin = p.gem = p.chest = 0;
    p.gpass = 1;
    // The flags mark a purchase made after the levels were reached. Free levels were already
    // granted then, so they are skipped here.
    for (int lv = 1; lv <= 5; ++lv) pm.GetPassReward(lv, true, false);
    EXPECT_EQ(p.gem, 10);
    EXPECT_EQ(p.coin, 200);
    EXPECT_EQ(p.chest, 0);
    p.gpass = 2;
    // The upgrade adds one more share of each level, not the doubled reward that gpass 2 gives on
    // a normal level-up.
    for (int lv = 1; lv <= 5; ++lv) pm.GetPassReward(lv, true, true);
    EXPECT_EQ(p.coin, 200 + 100 + 200);
    EXPECT_EQ(p.gem, 10 + 10 + 20);
    EXPECT_EQ(p.chest, 2);  // the "CHEST" level with num 2
    // Skin rewards mark the skin owned; levels beyond the table are logged and grant nothing.
    SkinManager::Instance()->dic_skinInfo["SwordMaster_1_0"] = {"SwordMaster_1_0", 0};
    pm.GetPassReward(10, false, false);
    EXPECT_EQ(SkinManager::Instance()->dic_skinInfo["SwordMaster_1_0"].own, 1);
    platform::LogCapture capture;
    const int coins = p.coin;
    // The table ends at level 30 and starts at 1, so 31, 0 and -1 all miss it.
    pm.GetPassReward(31, false, false);
    pm.GetPassReward(0, false, false);
    pm.PassReward(-1);
    EXPECT_EQ(p.coin, coins);
    EXPECT_TRUE(capture.contains("pass level out of range: 31"));
}

TEST_F(RecordsTest, PassExperienceRaisesAtMostOneLevelPerCall) {
    PlayerInfo& p = *PlayerInfo::Instance();
    p.passExp = 900;
    p.PassEXPAdd(300);
    // A level costs 1000: 900 + 300 leaves 200.
    EXPECT_EQ(p.passlv, 1);
    EXPECT_EQ(p.passExp, 200);
    EXPECT_EQ(p.coin, 100);  // level 1's reward
    p.passlv = 0;
    p.passExp = 0;
    p.PassEXPAdd(2500);
    EXPECT_EQ(p.passlv, 1);
    // 2500 would cover two levels, but one call takes 1000 once and keeps the other 1500 as
    // experience.
    EXPECT_EQ(p.passExp, 1500);
}

// A row that does not convert stops a holder's reading with one log line; the rows before it stay.
TEST_F(RecordsTest, ABadRowStopsTheReadingAndKeepsTheRowsBeforeIt) {
    HeroStrength& hs = *HeroStrength::Instance();
    AdventureManager& am = *AdventureManager::Instance();
    PassManager& pm = *PassManager::Instance();
    const std::string strengthRow = ",1,1,1,1,1,1,1\n";
    const struct {
        const char* table;
        std::function<std::size_t()> load;  // reads its text, returns how many rows the holder kept
        const char* line;
        std::size_t kept;
    } cases[] = {
        {"pass", [&] { pm.LoadTable("h\n1,COIN,100,0\n2,GEM,x,1\n3,GEM,1,1\n"); return pm.levels.size(); },
         "pass table: bad row, reading stopped", 1},
        {"pass, short row", [&] { pm.LoadTable("h\n1,COIN,100,0\n\n2,GEM,1\n3,GEM,1,1\n"); return pm.levels.size(); },
         "pass table: bad row, reading stopped", 1},
        {"strength", [&] {
             hs.isInit = false;
             hs.LoadStrength("h\nhero,SwordMaster" + strengthRow + "hero,Spear,1,1,+1, 2 ,1,1,1\nhero,Hunter,1\n" +
                             "hero,Monk" + strengthRow);
             // The Hunter row is too short and stops the reading, so SwordMaster and Spear are
             // kept and the good Monk row after it is not reached.
             return hs.dic_hero.size();
         }, "strength table: bad row, reading stopped", 2},
        {"hero levels", [&] { hs.LoadHeroLvReq("h\n1,0,0\n2,10,10\n3,x,30\n4,10,40\n"); return hs.dic_hero_lv_req.size(); },
         "ad_hero_level_req table: bad row, reading stopped", 2},
        {"equipment levels", [&] { hs.LoadEqLvReq("h\n1,0,0\n2,10\n"); return hs.dic_eq_lv_all_req.size(); },
         "ad_equip_level_req table: bad row, reading stopped", 1},
        {"adventure type", [&] { am.LoadTable("h\n1,1,normal,1,1,1,1\n1,2,easy,1,1,1,1,a,b\n1,3,gem,1,1,1,1,a,b\n");
                                 // The first row has no reward cells and is still accepted; the
                                 // unknown type in the second one stops the reading.
                                 return am.dic_adventureLevels.size(); },
         "adventure table: bad row, reading stopped", 1},
        {"adventure number", [&] { am.LoadTable("h\n1,1,normal,1,1,1,1,a,b\n1,2,gem,1,1,1.5,1,a,b\n");
                                   // 1.5 is refused where a whole number is expected.
                                   return am.dic_adventureLevels.size(); },
         "adventure table: bad row, reading stopped", 1},
        {"adventure stage", [&] { am.LoadTable("h\n1,1,normal,1,1,1,1,a,b\n1,1,gem,1,1,1,1,a,b\n1,2,gem,1,1,1,1,a,b\n");
                                  return am.dic_adventureLevels.size(); },
         "adventure table: repeated stage 1-1, reading stopped", 1},
    };
    // The cases share the holders, and the checks after the loop rely on the rows the strength
    // case left in hs.
    for (const auto& c : cases) {
        platform::LogCapture capture;
        EXPECT_EQ(c.load(), c.kept) << c.table;
        EXPECT_TRUE(capture.contains(c.line)) << c.table;
    }
    // A sign and spaces around a number are taken; reward cells a row lacks read as empty texts.
    EXPECT_EQ(hs.dic_hero[1].first, "Spear");
    EXPECT_EQ(hs.dic_hero[1].second.def, 1);  // "+1"
    EXPECT_FLOAT_EQ(hs.dic_hero[1].second.all_per, 0.02f);  // " 2 "
    am.LoadTable("h\n1,1,normal,1,1,1,1\n1,2,gem,1,1,1,1,a\n");
    EXPECT_EQ(am.GetAdventureLevel(1, 1)->first_reward, "");
    EXPECT_EQ(am.GetAdventureLevel(1, 2)->first_reward, "a");
    EXPECT_EQ(am.GetAdventureLevel(1, 2)->chance_reward, "");
}
