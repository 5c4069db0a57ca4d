#pragma once
// The battle scenes' own components. The scene data names the objects (main camera, barracks,
// "Canvas" and its widgets); when a battle scene loads, the battle's components are put on them:
// the manager and its companions on the main camera, the widgets on the display objects.
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <functional>

namespace battlescene {

// Registers the battle's component types with the component registry (for data that names them).
void RegisterTypes();
// Makes every battle scene that loads from now on get its components. Once per engine start (an
// engine reset forgets the scene listeners).
void Install();
// Components another part of the game puts on a battle scene's main camera (the controls), added
// before the manager in the order of the calls.
void AddCameraComponent(std::function<void(platform::SceneObject& camera)> add);
// Puts the components on `scene` now when it is a battle scene ("BattleScene_..."); true if it was.
bool Compose(platform::Scene& scene);

} // namespace battlescene
