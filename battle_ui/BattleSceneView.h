#pragma once
// The screens of the battle scenes: when a battle scene loads, the widgets of its "Canvas", the
// controls and the view go on its objects, and then the battle's own components (battle/BattleScene.h),
// so that the manager finds its view when it is made. The client installs this; a headless battle
// installs only the battle's part.
#include "platform/core/Scene.h"

namespace battleview {

// Registers the screens' component types (and the battle's) with the component registry.
void RegisterTypes();
// Makes every battle scene that loads from now on get its screens and its battle components.
void Install();
// Composes `scene` now when it is a battle scene; true if it was.
bool Compose(platform::Scene& scene);

} // namespace battleview
