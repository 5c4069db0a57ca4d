#pragma once
// Registers the framework's own components that templates and scenes name (the dialog box and the
// interface helpers) with the component registry. The game's registration (game/GameComponents.h)
// calls it with the other subsystems' own.
void registerFrameworkComponents();
