#pragma once
// Draws every canvas of the loaded scenes with one batched 2D pass: images (sprite, colour, fill,
// preserved aspect, nine-slice), raw images, texts (through the glyph atlas), polygons and outlines.
// Masks and the viewports of scroll views clip their children (scissor rectangles: the layout has
// no rotation). Canvases draw in sorting order, widgets in tree order. Before the widgets, when the
// main camera has a screen blur, the picture drawn so far is blurred into it for the translucent
// backgrounds. Only reads the widgets.
#include "platform/ui/Texture.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::render {

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Into the current framebuffer of `width` x `height` pixels. Needs a current GL context.
    void draw(int width, int height);
    // Draw calls of the last draw(): one per texture or clip change.
    [[nodiscard]] int drawCalls() const noexcept;

    struct Impl;  // defined in the .cpp, where the tree walk takes it

private:
    std::unique_ptr<Impl> impl;
};

// A blurred copy, a quarter of the size, of a picture of `width` x `height` RGBA pixels; opaque.
// nullptr when the pixels do not fill the size.
[[nodiscard]] std::shared_ptr<Texture2D> blurredPicture(const std::vector<std::uint8_t>& rgba, int width, int height);

} // namespace platform::render
