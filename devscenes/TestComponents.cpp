/*
 * Small developer components that show or log the state of a scene, and the registration that
 * makes them available by name. The key display rests on one numbering of inputs: keyboard keys
 * come first and gamepad buttons follow, and the name lookup, the count and the press test all
 * have to agree on it. The two position components look up the battle on the main camera in their
 * first frame and keep a handle to it.
 */
#include "devscenes/TestComponents.h"

#include "devscenes/PartcileScene.h"
#include "framework/core/MyTimer.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/ParticleSystem.h"

#include <array>
#include <sstream>

namespace {

using platform::input::GamepadButton;
using platform::input::Input;
using platform::input::Key;

// Indexed by the numeric value of Key, so the order must follow the enum. The array's size comes
// from Key::Count: a surplus name does not compile, but a missing one leaves an empty name at the
// end without an error.
constexpr std::array<std::string_view, static_cast<std::size_t>(Key::Count)> keyNames = {
    "Unknown", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6",
    "Alpha7", "Alpha8", "Alpha9", "Space", "Return", "Escape", "Tab", "Backspace", "Delete", "UpArrow",
    "DownArrow", "LeftArrow", "RightArrow", "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt",
    "RightAlt", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
// Indexed by GamepadButton under the same rule as the key names.
constexpr std::array<std::string_view, static_cast<std::size_t>(GamepadButton::Count)> buttonNames = {
    "JoystickButtonA", "JoystickButtonB", "JoystickButtonX", "JoystickButtonY", "JoystickButtonBack",
    "JoystickButtonGuide", "JoystickButtonStart", "JoystickButtonLeftStick", "JoystickButtonRightStick",
    "JoystickButtonLeftShoulder", "JoystickButtonRightShoulder", "JoystickButtonDPadUp",
    "JoystickButtonDPadDown", "JoystickButtonDPadLeft", "JoystickButtonDPadRight"};
// Also the code of the first gamepad button: keyCount is "JoystickButtonA" and keyCount + 1 is
// "JoystickButtonB".
constexpr int keyCount = static_cast<int>(keyNames.size());

// Whether key code `code` went down this frame, on the keyboard or on any connected pad.
bool wentDown(int code) {
    // The code's range is not checked here; the caller stays between 0 and keyCodeCount() - 1.
    if (code < keyCount) return Input::keyPressed(static_cast<Key>(code));
    const auto button = static_cast<GamepadButton>(code - keyCount);
    for (int pad : Input::gamepads())
        if (Input::buttonPressed(pad, button)) return true;
    return false;
}

// Null when there is no main camera or it carries no BattleManager. Its callers ask once, on their
// first frame, so a battle added later is not picked up.
BattleManager* battleOnMainCamera() {
    platform::Camera* camera = platform::Camera::main();
    return camera ? camera->getComponent<BattleManager>() : nullptr;
}

// The position on the ground plane, local to the parent and without the height: x 1.5 and z -2
// give "1.5;-2".
std::string where(const platform::SceneObject& o) {
    const platform::Vec3 p = o.transform().localPosition();
    std::ostringstream text;  // the default float text form
    text << p.x << ";" << p.z;
    return text.str();
}

} // namespace

// Logs the two totals over the object and its children. A mesh with 100 positions and no normals
// adds 100 to the first and 0 to the second, so differing totals reveal missing normals. A model
// used by two renderers counts twice.
void ModelNormal::onFirstFrame() {
    std::size_t vertices = 0, normals = 0;
    for (const platform::MeshRenderer* m : sceneObject().getComponentsInChildren<platform::MeshRenderer>(true)) {
        if (!m->model) continue;
        for (const platform::render::ModelMesh& mesh : m->model->meshes) {
            vertices += mesh.positions.size();
            normals += mesh.normals.size();
        }
    }
    platform::log(" numvertor = " + std::to_string(vertices));
    platform::log(" numnormal  " + std::to_string(normals));
}

// Advances the effect by one battle step per call, however long the rendered frame took.
void ParticleTest::OnUpdate() {
    if (auto* ps = getComponent<platform::render::ParticleSystem>()) ps->simulate(MyTimer::deltaTime(), true, false, false);
}

// Later codes overwrite earlier ones: A and Space in the same frame show "Space", and a pad button
// wins over any key. Without a new press the last name stays.
void PlayerJoystickClass::onFrame() {
    for (int code = 0; code < devscenes::keyCodeCount(); ++code)
        if (wentDown(code)) currentButton = std::string(devscenes::keyCodeName(code));
}

void PlayerJoystickClass::onGui() { platform::render::gui::textArea(0.0f, 0.0f, 250.0f, 40.0f, "Current Button : " + currentButton); }

void ShowHeroPosition::onFirstFrame() { battle = battleOnMainCamera(); }

void ShowHeroPosition::onFrame() {
    const BattleManager* bm = battle.get();
    if (!bm) return;
    // With fewer heroes, the texts of the missing ones keep what they showed.
    const platform::Ref<platform::Text>* texts[] = {&pos1, &pos2};
    // Bounded by the two texts as well as by the heroes present. Either handle can be empty, and
    // then that text is left alone.
    for (std::size_t i = 0; i < 2 && i < bm->allHero.size(); ++i)
        if (const platform::SceneObject* h = bm->allHero[i].get())
            if (platform::Text* t = texts[i]->get()) t->setText(where(*h));
}

void UI_ShowAllPlayersPos::onFirstFrame() { bm = battleOnMainCamera(); }

namespace devscenes {

// Codes outside the range, negative ones included, give an empty view. The others point at string
// literals, so the view stays valid after the call.
std::string_view keyCodeName(int code) {
    if (code < 0) return {};
    if (code < keyCount) return keyNames[static_cast<std::size_t>(code)];
    const int b = code - keyCount;
    return b < static_cast<int>(buttonNames.size()) ? buttonNames[static_cast<std::size_t>(b)] : std::string_view{};
}

// One past the last valid code, for loops that start at 0.
int keyCodeCount() { return keyCount + static_cast<int>(buttonNames.size()); }

// Ties each type to the name it is looked up by, including the two components of the particle
// preview. ShowHeroPosition also declares its two text fields, the ones its onFrame writes to.
void RegisterTypes() {
    using platform::assets::ComponentRegistry;
    ComponentRegistry::define<ModelNormal>("ModelNormal");
    ComponentRegistry::define<ParticleTest>("ParticleTest");
    ComponentRegistry::define<PlayerJoystickClass>("PlayerJoystickClass").presentation();
    ComponentRegistry::define<ShowHeroPosition>("ShowHeroPosition")
        .presentation()
        .field("pos1", &ShowHeroPosition::pos1)
        .field("pos2", &ShowHeroPosition::pos2);
    ComponentRegistry::define<UI_ShowAllPlayersPos>("UI_ShowAllPlayersPos").presentation();
    ComponentRegistry::define<ParticleEvent>("ParticleEvent");
    ComponentRegistry::define<PartcileScene>("PartcileScene").presentation();
}

} // namespace devscenes
