#pragma once
// What the battle view asks of the heads-up display at the battle's points: the bars to step each
// rendered frame and the bar of a carrier.
#include <string_view>

class BloodBar;
class BloodBar_Hero;
class ElementManager;
enum class eUnitType : int;

namespace platform {
class SceneObject;
}

namespace hud {

// One display step of every active hero bar under `layer` ("BloodBarLayer"), in child order.
void StepBloodBars(platform::SceneObject* layer);
// A fresh "BloodBar_Unit" under `layer` bound to `unit`, red when `enemy`; the enemy towers' crystals
// glow red.
void MakeUnitBar(platform::SceneObject* layer, platform::SceneObject& unit, eUnitType type, bool enemy);
// Every mesh of `unit`, its own and its children's, takes the texture `name` of "res/textures" as
// its main texture. Our meshes are drawn in flat colours (a model's parts, a box), so the texture
// shows as the mean colour of its opaque pixels, in place of the parts' own colours. A texture the
// bundle lacks is logged and changes nothing.
void SetMainTexture(platform::SceneObject& unit, std::string_view name);
// The hero bar bound to `carrier`, or nullptr.
[[nodiscard]] BloodBar* BarOf(platform::SceneObject& carrier);
[[nodiscard]] BloodBar_Hero* HeroBarOf(platform::SceneObject& hero);
[[nodiscard]] ElementManager* ElementsOf(platform::SceneObject& carrier);

} // namespace hud
