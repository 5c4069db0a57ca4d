#pragma once
// Rectangle transforms and canvases: the layout data of every user-interface widget.
//
// A widget's rectangle is given relative to its parent's rectangle: anchors (fractions of the parent's
// size), a pivot (a fraction of the widget's own size), a size delta added to the anchored span and an
// anchored position of the pivot from the anchor point. A canvas is the root of a widget tree; its
// rectangle is the screen divided by the canvas's scale factor. Rotation is not part of the layout.
#include "platform/core/SceneObject.h"
#include "platform/core/Math.h"

namespace platform {

class Camera;

struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    [[nodiscard]] constexpr Vec2 min() const { return {x, y}; }
    [[nodiscard]] constexpr Vec2 max() const { return {x + width, y + height}; }
    [[nodiscard]] constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    [[nodiscard]] constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
    friend constexpr bool operator==(Rect, Rect) = default;
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100.0f, 100.0f};
    Vec2 anchoredPosition{};

    // The rectangle in its own space, the pivot at the origin.
    [[nodiscard]] Rect rect() const;
    // The rectangle in screen pixels (origin bottom left).
    [[nodiscard]] Rect screenRect() const;
    // Screen pixels per unit of this rectangle's own space.
    [[nodiscard]] float screenScale() const;
    // The pivot in screen pixels.
    [[nodiscard]] Vec2 screenPivot() const;

    // Fills the parent: anchors 0 to 1, no size delta, no offset.
    void stretch();
    // The rectangle transform of the parent object, if it has one.
    [[nodiscard]] RectTransform* parentRect() const;
};

// The screen point as a point in `rect`'s own space (pivot at the origin). Screen-space canvases
// ignore the camera; it is taken so that callers can pass the canvas camera they hold. False when
// the rectangle has no size on screen.
bool screenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, const Camera* camera,
                                        Vec2& localPoint);

class CanvasScaler;

// The root of a widget tree. Canvases with a higher sorting order lie on top.
class Canvas : public Component {
public:
    int sortingOrder = 0;
    Ref<Camera> worldCamera;
    [[nodiscard]] float scaleFactor() const;  // from the scaler on the same object, else 1
};

// Scales a canvas with the screen so that a layout made for the reference resolution fits.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { constantPixelSize, scaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::scaleWithScreenSize;
    Vec2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.0f;  // 0 matches width, 1 height, between: a blend of the two
    float scaleFactor = 1.0f;         // for constant pixel size
    [[nodiscard]] float currentScale() const;
};

} // namespace platform
