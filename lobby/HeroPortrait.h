#pragma once
// `Bar_Hero_Roll_Piece` shows one hero of a piece-draw pool by its default portrait, the template
// "Img_" + hero + "_0".
#include "framework/core/UnitName.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

class Bar_Hero_Roll_Piece : public platform::Component {
public:
    UnitName uname = UnitName::SwordMaster;
    platform::Ref<platform::SceneObject> root;

protected:
    void onCreate() override;
};
