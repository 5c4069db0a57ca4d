#pragma once
// Images of the battle screens shown by sprite name from the "res/textures" bundle. A name the
// bundle lacks (or a run without the bundle) still shows under its name, without pixels.
#include "platform/ui/Graphics.h"

#include <string_view>

namespace uisprites {

void SetSprite(platform::Image& image, std::string_view name);

} // namespace uisprites
