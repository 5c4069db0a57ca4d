#pragma once
// Small components that screens attach to their widgets: child clearing, a scrolling background,
// canvas and grid sizing, the two "back" buttons and the shader holder. They step on the engine's
// real-time clock, never the battle clock.
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphics.h"

#include <string>
#include <vector>

class MyStaticFunction : public platform::Component {
public:
    // Every child of `tf`, from the last to the first: at once, or at the end of the frame.
    static void DestroyChildImmediate(platform::Transform& tf);
    static void DestroyChild_NotImmediate(platform::Transform& tf);
};

// Scrolls its raw image's texture diagonally at 0.1 texture widths per second.
class RawImageScroll : public platform::Component {
public:
    platform::Ref<platform::RawImage> image;

protected:
    void onFirstFrame() override;
    void onFrame() override;
};

// Matches the canvas scaler to the height on screens twice as wide as high or wider, else to the width.
class AutoCanvasScaler : public platform::Component {
public:
    platform::Ref<platform::CanvasScaler> scaler;

protected:
    void onFirstFrame() override;
};

// Fits `column` cells of the grid layout across the object's width.
class AutoCellSize : public platform::Component {
public:
    bool isAutoWidth = true;
    int column = 1;
    int offset = 10;

protected:
    void onEnable() override;
};

// Its button hides the screen it belongs to (the button's parent).
class Button_ReturnLayer : public platform::Component {
protected:
    void onFirstFrame() override;
};

// Its button goes back to the lobby.
class Button_ReturnLobby : public platform::Component {
protected:
    void onFirstFrame() override;
};

// Keeps the shaders a scene lists referenced, so that they can be found by name.
class ImportShaders : public platform::Component {
public:
    std::vector<std::string> shaders;
};
