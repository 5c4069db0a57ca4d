#pragma once
// Images of the battle screens shown by sprite name from the "res/textures" bundle. A name the
// bundle lacks (or a run without the bundle) still shows under its name, without pixels.
#include "platform/ui/Graphics.h"

#include <string_view>

namespace platform {
class SceneObject;
}

namespace uisprites {

void SetSprite(platform::Image& image, std::string_view name);
// Centres the label of a control (its child "Text") on it: the templates give texts no alignment.
void CentreLabel(platform::SceneObject* control);
// Shows `image` only up to its fill amount, as a sweep around its centre (a cool-down overlay).
void MakeRadialFill(platform::Image* image);

} // namespace uisprites
