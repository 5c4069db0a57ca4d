/*
 * Registers the component types of the battle's screens, so that a scene naming them gets real
 * objects with their references filled in. Larger groups such as the tutorial, the shop and the
 * panels bring their own RegisterTypes, while single widgets and the view itself are defined here.
 * Install is the entry point and has to run before the battle scene loads.
 */
#include "battle_ui/BattleSceneView.h"

#include "battle/BattleScene.h"
#include "battle/FieldObjects.h"
#include "battle_ui/BattleInterface.h"
#include "battle_ui/BattleView.h"
#include "battle_ui/ControllerInput.h"
#include "battle_ui/ReplayControl.h"
#include "battle_ui/hud/HudTypes.h"
#include "battle_ui/panels/PanelsView.h"
#include "battle_ui/result/Layer_GameResult.h"
#include "battle_ui/shop/ShopTypes.h"
#include "battle_ui/controls/ControlTypes.h"
#include "platform/assets/ComponentRegistry.h"

using platform::assets::ComponentRegistry;

namespace battleview {

namespace {

// Ties each string key to the member that receives the scene's reference. Renaming a member is
// harmless while its key stays the same, but a changed key cuts the widget off from scene data
// that still uses the old one. layer_GameResult and layer_wheel_selecthero have no key, since
// BattleView makes them from prefabs at run time.
void registerView() {
    ComponentRegistry::define<BattleView>("BattleView")
        .presentation()
        .field("btn_mobaInfo", &BattleView::btn_mobaInfo)
        .field("ActiveBuffBar", &BattleView::ActiveBuffBar)
        .field("PassiveBuffBar", &BattleView::PassiveBuffBar)
        .field("HeroKillBar", &BattleView::HeroKillBar)
        .field("canvas", &BattleView::canvas)
        .field("bar_coin", &BattleView::bar_coin)
        .field("lvPoint", &BattleView::lvPoint)
        .field("text_coin", &BattleView::text_coin)
        .field("layer_mobaEquipment", &BattleView::layer_mobaEquipment)
        .field("replayControl", &BattleView::replayControl)
        .field("Controller", &BattleView::Controller)
        .field("BloodBarLayer", &BattleView::BloodBarLayer)
        .field("scoreTimeBar", &BattleView::scoreTimeBar)
        .field("rebornTime", &BattleView::rebornTime)
        .field("PingText", &BattleView::PingText)
        .field("Txt_FrameRate", &BattleView::Txt_FrameRate)
        .field("Txt_LossPackage", &BattleView::Txt_LossPackage)
        .field("PingImage", &BattleView::PingImage)
        .field("bar_combo", &BattleView::bar_combo)
        .field("returnLobby", &BattleView::returnLobby)
        .field("gameInfo", &BattleView::gameInfo)
        .field("gameMode", &BattleView::gameMode)
        .field("gameStartCD", &BattleView::gameStartCD)
        .field("gameStartBar", &BattleView::gameStartBar)
        .field("mapNameBar", &BattleView::mapNameBar);
}

} // namespace

void RegisterTypes() {
    battlescene::RegisterTypes();
    ComponentRegistry::define<ControllerInput>("ControllerInput").presentation();
    tutorial::RegisterTypes();
    hud::RegisterTypes();
    ComponentRegistry::define<Bar_HeroKill>("Bar_HeroKill").presentation();
    shopui::RegisterTypes();
    ComponentRegistry::define<BattleScoreTimeBar>("BattleScoreTimeBar").presentation();
    // The five speed buttons come from the scene data. The bm member has no key, because the panel
    // looks the manager up on the main camera in its first frame.
    ComponentRegistry::define<ReplayControl>("ReplayControl")
        .presentation()
        .field("pause", &ReplayControl::pause)
        .field("x1", &ReplayControl::x1)
        .field("x2", &ReplayControl::x2)
        .field("x4", &ReplayControl::x4)
        .field("x8", &ReplayControl::x8);
    resultscreen::RegisterTypes();
    registerView();
    panels::RegisterTypes();
    controls::RegisterTypes();
}

void Install() { RegisterTypes(); }

} // namespace battleview
