/*
 * Owns the process's one SDL window with its OpenGL context, passes SDL events on and saves frames
 * as images. open() builds everything in order and adds a frame-start hook; from then on
 * pumpEvents() drains SDL's queue each frame through dispatchEvent(). All functions share one
 * State, whose size fields follow the window's drawable size and are passed on to Application for
 * the UI layout. For a screenshot, readBackBuffer() has to run after drawing and before swap(),
 * and writePng() takes its result.
 */
#include "platform/window/Window.h"

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::window {
namespace {

// One window per process: SDL's video state is process-wide, as is the display it talks to.
struct State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    int width = 0;
    int height = 0;
    // Independent of the window: close() leaves the handlers in place, so they serve a window
    // opened later.
    std::vector<std::pair<HandlerId, EventHandler>> handlers;
    // Raised before use, so the first id is 1 and 0 can stand for no handler.
    HandlerId lastId = 0;
};

// Built on first use, so handlers can be added before open() and even during static
// initialisation.
State& state() {
    static State s;
    return s;
}

void refreshSize() {
    State& s = state();
    if (!s.window) return;
    // On a high-DPI display the drawable has more pixels than the window has units, so the window
    // size from the event would be too small for layout and glReadPixels.
    SDL_GL_GetDrawableSize(s.window, &s.width, &s.height);
    Application::setScreenSize(s.width, s.height);
}

// The error text is read before close(), whose own SDL calls could replace it. Returns false so
// that open() can clean up and return in one statement.
bool fail(const std::string& what) {
    log(what + ": " + SDL_GetError());
    close();
    return false;
}

} // namespace

HandlerId addEventHandler(EventHandler handler) {
    State& s = state();
    s.handlers.emplace_back(++s.lastId, std::move(handler));
    return s.lastId;
}

void removeEventHandler(HandlerId id) {
    std::erase_if(state().handlers, [id](const auto& h) { return h.first == id; });
}

void dispatchEvent(const SDL_Event& event) {
    if (event.type == SDL_QUIT) Engine::requestQuit();
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) Engine::requestQuit();
        // Runs before the handlers, so they already see the new size.
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) refreshSize();
    }
    // A copy, because a handler may add or remove handlers, which would invalidate iterators into
    // the live list. A handler removed during the event therefore still gets this one. Empty
    // functions are skipped, since calling one throws.
    const auto snapshot = state().handlers;
    for (const auto& h : snapshot)
        if (h.second) h.second(event);
}

bool displayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
}

bool open(const WindowOptions& o) {
    State& s = state();
    // With a window already open the new options are ignored and no second hook is added.
    if (s.window) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log(std::string("window: SDL video failed to start: ") + SDL_GetError());
        return false;
    }
    // SDL applies the GL attributes when it creates the window and the context, so they must be
    // set before either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    s.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                o.width > 0 ? o.width : 1280, o.height > 0 ? o.height : 720, flags);
    if (!s.window) return fail("window: cannot open the window");
    s.context = SDL_GL_CreateContext(s.window);
    if (!s.context) return fail("window: no OpenGL 3.3 core context");
    SDL_GL_MakeCurrent(s.window, s.context);
    SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
    // epoxy reports the version as ten times major plus minor, so 33 is 3.3. It needs the current
    // context made above.
    if (epoxy_gl_version() < 33) return fail("window: OpenGL below 3.3");
    // Fills in the size at once, as no resize event need arrive for the initial size.
    refreshSize();
    // The pump runs in the world that opened the window: its frames are the window's frames.
    Engine::addFrameStartHook([] { pumpEvents(); });
    log("window: " + std::to_string(s.width) + "x" + std::to_string(s.height) + " OpenGL " +
        reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return true;
}

void close() {
    State& s = state();
    // The context goes before the window it was created for. Each pointer is checked, so this also
    // cleans up after a partly failed open() and may be called twice.
    if (s.context) SDL_GL_DeleteContext(s.context);
    if (s.window) SDL_DestroyWindow(s.window);
    s.context = nullptr;
    s.window = nullptr;
    s.width = s.height = 0;
    // SDL's video stays started (a later open() reuses it): quitting it unloads the GL driver, which
    // leaves a few allocations of its own behind, unreachable.
}

bool isOpen() noexcept { return state().window != nullptr; }

void pumpEvents() {
    // The hook added by open() stays after close(), so frames without a window must return here.
    if (!isOpen()) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) dispatchEvent(event);
}

int drawableWidth() noexcept { return state().width; }
int drawableHeight() noexcept { return state().height; }

void swap() {
    if (State& s = state(); s.window) SDL_GL_SwapWindow(s.window);
}

Pixels readBackBuffer() {
    Pixels p;
    // An empty result, with both sides 0, is what writePng() refuses as no frame.
    if (!isOpen()) return p;
    p.width = drawableWidth();
    p.height = drawableHeight();
    std::vector<std::uint8_t> bottomUp(std::size_t(p.width) * std::size_t(p.height) * 4);
    // Rows without padding, matching the buffer sized above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // After a swap the back buffer's content is undefined, so the frame must be read before it.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, p.width, p.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL reads rows bottom first; images store the top row first.
    p.rgba.resize(bottomUp.size());
    const std::size_t row = std::size_t(p.width) * 4;
    // Row y is copied from row height - 1 - y: with 3 rows, row 0 comes from row 2 and row 1 stays
    // in place.
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&p.rgba[std::size_t(y) * row], &bottomUp[std::size_t(p.height - 1 - y) * row], row);
    for (std::size_t i = 3; i < p.rgba.size(); i += 4) p.rgba[i] = 255;  // the frame as shown: opaque
    return p;
}

bool writePng(const Pixels& pixels, const std::filesystem::path& file) {
    if (pixels.width <= 0 || pixels.height <= 0) {
        log("screenshot: no frame to write to " + file.string());
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(pixels.width);
    image.height = png_uint_32(pixels.height);
    image.format = PNG_FORMAT_RGBA;
    // The zero row stride tells libpng that the rows are tightly packed, top row first. The pixel
    // vector must hold width x height x 4 bytes; that is not checked here.
    if (!png_image_write_to_file(&image, file.c_str(), 0, pixels.rgba.data(), 0, nullptr)) {
        log("screenshot: cannot write " + file.string() + ": " + image.message);
        return false;
    }
    return true;
}

} // namespace platform::window
