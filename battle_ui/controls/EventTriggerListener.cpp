/*
 * Forwards pointer events to whichever callbacks are set: press, release and drag go to the base
 * class first and then on with their event data, while a click goes straight to its callback
 * without any.
 */
#include "battle_ui/controls/EventTriggerListener.h"

EventTriggerListener* EventTriggerListener::Get(platform::SceneObject& object) {
    return object.getOrAddComponent<EventTriggerListener>();
}

void EventTriggerListener::onPointerDown(const platform::PointerEventData& e) {
    EventTrigger::onPointerDown(e);
    if (onDown) onDown(e);
}

void EventTriggerListener::onPointerUp(const platform::PointerEventData& e) {
    EventTrigger::onPointerUp(e);
    if (onUp) onUp(e);
}

void EventTriggerListener::onPointerClick(const platform::PointerEventData&) {
    if (onClick) onClick();
}

void EventTriggerListener::onDrag(const platform::PointerEventData& e) {
    EventTrigger::onDrag(e);
    if (onDragging) onDragging(e);
}
