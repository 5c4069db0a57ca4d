/*
 * A hero model gets its skin here: LoadSkin finds the bundle and template by name, merges the
 * template's meshes onto the model's bones and fills a new material. Whatever can stop the
 * dressing is checked before the renderer is touched, so an early return leaves the old look
 * whole. The static lists are scratch space per thread, reset by InitChange at the start of each
 * call.
 */
#include "fighters/ChangeSkin.h"

#include "battle/Effects.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "platform/core/Log.h"
#include "platform/render/AssetDecode.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMesh.h"

#include <algorithm>
#include <cctype>

thread_local std::vector<platform::render::ModelSkin> ChangeSkin::smrList;
thread_local std::vector<std::vector<platform::Vec2>> ChangeSkin::uvList;
thread_local std::vector<std::shared_ptr<const platform::Texture2D>> ChangeSkin::textures, ChangeSkin::normalTextures;
thread_local int ChangeSkin::uvCount = 0;

void ChangeSkin::InitChange() {
    smrList.clear();
    uvList.clear();
    textures.clear();
    normalTextures.clear();
    uvCount = 0;
}

// The bundle path is in lower case while templateName keeps the case: for a unit called Foo and
// skin 2 they give "hero/skin/foo/2" and "Foo_Skin_2".
std::string ChangeSkin::bundlePath(UnitName heroName, int skin) {
    std::string lower(toString(heroName));
    // The parameter is unsigned char because std::tolower has undefined behaviour for negative
    // values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return "hero/skin/" + lower + "/" + std::to_string(skin);
}

std::string ChangeSkin::templateName(UnitName heroName, int skin) {
    return std::string(toString(heroName)) + "_Skin_" + std::to_string(skin);
}

void ChangeSkin::LoadSkin(platform::SceneObject* go, UnitName heroName, int skin, int color, bool isMirror) {
    using namespace platform::render;
    InitChange();
    if (!go) return;
    const std::string path = bundlePath(heroName, skin);
    const std::string name = templateName(heroName, skin);
    const AssetBundlePtr bundle = AssetBundleLoader::Instance()->LoadHeroBundle(path);
    if (!bundle) {
            platform::log("skin bundle " + path + " is missing: " + go->name() + " keeps its look");
        return;
    }
    const std::shared_ptr<const Model> model = modelOf(bundle->load<platform::assets::ModelAsset>(name));
    platform::Transform* skinT = go->transform().find("Root/Skin");
    platform::Transform* rootBone = go->transform().find("Root/Bip001");
    if (!model || model->skins.empty() || !skinT) {
        platform::log("skin " + name + " or the Root/Skin of " + go->name() + " is missing: the model keeps its look");
        return;
    }
    smrList = model->skins;
    auto material = std::make_shared<Material>(std::string(isMirror ? celToonMirrorShader : celToonShader));
    const BoundSkin bound = mergeSkins(*model, go->transform());
    platform::SceneObject& skinObject = skinT->sceneObject();
    auto* renderer = skinObject.getComponent<SkinnedMeshRenderer>();
    // An existing renderer is reused, so dressing a model again replaces its skin instead of
    // adding a second one.
    if (!renderer) renderer = skinObject.addComponent<SkinnedMeshRenderer>();
    renderer->sharedMesh = bound.mesh;
    // Bones of an earlier dressing must go first, or the new ones would be appended behind them
    // and no longer line up with the merged mesh.
    renderer->bones.clear();
    for (platform::Transform* b : bound.bones) renderer->bones.emplace_back(&b->sceneObject());
    renderer->rootBone = rootBone ? &rootBone->sceneObject() : nullptr;
    renderer->material = material;
    auto texture = [&](const std::string& asset) { return textureOf(bundle->load<platform::assets::Texture>(asset)); };
    const std::string base = name + "_Base_" + std::to_string(color);
    material->setTexture("_BaseTex", texture(base));
    // A missing base texture does not stop the dressing; it is only logged.
    if (!material->getTexture("_BaseTex")) platform::log("skin texture " + base + " is missing: " + go->name() + " is drawn white");
    material->setTexture("_ILMTex", texture(name + "_ILM"));
    // The toggle is set only together with a texture, so skins without one leave it untouched.
    if (const auto sss = texture(name + "_SSS_" + std::to_string(color))) {
        material->setTexture("_SSSTex", sss);
        material->setFloat("_SSSToggle", 1.0f);
    }
    material->setFloat("_ShadowContrast", 0.5f);
    // The battle's switches of the skin (transparency, light side, flashes) go on to the new material:
    // those set before this dressing, and every one set after it through the skin's SkinMaterial.
    auto* switches = skinObject.getComponent<SkinMaterial>();
    if (!switches) switches = skinObject.addComponent<SkinMaterial>();
    // The hero's own values overwrite those remembered by the component for the same property.
    if (const Hero* hero = go->getComponent<Hero>())
        for (const auto& [property, value] : hero->skinFloats) switches->values[property] = value;
    // This runs after the fixed settings above, so a remembered switch of the same property wins
    // over them.
    for (const auto& [property, value] : switches->values) material->setFloat(property, value);
    switches->material = material;
}
