#pragma once
// The component types of the battle controls and the layout editor, all presentation.
namespace controls {

void RegisterTypes();

} // namespace controls
