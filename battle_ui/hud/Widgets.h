#pragma once
// Small helpers of the heads-up display's widgets: showing, filling and tinting through handles that
// may be absent (a template without that widget), sprites by name from the texture bundle, and the
// rebuilding of a row from a template.
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphics.h"

#include <memory>
#include <string>
#include <string_view>

namespace hud {

using ObjectRef = platform::Ref<platform::SceneObject>;
using ImageRef = platform::Ref<platform::Image>;
using TextRef = platform::Ref<platform::Text>;

void setShown(const ObjectRef& o, bool shown);
template <class W>
void setShown(const platform::Ref<W>& w, bool shown) {
    if (W* p = w.get()) p->sceneObject().setActive(shown);
}
void setFill(const ImageRef& image, float amount);
void setText(const TextRef& text, std::string value);
// The sprite `name` of the texture bundle; a missing one logs its name and gives a sprite of that
// name without an image, so the widget still says what it should show.
[[nodiscard]] std::shared_ptr<platform::Sprite> spriteNamed(std::string_view name);
// Sets the image's sprite to `name` unless it already shows it.
void setSprite(platform::Image* image, std::string_view name);
// Destroys every child of `parent`, at the end of the frame or, with `now`, at once.
void clearChildren(platform::SceneObject* parent, bool now = false);
// A number in its short decimal form, seven significant digits: 150, 12.5, -3 (no trailing zeros).
[[nodiscard]] std::string shortNumber(float value);

} // namespace hud
