#include "lobby/HeroPortrait.h"

#include "framework/assets/UiSprite.h"
#include "framework/core/EnumNameTable.h"
#include "lobby/MetaScreens.h"
#include "platform/core/Log.h"
#include "platform/ui/Graphics.h"

std::string ChangeHeroImg::SkinName(UnitName un, int skin, int color) {
    const std::string_view hero = enumName(un);
    if (hero.empty() || static_cast<int>(un) >= unitNameCount) return {};
    return std::string(hero) + "_" + std::to_string(skin) + "_" + std::to_string(color);
}

void ChangeHeroImg::Change(UnitName un, int skin, int color, bool isBG) {
    const std::string name = SkinName(un, skin, color);
    meta::ClearChildren(platform::Ref<platform::SceneObject>(&sceneObject()));
    if (name.empty()) {
        platform::log("ChangeHeroImg: no hero " + std::to_string(static_cast<int>(un)));
        return;
    }
    platform::SceneObject* portrait =
        meta::Make("Img_" + std::string(enumName(un)) + "_" + std::to_string(skin), platform::Ref<platform::SceneObject>(&sceneObject()));
    if (!portrait) return;
    platform::Transform* first = portrait->transform().child(0);
    auto* image = first ? first->sceneObject().getComponent<platform::Image>() : nullptr;
    if (!image) return;
    if (!SetSpriteByName(*image, name)) platform::log("ChangeHeroImg: no sprite " + name);
    if (isBG) image->color = {1.0f, 1.0f, 1.0f, 0.3f};
}

void Bar_Hero_Roll_Piece::onCreate() {
    meta::ClearChildren(root);
    meta::Make("Img_" + std::string(enumName(uname)) + "_0", root);
}
