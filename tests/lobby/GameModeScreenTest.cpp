// The game-mode screen from its template (tabs, locks, the choice, the tutorial prompts) and the
// offline match set-up it leads to.
#include "framework/core/UiFixture.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/core/PlayerPrefsManager.h"
#include "platform/core/Preferences.h"
#include "framework/data/GameModeManager.h"
#include "framework/data/PlayerInfo.h"
#include "lobby/Layer_GameMode.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <set>

using namespace platform;

namespace {

constexpr const char* screen = "Canvas/Layer_GameMode";
// Turns a path inside the screen into a full one: "btn_back" becomes
// "Canvas/Layer_GameMode/btn_back".
std::string at(std::string_view rest) { return std::string(screen) + "/" + std::string(rest); }

} // namespace

// Gives each test a known player and counts loads of the loading scene where the game would start
// a match. The tests store a mode or a star count first and open the screen afterwards, because
// the screen takes its tab and its locks from these values when it is shown.
class GameModeScreenTest : public UiTestWithPrefabs {
protected:
    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        ASSERT_TRUE(loadBundle("res/texts"));
        Scenes::registerScene("LoadingScene", [this](Scene&) { ++loadingLoads; });
        PlayerInfo& me = *PlayerInfo::Instance();
        // The tests rely on these values: 8042 is the key expected in seat 0 of the offline
        // rosters, and rank 1500 gives the computer strength chance of 32.
        me.UID = 8042;
        me.name = "小明";
        me.lv = 12;
        me.rank = 1500;
    }
    // The screen as the lobby makes it, after its first frame.
    SceneObject* open() {
        // The frame is part of opening: callers look at tabs and locks right after this returns.
        SceneObject* s = AssetBundleLoader::Instance()->GetPrefab("Layer_GameMode", &canvas->transform(), false);
        frame();
        return s;
    }
    static BattlePlayersInfo& bpi() { return *BattlePlayersInfo::Instance(); }
    // The mode the player has picked, as the number of the GameMode. It is -1 while nothing has
    // been picked.
    static int chosen() { return PlayerInfo::Instance()->selectGameMode; }
    int loadingLoads = 0;
    // Catches the log from the start of the test, so that the strength test can look up the chance
    // that is written there.
    LogCapture capture;
};

TEST_F(GameModeScreenTest, OpensOnTheTabOfTheLastSearchedMode) {
    struct Case { int stored; const char* list; };
    // The stored mode decides the tab: for example 4 opens the entertainment list, 11 the PvE list
    // and 102 the tutorial list. The value -99 is a marker of this table for "delete the key" and
    // is never stored.
    const Case cases[] = {
        {-99, "scrollview_pvp"},  // nothing stored: Moba
        {4, "sv_entertainment"}, {15, "sv_entertainment"}, {24, "sv_entertainment"},
        {8, "scrollview_pvp"}, {21, "scrollview_pvp"},
        {11, "scrollview_pve"}, {23, "scrollview_pve"},
        {102, "scrollview_tutor"},
    };
    const char* lists[] = {"scrollview_pvp", "scrollview_pve", "sv_entertainment", "scrollview_tutor"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        if (c.stored == -99)
            Preferences::deleteKey("GameMode");
        else
            Preferences::setInt("GameMode", c.stored);
        SceneObject* s = open();
        // All four lists are checked and not just the expected one, so a second list left visible
        // fails the case too.
        for (const char* list : lists)
            EXPECT_EQ(UiDriver::isActive(at("layer_mode/") + list), std::string(list) == c.list) << list;
        // Removed at once and not at the end of a frame. Otherwise the next case would find two
        // screens under the same path.
        SceneObject::destroyAtOnce(s);
    }
}

TEST_F(GameModeScreenTest, TabsSwitchListsAndAModeChoiceClosesTheScreen) {
    Preferences::setInt("GameMode", 8);
    open();
    ASSERT_TRUE(UiDriver::click(at("layer_mode/btn_entertainment")));
    EXPECT_TRUE(UiDriver::isActive(at("layer_mode/sv_entertainment")));
    EXPECT_FALSE(UiDriver::isActive(at("layer_mode/scrollview_pvp")));
    // One click does two things: it stores the mode in the player's data and hides the screen.
    ASSERT_TRUE(UiDriver::click(at("layer_mode/sv_entertainment/Button_Duo")));
    EXPECT_EQ(chosen(), static_cast<int>(GameMode::Duo));
    EXPECT_FALSE(UiDriver::isActive(screen));

    // Shown again, it opens on the mode page; the back button closes it without a choice.
    UiDriver::find(screen)->setActive(true);
    frame();
    EXPECT_TRUE(UiDriver::isActive(at("layer_mode")));
    ASSERT_TRUE(UiDriver::click(at("btn_back")));
    EXPECT_FALSE(UiDriver::isActive(screen));
    // Duo is still the choice made earlier. Closing with the back button neither clears nor
    // changes it.
    EXPECT_EQ(chosen(), static_cast<int>(GameMode::Duo));
}

TEST_F(GameModeScreenTest, DifficultyLocksFollowTheStarsAndALockedModeCannotBeChosen) {
    Preferences::setInt("GameMode", 11);
    // One star short of the 20 that the third difficulty needs. The second one needs no more than
    // 19, so it is open already.
    bpi().pve_points = 19;
    SceneObject* s = open();
    EXPECT_TRUE(UiDriver::isActive(at("layer_mode/scrollview_pve/Button_PVE_3/lock")));
    EXPECT_FALSE(UiDriver::isActive(at("layer_mode/scrollview_pve/Button_PVE_2/lock")));
    // The click succeeds although the mode is locked, because the cover over the button takes it
    // and shows the message. The choice stays at -1.
    ASSERT_TRUE(UiDriver::click(at("layer_mode/scrollview_pve/Button_PVE_3")));  // hits the cover
    EXPECT_EQ(chosen(), -1);
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), "获得20星解锁该难度。");

    // The lock is worked out again each time the screen opens.
    bpi().pve_points = 20;
    s->setActive(false);
    s->setActive(true);
    frame();
    EXPECT_FALSE(UiDriver::isActive(at("layer_mode/scrollview_pve/Button_PVE_3/lock")));
    // With 20 stars the third difficulty opens, while the fourth needs more and keeps its lock.
    EXPECT_TRUE(UiDriver::isActive(at("layer_mode/scrollview_pve/Button_PVE_4/lock")));
}

TEST_F(GameModeScreenTest, TheLimitChallengeAsksForConfirmationWithFewStars) {
    Preferences::setInt("GameMode", 23);
    // The question depends on the same limit of 20 stars: 19 brings up the box, 20 further down
    // does not.
    bpi().pve_points = 19;
    open();
    ASSERT_TRUE(UiDriver::click(at("layer_mode/scrollview_pve/Button_PVE_Solo_Limit")));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "您的星数过少，属性强度较低，是否进行挑战？");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/cancel"));
    // Cancelling leaves the choice untouched and the screen open, so the same button can be
    // clicked again on the next line.
    EXPECT_EQ(chosen(), -1);
    ASSERT_TRUE(UiDriver::click(at("layer_mode/scrollview_pve/Button_PVE_Solo_Limit")));
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    EXPECT_EQ(chosen(), static_cast<int>(GameMode::PVE_Solo_Limit));

    // Confirming has chosen the mode and closed the screen, so it has to be shown again for the
    // second half.
    UiDriver::find(screen)->setActive(true);
    frame();
    // The first half left the same mode chosen. Without this reset the check after the next click
    // would pass even if that click did nothing.
    PlayerInfo::Instance()->selectGameMode = -1;
    bpi().pve_points = 20;
    // Hidden beforehand, so that the last check tells whether this click opened a box.
    UiDriver::find("Canvas/MessageBoxTwoButton")->setActive(false);
    ASSERT_TRUE(UiDriver::click(at("layer_mode/scrollview_pve/Button_PVE_Solo_Limit")));
    EXPECT_EQ(chosen(), static_cast<int>(GameMode::PVE_Solo_Limit));
    EXPECT_FALSE(UiDriver::isActive("Canvas/MessageBoxTwoButton"));
}

TEST_F(GameModeScreenTest, InfoButtonShowsTheModesDescription) {
    // The descriptions come from the table loaded here, so this has to run before the info button
    // is clicked.
    GameModeManager::Instance()->LoadCSV();
    Preferences::setInt("GameMode", 8);
    open();
    ASSERT_TRUE(UiDriver::click(at("layer_mode/scrollview_pvp/Button_Solo/info")));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), "一对一决斗，三局两胜");
    // The info button lies inside the mode's button, and a click on it must not choose the mode as
    // well.
    EXPECT_EQ(chosen(), -1);
}

TEST_F(GameModeScreenTest, TutorialPromptStartsTheTutorialOnlyOutsideATeam) {
    Preferences::setInt("GameMode", 100);
    open();
    // A leader id other than -1 means that the player is in a team. The question is still asked
    // then, and the refusal comes after confirming.
    bpi().teamLeaderID = 77;
    ASSERT_TRUE(UiDriver::click(at("layer_mode/scrollview_tutor/btn_basic")));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "是否进入新手教学？");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), "在队伍中无法游玩该模式。");
    // A scene load asked for by the click would be carried out by now, which gives the count of
    // zero its meaning.
    frame();
    EXPECT_EQ(loadingLoads, 0);

    UiDriver::find("Canvas/MessageBoxOneButton")->setActive(false);
    bpi().teamLeaderID = -1;
    // The practice hero is not asked for in the dialog. It comes from the stored hero choice, as
    // the check on seat 0 shows.
    PlayerPrefsManager::SetInt(PlayerPrefsType::SelectHero, static_cast<int>(UnitName::Tachi));
    ASSERT_TRUE(UiDriver::click(at("layer_mode/scrollview_tutor/btn_hero")));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "是否进入英雄练习？");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    EXPECT_EQ(bpi().gameMode, GameMode::HeroTutor);
    EXPECT_EQ(bpi().GetPHIbyPos(0)->HeroName, UnitName::Tachi);
    frame();
    EXPECT_EQ(loadingLoads, 1);
}

//-----------------------------------------------------------------------------
// Offline set-up
//-----------------------------------------------------------------------------

TEST_F(GameModeScreenTest, OfflineRostersBySeatsCampsAndKeys) {
    // What is expected in one seat: the key under which the player is held, the side, and whether
    // the computer plays it.
    struct Seat { int key; eCamp camp; bool cpu; };
    struct Case { GameMode mode; std::vector<Seat> seats; };
    const eCamp L = eCamp::leftCamp, R = eCamp::rightCamp;
    // The seats are in order of position. The player has seat 0 with the real uid, and the
    // computers get -1, -2 and so on, counted through both camps. In Moba that is -1 and -2 beside
    // the player and -3 to -5 on the other side.
    const Case cases[] = {
        {GameMode::Solo, {{8042, L, false}, {-1, R, true}}},
        {GameMode::Duo, {{8042, L, false}, {-1, L, true}, {-2, R, true}, {-3, R, true}}},
        {GameMode::PVE_2, {{8042, L, false}, {-1, L, true}, {-2, L, true}}},
        {GameMode::PVE_Solo_Limit, {{8042, L, false}}},
        {GameMode::Moba, {{8042, L, false}, {-1, L, true}, {-2, L, true}, {-3, R, true}, {-4, R, true}, {-5, R, true}}},
    };
    bpi().pve_add_point_string = "123451234512345";
    PlayerPrefsManager::SetInt(PlayerPrefsType::SelectHero, static_cast<int>(UnitName::Monk));
    // A skin for a hero other than the chosen one: the roster entry carries the stored skins of
    // other heroes too, here as "1_2" for skin 1 and colour 2.
    PlayerPrefsManager::SetHeroSkin(UnitName::Hulk, 1, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // The cases run one after another with no clean-up between them, so each call must replace
        // the last roster. The PVE_Solo_Limit case, with one seat after three, would fail if old
        // entries stayed.
        Layer_GameMode::EnterGameOffline(c.mode);
        EXPECT_EQ(bpi().gameMode, c.mode);
        EXPECT_FALSE(bpi().isBattleOnline);
        EXPECT_EQ(bpi().NoAIPlayersCount, 1);
        ASSERT_EQ(bpi().PlayersCount, static_cast<int>(c.seats.size()));
        ASSERT_EQ(bpi().dic_UID_PlayerHeroInfo.size(), c.seats.size());
        for (std::size_t i = 0; i < c.seats.size(); ++i) {
            const PlayerHeroInfo* p = bpi().GetPHIbyPos(static_cast<int>(i));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->UID, c.seats[i].key) << i;
            EXPECT_EQ(p->Camp, c.seats[i].camp) << i;
            EXPECT_EQ(p->isCpu, c.seats[i].cpu) << i;
            // The player's points string is given to the computers' entries as well and not just
            // to the player's own.
            EXPECT_EQ(p->pveStr, "123451234512345");
        }
        const PlayerHeroInfo* me = bpi().GetPHIbyPos(0);
        EXPECT_EQ(me->HeroName, UnitName::Monk);
        EXPECT_EQ(me->PlayerName, "小明");
        EXPECT_EQ(me->hero_skin[static_cast<std::size_t>(UnitName::Hulk)], "1_2");
    }
    frame();
    // Each of the five entries asked for the loading scene once.
    EXPECT_EQ(loadingLoads, static_cast<int>(std::size(cases)));
}

TEST_F(GameModeScreenTest, AdventureFieldsTheStoredTeamOnThePlayersSide) {
    PlayerPrefsManager::SetString(PlayerPrefsType::adventure_heroes, "3,5,7");
    PlayerPrefsManager::SetHeroSkin(UnitName::Boxer, 1, 3);
    Layer_GameMode::EnterGameOffline(GameMode::Adventure);
    ASSERT_EQ(bpi().PlayersCount, 3);
    // The stored numbers 3, 5 and 7 in the order of the string, which is also the order of the
    // seats.
    const UnitName heroes[] = {UnitName::Boxer, UnitName::Alita, UnitName::Hulk};
    const int keys[] = {8042, -1, -2};
    for (int i = 0; i < 3; ++i) {
        const PlayerHeroInfo* p = bpi().GetPHIbyPos(i);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->UID, keys[i]);
        EXPECT_EQ(p->HeroName, heroes[i]);
        EXPECT_EQ(p->Camp, eCamp::leftCamp);
        // The companions have negative keys like computer players, yet they are not marked as
        // such. The sign of a key therefore does not tell who plays a seat.
        EXPECT_FALSE(p->isCpu);
        EXPECT_EQ(p->PlayerName, "小明");
    }
    EXPECT_EQ(bpi().GetPHIbyPos(0)->SkinCode, 1);
    EXPECT_EQ(bpi().GetPHIbyPos(0)->ColorCode, 3);

    // Entries that are no hero are left out; an empty team is the first hero alone.
    PlayerPrefsManager::SetString(PlayerPrefsType::adventure_heroes, "4,x,99,-1,");
    // "x" is no number, 99 and -1 lie outside the heroes, and the last comma leaves an empty
    // entry. What remains is 4, the Assassin.
    EXPECT_EQ(Layer_GameMode::GetAdventure3Heros(), std::vector<UnitName>{UnitName::Assassin});
    PlayerPrefsManager::SetString(PlayerPrefsType::adventure_heroes, "");
    EXPECT_EQ(Layer_GameMode::GetAdventure3Heros(), std::vector<UnitName>{UnitName::SwordMaster});
}

TEST_F(GameModeScreenTest, DuelComputersGetTheirStrengthFromThePlayersRank) {
    Layer_GameMode::EnterGameOffline(GameMode::Solo);
    // The chance is not kept in the roster, so it is read from the log line written during the
    // set-up.
    EXPECT_TRUE(capture.contains("chance is 32"));  // rank 1500
    // Over many seeds all three strengths occur, and nothing but them.
    std::set<AI_Level> seen;
    // The seed is passed in and not taken from the clock, so the same 60 draws happen on each run.
    // Seat 1 is the opponent in a duel.
    for (int seed = 0; seed < 60; ++seed) {
        Layer_GameMode::EnterGameOffline(GameMode::Solo_Wheel, seed);
        seen.insert(bpi().GetPHIbyPos(1)->ai_Level);
    }
    EXPECT_EQ(seen, (std::set<AI_Level>{AI_Level::normal, AI_Level::rookie, AI_Level::superman}));
    // In a two-against-two match the strength is not drawn as in a duel: with this seed the
    // partner and both opponents are normal.
    Layer_GameMode::EnterGameOffline(GameMode::Duo, 5);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(bpi().GetPHIbyPos(i)->ai_Level, AI_Level::normal);
}

TEST_F(GameModeScreenTest, RoomKeyIsFromOneTo9999ForEverySeedOfTheClock) {
    // Each starts beyond the opposite end of the allowed range, so the first valid key replaces
    // both of them.
    int lowest = 10000, highest = 0;
    // Passes the 1000 values that the milliseconds of a clock can have, so no start time is left
    // untested.
    for (int ms = 0; ms < 1000; ++ms) {
        Layer_GameMode::EnterGameOffline(GameMode::PVE_Solo_Limit, ms);
        lowest = std::min(lowest, bpi().roomKey);
        highest = std::max(highest, bpi().roomKey);
    }
    // Both ends belong to the range. A key of 0 would fail here.
    EXPECT_GE(lowest, 1);
    EXPECT_LE(highest, 9999);
}
