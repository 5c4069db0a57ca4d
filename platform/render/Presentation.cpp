#include "platform/render/Presentation.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/render/UiRenderer.h"
#include "platform/window/Window.h"

#include <epoxy/gl.h>

namespace platform::render {
namespace {
// GL objects live with the one window's context: process-wide like the window.
UiRenderer& uiRenderer() {
    static UiRenderer* ui = new UiRenderer;  // never freed: its context may be gone at exit
    return *ui;
}
} // namespace

void drawFrame() {
    if (!window::isOpen()) return;
    glViewport(0, 0, window::drawableWidth(), window::drawableHeight());
    const Camera* camera = Camera::main();
    const Color bg = camera ? camera->backgroundColor : Color::black();
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    uiRenderer().draw(window::drawableWidth(), window::drawableHeight());
}

void installDesktopPresentation(PresentOptions options) {
    Engine::addPresentHook([o = std::move(options)] {
        if (!window::isOpen()) return;
        drawFrame();
        if (o.beforeSwap) o.beforeSwap();
        window::swap();
    });
}

} // namespace platform::render
