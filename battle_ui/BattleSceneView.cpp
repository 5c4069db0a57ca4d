#include "battle_ui/BattleSceneView.h"

#include "battle/BattleManager.h"
#include "battle/BattleScene.h"
#include "battle/FieldObjects.h"
#include "battle/SceneComposition.h"
#include "battle_ui/BattleInterface.h"
#include "battle_ui/BattleView.h"
#include "battle_ui/ControllerInput.h"
#include "battle_ui/ReplayControl.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <string>

using platform::SceneObject;
using platform::assets::ComponentRegistry;

namespace battleview {

using scenecomposition::childOf;
using scenecomposition::ensure;

namespace {

void addReplayControl(SceneObject* canvas) {
    SceneObject* panel = childOf(canvas, "ReplayControl");
    if (!panel) return;
    auto button = [&](const char* n) {
        SceneObject* o = childOf(canvas, std::string("ReplayControl/") + n);
        ensure<platform::Image>(o);
        return platform::Ref<platform::Button>(ensure<platform::Button>(o));
    };
    const platform::Ref<platform::Button> p = button("Pause"), b1 = button("X1"), b2 = button("X2"),
                                          b4 = button("X4"), b8 = button("X8");
    auto* rc = ensure<ReplayControl>(panel);
    rc->pause = p;
    rc->x1 = b1;
    rc->x2 = b2;
    rc->x4 = b4;
    rc->x8 = b8;
}

// The view's references into the canvas; widgets the data does not carry are added.
void wireView(BattleView& v, SceneObject* canvas) {
    auto text = [&](const char* path) { return BattleView::TextRef(ensure<platform::Text>(childOf(canvas, path))); };
    auto object = [&](const char* path) { return BattleView::ObjectRef(childOf(canvas, path)); };
    v.canvas = canvas;
    v.btn_mobaInfo = ensure<platform::Button>(childOf(canvas, "Btn_MobaInfo"));
    v.ActiveBuffBar = object("ActiveBuffBar");
    v.PassiveBuffBar = object("PassiveBuffBar");
    v.HeroKillBar = ensure<Bar_HeroKill>(childOf(canvas, "HeroKillBar"));
    v.bar_coin = object("Bar_Coin");
    v.lvPoint = object("LvPoint");
    v.text_coin = text("Bar_Coin/Text_Coin");
    v.replayControl = object("ReplayControl");
    v.Controller = object("Controller");
    v.BloodBarLayer = object("BloodBarLayer");
    v.scoreTimeBar = ensure<BattleScoreTimeBar>(childOf(canvas, "ScoreTimeBar"));
    v.rebornTime = text("RebornPanel/RebornTime");
    v.PingText = text("PingText");
    v.Txt_FrameRate = text("Txt_FrameRate");
    v.Txt_LossPackage = text("Txt_LossPackage");
    v.PingImage = ensure<platform::Image>(childOf(canvas, "PingImage"));
    v.bar_combo = ensure<UI_Bar_Combo>(childOf(canvas, "Bar_Combo"));
    v.returnLobby = object("ReturnLobby");
    ensure<platform::Button>(v.returnLobby.get());
    v.gameInfo = text("GameInfo");
    v.gameMode = text("GameStartBar/GameMode");
    v.gameStartCD = text("GameStartBar/GameStartCD");
    v.gameStartBar = object("GameStartBar");
    v.mapNameBar = object("MapNameBar");
    ensure<platform::Text>(childOf(canvas, "MapNameBar/Text"));
}

} // namespace

void RegisterTypes() {
    battlescene::RegisterTypes();
    ComponentRegistry::define<ControllerInput>("ControllerInput");
    ComponentRegistry::define<Tutorial>("Tutorial").field("board", &Tutorial::board);
    ComponentRegistry::define<CameraFollowHero>("CameraFollowHero").field("offset", &CameraFollowHero::offset);
    ComponentRegistry::define<Bar_HeroKill>("Bar_HeroKill");
    ComponentRegistry::define<Layer_MobaEquipment>("Layer_MobaEquipment");
    ComponentRegistry::define<BattleScoreTimeBar>("BattleScoreTimeBar");
    ComponentRegistry::define<ReplayControl>("ReplayControl");
    ComponentRegistry::define<BloodBar_Unit>("BloodBar_Unit");
    ComponentRegistry::define<BloodBar_Hero>("BloodBar_Hero");
    ComponentRegistry::define<HeroCircle>("HeroCircle");
    ComponentRegistry::define<BattleView>("BattleView")
        .field("Controller", &BattleView::Controller)
        .field("BloodBarLayer", &BattleView::BloodBarLayer)
        .field("replayControl", &BattleView::replayControl)
        .field("returnLobby", &BattleView::returnLobby)
        .field("gameStartBar", &BattleView::gameStartBar)
        .field("mapNameBar", &BattleView::mapNameBar)
        .field("layer_mobaEquipment", &BattleView::layer_mobaEquipment);
}

bool Compose(platform::Scene& scene) {
    SceneObject* camera = battlescene::BattleCamera(scene);
    if (!camera) return false;
    if (!camera->getComponent<BattleManager>()) {
        // The view and the controls first: the manager tells its view about the heroes it makes.
        SceneObject* canvas = scene.findRoot("Canvas");
        addReplayControl(canvas);
        camera->getOrAddComponent<ControllerInput>();
        camera->getOrAddComponent<Tutorial>()->board = childOf(canvas, "TutorialBoard");
        camera->getOrAddComponent<CameraFollowHero>();
        wireView(*camera->getOrAddComponent<BattleView>(), canvas);
    }
    return battlescene::Compose(scene);
}

void Install() {
    RegisterTypes();
    platform::Scenes::addLoadedListener([](platform::Scene& scene) { Compose(scene); });
}

} // namespace battleview
