#pragma once
// Puts a sprite of the loaded texture bundle on an interface image by its name (names match without
// regard to letter case, as every asset lookup does).
#include "platform/ui/Graphics.h"

#include <string_view>

// False (the image unchanged) when no loaded bundle has a sprite of that name.
bool SetSpriteByName(platform::Image& image, std::string_view name);
