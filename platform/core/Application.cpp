#include "platform/core/Application.h"

#include "platform/core/Engine.h"
#include "platform/core/EngineState.h"
#include "platform/core/Log.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

namespace {
int screenW = 1920, screenH = 1080;
std::string clipboardText;
// SDL keeps the clipboard once its video is started; before that (headless) it lives here.
bool sdlClipboard() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }
} // namespace

void Application::quit() noexcept { Engine::requestQuit(); }
bool Application::isQuitting() noexcept { return Engine::quitRequested() || engineState().quitting; }
int Application::screenWidth() noexcept { return screenW; }
int Application::screenHeight() noexcept { return screenH; }
void Application::setScreenSize(int width, int height) noexcept {
    screenW = std::max(width, 1);
    screenH = std::max(height, 1);
}

std::string Application::clipboard() {
    if (!sdlClipboard()) return clipboardText;
    char* text = SDL_GetClipboardText();  // "" when empty or on failure, never null in SDL 2.26
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void Application::setClipboard(std::string text) {
    if (sdlClipboard() && SDL_SetClipboardText(text.c_str()) != 0)
        log(std::string("Application: cannot set the clipboard: ") + SDL_GetError());
    clipboardText = std::move(text);
}

} // namespace platform
