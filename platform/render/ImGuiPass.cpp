/*
 * Runs the enabled overlays, records each text area they ask for and, inside an open ImGui frame,
 * also draws it. Both entry points go through runOverlays(), which starts the record afresh, and
 * the drawing flag decides whether textArea() touches ImGui. The returned references are to that
 * one shared record, so the next run replaces what they show.
 */
#include "platform/render/ImGuiPass.h"

#include "platform/core/SceneObject.h"
#include "platform/render/ImGuiInput.h"
#include "platform/core/Time.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <string>

namespace platform::render {

namespace {

// What the current pass draws; ImGui is only called while a window's frame is open.
std::vector<GuiTextArea> recorded;
bool drawing = false;
int windows = 0;

void runOverlays() {
    recorded.clear();
    windows = 0;
    for (ImmediateGui* g : SceneObject::findObjectsOfType<ImmediateGui>())
        if (g->isEnabledInTree()) g->onGui();
}

} // namespace

void gui::textArea(float x, float y, float width, float height, std::string_view text) {
    recorded.push_back({x, y, width, height, std::string(text)});
    if (!drawing) return;
    ImGui::SetNextWindowPos(ImVec2(x, y));
    ImGui::SetNextWindowSize(ImVec2(width, height));
    // ImGui keeps scroll positions by window name; numbering from 0 in call order lets the nth
    // area keep its scroll between frames.
    const std::string id = "##area" + std::to_string(windows++);
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;
    // A string_view need not end in a zero, so the end is passed. End() must follow whatever
    // Begin() returns, and the scroll is read before it, while this window is current.
    if (ImGui::Begin(id.c_str(), nullptr, flags)) ImGui::TextUnformatted(text.data(), text.data() + text.size());
    recorded.back().scrollY = ImGui::GetScrollY();
    ImGui::End();
}

const std::vector<GuiTextArea>& lastImmediateGui() { return recorded; }

const std::vector<GuiTextArea>& collectImmediateGui() {
    runOverlays();
    return recorded;
}

void drawImmediateGui(int width, int height) {
    // One context for the one window, made on first use and kept, like the other renderers.
    static const bool ready = [] {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;  // nothing written beside the game
        detail::mapImmediateGuiKeys();
        return ImGui_ImplOpenGL3_Init("#version 330 core");
    }();
    // The static remembers a failed setup, so it is not tried again.
    if (!ready || width <= 0 || height <= 0) return;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    const float dt = Time::unscaledDeltaTime();
    // ImGui needs a positive frame time, so a delta of 0 counts as 1/60 second.
    io.DeltaTime = dt > 0.0f ? dt : 1.0f / 60.0f;
    detail::applyImmediateGuiInput();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    detail::noteImmediateGuiInput();
    drawing = true;
    runOverlays();
    drawing = false;
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace platform::render
