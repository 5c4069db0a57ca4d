#pragma once
// The battle scenes' own components. The scene data names the objects (main camera, barracks); when a
// battle scene loads, the battle's components are put on its main camera: the music source, the
// executor of the input codes and the manager. The screens come from battle_ui (BattleSceneView.h),
// which composes them first; a headless battle has only these.
#include "platform/core/Scene.h"

namespace battlescene {

// Registers the battle's component types with the component registry (for data that names them).
void RegisterTypes();
// Makes every battle scene that loads from now on get its components. Once per engine start (an
// engine reset forgets the scene listeners).
void Install();
// Puts the components on `scene` now when it is a battle scene ("BattleScene_..."); true if it was.
bool Compose(platform::Scene& scene);
// The main camera of a battle scene ("BattleScene_..."), or nullptr (logged when the scene has none).
[[nodiscard]] platform::SceneObject* BattleCamera(platform::Scene& scene);

} // namespace battlescene
