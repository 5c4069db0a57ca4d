/*
 * Checks the score worked out from a battle record and the setting up of a tutorial match.
 * EnterTutorial replaces the roster, the frame data and the mode in the shared BattlePlayersInfo,
 * then asks for the loading scene, which is loaded in the next engine step. The fixture first
 * fills that shared state with the remains of an online battle, so the tests can tell a full
 * replacement from a refusal that leaves it untouched.
 */
#include "framework/data/RecordsFixture.h"

#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/ShowPlayerInfo.h"
#include "lobby/Layer_GameMode.h"
#include "platform/core/Engine.h"
#include "platform/core/Preferences.h"
#include "platform/core/Scene.h"

TEST(ShowPlayerInfoScore, MeanShareOfTheFullMarksBetweenTwentyAndHundred) {
    struct Case { int kill, assi, combo, dps, post, guard, want; };
    // Full marks are 5 kills, 2 assists, a combo of 10, 3000 dps, 100 post and 100 guard, all six
    // weighing the same. The second row gives 0.6 + 0.5 + 0.7 + 0.6 + 0.4 + 0.25 = 3.05. Zero and
    // negative records end at the floor of 20.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 20},
        {3, 1, 7, 1800, 40, 25, 50},        // 3.05 / 6 x 100 = 50.83, cut
        {5, 2, 10, 0, 0, 0, 50},
        {5, 2, 10, 3000, 100, 100, 100},
        {50, 20, 100, 90000, 1000, 1000, 100},  // each share stops at 1
        {100, 0, 0, 0, 0, 0, 20},           // one full axis is only 16.67
        {-9, -9, -9, -9, -9, -9, 20},
    };
    const ShowPlayerInfo& show = *ShowPlayerInfo::Instance();
    for (const Case& c : cases) {
        PlayerHeroInfo phi;
        phi.kill = c.kill; phi.assi = c.assi; phi.combo = c.combo;
        phi.dps = c.dps; phi.post = c.post; phi.guard = c.guard;
        EXPECT_EQ(show.GetScore(phi), c.want) << c.kill << " " << c.dps << " " << c.guard;
    }
}

class TutorialSetUpTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        platform::Scenes::createScene("LobbyScene");
        // The loading scene is replaced by a counter, so a test sees how often it was loaded
        // without building it.
        platform::Scenes::registerScene("LoadingScene", [this](platform::Scene&) { ++loadingLoads; });
        PlayerInfo& me = *PlayerInfo::Instance();
        me.UID = 8042;
        me.name = "小明";
        me.lv = 12;
        me.rank = 1500;
        // Remains of an earlier online battle: six players, one stored frame and a player at
        // position 4. A tutorial must clear all of them.
        bpi().isBattleOnline = true;
        bpi().PlayersCount = 6;
        bpi().Dic_Frame_Data[3] = {1};
        PlayerHeroInfo old;
        old.UID = 77;
        old.pos = 4;
        bpi().AddPlayer(old);
    }
    static BattlePlayersInfo& bpi() { return *BattlePlayersInfo::Instance(); }
    int loadingLoads = 0;
};

TEST_F(TutorialSetUpTest, RosterIsThePlayerAndTheDummyThenTheLoadingScene) {
    PlayerPrefsManager::SetHeroSkin(UnitName::Spear, 2, 3);
    bpi().gameMap = MapName::BattleScene_PVE;
    struct Case { bool isTry; int skin, color, wantSkin, wantColor; };
    // With isTry the passed skin 4 and colour 1 are worn; without it they are ignored and the
    // stored 2 and 3 are used. The second round starts from the first one's roster, so it also
    // shows that entering twice does not pile up players.
    for (const Case c : {Case{true, 4, 1, 4, 1}, Case{false, 4, 1, 2, 3}}) {
        Layer_GameMode::EnterTutorial(GameMode::HeroTutor, UnitName::Spear, c.isTry, c.skin, c.color);
        BattlePlayersInfo& b = bpi();
        ASSERT_EQ(b.dic_UID_PlayerHeroInfo.size(), 2u) << "earlier entries gone";
        EXPECT_EQ(b.dic_pos_uid, (std::map<int, int>{{0, 8042}, {1, -1}}));
        EXPECT_TRUE(b.Dic_Frame_Data.empty());
        const PlayerHeroInfo* me = b.GetPHIbyPos(0);
        ASSERT_NE(me, nullptr);
        EXPECT_TRUE(me->isTrySkin);
        EXPECT_FALSE(me->isCpu);
        EXPECT_EQ(me->PlayerName, "小明");
        EXPECT_EQ(me->HeroName, UnitName::Spear);
        EXPECT_EQ(me->SkinCode, c.wantSkin);
        EXPECT_EQ(me->ColorCode, c.wantColor);
        EXPECT_EQ(me->Camp, eCamp::leftCamp);
        EXPECT_EQ(me->lv, 12);
        EXPECT_EQ(me->rank, 1500);
        // The stored choice stays "2_3" in both rounds: a tried skin goes only into SkinCode and
        // ColorCode. A hero with nothing stored has "0_0".
        EXPECT_EQ(me->hero_skin[static_cast<std::size_t>(UnitName::Spear)], "2_3");
        EXPECT_EQ(me->hero_skin[static_cast<std::size_t>(UnitName::SwordMaster)], "0_0");
        const PlayerHeroInfo* dummy = b.GetPHIbyPos(1);
        ASSERT_NE(dummy, nullptr);
        EXPECT_EQ(dummy->UID, -1);
        EXPECT_EQ(dummy->PlayerName, "敌人");
        EXPECT_FALSE(dummy->isCpu);
        EXPECT_EQ(dummy->HeroName, UnitName::SwordMaster);
        EXPECT_EQ(dummy->SkinCode, 0);
        EXPECT_EQ(dummy->ColorCode, 0);
        EXPECT_EQ(dummy->Camp, eCamp::rightCamp);
        EXPECT_EQ(dummy->lv, 1);
        EXPECT_EQ(dummy->rank, 1000);
        EXPECT_EQ(b.gameMode, GameMode::HeroTutor);
        EXPECT_EQ(b.gameMap, MapName::BattleScene_Solo);
        EXPECT_EQ(b.PlayersCount, 2);
        EXPECT_FALSE(b.isBattleOnline);
        EXPECT_EQ(PlayerInfo::Instance()->teamPos, 0);
        // Taken after EnterTutorial and before the step, so the difference shows that the load
        // happens in the step.
        const int before = loadingLoads;
        platform::Engine::step(0.02f);
        EXPECT_EQ(loadingLoads, before + 1);
    }
}

TEST_F(TutorialSetUpTest, AMalformedStoredSkinWearsTheFirstSkin) {
    // Written straight under the player's UID followed by the hero's name, past SetHeroSkin, so
    // that the text can be malformed. The passed 4 and 4 must not be used instead, because isTry
    // is false.
    platform::Preferences::setString(std::to_string(8042) + "Spear", "9x_");
    Layer_GameMode::EnterTutorial(GameMode::BasicTutor, UnitName::Spear, false, 4, 4);
    const PlayerHeroInfo* me = bpi().GetPHIbyPos(0);
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->SkinCode, 0);
    EXPECT_EQ(me->ColorCode, 0);
    EXPECT_EQ(me->hero_skin[static_cast<std::size_t>(UnitName::Spear)], "0_0");
}

TEST_F(TutorialSetUpTest, RefusedInARoomOrATeam) {
    // The plus sign turns each lambda into a plain function pointer. Two lambdas have different
    // types, and the list in the loop needs one.
    for (auto join : {+[](BattlePlayersInfo& b) { b.roomNum = 5; }, +[](BattlePlayersInfo& b) { b.teamLeaderID = 9; }}) {
        // Both are put back to -1, meaning no room and no team, so each round tests one reason for
        // refusal alone.
        bpi().roomNum = -1;
        bpi().teamLeaderID = -1;
        join(bpi());
        Layer_GameMode::EnterTutorial(GameMode::BasicTutor, UnitName::Spear, false, 0, 0);
        // The one entry left is the old player from SetUp: a refusal must change neither the
        // roster nor the online flag.
        EXPECT_EQ(bpi().dic_UID_PlayerHeroInfo.size(), 1u);
        EXPECT_TRUE(bpi().isBattleOnline);
    }
    // A load would only show up in a step, so one is run before checking that none was asked for.
    platform::Engine::step(0.02f);
    EXPECT_EQ(loadingLoads, 0);
}
