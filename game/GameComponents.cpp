#include "game/GameComponents.h"

#include "battle/LoadingSceneCamera.h"
#include "battle_ui/BattleSceneView.h"
#include "battle_ui/tutorial/ComboTrainer.h"
#include "devscenes/TestComponents.h"
#include "fighters/HeroComponents.h"
#include "framework/core/FrameworkComponents.h"
#include "lobby/Layer_GameMode.h"
#include "lobby/LobbyWidgets.h"
// Hero selection, store, reward panel
#include "lobby/Layer_SelectHero.h"
#include "lobby/Layer_Store.h"
#include "lobby/RewardPanel.h"
#include "platform/assets/ComponentRegistry.h"

void registerGameComponents() {
    registerFrameworkComponents();
    platform::assets::ComponentRegistry::define<ButtonColor>("ButtonColor").field("color", &ButtonColor::color);
    battleview::RegisterTypes();
    loadingscene::RegisterTypes();
    registerFighterComponents();
    devscenes::RegisterTypes();
    // Hero selection, store, reward panel
    selecthero::RegisterTypes();
    store::RegisterTypes();
    rewardpanel::RegisterTypes();
    Layer_ChangeHero::enterTrainer = [](UnitName hero) { Layer_GameMode::EnterTutorial(GameMode::HeroTutor, hero, false, 0, 0); };
}
