#include "support/GameFixture.h"
#include "support/PreferencesFolder.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle_ui/BattleSceneView.h"
#include "battle_ui/BattleView.h"
#include "battle_ui/ControllerInput.h"
#include "battle_ui/controls/ControllerLayer.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/TemplateReader.h"
#include "platform/core/Application.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiDriver.h"

using BattleSceneControls = GameTest;

// The built arena: the battle's view makes the control layer under the scene's "Controller" object,
// and a press on its canvas reaches the main camera's input slots.
TEST_F(BattleSceneControls, TheArenaHostsTheControlLayerWhoseButtonsWriteTheCamerasSlots) {
    PreferencesFolder prefs;
    platform::LogCapture log(true);
    platform::Application::setScreenSize(1920, 1080);
    platform::assets::registerEngineComponents();
    platform::assets::addBundleSceneSource();
    battleview::Install();
    BattlePlayersInfo::Instance()->PlayersCount = 0;
    BattlePlayersInfo::Instance()->gameMode = GameMode::Solo;
    ASSERT_TRUE(loadBundle("res/prefabs"));
    auto bundle = platform::assets::AssetBundle::loadFromFile(builtBundles() / "scene" / "battlescene_solo");
    ASSERT_TRUE(bundle);
    ASSERT_TRUE(platform::Scenes::loadSceneNow("BattleScene_Solo"));
    platform::Camera* cam = platform::Camera::main();
    ASSERT_TRUE(cam);
    BattleView* view = cam->getComponent<BattleView>();
    ASSERT_TRUE(view);
    view->BattleCreated(*cam->getComponent<BattleManager>());
    ASSERT_TRUE(platform::UiDriver::find("Canvas/Controller/ControllerLayer"));
    ASSERT_TRUE(platform::UiDriver::press("Canvas/Controller/ControllerLayer/J"));
    EXPECT_EQ(cam->getComponent<ControllerInput>()->slots.BackCode, 8);
    game.reset();  // the scene's notices run while the preferences folder is there
}
