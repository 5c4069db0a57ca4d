#pragma once
// Visual feedback that the battle rules ask for but that does not feed the battle state: hit effects,
// the skin's flash switches and the floating numbers. Templates that are absent make nothing.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostEffect.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

// The switches of a skinned body's material ("_WhiteToggle", "_BlueToggle"); each also goes to the
// drawn material the skin was dressed in, when it has one.
class SkinMaterial : public platform::Component {
public:
    std::map<std::string, float, std::less<>> values;
    std::shared_ptr<platform::render::Material> material;
    void SetFloat(std::string_view name, float v) {
        values[std::string(name)] = v;
        if (material) material->setFloat(std::string(name), v);
    }
    [[nodiscard]] float GetFloat(std::string_view name) const {
        auto it = values.find(name);
        return it == values.end() ? 0.0f : it->second;
    }
};

// The effects' self-destruction, once per rendered frame on the engine's clock (never the battle
// step). Each steps the particle systems of its effect by the frame time first, so a free effect
// plays on its own; per-state effects of heroes carry none of these (their hero steps them).
// ParticleDestruct: gone when the system on its object has played its duration; it tints its halo
// and ray systems on creation and plays the heavier sound of a hit that kills.
class ParticleDestruct : public platform::Component {
public:
    platform::Ref<platform::render::ParticleSystem> halo_ps, ray_ps, particle_ps;
    platform::Color halo = platform::Color::white();
    platform::Color ray = platform::Color::white();
    std::string ac_die_hit;  // the clip's name
    bool dieHitSoundPlayed = false;
    // Plays `ac_die_hit` through the object's sound source.
    void PlayDieHitSound();

protected:
    void onCreate() override;
    void onFrame() override;
};

// Gone `duration` seconds of real (unscaled) time after it was made.
class ParticleDestructSimple : public platform::Component {
public:
    float duration = 2.0f;
    float dt = 0.0f;

protected:
    void onFrame() override;
};

// Gone on the frame on which its system's playback time equals the system's duration exactly.
class AutoDestroyParticle : public platform::Component {
protected:
    void onFrame() override;
};

// Kept so that templates and scenes that carry them read; they do nothing.
class PEDestoryTimed : public platform::Component {};
class RecoverMapShader : public platform::Component {};
class RecoverParticleShader : public platform::Component {};
class ReloadShader : public platform::Component {};
namespace RecoverShader {
inline void Recover(platform::SceneObject*) {}
} // namespace RecoverShader

// The camera's colour adjustment under the name scenes give it: the platform's post-effect, drawn
// through its shader whenever the device draws at all (the scene renderer finds it as a PostEffect).
class ColorAdjustEffect : public platform::render::PostEffect {};

// The topmost of an object, its parent and its grandparent: what a self-destruction removes.
[[nodiscard]] platform::SceneObject& effectTop(platform::SceneObject& object);

// The named effect templates.
enum class ParticleType : int { Dust_Slam = 0, Dust = 1 };

namespace ParticleManager {
// A copy of effect template `name` at `position` with `rotation`; nullptr when there is none.
platform::SceneObject* Create(std::string_view name, platform::Vec3 position,
                              platform::Quat rotation = platform::Quat{});
platform::SceneObject* Create(ParticleType t, platform::Vec3 position, platform::Vec3 eulerDegrees);
platform::SceneObject* Create(std::string_view name, platform::Vec3 position, platform::Vec3 eulerDegrees);
// A copy made as a child of `parent` (or a root when null), keeping the template's scale, then
// moved to the world `position`.
platform::SceneObject* Create(std::string_view name, platform::Vec3 position, platform::Transform* parent);
platform::SceneObject* Create(ParticleType t, platform::Vec3 position, platform::Transform* parent);
} // namespace ParticleManager
