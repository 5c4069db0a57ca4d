#include "platform/render/Presentation.h"

#include "platform/core/Engine.h"
#include "platform/render/ImGuiInput.h"
#include "platform/render/ImGuiPass.h"
#include "platform/render/SceneRenderer.h"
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
SceneRenderer& sceneRenderer() {
    static SceneRenderer* scene = new SceneRenderer;  // as above
    return *scene;
}
} // namespace

void drawFrame() {
    if (!window::isOpen()) return;
    sceneRenderer().draw(window::drawableWidth(), window::drawableHeight());
    uiRenderer().draw(window::drawableWidth(), window::drawableHeight());
    drawImmediateGui(window::drawableWidth(), window::drawableHeight());
}

void installDesktopPresentation(PresentOptions options) {
    installImmediateGuiInput();
    Engine::addPresentHook([o = std::move(options)] {
        if (!window::isOpen()) return;
        if (o.beforeDraw) o.beforeDraw();
        drawFrame();
        if (o.beforeSwap) o.beforeSwap();
        window::swap();
    });
}

} // namespace platform::render
