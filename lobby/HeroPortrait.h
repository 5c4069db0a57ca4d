#pragma once
// The hero portrait: the template "Img_" + hero + "_" + skin under its own object, its first
// child's image showing the sprite of the skin colour ("Spear_0_3"). `Bar_Hero_Roll_Piece` shows a
// pool's hero by its default portrait.
#include "framework/core/UnitName.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <string>

class ChangeHeroImg : public platform::Component {
public:
    // The skin name of hero, skin and colour, numbers in decimal; "" for a hero out of range.
    [[nodiscard]] static std::string SkinName(UnitName un, int skin, int color);
    // With `isBG` the image is white at alpha 0.3 (a backdrop).
    void Change(UnitName un, int skin, int color, bool isBG);
};

class Bar_Hero_Roll_Piece : public platform::Component {
public:
    UnitName uname = UnitName::SwordMaster;
    platform::Ref<platform::SceneObject> root;

protected:
    void onCreate() override;
};
