#pragma once
// Screens drawn under Xvfb from their built templates: a canvas with the bundles that pictures need,
// the window closed after the test, and the colour of a pixel inside a widget.
#include "framework/core/UiFixture.h"

#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/ui/Graphics.h"
#include "platform/window/Window.h"

struct Rgb {
    int r, g, b;
};

// The pixel at the share (`fx`, `fy`) of the widget's rectangle from its lower left corner.
inline Rgb pixelOf(const platform::window::Pixels& p, platform::SceneObject* o, float fx = 0.5f, float fy = 0.5f) {
    const platform::Rect r = o->getComponent<platform::RectTransform>()->screenRect();
    const std::uint8_t* px = p.at(int(r.x + r.width * fx), p.height - 1 - int(r.y + r.height * fy));
    return {px[0], px[1], px[2]};
}

class ScreenDrawTest : public UiTestWithPrefabs {
protected:
    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        for (const char* bundle : {"res/texts", "res/textures", "font"}) ASSERT_TRUE(loadBundle(bundle)) << bundle;
    }
    void TearDown() override {
        UiTestWithPrefabs::TearDown();
        platform::window::close();
    }
};
