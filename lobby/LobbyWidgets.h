#pragma once
// Small widgets that the lobby's screen templates put on their objects: the palette tint, tab banners
// and lit tabs, back and close buttons, the text field that masks sensitive words, the scrolling
// backdrop; and the single toast, which the battle uses too.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphics.h"

#include <string>

enum class eButtonColor : int { blue = 0, red, green, golden, black, gray, store, leftBannerBG, white };

// Tints the image on its object with the palette colour of `color`.
class ButtonColor : public platform::Component {
public:
    eButtonColor color = eButtonColor::blue;
    platform::Color _color = {0.0f, 0.55f, 1.0f, 1.0f};
    // Stores `c` and applies it.
    void SetColor(eButtonColor c);
    // A palette value takes its colour; a value outside the palette keeps the colour applied before.
    // The image on the object, if any, is tinted with it.
    void GetColor();

protected:
    void onCreate() override { GetColor(); }
};

// One tab of a banner: its image and dot mark the current tab.
class Banner_Button : public platform::Component {
public:
    platform::Ref<platform::SceneObject> dot;
    void Light();
    void Dark();
};

// A tab banner: the children of `grid` are its tabs; `back` hides `go`, or the banner's parent.
class Banner_Left : public platform::Component {
public:
    platform::Ref<platform::SceneObject> grid;
    platform::Ref<platform::SceneObject> back;
    platform::Ref<platform::SceneObject> go;
    void Onclick_back();

protected:
    void onCreate() override;
};

// The button on the same object hides that object's parent.
class Button_Back : public platform::Component {
protected:
    void onFirstFrame() override;
};
class UI_Button_Close_Parent : public Button_Back {};

// The button on the same object hides `go`.
class UI_Close : public platform::Component {
public:
    platform::Ref<platform::SceneObject> go;
    void Button_Close();

protected:
    void onFirstFrame() override;
};

// On an object with a text input field: the field shows its text with the longest sensitive word
// masked.
class MyInputField : public platform::Component {
public:
    void CheckInputValid(const std::string& s);

protected:
    void onFirstFrame() override;
};

// Scrolls its picture sideways without end, `speed` texture widths per real second.
class UI_Earth_Move : public platform::Component {
public:
    float speed = 0.0f;
    platform::Ref<platform::RawImage> ri;
    // One frame of `realDt` seconds.
    void Step(float realDt);

protected:
    void onFirstFrame() override;
    void onFrame() override;
};

// A tab whose image is lit when selected.
class Button_Light : public platform::Component {
public:
    void Light();
    void Reset();
};

class AutoTips {
public:
    AutoTips() = delete;
    // A toast from the template "Bar_LobbyTips" under `parent`, showing `text`. It plays at once.
    static void Set(platform::Transform& parent, const std::string& text);
};
