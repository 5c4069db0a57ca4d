#pragma once
// What the battle view asks of the heads-up display at the battle's points: the bars to step each
// rendered frame and the bar of a carrier.
class BloodBar;
class ElementManager;

namespace platform {
class SceneObject;
}

namespace hud {

// One display step of every active hero bar under `layer` ("BloodBarLayer"), in child order.
void StepBloodBars(platform::SceneObject* layer);
// The hero bar bound to `carrier`, or nullptr.
[[nodiscard]] BloodBar* BarOf(platform::SceneObject& carrier);
[[nodiscard]] ElementManager* ElementsOf(platform::SceneObject& carrier);

} // namespace hud
