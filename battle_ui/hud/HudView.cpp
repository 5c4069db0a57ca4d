#include "battle_ui/hud/HudView.h"

#include "battle/Unit.h"
#include "battle_ui/hud/BloodBar.h"
#include "fighters/Elements.h"
#include "framework/assets/AssetBundleLoader.h"

#include <vector>

namespace hud {

void StepBloodBars(platform::SceneObject* layer) {
    if (!layer) return;
    // Collected first: a step can hide its own bar (its hero died), never add one.
    std::vector<platform::Ref<BloodBar>> bars;
    for (std::size_t i = 0; i < layer->transform().childCount(); ++i) {
        platform::SceneObject& child = layer->transform().child(i)->sceneObject();
        if (!child.isActiveInTree()) continue;
        if (auto* bar = child.getComponent<BloodBar>()) bars.emplace_back(bar);
    }
    for (const platform::Ref<BloodBar>& bar : bars)
        if (BloodBar* b = bar.get()) b->OnUpdate();
}

void MakeUnitBar(platform::SceneObject* layer, platform::SceneObject& unit, eUnitType type, bool enemy) {
    platform::SceneObject* barObject = AssetBundleLoader::Instance()->GetPrefab("BloodBar_Unit");
    if (!barObject) return;  // logged by the loader
    if (layer) barObject->transform().setParent(&layer->transform(), false);
    auto* bar = barObject->getComponent<BloodBar_Unit>();
    if (!bar) return;
    bar->SetUnit(&unit, type);
    if (enemy) bar->SetColor({1.0f, 0.0f, 0.0f, 1.0f});
}

BloodBar* BarOf(platform::SceneObject& carrier) {
    const Unit* unit = carrier.getComponent<Unit>();
    platform::SceneObject* bar = unit ? unit->bloodbar.get() : nullptr;
    return bar ? bar->getComponent<BloodBar>() : nullptr;
}

BloodBar_Hero* HeroBarOf(platform::SceneObject& hero) {
    const Unit* unit = hero.getComponent<Unit>();
    platform::SceneObject* bar = unit ? unit->bloodbar.get() : nullptr;
    return bar ? bar->getComponent<BloodBar_Hero>() : nullptr;
}

ElementManager* ElementsOf(platform::SceneObject& carrier) { return carrier.getComponent<ElementManager>(); }

} // namespace hud
