#pragma once
// Dresses a hero model in a skin: the skin bundle "hero/skin/<hero name in lower case>/<skin>" holds
// the skin template "<Hero>_Skin_<skin>" (a skinned glTF model) and its textures
// "<template>_Base_<colour>", "<template>_ILM" and, for some skins, "<template>_SSS_<colour>". The
// template's skinned meshes are merged into one mesh on the model's "Root/Skin" renderer, bound to the
// model's bones by name, with a new cel-shaded material in the skin's textures. Presentation only:
// nothing a battle reads changes. A missing bundle, template or skin object is logged and the model
// keeps what it had.
#include "framework/core/UnitName.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Model.h"
#include "platform/ui/Texture.h"

#include <memory>
#include <string>
#include <vector>

class ChangeSkin {
public:
    // The skin template's skinned meshes of the current call. One set per thread: battles may be set
    // up side by side on threads.
    static thread_local std::vector<platform::render::ModelSkin> smrList;
    // Scratch lists no operation fills.
    static thread_local std::vector<std::vector<platform::Vec2>> uvList;
    static thread_local std::vector<std::shared_ptr<const platform::Texture2D>> textures, normalTextures;
    static thread_local int uvCount;

    // isMirror: true for lobby models (the mirrored cel shader), false in battle.
    static void LoadSkin(platform::SceneObject* go, UnitName heroName, int skin, int color, bool isMirror);
    static void InitChange();

    // The names the skin's assets are looked up by.
    [[nodiscard]] static std::string bundlePath(UnitName heroName, int skin);
    [[nodiscard]] static std::string templateName(UnitName heroName, int skin);
};
