/*
 * Maps a hero kind to the path of its bundle and reads the animation controller from there. Only
 * the path is lower-cased; the asset is requested by the hero's name as toString spells it.
 */
#include "framework/assets/HeroMoveSets.h"

#include "framework/assets/AssetBundleLoader.h"
#include "platform/assets/AnimationAssets.h"
#include "platform/core/Log.h"

std::string heroBundlePath(UnitName hero) {
    if (hero == UnitName::count) return {};
    std::string name(toString(hero));
    if (name.empty()) return {};
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return "hero/" + name;
}

std::shared_ptr<const platform::anim::AnimatorController> loadHeroController(UnitName hero) {
    const std::string path = heroBundlePath(hero);
    // A value without a hero name ends here, before any bundle is requested and without a log
    // line.
    if (path.empty()) return nullptr;
    const AssetBundlePtr bundle = AssetBundleLoader::Instance()->LoadHeroBundle(path);
    const auto asset = bundle ? bundle->load<platform::assets::ControllerAsset>(toString(hero)) : nullptr;
    if (!asset || !asset->controller()) {
        platform::log("no animator controller " + std::string(toString(hero)) + " in " + path);
        return nullptr;
    }
    return asset->controller();
}
