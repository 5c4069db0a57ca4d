#pragma once
// Screens drawn under Xvfb from their built templates: a canvas with the bundles that pictures need,
// the window closed after the test, and the colour of a pixel inside a widget.
#include "framework/core/UiFixture.h"
#include "support/ScreenPixels.h"

#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/ui/Graphics.h"
#include "platform/window/Window.h"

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
