#pragma once
// What the battle's panels share: the local code slots they write their commands into, sprites by
// name, the local player's hero and the countdown text of a ready time.
#include "battle/InputCommand.h"
#include "platform/ui/Graphics.h"

#include <string>
#include <string_view>

class BattleManager;
class Hero;

namespace panels {

// Writes `cmd` with `argument` into the local controls' slots on the main camera, as
// ControllerSystem::InputControl does; it goes out with the next built code. False (logged) when
// the battle has no controls.
bool SendCommand(eInput cmd, int argument);

// Shows the sprite `name` on `image`; false, leaving the image as it was, when there is none.
bool SetSprite(platform::Image& image, std::string_view name);

// The battle manager on the main camera and the local player's hero, or nullptr.
[[nodiscard]] BattleManager* Battle();
[[nodiscard]] Hero* LocalHero();

// A ready time as its countdowns show it: truncated, plus 1 (4.3 s shows 5).
[[nodiscard]] std::string CountdownText(float readyTime);

// Every child of `tf` destroyed at once, so rows rebuilt in the same frame do not meet the old ones.
void ClearChildren(platform::Transform& tf);
// Lays out the rows of `o` at once when it has a grid, so rows made now sit in place this frame.
void Layout(platform::SceneObject* o);

} // namespace panels
