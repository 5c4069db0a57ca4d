/*
 * Computes widget layout on demand: nothing is cached, so a query walks up the parents and reads
 * their current anchors, sizes and scales. rect() gives the size in local units, screenScale() the
 * pixels per unit and screenPivot() the position; screenRect() combines the three. The walk ends
 * at an object with a Canvas, whose size is the screen divided by its scale factor, or where the
 * parent has no RectTransform.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Application.h"
#include "platform/core/SceneObject.h"

#include <cmath>

namespace platform {

namespace {
Vec2 lerp(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
Vec2 screenSize() { return {float(Application::screenWidth()), float(Application::screenHeight())}; }
} // namespace

RectTransform* RectTransform::parentRect() const {
    if (!hasOwner()) return nullptr;
    Transform* p = transform().parent();
    return p ? p->sceneObject().getComponent<RectTransform>() : nullptr;
}

Rect RectTransform::rect() const {
    Vec2 size = sizeDelta;
    if (const Canvas* canvas = getComponent<Canvas>()) {
        size = screenSize() / canvas->scaleFactor();
    } else if (const RectTransform* parent = parentRect()) {
        const Rect pr = parent->rect();
        // The anchors span a share of the parent and sizeDelta adds to it: a parent 800 wide,
        // anchors 0.25 to 0.75 and a delta of 20 give 420. With equal anchors the delta alone is
        // the size.
        size.x += pr.width * (anchorMax.x - anchorMin.x);
        size.y += pr.height * (anchorMax.y - anchorMin.y);
    }
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

float RectTransform::screenScale() const {
    if (!hasOwner()) return 1.0f;
    if (const Canvas* canvas = sceneObject().getComponent<Canvas>()) return canvas->scaleFactor();
    const RectTransform* parent = parentRect();
    // Local scales multiply up to the canvas. The x component serves both axes.
    return (parent ? parent->screenScale() : 1.0f) * transform().localScale().x;
}

Vec2 RectTransform::screenPivot() const {
    if (getComponent<Canvas>()) {
        const Rect r = rect();
        // A canvas has its lower left corner at the screen origin, so its pivot lies at pivot
        // times size, in pixels.
        return Vec2{-r.x, -r.y} * screenScale();
    }
    const RectTransform* parent = parentRect();
    if (!parent) return anchoredPosition;
    const Rect pr = parent->rect();
    // The anchor point lies between the two anchors at the pivot's fraction. With anchors 0 to 1,
    // pivot 0.5, a parent 800 wide and an anchored x of 10, the pivot is 410 units from the
    // parent's left edge.
    const Vec2 anchorRef = lerp(anchorMin, anchorMax, pivot);
    const Vec2 fromParentMin{pr.width * anchorRef.x + anchoredPosition.x, pr.height * anchorRef.y + anchoredPosition.y};
    const Rect ps = parent->screenRect();
    return ps.min() + fromParentMin * parent->screenScale();
}

Rect RectTransform::screenRect() const {
    const Rect r = rect();
    const float s = screenScale();
    const Vec2 p = screenPivot();
    return {p.x + r.x * s, p.y + r.y * s, r.width * s, r.height * s};
}

void RectTransform::stretch() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    sizeDelta = {};
    anchoredPosition = {};
}

bool screenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, const Camera*,
                                        Vec2& localPoint) {
    const float s = rect.screenScale();
    // Written as a negation so that a NaN scale is refused too; localPoint is then left unchanged.
    if (!(std::fabs(s) > 1e-6f)) return false;
    localPoint = (screenPoint - rect.screenPivot()) / s;
    return true;
}

float Canvas::scaleFactor() const {
    const CanvasScaler* scaler = getComponent<CanvasScaler>();
    return scaler ? scaler->currentScale() : 1.0f;
}

float CanvasScaler::currentScale() const {
    // A factor of zero or less counts as 1, since rect() divides by the result.
    if (uiScaleMode == ScaleMode::constantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    const Vec2 screen = screenSize();
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return 1.0f;
    // Blend in log space, so that matching halfway between width and height treats both alike.
    const float logW = std::log2(screen.x / referenceResolution.x);
    const float logH = std::log2(screen.y / referenceResolution.y);
    // With a 1920x1080 reference and a 3840x1080 screen the logs are 1 and 0; a match of 0.5 gives
    // 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * matchWidthOrHeight);
}

} // namespace platform
