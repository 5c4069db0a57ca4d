// An adventure stage from the hub to its stored stars, a client in its game world against the lobby
// server process: the stage chosen and started offline, the won battle reporting its stars (its end
// alone, then the whole battle in its scene), and after a new login in a fresh game the stage shows
// them and the next stage opens.
#include "servers/lobby/AdventureFixture.h"

#include "battle/BattleManager.h"
#include "battle/HeadlessBattle.h"
#include "battle/LoadingSceneCamera.h"
#include "battle_ui/BattleSceneView.h"
#include "fighters/Hero.h"
#include "fighters/HeroMoveSets.h"
#include "framework/core/MyTimer.h"
#include "platform/assets/TemplateReader.h"
#include "platform/ui/UiDriver.h"

#include <filesystem>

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

// The same stage fought in its battle scene: the loading scene and the battle are the game's own,
// every enemy the stage sends falls as it appears (the player's part), and the battle's end reports
// the stars to the lobby server.
class AdventureLobbyBattleTest : public AdventureLobbyRoadTest {
protected:
    AdventureLobbyBattleTest() { countLoadingScene = false; }
    void SetUp() override {
        AdventureLobbyRoadTest::SetUp();
        assets::addBundleSceneSource();
        battleview::Install();
        loadingscene::Install();
        HeroMoveSets::setFolder(std::filesystem::path(CLIENT_SOURCE_DIR) / "content" / "heroes");
        ASSERT_FALSE(headless::LoadBundles(builtBundles(), {"font", "audio", "scene/loadingscene", "scene/battlescene_solo", "scene/battlescene_pve"}));
    }
};

TEST_F(AdventureLobbyBattleTest, AStageWonInItsBattleIsStoredWithItsStarsAndShownAfterANewLogin) {
    StartServer();
    const std::string account = "13800000006";
    ASSERT_GT(Login(account), 0);
    RunProfileChain();
    Layer_Adventure* layer = OpenHub();
    ASSERT_NE(layer, nullptr);
    Press(StagesOfChapterOne(*layer)[0]);
    ASSERT_TRUE(UiDriver::click(hub + "/btn_fight"));

    bool battleSeen = false;
    for (int f = 0; f < 20000 && adventureResults == 0; ++f) {
        Engine::step(MyTimer::fixedDeltaTime);
        MessageCenter::Instance()->DispatchMessages();
        BattleManager* bm = BattleManager::Find();
        if (!bm || !bm->isReady || bm->isGameOver) continue;
        battleSeen = true;
        for (const auto& enemy : std::vector(bm->rightCampHero))
            if (Hero* h = enemy ? enemy->getComponent<Hero>() : nullptr; h && !h->isDead) h->Die();
    }
    if (!battleSeen)  // what the game logged on the way, to see where the road stopped
        for (const std::string& line : capture.lines()) std::printf("log: %s\n", line.c_str());
    ASSERT_TRUE(battleSeen) << "no adventure battle";
    ASSERT_GT(adventureResults, 0) << "no adventure result";
    EXPECT_EQ(BattlePlayersInfo::Instance()->winOrLose, "胜利");
    const int stars = BattlePlayersInfo::Instance()->adventure_stars;
    EXPECT_GE(stars, 1);
    EXPECT_EQ(AdventureManager::Instance()->GetChapterLevelStar(1, 1), stars);

    NewGame();
    ASSERT_GT(Login(account), 0);
    RunProfileChain();
    layer = OpenHub();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(StarsShown(StagesOfChapterOne(*layer)[0]), stars);
}
