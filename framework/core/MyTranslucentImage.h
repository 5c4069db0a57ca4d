#pragma once
// Backgrounds that show a blurred copy of the screen behind a screen. Headless, or without a blur
// source on the main camera, they keep their plain grey.
#include "platform/ui/Graphics.h"

// Marks a translucent image on the same object as the dark kind.
class DarkTranslucentImage : public platform::Component {};

class MyTranslucentImage : public platform::Image {
public:
    bool isDark = false;

    // Grey by kind; then, when the main camera's blur source holds a blurred screen, a copy of it
    // becomes the override sprite.
    void CreateTranslucentImage();

protected:
    void onEnable() override;
};
