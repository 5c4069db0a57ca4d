/*
 * Serves the battle's requests to the display: it steps the hero bars, makes bars for plain units,
 * repaints meshes and finds the bar or elements of a carrier. It keeps no state; bars are reached
 * through the layer's children or through the unit's own bloodbar reference. Repainting reduces a
 * texture to one mean colour and writes that into a private copy of each mesh's model.
 */
#include "battle_ui/hud/HudView.h"

#include "battle/Unit.h"
#include "battle_ui/hud/BloodBar.h"
#include "fighters/Elements.h"
#include "framework/assets/AssetBundleLoader.h"
#include "platform/core/Log.h"
#include "platform/assets/AssetBundle.h"
#include "platform/render/AssetDecode.h"
#include "platform/render/Model.h"
#include "platform/render/MeshRenderer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hud {

namespace {

// The mean colour of a texture's opaque pixels (alpha 1), or nothing for a texture without any.
std::optional<platform::Color> MeanColour(const platform::Texture2D& texture) {
    double sum[3] = {0.0, 0.0, 0.0};
    std::size_t counted = 0;
    const std::size_t pixels = std::size_t(texture.width) * std::size_t(texture.height);
    // Four bytes make a pixel. An empty size or a buffer too short for it leaves here, before the
    // first byte is read.
    if (texture.width <= 0 || texture.height <= 0 || texture.rgba.size() < pixels * 4) return std::nullopt;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* px = &texture.rgba[i * 4];
        // Pixels less than half opaque are left out, so the colour hidden under transparent areas
        // does not pull the mean.
        if (px[3] < 128) continue;
        for (int c = 0; c < 3; ++c) sum[c] += px[c];
        ++counted;
    }
    if (counted == 0) return std::nullopt;
    // Bytes are brought to the range 0 to 1: two counted pixels with red 255 and 0 sum to 255, and
    // 255 / 2 / 255 gives 0.5.
    const auto mean = [&](int c) { return float(sum[c] / double(counted) / 255.0); };
    return platform::Color{mean(0), mean(1), mean(2), 1.0f};
}

// The model a mesh renderer draws: its own, or the loaded model asset it names.
std::shared_ptr<const platform::render::Model> ModelOf(const platform::MeshRenderer& mesh) {
    if (mesh.model) return mesh.model;
    if (mesh.modelName.empty()) return nullptr;
    // The first loaded bundle that has the name decides; later ones are not asked.
    for (const auto& bundle : platform::assets::AssetBundle::allLoaded())
        if (bundle->find(mesh.modelName))
            return platform::render::modelOf(bundle->load<platform::assets::ModelAsset>(mesh.modelName));
    return nullptr;
}

} // namespace

void SetMainTexture(platform::SceneObject& unit, std::string_view name) {
    const auto asset = AssetBundleLoader::Instance()->GetTexture<platform::assets::Sprite>(name);
    const auto texture = asset ? platform::render::textureOf(asset) : nullptr;
    const std::optional<platform::Color> colour = texture ? MeanColour(*texture) : std::nullopt;
    // A missing asset, one without a texture and a texture with no opaque pixel all end here,
    // before any mesh has been touched.
    if (!colour) {
        platform::log("no texture " + std::string(name));
        return;
    }
    for (platform::MeshRenderer* mesh : unit.getComponentsInChildren<platform::MeshRenderer>(true)) {
        // A model's parts all take the texture's colour (a copy of the model: the asset is shared);
        // its light and shade still come from its faces.
        if (const auto model = ModelOf(*mesh)) {
            auto painted = std::make_shared<platform::render::Model>(*model);
            // Each part keeps its own alpha, so a see-through part stays see-through.
            for (platform::render::ModelMesh& part : painted->meshes)
                part.baseColour = {colour->r, colour->g, colour->b, part.baseColour.a};
            // The copy is now the mesh's own model, which ModelOf prefers, so a second call starts
            // from it and replaces the colour.
            mesh->model = std::move(painted);
        } else {
            mesh->color = *colour;
        }
    }
}

void StepBloodBars(platform::SceneObject* layer) {
    if (!layer) return;
    // Collected first: a step can hide its own bar (its hero died), never add one.
    std::vector<platform::Ref<BloodBar>> bars;
    for (std::size_t i = 0; i < layer->transform().childCount(); ++i) {
        platform::SceneObject& child = layer->transform().child(i)->sceneObject();
        if (!child.isActiveInTree()) continue;
        // BloodBar_Unit is a separate class and is not picked up here; it steps itself on its own
        // frame. OnUpdate is virtual, so a BloodBar_Hero runs its own version.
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
    // This repaints the tower's meshes, not its bar.
    if (enemy && type == eUnitType::tower) SetMainTexture(unit, "Tow_Crystals_Red");
}

BloodBar* BarOf(platform::SceneObject& carrier) {
    const Unit* unit = carrier.getComponent<Unit>();
    platform::SceneObject* bar = unit ? unit->bloodbar.get() : nullptr;
    // Null as well when the unit's bar is a BloodBar_Unit, which is no BloodBar.
    return bar ? bar->getComponent<BloodBar>() : nullptr;
}

BloodBar_Hero* HeroBarOf(platform::SceneObject& hero) {
    const Unit* unit = hero.getComponent<Unit>();
    platform::SceneObject* bar = unit ? unit->bloodbar.get() : nullptr;
    // Stricter than BarOf: a bar that is just a BloodBar gives nullptr.
    return bar ? bar->getComponent<BloodBar_Hero>() : nullptr;
}

ElementManager* ElementsOf(platform::SceneObject& carrier) { return carrier.getComponent<ElementManager>(); }

} // namespace hud
