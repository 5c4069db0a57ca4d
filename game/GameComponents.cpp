#include "game/GameComponents.h"

#include "battle/LoadingSceneCamera.h"
#include "battle_ui/BattleSceneView.h"
#include "battle_ui/tutorial/ComboTrainer.h"
#include "devscenes/TestComponents.h"
#include "fighters/HeroComponents.h"
#include "framework/core/FrameworkComponents.h"
#include "lobby/Layer_GameMode.h"
#include "lobby/LobbySceneCamera.h"
#include "lobby/LobbyWidgets.h"
// Lobby match screens
#include "lobby/LobbyMatchTypes.h"
#include "lobby/ScreenTypes.h"
#include "lobby/MetaScreens.h"
// Hero selection, store, reward panel
#include "lobby/Layer_SelectHero.h"
#include "lobby/Layer_Store.h"
#include "lobby/RewardPanel.h"
// Mail
#include "lobby/Layer_Mail.h"
// Adventure team, growth, equipment, elements and combo rewards
#include "lobby/AdventureHeroes.h"
// Clubs
#include "lobby/Layer_Club.h"
// Friends and chat
#include "lobby/Layer_Friend.h"
// Adventure hub and PvE talents
#include "lobby/Layer_Adventure.h"
// Pass and activities
#include "lobby/Layer_PassTask.h"
#include "platform/assets/ComponentRegistry.h"
// Start-up and account
#include "startup/LoginScene.h"

void registerGameComponents() {
    registerFrameworkComponents();
    lobbyscene::RegisterTypes();
    battleview::RegisterTypes();
    loadingscene::RegisterTypes();
    registerFighterComponents();
    devscenes::RegisterTypes();
    // Lobby match screens
    registerLobbyMatchComponents();
    // Profile, replay list, tasks and options.
    registerProfileScreenTypes();
    // Start-up and account: the login scene, its forms and name creation
    loginscene::RegisterTypes();
    // Draws, chests, heads, rankings and portraits.
    meta::RegisterTypes();
    // Hero selection, store, reward panel
    selecthero::RegisterTypes();
    store::RegisterTypes();
    rewardpanel::RegisterTypes();
    // Mail
    registerMailComponents();
    // Adventure team, growth, equipment, elements and combo rewards
    adgrowth::RegisterTypes();
    // Clubs
    clubs::RegisterTypes();
    // Friends and chat
    registerSocialComponents();
    // Adventure hub and PvE talents
    adventure::RegisterTypes();
    // Pass and activities
    registerPassComponents();
    Layer_ChangeHero::enterTrainer = [](UnitName hero) { Layer_GameMode::EnterTutorial(GameMode::HeroTutor, hero, false, 0, 0); };
}
