#pragma once
// Draws every canvas of the loaded scenes with one batched 2D pass: images (sprite, colour, fill,
// preserved aspect), raw images, texts (through the glyph atlas), polygons and outlines. Masks and
// the viewports of scroll views clip their children (scissor rectangles: the layout has no
// rotation). Canvases draw in sorting order, widgets in tree order. Only reads the widgets.
#include <memory>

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

} // namespace platform::render
