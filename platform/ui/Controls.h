#pragma once
// The widgets the player operates: button, toggle, slider, drop-down, input field, scroll view,
// pointer event trigger; and the grid layout. Pointer input reaches them through the EventSystem.
#include "platform/ui/Graphics.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A list of actions run in the order they were added. Actions added or removed while the event runs
// take effect from its next run.
template <class... Args>
class UiEvent {
public:
    using Action = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    ListenerId addListener(Action action) {
        listeners.emplace_back(++lastId, std::move(action));
        return lastId;
    }
    void removeListener(ListenerId id) {
        std::erase_if(listeners, [id](const auto& l) { return l.first == id; });
    }
    void removeAllListeners() { listeners.clear(); }
    [[nodiscard]] std::size_t listenerCount() const noexcept { return listeners.size(); }
    void invoke(Args... args) const {
        const auto snapshot = listeners;
        for (const auto& l : snapshot)
            if (l.second) l.second(args...);
    }

private:
    std::vector<std::pair<ListenerId, Action>> listeners;
    ListenerId lastId = 0;
};

struct PointerEventData {
    Vec2 position;       // screen pixels
    Vec2 pressPosition;  // where the press began
    Vec2 delta;          // movement since the last drag event
};

// Implemented by widgets that take pointer input. The event system sends each event to the nearest
// handler at or above the topmost hit widget.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    // False: the handler is present but refuses input now (a non-interactable button); the event stops.
    [[nodiscard]] virtual bool acceptsPointer() const { return true; }
    virtual void onPointerDown(const PointerEventData&) {}
    virtual void onPointerUp(const PointerEventData&) {}
    virtual void onPointerClick(const PointerEventData&) {}
    virtual void onDrag(const PointerEventData&) {}
};

class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    [[nodiscard]] bool acceptsPointer() const override { return interactable && isEnabledInTree(); }
};

class Button : public Selectable {
public:
    UiEvent<> onClick;
    void onPointerClick(const PointerEventData&) override { onClick.invoke(); }
};

class Toggle : public Selectable {
public:
    UiEvent<bool> onValueChanged;
    [[nodiscard]] bool isOn() const noexcept { return on; }
    void setIsOn(bool value);
    void setIsOnWithoutNotify(bool value) noexcept { on = value; }
    void onPointerClick(const PointerEventData&) override { setIsOn(!on); }

private:
    friend void registerUiComponents();
    bool on = true;
};

class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;
    [[nodiscard]] float value() const noexcept { return current; }
    void setValue(float v);  // clamped to the range, rounded with wholeNumbers
    [[nodiscard]] float normalizedValue() const;
    // Pressing or dragging sets the value from the pointer's position along the rectangle's width.
    void onPointerDown(const PointerEventData& e) override { setFromPointer(e.position); }
    void onDrag(const PointerEventData& e) override { setFromPointer(e.position); }

private:
    void setFromPointer(Vec2 screen);
    float current = 0.0f;
};

class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    Ref<Text> captionText;
    UiEvent<int> onValueChanged;
    [[nodiscard]] int value() const noexcept { return current; }
    // An index outside the options is ignored (logged).
    void setValue(int index);
    void refreshShownValue();

private:
    int current = 0;
};

class InputField : public Selectable {
public:
    Ref<Text> textComponent;
    int characterLimit = 0;  // in code points; 0: no limit
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    [[nodiscard]] const std::string& text() const noexcept { return content; }
    void setText(std::string text);  // cut at the limit; notifies when it changed
    // Typed characters, appended up to the limit.
    void typeText(std::string_view typed);
    void deleteBackward();
    void endEdit() { onEndEdit.invoke(content); }
    [[nodiscard]] bool isFocused() const noexcept { return focused; }
    void onPointerClick(const PointerEventData&) override;

private:
    friend class EventSystem;
    std::string content;
    bool focused = false;
};

class ScrollRect : public Component, public PointerHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    UiEvent<Vec2> onValueChanged;
    // 0..1 on each axis: (0, 0) shows the content's lower left, (0, 1) its top.
    [[nodiscard]] Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 p);
    void onDrag(const PointerEventData& e) override;
};

// Places the active children of its object in a grid of equal cells, row by row from the top left.
class GridLayoutGroup : public Component {
public:
    enum class Constraint { flexible, fixedColumnCount, fixedRowCount };
    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{};
    Constraint constraint = Constraint::flexible;
    int constraintCount = 2;
    void layout() const;

protected:
    void onLateFrame() override { layout(); }
};

// Reports raw pointer events with their screen positions.
class EventTrigger : public Component, public PointerHandler {
public:
    UiEvent<const PointerEventData&> pointerDown;
    UiEvent<const PointerEventData&> pointerUp;
    UiEvent<const PointerEventData&> drag;
    void onPointerDown(const PointerEventData& e) override { pointerDown.invoke(e); }
    void onPointerUp(const PointerEventData& e) override { pointerUp.invoke(e); }
    void onDrag(const PointerEventData& e) override { drag.invoke(e); }
};

} // namespace platform
