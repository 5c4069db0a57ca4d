// The result screen from its template, driven by widget path as a player would: the outcome view of
// each kind of battle, the player list with its buttons, the progress view's count-ups and the
// return to the lobby.
#include "framework/core/UiFixture.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle_ui/result/Layer_GameResult.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Camera.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace platform;

const std::string root = "Canvas/Layer_GameResult/";

// Holds a result screen over a battle manager that does not run. Tests fill the BattlePlayersInfo
// and PlayerInfo singletons first, then call open(), then click and read by path; messages meant
// for the lobby land in sent.
class ResultScreen : public UiTestWithPrefabs {
protected:
    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        SceneObject* camera = SceneObject::create("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<Camera>();
        // The manager only answers whose camp the player is on; it steps no battle here.
        manager = camera->addComponent<BattleManager>();
        manager->setEnabled(false);
        // Only the camps of the list rows are set beside this: left-camp rows are expected blue
        // and right-camp rows red.
        manager->MyHeroCamp = eCamp::leftCamp;
        // Keeps each message's id and a copy of its bytes in the order sent, so a test can decode
        // the body afterwards.
        SetLobbySender([this](int id, const std::vector<std::uint8_t>& body) { sent.emplace_back(id, body); });
        PlayerInfo::Instance()->UID = 1;
        // An empty scene under the name the return buttons load, so that a test can see it become
        // the active one.
        Scenes::registerScene("LobbyScene", [](Scene&) {});
    }
    void TearDown() override {
        // The recorder holds a pointer to this fixture, so it is taken out before the fixture goes
        // away.
        SetLobbySender({});
        UiTestWithPrefabs::TearDown();
    }
    static BattlePlayersInfo& bpi() { return *BattlePlayersInfo::Instance(); }
    // The screen made hidden as the battle makes it, then shown as at the end of the slow motion.
    Layer_GameResult* open(GameMode mode, const std::string& outcome) {
        // Mode and outcome are written before the screen exists, so it finds them when it is first
        // shown.
        bpi().gameMode = mode;
        bpi().winOrLose = outcome;
        SceneObject* made = AssetBundleLoader::Instance()->GetPrefabPosZero("Layer_GameResult", &canvas->transform());
        // A missing template gives null, which callers catch with ASSERT_NE before they touch any
        // path.
        if (!made) return nullptr;
        made->setActive(false);
        // One frame passes while the screen is hidden and one after it is shown, so its first
        // visible update is done when the caller reads a widget.
        frame();
        made->setActive(true);
        frame();
        return made->getComponent<Layer_GameResult>();
    }
    static bool shown(const std::string& path) { return UiDriver::isActive(root + path); }
    static void addPlayer(int uid, int pos, eCamp camp, std::string name, bool cpu) {
        PlayerHeroInfo phi;
        phi.UID = uid;
        phi.pos = pos;
        phi.Camp = camp;
        phi.PlayerName = std::move(name);
        phi.isCpu = cpu;
        phi.rank = 1600;
        // Kills depend on the position, so a row filled from the wrong player shows up: position 2
        // has 5. The other figures are the same for everyone.
        phi.kill = 3 + pos;
        phi.assi = 1;
        phi.combo = 12;
        phi.dps = 2345;
        phi.die = 2;
        bpi().AddPlayer(std::move(phi));
    }

    LogCapture log{true};
    BattleManager* manager = nullptr;
    std::vector<std::pair<int, std::vector<std::uint8_t>>> sent;
};

} // namespace

TEST_F(ResultScreen, TheOutcomeViewOfEachOrdinaryBattle) {
    // The field hints says whether the two tips are expected. Among these cases they come only
    // with a defeat in a PVE mode: PVE_3 lost shows them, PVE_3 won and Solo lost do not.
    struct Case { GameMode mode; const char* outcome; const char* picture; Color band; bool hints; };
    const Case cases[] = {
        {GameMode::Solo, "胜利", "Win", Layer_GameResult::winBlue, false},
        {GameMode::Solo, "失败", "Lose", Layer_GameResult::loseRed, false},
        {GameMode::Duo, "平局", "Draw", Layer_GameResult::drawGay, false},
        {GameMode::PVE_3, "失败", "Lose", Layer_GameResult::loseRed, true},
        {GameMode::PVE_Solo_Limit, "失败", "Lose", Layer_GameResult::loseRed, true},
        {GameMode::PVE_3, "胜利", "Win", Layer_GameResult::winBlue, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(enumName(c.mode)) + " " + c.outcome);
        // Takes away the previous case's screen, which would answer to the same paths. It counts
        // down because each removal shortens the child list; counting up would skip every second
        // child.
        for (std::size_t i = canvas->transform().childCount(); i-- > 0;)
            SceneObject::destroyAtOnce(&canvas->transform().child(i)->sceneObject());
        ASSERT_NE(open(c.mode, c.outcome), nullptr);
        EXPECT_TRUE(shown("WinOrLoseLayer"));
        for (const char* picture : {"Win", "Lose", "Draw"})
            EXPECT_EQ(shown(std::string("WinOrLoseLayer/") + picture), std::string(picture) == c.picture) << picture;
        EXPECT_EQ(UiDriver::text(root + "WinOrLoseLayer/BarColor/WinOrLose"), c.outcome);
        EXPECT_EQ(UiDriver::color(root + "WinOrLoseLayer/BarColor"), c.band);
        EXPECT_EQ(shown("WinOrLoseLayer/Tips_Vip"), c.hints);
        EXPECT_EQ(shown("WinOrLoseLayer/Tips_Star"), c.hints);
        for (const char* hidden : {"ResultLayer", "RankLayer", "Root_Adventure"}) EXPECT_FALSE(shown(hidden)) << hidden;
    }
}

TEST_F(ResultScreen, TheAdventureViewShowsTheStarsWonAndADefeatTakesThemAll) {
    const Color white{1.0f, 1.0f, 1.0f, 1.0f}, black{0.0f, 0.0f, 0.0f, 1.0f};
    // Here stars is the count before the screen opens and starsAfter what it leaves in the
    // battle's data. The tints stand for the second and third star, white when won and black when
    // not.
    struct Case { const char* outcome; int stars; int starsAfter; bool starsShown; Color time, health; };
    const Case cases[] = {
        {"胜利", 2, 2, true, white, black},
        {"胜利", 3, 3, true, white, white},
        {"胜利", 1, 1, true, black, black},
        {"失败", 2, 0, false, white, white},  // the tints stay as the template has them
        {"平局", 2, 2, true, white, white},   // a draw changes no star
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.outcome) + " with " + std::to_string(c.stars));
        for (std::size_t i = canvas->transform().childCount(); i-- > 0;)
            SceneObject::destroyAtOnce(&canvas->transform().child(i)->sceneObject());
        // Set again for each case, because a defeat writes 0 into the shared data and the next
        // case would start from that.
        bpi().adventure_stars = c.stars;
        ASSERT_NE(open(GameMode::Adventure, c.outcome), nullptr);
        EXPECT_TRUE(shown("Root_Adventure"));
        EXPECT_FALSE(shown("WinOrLoseLayer"));  // the ordinary outcome stays hidden
        // Opening the screen has this effect on the data itself: two stars and a defeat leave 0,
        // two stars and a draw leave 2.
        EXPECT_EQ(bpi().adventure_stars, c.starsAfter);
        for (const char* star : {"Star_1_Over", "Star_2_Time", "Star_3_Hp"})
            EXPECT_EQ(shown(std::string("Root_Adventure/") + star), c.starsShown) << star;
        EXPECT_EQ(UiDriver::color(root + "Root_Adventure/Star_2_Time"), c.time);
        EXPECT_EQ(UiDriver::color(root + "Root_Adventure/Star_3_Hp"), c.health);
        // For a draw this test leaves open which of the two banners is shown.
        if (std::string(c.outcome) != "平局") {
            EXPECT_EQ(shown("Root_Adventure/Adventure_Win"), std::string(c.outcome) == "胜利");
            EXPECT_EQ(shown("Root_Adventure/Adventure_Lose"), std::string(c.outcome) == "失败");
        }
    }
}

TEST_F(ResultScreen, ThePlayerListHasARowPerPositionWithTheButtonsThatApply) {
    addPlayer(1, 0, eCamp::leftCamp, "me", false);
    addPlayer(5, 1, eCamp::rightCamp, "friend", false);
    addPlayer(-2, 2, eCamp::rightCamp, "computer", true);
    addPlayer(9, 3, eCamp::leftCamp, "asked", false);
    // Set by hand to match the four entries just added; the loop below expects one row for each
    // position from 0 to 3.
    bpi().PlayersCount = 4;
    // Stands in for the friend list: 2 for the accepted friend, 1 for the pending request and -1
    // for everyone else. Only 2 takes the add button away.
    ResultScreenServices::Instance()->friendState = [](int uid) { return uid == 5 ? 2 : uid == 9 ? 1 : -1; };
    Layer_GameResult* screen = open(GameMode::Duo, "胜利");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(UiDriver::click(root + "WinOrLoseLayer/Btn_NextResult"));
    EXPECT_FALSE(shown("WinOrLoseLayer"));
    ASSERT_TRUE(shown("ResultLayer"));
    const std::string grid = root + "ResultLayer/Grid/";
    struct Row { const char* name; Color tint; bool praise, addFriend; };
    const Row rows[] = {
        {"me", Layer_GameResult::blue, false, false},          // the player's own row: no buttons
        {"friend", Layer_GameResult::red, true, false},        // an accepted friend: praise only
        {"computer", Layer_GameResult::red, true, true},
        {"asked", Layer_GameResult::blue, true, true},         // a pending request leaves both
    };
    for (int p = 0; p < 4; ++p) {
        const Row& r = rows[p];
        SCOPED_TRACE(r.name);
        // Rows are named after the player's position, not the UID, so UID 5 at position 1 is found
        // under Bar_PlayerResult_1.
        const std::string row = grid + "Bar_PlayerResult_" + std::to_string(p) + "/";
        EXPECT_EQ(UiDriver::text(row + "PName"), r.name);
        EXPECT_EQ(UiDriver::text(row + "Kill"), std::to_string(3 + p));
        EXPECT_EQ(UiDriver::text(row + "Dps"), "2345");
        EXPECT_EQ(UiDriver::text(row + "Die"), "2");
        // Only asks for some text, since the wording derived from the rank of 1600 is not this
        // test's matter.
        EXPECT_FALSE(UiDriver::text(row + "Rank").value_or("").empty());
        EXPECT_TRUE(UiDriver::isActive(row + "Title"));
        EXPECT_EQ(UiDriver::color(grid + "Bar_PlayerResult_" + std::to_string(p)), r.tint);
        EXPECT_EQ(UiDriver::isActive(row + "Praise"), r.praise);
        EXPECT_EQ(UiDriver::isActive(row + "AddFriend"), r.addFriend);
    }
    // The list is made again, not added to, when the button is pressed once more.
    screen->NextResult();
    EXPECT_EQ(UiDriver::find(root + "ResultLayer/Grid")->transform().childCount(), 4u);
}

TEST_F(ResultScreen, RowButtonsWorkOnceAndAComputerRowSendsNothing) {
    addPlayer(1, 0, eCamp::leftCamp, "me", false);
    addPlayer(5, 1, eCamp::rightCamp, "bob", false);
    addPlayer(-1, 2, eCamp::rightCamp, "computer", true);
    bpi().PlayersCount = 3;
    ASSERT_NE(open(GameMode::Standard, "失败"), nullptr);
    ASSERT_TRUE(UiDriver::click(root + "WinOrLoseLayer/Btn_NextResult"));
    // Without this frame the rows would not yet have their final places when the clicks below look
    // for them.
    frame();  // the grid lays its rows out at the end of the frame
    const std::string bob = root + "ResultLayer/Grid/Bar_PlayerResult_1/";
    const std::string computer = root + "ResultLayer/Grid/Bar_PlayerResult_2/";
    ASSERT_TRUE(UiDriver::click(bob + "Praise"));
    EXPECT_EQ(UiDriver::text(bob + "Tip"), "已点赞");
    EXPECT_FALSE(UiDriver::click(bob + "Praise"));  // hidden once used
    ASSERT_TRUE(UiDriver::click(bob + "AddFriend"));
    EXPECT_EQ(UiDriver::text(bob + "Tip"), "已发送好友请求。");
    // The computer's buttons react like the others and hide after use, but they must leave sent
    // alone.
    ASSERT_TRUE(UiDriver::click(computer + "Praise"));
    ASSERT_TRUE(UiDriver::click(computer + "AddFriend"));
    EXPECT_FALSE(UiDriver::isActive(computer + "Praise"));
    EXPECT_FALSE(UiDriver::isActive(computer + "AddFriend"));
    // Two messages for four clicks: both come from bob's row. The assertion also guards the two
    // index reads below.
    ASSERT_EQ(sent.size(), 2u);
    ByteStreamBuff praise(sent[0].second);
    EXPECT_EQ(sent[0].first, 10042);
    // Praise names the player by UID, whereas the friend request below carries the name as text.
    EXPECT_EQ(praise.Read_Int(), 5);
    ByteStreamBuff request(sent[1].second);
    EXPECT_EQ(sent[1].first, 10030);
    // The body holds bob's name, so the request is tied to the row clicked and not to the
    // computer's.
    EXPECT_EQ(request.Read_UTF8String(), "bob");
}

TEST_F(ResultScreen, TheProgressViewCountsRankAndCoinsInTwoSecondsOfRealTime) {
    struct Case { int rank, rankPlus; const char* change; bool changeStays; };
    const Case cases[] = {
        {1040, 40, "+40", false},   // a gain hides its change on arrival
        {988, -12, "-12", true},    // a loss counts down and keeps its change shown
        {1000, 0, "+0", true},      // no change: nothing counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        for (std::size_t i = canvas->transform().childCount(); i-- > 0;)
            SceneObject::destroyAtOnce(&canvas->transform().child(i)->sceneObject());
        PlayerInfo& me = *PlayerInfo::Instance();
        // The profile already holds the new total, and rankPlus says how it got there. Each case
        // therefore starts its count from 1000: 1040 - 40, 988 + 12 and 1000 - 0.
        me.rank = c.rank;
        me.rankPlus = c.rankPlus;
        me.coin = 300;
        // With 300 coins now and 100 gained, the count runs from 200 to 300 and passes 250 after
        // one second.
        me.coinPlus = 100;
        ASSERT_NE(open(GameMode::Solo, "胜利"), nullptr);
        ASSERT_TRUE(UiDriver::click(root + "WinOrLoseLayer/Btn_NextResult"));
        ASSERT_TRUE(UiDriver::click(root + "ResultLayer/Btn_ShowRank"));
        EXPECT_TRUE(shown("RankLayer"));
        EXPECT_FALSE(shown("ResultLayer"));
        EXPECT_EQ(UiDriver::text(root + "RankLayer/RankPlus"), c.change);
        EXPECT_EQ(UiDriver::text(root + "RankLayer/CoinPlus"), "+100");
        for (int i = 0; i < 10; ++i) frame(0.1f);  // one second
        // Halfway through the two seconds half the change is still to come: 1040 - 20 = 1020 for
        // the gain and 988 + 6 = 994 for the loss.
        EXPECT_EQ(UiDriver::text(root + "RankLayer/Rank"), std::to_string(c.rank - c.rankPlus / 2));
        EXPECT_EQ(UiDriver::text(root + "RankLayer/Coin"), "250");
        EXPECT_TRUE(shown("RankLayer/CoinPlus"));
        // Brings the total to two and a half seconds, well past the end, so small errors in the
        // summed steps cannot matter and a count that overshoots would show.
        for (int i = 0; i < 15; ++i) frame(0.1f);
        EXPECT_EQ(UiDriver::text(root + "RankLayer/Rank"), std::to_string(c.rank));
        EXPECT_EQ(UiDriver::text(root + "RankLayer/Coin"), "300");
        // The coin change is a gain in every case, so it always hides on arrival, whatever the
        // rank does.
        EXPECT_FALSE(shown("RankLayer/CoinPlus"));
        EXPECT_EQ(shown("RankLayer/RankPlus"), c.changeStays);
    }
}

TEST_F(ResultScreen, APassGainOfTwoLevelsCrossesAThousandTwiceAtFiftyASecond) {
    PlayerInfo& me = *PlayerInfo::Instance();
    // The pass goes from level 3 with 900 to level 5 with 100: 100 to the first crossing, 1000 to
    // the second and 100 more, 1200 in all. At fifty a second that takes 24 seconds.
    me.prev_passlv = 3.0f;
    me.prev_passExp = 900.0f;
    me.passlv = 5;
    me.passExp = 100;
    me.gpass = 1;
    // Level and experience are the same before and after, so only the pass has anything to count.
    me.prev_lv = me.lv = 4;
    me.prev_exp = static_cast<float>(me.exp = 10);
    ASSERT_NE(open(GameMode::Solo, "胜利"), nullptr);
    EXPECT_FALSE(shown("RankLayer/BluePass"));
    EXPECT_EQ(UiDriver::color(root + "RankLayer/PassBar/PassLvFill"), Layer_GameResult::passYellow);
    ASSERT_TRUE(UiDriver::click(root + "WinOrLoseLayer/Btn_NextResult"));
    ASSERT_TRUE(UiDriver::click(root + "ResultLayer/Btn_ShowRank"));
    const auto passAfter = [&](float seconds) {
        // Advances in tenths of a second. The margin of half a step keeps rounding in t from
        // adding a frame: 1.5 seconds gives 15 frames. Time adds up over the calls, so the second
        // one ends at 2.5 seconds.
        for (float t = 0.0f; t < seconds - 0.05f; t += 0.1f) frame(0.1f);
        return UiDriver::text(root + "RankLayer/PassLv").value_or("");
    };
    // 75 points in, the pass stands at 975, just short of the first thousand.
    EXPECT_EQ(passAfter(1.5f), "通行证 3级");
    EXPECT_EQ(passAfter(1.0f), "通行证 4级");   // 2.5 s: 900 + 100 crossed the first thousand
    EXPECT_EQ(passAfter(19.0f), "通行证 4级");  // 21.5 s: 950 of the next
    // 1125 points have been added to the 900 by now, which makes 2025 and so passes the second
    // thousand.
    EXPECT_EQ(passAfter(1.0f), "通行证 5级");   // 22.5 s: the second crossing
    (void)passAfter(10.0f);
    // 32.5 seconds have gone by, more than the 24 needed, so the count has to stop by itself.
    EXPECT_EQ(UiDriver::text(root + "RankLayer/ShowEXP"), "100");  // stops at the new experience
    // 100 of the 1000 a level takes.
    EXPECT_NEAR(UiDriver::fillAmount(root + "RankLayer/PassBar/PassLvFill").value_or(0.0f), 0.1f, 1e-4f);
    // The count moves the previous values in the shared profile itself, so they end equal to the
    // new ones.
    EXPECT_FLOAT_EQ(me.prev_passlv, 5.0f);
    EXPECT_FLOAT_EQ(me.prev_lv, 4.0f);  // no level gained: the level stays
}

TEST_F(ResultScreen, ExperienceTextsBySourceFollowTheProfileEveryFrame) {
    PlayerInfo& me = *PlayerInfo::Instance();
    bpi().GameEXP = 55;
    me.vip = 0;
    me.gpass = 0;
    ASSERT_NE(open(GameMode::Solo, "胜利"), nullptr);
    EXPECT_TRUE(shown("RankLayer/BluePass") || !shown("RankLayer"));
    const auto texts = [&] {
        // Runs a frame before reading, because the labels are rewritten then; a change made to the
        // profile shows up without opening the screen again.
        frame();
        std::vector<std::string> out;
        for (const char* t : {"GameEXP", "VipEXP", "PassEXP", "TaskEXP"})
            out.push_back(UiDriver::text(root + "RankLayer/" + t).value_or("?"));
        return out;
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"+55经验", "+0经验", "+0经验", "+0经验"}));
    me.vip = 3;
    me.gpass = 2;
    // Replaced while the screen is open; the next frame must already ask the new function for the
    // number of finished tasks.
    ResultScreenServices::Instance()->completeCountFromServer = [] { return 2; };
    // Beside the 55 of the battle, 11 is a fifth of it and 5 is a tenth with the fraction dropped;
    // two finished tasks give 200.
    EXPECT_EQ(texts(), (std::vector<std::string>{"+55经验", "+11经验", "+5经验", "+200经验"}));
    me.gpass = 1;  // a basic pass adds nothing
    // Only the pass text is compared; VIP level and tasks are still set from the step before.
    EXPECT_EQ(texts()[2], "+0经验");
}

TEST_F(ResultScreen, TheReturnButtonsLoadTheLobbyAndAReplayGoesThereFromThePlayerList) {
    struct Case { const char* what; bool replay; };
    for (const Case c : {Case{"a battle", false}, Case{"a replay", true}}) {
        SCOPED_TRACE(c.what);
        // The case before ends in the lobby scene, so each case builds its own scene and canvas.
        // The canvas member is set anew because open() puts the screen on it.
        Scenes::setActiveScene(Scenes::createScene("UiTest2"));
        canvas = SceneObject::create("Canvas");
        canvas->addComponent<RectTransform>();
        canvas->addComponent<platform::Canvas>();
        canvas->addComponent<CanvasScaler>();
        // Set before opening, and in both cases, because the flag lives in shared data that
        // outlasts a single case.
        bpi().isReplay = c.replay;
        ASSERT_NE(open(GameMode::Solo, "平局"), nullptr);
        ASSERT_TRUE(UiDriver::click(root + "WinOrLoseLayer/Btn_NextResult"));
        // In a replay this click is already the way to the lobby; after a battle it opens the
        // progress view, which has its own return button.
        ASSERT_TRUE(UiDriver::click(root + "ResultLayer/Btn_ShowRank"));
        if (!c.replay) {
            EXPECT_TRUE(shown("RankLayer"));
            ASSERT_TRUE(UiDriver::click(root + "RankLayer/BackLobby1"));
        }
        // The scene change is given one frame to take effect before the active scene is read.
        frame();
        ASSERT_NE(Scenes::activeScene(), nullptr);
        EXPECT_EQ(Scenes::activeScene()->name(), "LobbyScene");
    }
}
