#include "game/GameComponents.h"

#include "battle/LoadingSceneCamera.h"
#include "battle_ui/BattleSceneView.h"
#include "battle_ui/tutorial/ComboTrainer.h"
#include "devscenes/TestComponents.h"
#include "fighters/HeroComponents.h"
#include "framework/core/FrameworkComponents.h"
#include "lobby/Layer_GameMode.h"
#include "lobby/LobbyWidgets.h"
// Lobby match screens
#include "lobby/LobbyMatchTypes.h"
// Mail
#include "lobby/Layer_Mail.h"
#include "platform/assets/ComponentRegistry.h"

void registerGameComponents() {
    registerFrameworkComponents();
    platform::assets::ComponentRegistry::define<ButtonColor>("ButtonColor").field("color", &ButtonColor::color);
    battleview::RegisterTypes();
    loadingscene::RegisterTypes();
    registerFighterComponents();
    devscenes::RegisterTypes();
    // Lobby match screens
    registerLobbyMatchComponents();
    // Mail
    registerMailComponents();
    Layer_ChangeHero::enterTrainer = [](UnitName hero) { Layer_GameMode::EnterTutorial(GameMode::HeroTutor, hero, false, 0, 0); };
}
