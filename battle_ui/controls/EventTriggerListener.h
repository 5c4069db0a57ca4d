#pragma once
// Hands the pointer events of a user-interface object to callbacks: the battle controls and the
// layout editor hang their touch handling on it. An unset callback ignores its event.
#include "platform/ui/Controls.h"

#include <functional>

class EventTriggerListener : public platform::EventTrigger {
public:
    using PointerAction = std::function<void(const platform::PointerEventData&)>;
    using Action = std::function<void()>;

    // onDragging is the drag callback: the engine's handler method already has the name onDrag.
    PointerAction onDown, onDragging, onUp;
    Action onClick, onEnter, onExit, onSelect, onUpdateSelect;

    // The object's listener; one is added when it has none.
    static EventTriggerListener* Get(platform::SceneObject& object);

    void AddOnDownListener(PointerAction a) { onDown = std::move(a); }
    void AddOnDragListener(PointerAction a) { onDragging = std::move(a); }
    void AddOnUpListener(PointerAction a) { onUp = std::move(a); }

    void onPointerDown(const platform::PointerEventData& e) override;
    void onPointerUp(const platform::PointerEventData& e) override;
    void onPointerClick(const platform::PointerEventData& e) override;
    void onDrag(const platform::PointerEventData& e) override;
};
