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
SDL_Window* attached = nullptr;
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
    if (!attached) return clipboardText;
    char* text = SDL_GetClipboardText();  // "" when empty or on failure, never null in SDL 2.26
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void Application::setClipboard(std::string text) {
    if (attached && SDL_SetClipboardText(text.c_str()) != 0)
        log(std::string("Application: cannot set the clipboard: ") + SDL_GetError());
    clipboardText = std::move(text);
}

void Application::attachWindow(SDL_Window* window) {
    attached = window;
    if (!window) return;
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
    setScreenSize(w, h);
}

SDL_Window* Application::window() noexcept { return attached; }

} // namespace platform
