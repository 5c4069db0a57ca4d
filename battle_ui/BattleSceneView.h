#pragma once
// The component types of the battle scenes' screens: the view, the controls and the widgets of the
// heads-up display, all presentation (a battle run headless reads its scene without them). The scene
// data puts them on the main camera and on the "Canvas" objects, with their references by path.
namespace battleview {

// Registers the screens' component types (and the battle's) with the component registry.
void RegisterTypes();
// The registration a battle with its screens needs before its scene loads.
void Install();

} // namespace battleview
