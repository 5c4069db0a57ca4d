#include "battle/BattleScene.h"

#include "battle/BattleManager.h"
#include "battle/Effects.h"
#include "battle/FieldObjects.h"
#include "battle/SceneComposition.h"
#include "battle/SoundSource.h"
#include "battle_ui/BattleInterface.h"
#include "battle_ui/ControllerInput.h"
#include "battle_ui/ControllerSystem.h"
#include "battle_ui/ReplayControl.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <string_view>
#include <vector>

using platform::SceneObject;
using platform::assets::ComponentRegistry;

namespace battlescene {

using scenecomposition::childOf;
using scenecomposition::ensure;

namespace {

std::vector<std::function<void(SceneObject&)>>& cameraComponents() {
    static std::vector<std::function<void(SceneObject&)>> list;
    return list;
}

} // namespace

void RegisterTypes() {
    ComponentRegistry::define<BattleManager>("BattleManager")
        .field("RoundTime_Solo", &BattleManager::RoundTime_Solo)
        .field("GameOverSlowFrameCount", &BattleManager::GameOverSlowFrameCount)
        .field("Controller", &BattleManager::Controller)
        .field("BloodBarLayer", &BattleManager::BloodBarLayer)
        .field("replayControl", &BattleManager::replayControl)
        .field("returnLobby", &BattleManager::returnLobby)
        .field("gameStartBar", &BattleManager::gameStartBar)
        .field("mapNameBar", &BattleManager::mapNameBar)
        .field("layer_mobaEquipment", &BattleManager::layer_mobaEquipment);
    ComponentRegistry::define<SoundSource>("SoundSource").field("volume", &SoundSource::volume).field("loop", &SoundSource::loop);
    ComponentRegistry::define<SoundListener>("SoundListener");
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
    ComponentRegistry::define<DamageNumber>("DamageNumber");
    ComponentRegistry::define<SkinMaterial>("SkinMaterial");
    ComponentRegistry::define<ParticleDestruct>("ParticleDestruct").field("lifeTime", &ParticleDestruct::lifeTime);
    ComponentRegistry::define<UnitComponents>("UnitComponents");
    ComponentRegistry::define<UI_Bar_Combo>("UI_Bar_Combo");
    ComponentRegistry::define<BattleChest>("BattleChest");
    ComponentRegistry::define<ChestItem>("ChestItem");
}

void AddCameraComponent(std::function<void(SceneObject&)> add) { cameraComponents().push_back(std::move(add)); }

bool Compose(platform::Scene& scene) {
    if (!scene.name().starts_with("BattleScene_")) return false;
    SceneObject* camera = nullptr;
    for (SceneObject* o : scene.rootObjects())
        if (o->hasTag("MainCamera") && o->getComponent<platform::Camera>()) camera = o;
    if (!camera) {
        platform::log("battle scene " + scene.name() + " has no main camera");
        return false;
    }
    if (camera->getComponent<BattleManager>()) return true;  // the data carried it already
    SceneObject* canvas = scene.findRoot("Canvas");

    // The widgets first, so that the manager finds them when it is made.
    for (const char* name : {"GameInfo", "GameStartBar/GameMode", "GameStartBar/GameStartCD", "MapNameBar/Text",
                             "Bar_Coin/Text_Coin", "RebornPanel/RebornTime", "PingText", "Txt_FrameRate",
                             "Txt_LossPackage"})
        ensure<platform::Text>(childOf(canvas, name));
    ensure<platform::Image>(childOf(canvas, "PingImage"));
    ensure<platform::Button>(childOf(canvas, "Btn_MobaInfo"));
    ensure<platform::Button>(childOf(canvas, "ReturnLobby"));
    ensure<Bar_HeroKill>(childOf(canvas, "HeroKillBar"));
    ensure<BattleScoreTimeBar>(childOf(canvas, "ScoreTimeBar"));
    ensure<UI_Bar_Combo>(childOf(canvas, "Bar_Combo"));
    if (SceneObject* panel = childOf(canvas, "ReplayControl")) {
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

    // The camera's components wait while it is inactive, so the manager is made with its references set.
    const bool wasActive = camera->isActive();
    camera->setActive(false);
    ensure<SoundSource>(camera)->loop = true;
    ensure<ControllerInput>(camera);
    ensure<ControllerSystem>(camera);
    auto* tutorial = ensure<Tutorial>(camera);
    tutorial->board = childOf(canvas, "TutorialBoard");
    ensure<CameraFollowHero>(camera);
    for (const auto& add : cameraComponents()) add(*camera);
    auto* bm = camera->addComponent<BattleManager>();
    auto text = [&](const char* path) { return TextRef(ensure<platform::Text>(childOf(canvas, path))); };
    auto object = [&](const char* path) { return ObjectRef(childOf(canvas, path)); };
    bm->btn_mobaInfo = ensure<platform::Button>(childOf(canvas, "Btn_MobaInfo"));
    bm->ActiveBuffBar = object("ActiveBuffBar");
    bm->PassiveBuffBar = object("PassiveBuffBar");
    bm->HeroKillBar = ensure<Bar_HeroKill>(childOf(canvas, "HeroKillBar"));
    bm->bar_coin = object("Bar_Coin");
    bm->lvPoint = object("LvPoint");
    bm->text_coin = text("Bar_Coin/Text_Coin");
    bm->replayControl = object("ReplayControl");
    bm->Controller = object("Controller");
    bm->BloodBarLayer = object("BloodBarLayer");
    bm->scoreTimeBar = ensure<BattleScoreTimeBar>(childOf(canvas, "ScoreTimeBar"));
    bm->rebornTime = text("RebornPanel/RebornTime");
    bm->PingText = text("PingText");
    bm->Txt_FrameRate = text("Txt_FrameRate");
    bm->Txt_LossPackage = text("Txt_LossPackage");
    bm->PingImage = ensure<platform::Image>(childOf(canvas, "PingImage"));
    bm->bar_combo = ensure<UI_Bar_Combo>(childOf(canvas, "Bar_Combo"));
    bm->returnLobby = object("ReturnLobby");
    bm->gameInfo = text("GameInfo");
    bm->gameMode = text("GameStartBar/GameMode");
    bm->gameStartCD = text("GameStartBar/GameStartCD");
    bm->gameStartBar = object("GameStartBar");
    bm->mapNameBar = object("MapNameBar");
    camera->setActive(wasActive);
    return true;
}

void Install() {
    RegisterTypes();
    platform::Scenes::addLoadedListener([](platform::Scene& scene) { Compose(scene); });
}

} // namespace battlescene
