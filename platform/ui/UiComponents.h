#pragma once
// Registers the widgets with the component registry, so that templates and scenes can name them
// ("Image", "Text", "Button"...) with the fields content sets. Part of the engine's own components.
#include "platform/ui/Graphics.h"

namespace platform {

void registerUiComponents();

} // namespace platform
