/*
 * Empties `root`, then fills it with the portrait of `uname`.
 */
#include "lobby/HeroPortrait.h"

#include "framework/core/EnumNameTable.h"
#include "lobby/MetaScreens.h"

void Bar_Hero_Roll_Piece::onCreate() {
    meta::ClearChildren(root);
    meta::Make("Img_" + std::string(enumName(uname)) + "_0", root);
}
