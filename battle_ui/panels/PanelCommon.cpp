/*
 * Gives the battle's panels null-tolerant access to what hangs off the main camera, plus small
 * widget helpers. A command goes from a panel through SendCommand into the local controls' slots;
 * reads go through Battle and, for the local hero, on through MyHero to its Hero component.
 */
#include "battle_ui/panels/PanelCommon.h"

#include "battle/BattleManager.h"
#include "battle_ui/ControllerInput.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/assets/UiSprite.h"
#include "framework/core/MyFloat.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/render/AssetDecode.h"
#include "platform/ui/Controls.h"

#include <memory>

namespace panels {

bool SendCommand(eInput cmd, int argument) {
    platform::Camera* cam = platform::Camera::main();
    auto* controls = cam ? cam->getComponent<ControllerInput>() : nullptr;
    if (!controls) {
        platform::log("no controls for " + std::string(toString(cmd)));
        return false;
    }
    controls->slots.InputControl(cmd, argument);
    return true;
}

bool SetSprite(platform::Image& image, std::string_view name) { return SetSpriteByName(image, name); }

BattleManager* Battle() { return BattleManager::Find(); }

Hero* LocalHero() {
    BattleManager* bm = Battle();
    platform::SceneObject* o = bm ? bm->MyHero.get() : nullptr;
    return o ? o->getComponent<Hero>() : nullptr;
}

// Truncating before adding 1 makes a whole second count up too: 4.0 gives 5, and 0.4 gives 1.
std::string CountdownText(float readyTime) { return std::to_string(MyFloat::truncateToInt32(readyTime) + 1); }

void ClearChildren(platform::Transform& tf) {
    // Runs from the last child down, so destroying one does not shift the indices still to be
    // visited.
    for (std::size_t i = tf.childCount(); i-- > 0;)
        if (platform::Transform* c = tf.child(i)) platform::SceneObject::destroyAtOnce(&c->sceneObject());
}

void Layout(platform::SceneObject* o) {
    if (const auto* grid = o ? o->getComponent<platform::GridLayoutGroup>() : nullptr) grid->layout();
}

} // namespace panels
