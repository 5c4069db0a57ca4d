#pragma once
// The battle scenes' own component types. The scene data carries the battle's components on its
// main camera (the music source, the executor of the input codes, the manager) with their fields;
// the screens' types come from battle_ui (BattleSceneView.h). A battle run headless registers only
// these and reads the scenes without their presentation.
namespace battlescene {

// Registers the battle's component types with the component registry (for data that names them).
void RegisterTypes();
// The registration a battle needs before its scene loads.
void Install();

} // namespace battlescene
