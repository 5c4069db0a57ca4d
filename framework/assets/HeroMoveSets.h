#pragma once
// A hero kind's animation controller, from its hero bundle "hero/<unitname in lower case>" (the
// bundler compiles content/heroes/<UnitName>.json into it). The bundle is loaded through
// AssetBundleLoader::LoadHeroBundle, so it is cached with the skin bundles and unloaded with them
// by ClearHeroBundle; a controller read from it is kept by whoever holds it.
#include "framework/core/UnitName.h"
#include "platform/anim/AnimatorController.h"

#include <memory>
#include <string>

// "hero/swordmaster" for SwordMaster; "" for a value that names no hero.
[[nodiscard]] std::string heroBundlePath(UnitName hero);

// The controller asset named after the hero in its bundle, or nullptr (logged) when the bundle or
// the asset is missing or unreadable.
[[nodiscard]] std::shared_ptr<const platform::anim::AnimatorController> loadHeroController(UnitName hero);
