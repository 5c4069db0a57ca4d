/*
 * Implements the value widgets, scrolling and the grid. The value setters share one path: bring
 * the input into range or reject it, return if nothing changed, store the result, then invoke
 * onValueChanged. Listeners therefore read the new value from the widget, and a listener that sets
 * the same value again does not loop. Scrolling keeps no position of its own: it is derived from
 * the two screen rectangles and changed by moving the content's anchoredPosition.
 */
#include "platform/ui/Controls.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Toggle::setIsOn(bool value) {
    if (value == on) return;
    on = value;
    onValueChanged.invoke(on);
}

void Slider::setValue(float v) {
    if (std::isnan(v)) return;
    // The bounds may be given in reverse, and std::clamp needs its lower bound first.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == current) return;
    current = v;
    onValueChanged.invoke(current);
}

float Slider::normalizedValue() const {
    // Equal bounds would divide by zero. Reversed bounds work, as both differences change sign:
    // from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
    return maxValue == minValue ? 0.0f : (current - minValue) / (maxValue - minValue);
}

void Slider::setFromPointer(Vec2 screen) {
    const RectTransform* rt = getComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->screenRect();
    if (r.width <= 0.0f) return;
    // With r.x = 100 and a width of 200, a pointer at 150 gives t = 0.25, which a range of 0 to 10
    // turns into 2.5. Dragging past either edge holds the end value.
    const float t = std::clamp((screen.x - r.x) / r.width, 0.0f, 1.0f);
    setValue(minValue + (maxValue - minValue) * t);
}

void Dropdown::setValue(int index) {
    if (index < 0 || std::size_t(index) >= options.size()) {
        log("dropdown option out of range: " + std::to_string(index));
        return;
    }
    if (index == current) return;
    current = index;
    refreshShownValue();
    onValueChanged.invoke(current);
}

void Dropdown::refreshShownValue() {
    // The options list is public and may have shrunk since the index was set; the caption then
    // keeps its old text.
    if (Text* caption = captionText.get(); caption && std::size_t(current) < options.size())
        caption->setText(options[std::size_t(current)]);
}

void InputField::setText(std::string text) {
    if (characterLimit > 0) {
        std::u32string cps = utf8ToCodePoints(text);
        if (cps.size() > std::size_t(characterLimit)) {
            // Cutting by code points, not bytes, keeps a multi-byte character from being split.
            cps.resize(std::size_t(characterLimit));
            text = codePointsToUtf8(cps);
        }
    }
    // Compared after the cut, so typing "d" into "abc" with a limit of 3 ends here without
    // notifying.
    if (text == content) return;
    content = std::move(text);
    if (Text* shown = textComponent.get()) shown->setText(content);
    onValueChanged.invoke(content);
}

void InputField::typeText(std::string_view typed) { setText(content + std::string(typed)); }

void InputField::deleteBackward() {
    std::u32string cps = utf8ToCodePoints(content);
    if (cps.empty()) return;
    cps.pop_back();
    setText(codePointsToUtf8(cps));
}

Vec2 ScrollRect::normalizedPosition() const {
    const RectTransform* c = content.get();
    const RectTransform* v = viewport ? viewport.get() : getComponent<RectTransform>();
    if (!c || !v) return {};
    const Rect cr = c->screenRect();
    const Rect vr = v->screenRect();
    // The free distance is how much the content exceeds the viewport. Content 300 wide at x = -50
    // in a viewport 100 wide at x = 0 gives 50 / 200 = 0.25. Content that fits reports 0.
    const float freeX = cr.width - vr.width;
    const float freeY = cr.height - vr.height;
    return {freeX > 0.0f ? std::clamp((vr.x - cr.x) / freeX, 0.0f, 1.0f) : 0.0f,
            freeY > 0.0f ? std::clamp((vr.y - cr.y) / freeY, 0.0f, 1.0f) : 0.0f};
}

void ScrollRect::setNormalizedPosition(Vec2 p) {
    RectTransform* c = content.get();
    const RectTransform* v = viewport ? viewport.get() : getComponent<RectTransform>();
    if (!c || !v) return;
    p = {std::clamp(p.x, 0.0f, 1.0f), std::clamp(p.y, 0.0f, 1.0f)};
    const Vec2 now = normalizedPosition();
    const Rect cr = c->screenRect();
    const Rect vr = v->screenRect();
    const float s = c->screenScale();
    if (s <= 0.0f) return;
    const float freeX = std::max(0.0f, cr.width - vr.width);
    const float freeY = std::max(0.0f, cr.height - vr.height);
    // Moves by the difference from the present position, so the anchors need not be known. Raising
    // the position moves the content the other way, hence the minus. Going from 0.25 to 0.75 with
    // 200 pixels free at scale 2 shifts it by 50 units.
    if (horizontal) c->anchoredPosition.x -= (p.x - now.x) * freeX / s;
    if (vertical) c->anchoredPosition.y -= (p.y - now.y) * freeY / s;
    onValueChanged.invoke(normalizedPosition());
}

void ScrollRect::onDrag(const PointerEventData& e) {
    RectTransform* c = content.get();
    if (!c) return;
    const float s = c->screenScale();
    if (s <= 0.0f) return;
    if (horizontal) c->anchoredPosition.x += e.delta.x / s;
    if (vertical) c->anchoredPosition.y += e.delta.y / s;
    onValueChanged.invoke(normalizedPosition());
}

void GridLayoutGroup::layout() const {
    if (!hasOwner()) return;
    const RectTransform* self = getComponent<RectTransform>();
    const Rect area = self ? self->rect() : Rect{};
    int columns = 1;
    std::vector<RectTransform*> cells;
    Transform& t = transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        SceneObject& child = t.child(i)->sceneObject();
        // Inactive children take no cell, so the ones after them close the gap.
        if (auto* rt = child.getComponent<RectTransform>(); rt && child.isActive()) cells.push_back(rt);
    }
    const int count = int(cells.size());
    if (constraint == Constraint::fixedColumnCount) {
        columns = std::max(1, constraintCount);
    } else if (constraint == Constraint::fixedRowCount) {
        const int rows = std::max(1, constraintCount);
        // Division rounded up: 7 cells in 3 rows need (7 + 2) / 3 = 3 columns.
        columns = std::max(1, (count + rows - 1) / rows);
    } else if (cellSize.x + spacing.x > 0.0f) {
        // The last column needs no spacing after it, so one spacing is added to the width: (320 +
        // 10) / (100 + 10) = 3 columns.
        columns = std::max(1, int((area.width + spacing.x) / (cellSize.x + spacing.x)));
    }
    for (int i = 0; i < count; ++i) {
        RectTransform* rt = cells[std::size_t(i)];
        const int col = i % columns;
        const int row = i / columns;
        // Both anchors sit on the parent's top left corner, so sizeDelta is the full cell size and
        // y runs negative downwards. The pivot terms place the cell's edge, not its pivot, on the
        // grid: with cells of 100, spacing 10 and a pivot of 0.5, column 1 lands at 110 + 50 =
        // 160.
        rt->anchorMin = rt->anchorMax = {0.0f, 1.0f};
        rt->sizeDelta = cellSize;
        rt->anchoredPosition = {float(col) * (cellSize.x + spacing.x) + cellSize.x * rt->pivot.x,
                                -(float(row) * (cellSize.y + spacing.y) + cellSize.y * (1.0f - rt->pivot.y))};
    }
}

} // namespace platform
