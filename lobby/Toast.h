#pragma once
// One toast: a short line over the screen that plays its animation and removes itself. Its end tells
// the lobby driver of the current main camera to show the next queued toast.
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphics.h"

#include <string>

class Bar_LobbyTips : public platform::Component, public platform::anim::AnimationEventHandlers {
public:
    Bar_LobbyTips() { handleEvent("Event_Remove", &Bar_LobbyTips::Event_Remove); }
    Bar_LobbyTips(const Bar_LobbyTips& other) : platform::Component(other), txt(other.txt), lifetime(other.lifetime) {
        handleEvent("Event_Remove", &Bar_LobbyTips::Event_Remove);
    }

    platform::Ref<platform::Text> txt;
    // Real seconds after which the toast ends by itself when its animation has not ended it: a
    // template whose clip lacks the end event (or has no animation) must not stall the queue.
    float lifetime = 2.0f;

    // The end of the toast's animation: the lobby (when shown) shows its next toast, and this one is
    // destroyed at the end of the frame. Runs once.
    void Event_Remove();
    void SetTip(const std::string& text);

protected:
    void onFrame() override;

private:
    float shown = 0.0f;
    bool removed = false;
};

// The spinning mark of waiting screens: one clockwise turn per real second, whatever the time scale.
class UI_LoadingCircle : public platform::Component {
protected:
    void onFrame() override;
};
