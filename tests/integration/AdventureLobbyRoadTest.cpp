// An adventure stage from the hub to its stored stars, a client in its game world against the lobby
// server process: the stage chosen and started offline, the won battle's end reporting its stars,
// and after a new login in a fresh game the stage shows them and the next stage opens.
#include "servers/lobby/AdventureFixture.h"

#include "platform/ui/UiDriver.h"

using namespace platform;

namespace {
const std::string hub = "Canvas/Layer_Adventure";
} // namespace

class AdventureLobbyRoadTest : public AdventureLobbyFixture {
protected:
    // The stage rows of chapter 1, listed from the hub's first normal chapter.
    std::vector<SceneObject*> StagesOfChapterOne(Layer_Adventure& layer) {
        Press(Rows(layer.content_chapter_normal).front());
        frame();
        return Rows(layer.content_detail_normal);
    }
    // As the game leaves a login: the connection closed and the game world ended.
    void NewGame() {
        SetLobbySender({});
        BattlePlayersInfo::Instance()->sockets = nullptr;
        sockets.reset();
        game.reset();
        adventureStates = adventureResults = loadingLoads = 0;
        AdventureLobbyFixture::SetUp();
    }
};

TEST_F(AdventureLobbyRoadTest, AStageWonOfflineShowsItsStarsAndChapterProgressAfterANewLogin) {
    StartServer();
    const std::string account = "13800000005";
    const int uid = Login(account);
    ASSERT_GT(uid, 0);
    RunProfileChain();
    Layer_Adventure* layer = OpenHub();
    ASSERT_NE(layer, nullptr);
    auto stages = StagesOfChapterOne(*layer);
    ASSERT_EQ(stages.size(), 10u);
    EXPECT_EQ(StarsShown(stages[0]), 0);
    Press(stages[0]);
    ASSERT_TRUE(UiDriver::click(hub + "/btn_fight"));
    frame();
    ASSERT_EQ(loadingLoads, 1);
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    ASSERT_EQ(bpi.gameMode, GameMode::Adventure);
    ASSERT_EQ(AdventureManager::Instance()->adventure_level, 1);

    // The battle ends with the player's camp winning on three stars; its end reports the result.
    const int stonesBefore = PlayerInfo::Instance()->stone;
    bpi.adventure_stars = 3;
    bpi.SendGameResult(GameResult::leftWin, 75.0f);
    ASSERT_TRUE(Pump([this] { return adventureResults > 0; })) << "no adventure result";
    EXPECT_EQ(AdventureManager::Instance()->GetChapterLevelStar(1, 1), 3);
    EXPECT_EQ(PlayerInfo::Instance()->stone, stonesBefore + AdventureManager::Instance()->GetAdventureLevel(1, 1)->stone);

    // A new login in a fresh game: the stars come from the server.
    NewGame();
    EXPECT_EQ(AdventureManager::Instance()->GetChapterLevelStar(1, 1), 0);
    ASSERT_EQ(Login(account), uid);
    RunProfileChain();
    layer = OpenHub();
    ASSERT_NE(layer, nullptr);
    stages = StagesOfChapterOne(*layer);
    ASSERT_EQ(stages.size(), 10u);
    EXPECT_EQ(StarsShown(stages[0]), 3);
    EXPECT_EQ(StarsShown(stages[1]), 0);
    // The chapter's next stage is open now, the one after it not yet.
    Press(stages[2]);
    ASSERT_TRUE(UiDriver::click(hub + "/btn_fight"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), "请先解锁上一个关卡。");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxOneButton/bg/confirm"));
    Press(stages[1]);
    ASSERT_TRUE(UiDriver::click(hub + "/btn_fight"));
    frame();
    EXPECT_EQ(loadingLoads, 1);
    EXPECT_EQ(AdventureManager::Instance()->adventure_level, 2);
}
