#pragma once
// The heads-up display's component types: the battle camera, the blood bars and markers, the
// floating numbers, the score and time bar, the kill feed and the combo bar. All presentation.
namespace hud {

void RegisterTypes();

} // namespace hud
