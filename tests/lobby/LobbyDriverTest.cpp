/*
 * Ends battles through the lobby's room-over handler and checks what is left of the lobby's
 * services once its camera is gone. The handler looks for a battle manager on the main camera,
 * marks the battle as over and opens a dialog whose confirm button leads to the lobby scene. The
 * tests call it directly or send the message through the message queue. The replay refresh is
 * different: it is tied to a lobby that exists and stops with it.
 */
#include "framework/core/UiFixture.h"

#include "battle/BattleManager.h"
#include "battle/BattleReplay.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/net/MessageCenter.h"
#include "lobby/LobbySceneCamera.h"
#include "platform/assets/AssetBundle.h"
#include "platform/core/Camera.h"
#include "platform/core/Files.h"

#include <filesystem>

using namespace platform;

// The lobby driver's services to other scenes, over the dialogs of the built "res/prefabs" bundle.
class LobbyDriverTest : public UiTestWithPrefabs {
protected:
    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        Scenes::registerScene("LobbyScene", [this](Scene&) { ++lobbyLoads; });
    }
    void TearDown() override {
        // The refresh callback is kept outside the fixture, so it would carry over into the next
        // test if it were not cleared here.
        battlereplay::SetRefreshReplayList({});
        UiTestWithPrefabs::TearDown();
    }
    // The tag is what makes this the main camera for the handler. Tests add a battle manager or
    // the lobby part to it as they need.
    static SceneObject* mainCamera() {
        SceneObject* camera = SceneObject::create("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<Camera>();
        return camera;
    }
    int lobbyLoads = 0;
};

TEST_F(LobbyDriverTest, RoomOverEndsARunningBattleOnceAndLeadsBackToTheLobby) {
    BattleManager* bm = mainCamera()->addComponent<BattleManager>();
    // The body's content does not matter: these three bytes and the empty bodies below are handled
    // alike.
    LobbySceneCamera::Callback_RoomOver({1, 2, 3});
    EXPECT_TRUE(bm->isGameOver);
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), "比赛已经结束，返回大厅。");
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/confirm/Text"), "确定");

    // A second notice for a battle already over opens nothing.
    UiDriver::find("Canvas/MessageBoxOneButton")->setActive(false);
    LobbySceneCamera::Callback_RoomOver({});
    EXPECT_FALSE(UiDriver::isActive("Canvas/MessageBoxOneButton"));

    // Makes the battle count as running again, so the next notice opens the dialog a second time.
    bm->isGameOver = false;
    LobbySceneCamera::Callback_RoomOver({});
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxOneButton/bg/confirm"));
    SceneObject::destroy(&bm->sceneObject());
    Engine::step(0.02f);
    // The first dialog was hidden without being confirmed, so the single load belongs to the click
    // above.
    EXPECT_EQ(lobbyLoads, 1);
}

TEST_F(LobbyDriverTest, RoomOverOutsideABattleDoesNothing) {
    LobbySceneCamera::Callback_RoomOver({});  // no main camera
    mainCamera();
    LobbySceneCamera::Callback_RoomOver({});  // a camera without a battle manager
    // The dialog is created when it is first needed. Finding no object at all proves that it was
    // never opened, which a check for a hidden one would not.
    EXPECT_EQ(UiDriver::find("Canvas/MessageBoxOneButton"), nullptr);
    Engine::step(0.02f);
    EXPECT_EQ(lobbyLoads, 0);
}

TEST_F(LobbyDriverTest, HandlerOutlivesTheLobbyAndReplayDeletionRefreshesTheShownList) {
    SceneObject* lobbyCamera = mainCamera();
    auto* lobby = lobbyCamera->addComponent<LobbySceneCamera>();
    // Adding the lobby part is enough to register the handler. It is not taken back when the
    // camera is destroyed further down.
    EXPECT_TRUE(MessageCenter::Instance()->HasObserver(eProtocal::roomOver));

    int refreshed = 0;
    lobby->refreshReplayList = [&] { ++refreshed; };
    // No such file exists, so nothing is deleted and the test sees just the refresh that follows
    // the clean-up.
    const auto missing = files::persistentDataPath() / "no-such-replay.rpy";
    battlereplay::AutoDeleteOldReplay(missing);
    EXPECT_EQ(refreshed, 1);

    // In the battle scene the lobby is gone; the message still ends the battle.
    SceneObject::destroy(lobbyCamera);
    // Destruction takes effect with the step. Without it the lobby would still be there for the
    // next call.
    Engine::step(0.02f);
    battlereplay::AutoDeleteOldReplay(missing);  // no lobby shown: nothing to refresh
    EXPECT_EQ(refreshed, 1);
    BattleManager* bm = mainCamera()->addComponent<BattleManager>();
    // Goes through the queue and the dispatcher, as a message from the server would, to show that
    // the registration itself has survived.
    MessageCenter::Instance()->Queue()->Push(eProtocal::roomOver, {});
    MessageCenter::Instance()->DispatchMessages();
    EXPECT_TRUE(bm->isGameOver);
    EXPECT_TRUE(UiDriver::isActive("Canvas/MessageBoxOneButton"));
}
