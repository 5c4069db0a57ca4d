#include "battle/BattleScene.h"

#include "battle/BattleManager.h"
#include "battle/ControllerSystem.h"
#include "battle/Effects.h"
#include "battle/FieldObjects.h"
#include "battle/SoundSource.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"

using platform::SceneObject;
using platform::assets::ComponentRegistry;

namespace battlescene {

void RegisterTypes() {
    ComponentRegistry::define<BattleManager>("BattleManager")
        .field("RoundTime_Solo", &BattleManager::RoundTime_Solo)
        .field("GameOverSlowFrameCount", &BattleManager::GameOverSlowFrameCount);
    ComponentRegistry::define<SoundSource>("SoundSource").field("volume", &SoundSource::volume).field("loop", &SoundSource::loop);
    ComponentRegistry::define<SoundListener>("SoundListener");
    ComponentRegistry::define<ControllerSystem>("ControllerSystem");
    ComponentRegistry::define<DamageNumber>("DamageNumber");
    ComponentRegistry::define<SkinMaterial>("SkinMaterial");
    ComponentRegistry::define<ParticleDestruct>("ParticleDestruct").field("lifeTime", &ParticleDestruct::lifeTime);
    ComponentRegistry::define<UnitComponents>("UnitComponents");
    ComponentRegistry::define<UI_Bar_Combo>("UI_Bar_Combo");
    ComponentRegistry::define<BattleChest>("BattleChest");
    ComponentRegistry::define<ChestItem>("ChestItem");
}

SceneObject* BattleCamera(platform::Scene& scene) {
    if (!scene.name().starts_with("BattleScene_")) return nullptr;
    for (SceneObject* o : scene.rootObjects())
        if (o->hasTag("MainCamera") && o->getComponent<platform::Camera>()) return o;
    platform::log("battle scene " + scene.name() + " has no main camera");
    return nullptr;
}

bool Compose(platform::Scene& scene) {
    SceneObject* camera = BattleCamera(scene);
    if (!camera) return false;
    if (camera->getComponent<BattleManager>()) return true;  // the data carried it already
    camera->getOrAddComponent<SoundSource>()->loop = true;
    camera->getOrAddComponent<ControllerSystem>();
    camera->addComponent<BattleManager>();
    return true;
}

void Install() {
    RegisterTypes();
    platform::Scenes::addLoadedListener([](platform::Scene& scene) { Compose(scene); });
}

} // namespace battlescene
