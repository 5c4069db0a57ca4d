// The offline road from the lobby, headless and in one process: the mode chosen on the game-mode
// screen, the offline set-up, the loading scene, the battle, the result screen, and back to the
// lobby; for a duel (the server's order to play offline), a PvE stage (the limit challenge starts
// offline at once) and a tutorial (its closing box leads back).
#include "framework/core/UiFixture.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/HeadlessBattle.h"
#include "battle/LoadingSceneCamera.h"
#include "battle_ui/BattleSceneView.h"
#include "battle_ui/tutorial/Tutorial.h"
#include "fighters/HeroMoveSets.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Preferences.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/MessageCenter.h"
#include "lobby/Layer_GameMode.h"
#include "lobby/LobbyMatch.h"
#include "platform/assets/TemplateReader.h"
#include "platform/core/Camera.h"
#include "platform/core/Scene.h"

#include <filesystem>

using namespace platform;

namespace {

std::string ActiveScene() {
    const Scene* s = Scenes::activeScene();
    return s ? s->name() : "";
}

// The lobby the road starts from and comes back to: the game-mode screen, the start button and
// the match part on the main camera.
void BuildLobby(Scene&) {
    SceneObject* canvas = SceneObject::create("Canvas");
    canvas->addComponent<RectTransform>();
    canvas->addComponent<Canvas>();
    canvas->addComponent<CanvasScaler>();
    SceneObject* modes = AssetBundleLoader::Instance()->GetPrefab("Layer_GameMode", &canvas->transform(), false);
    modes->setActive(false);
    SceneObject* startObject = SceneObject::create("button_GameStart", canvas->transform());
    auto* rt = startObject->addComponent<RectTransform>();
    rt->anchoredPosition = {700, -400};
    rt->sizeDelta = {260, 100};
    startObject->addComponent<Image>();
    auto* start = startObject->addComponent<Button>();
    SceneObject* camera = SceneObject::create("Main Camera");
    camera->setTag("MainCamera");
    camera->addComponent<Camera>();
    camera->addComponent<LobbyMatch>([&](LobbyMatch& m) {
        m.button_GameStart = start;
        m.layer_gameMode = modes;
    });
}

} // namespace

class OfflineRoadTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Application::setScreenSize(1920, 1080);
        assets::addBundleSceneSource();
        battleview::Install();
        loadingscene::Install();
        HeroMoveSets::setFolder(std::filesystem::path(CLIENT_SOURCE_DIR) / "content" / "heroes");
        ASSERT_FALSE(headless::LoadBundles(builtBundles(), {"res/prefabs", "res/texts", "res/textures", "font", "audio",
                                                            "scene/loadingscene", "scene/battlescene_solo",
                                                            "scene/battlescene_pve"}));
        Scenes::registerScene("LobbyScene", [this](Scene& s) {
            ++lobbies;
            BuildLobby(s);
        });
        SetLobbySender([this](int id, const std::vector<std::uint8_t>&) { sent.push_back(id); });
        PlayerInfo& me = *PlayerInfo::Instance();
        me.UID = 8042;
        me.name = "小明";
        me.lv = 5;
        me.rank = 1000;
        Scenes::loadSceneNow("LobbyScene");
    }
    void TearDown() override {
        SetLobbySender({});
        GameTest::TearDown();
    }

    // Opens the game-mode screen, shows `tab` and presses `button` in `list`.
    static void ChooseMode(const char* tab, const std::string& button, bool closes = true) {
        UiDriver::find("Canvas/Layer_GameMode")->setActive(true);
        frame();
        ASSERT_TRUE(UiDriver::click(std::string("Canvas/Layer_GameMode/layer_mode/") + tab));
        ASSERT_TRUE(UiDriver::click("Canvas/Layer_GameMode/layer_mode/" + button));
        EXPECT_NE(UiDriver::isActive("Canvas/Layer_GameMode"), closes);
    }

    // Steps until the lobby is back, passing the result screen through its buttons. The scenes met.
    std::vector<std::string> RunToLobby(int maxFrames) {
        std::vector<std::string> scenes;
        int resultFrames = 0;
        for (int f = 0; f < maxFrames; ++f) {
            Engine::step(MyTimer::fixedDeltaTime);
            const std::string now = ActiveScene();
            if (scenes.empty() || scenes.back() != now) scenes.push_back(now);
            if (now == "LobbyScene" && scenes.size() > 1) break;
            if (const BattleManager* bm = BattleManager::Find(); bm && bm->isReady && !bm->isGameOver) ++battleFrames;
            if (!UiDriver::isActive("Canvas/Layer_GameResult")) continue;
            resultShown = true;
            if (++resultFrames % 60 != 0) continue;
            for (const char* b : {"Canvas/Layer_GameResult/WinOrLoseLayer/Btn_NextResult",
                                  "Canvas/Layer_GameResult/ResultLayer/Btn_ShowRank",
                                  "Canvas/Layer_GameResult/RankLayer/BackLobby1"})
                if (UiDriver::isActive(b) && UiDriver::click(b)) break;
        }
        return scenes;
    }

    static BattlePlayersInfo& bpi() { return *BattlePlayersInfo::Instance(); }
    int lobbies = 0, battleFrames = 0;
    bool resultShown = false;
    std::vector<int> sent;
    LogCapture quiet{true};
};

TEST_F(OfflineRoadTest, ADuelThatTheServerSendsOfflineGoesThroughTheResultBackToTheLobby) {
    ChooseMode("button_pvp", "scrollview_pvp/Button_Solo");
    ASSERT_TRUE(UiDriver::click("Canvas/button_GameStart"));
    EXPECT_EQ(sent, std::vector<int>{static_cast<int>(eProtocal::findGame)});
    MessageCenter::Instance()->Queue()->Push(eProtocal::playOffline, {});
    MessageCenter::Instance()->DispatchMessages();
    ASSERT_EQ(bpi().gameMode, GameMode::Solo);
    ASSERT_EQ(bpi().dic_UID_PlayerHeroInfo.size(), 2u);
    // The player stands still; the computer opponent ends the duel by the rules.
    const std::vector<std::string> expected = {"LoadingScene", "BattleScene_Solo", "LobbyScene"};
    EXPECT_EQ(RunToLobby(60000), expected);
    EXPECT_TRUE(resultShown);
    EXPECT_GT(battleFrames, 300);
    EXPECT_EQ(lobbies, 2);
}

TEST_F(OfflineRoadTest, TheLimitChallengeStartsOfflineAtOnceAndEndsInTheLobby) {
    bpi().pve_points = 30;
    ChooseMode("button_pve", "scrollview_pve/Button_PVE_Solo_Limit");
    ASSERT_TRUE(UiDriver::click("Canvas/button_GameStart"));
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(bpi().gameMode, GameMode::PVE_Solo_Limit);
    const std::vector<std::string> expected = {"LoadingScene", "BattleScene_PVE", "LobbyScene"};
    EXPECT_EQ(RunToLobby(80000), expected);
    EXPECT_TRUE(resultShown);
    EXPECT_GT(battleFrames, 300);
}

TEST_F(OfflineRoadTest, ATutorialRunsInItsBattleSceneAndItsClosingBoxLeadsBack) {
    ChooseMode("button_tutor", "scrollview_tutor/btn_basic", false);
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    ASSERT_EQ(bpi().gameMode, GameMode::BasicTutor);
    Tutorial* tutorial = nullptr;
    for (int f = 0; f < 3000 && !tutorial; ++f) {
        Engine::step(MyTimer::fixedDeltaTime);
        const auto found = SceneObject::findObjectsOfType<Tutorial>();
        if (!found.empty() && BattleManager::Find() && BattleManager::Find()->isReady) tutorial = found.front();
    }
    ASSERT_NE(tutorial, nullptr) << "no tutorial in " << ActiveScene();
    EXPECT_EQ(ActiveScene(), "BattleScene_Solo");
    // Its lessons are the player's to pass; the closing lesson's box returns to the lobby.
    tutorial->SetLevel(TutorialLevel::complete);
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxOneButton/bg/confirm"));
    frame();
    EXPECT_EQ(ActiveScene(), "LobbyScene");
    EXPECT_EQ(lobbies, 2);
}
