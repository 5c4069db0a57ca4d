#pragma once
// Lobby widgets that screens outside the lobby use: the tinted button and the short tip.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

#include <string>

enum class eButtonColor : int { blue = 0, black = 4 };

// Tints the image on its object by a fixed colour per value.
class ButtonColor : public platform::Component {
public:
    eButtonColor color = eButtonColor::blue;
    void SetColor(eButtonColor c);
};

class AutoTips {
public:
    AutoTips() = delete;
    // A tip from the template "Bar_LobbyTips" under `parent`, showing `text`.
    static void Set(platform::Transform& parent, const std::string& text);
};
