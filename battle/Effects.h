#pragma once
// Visual feedback that the battle rules ask for but that does not feed the battle state: hit effects,
// the skin's flash switches and the floating numbers. Templates that are absent make nothing.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"

#include <map>
#include <string>
#include <string_view>

// The switches of a skinned body's material ("_WhiteToggle", "_BlueToggle").
class SkinMaterial : public platform::Component {
public:
    std::map<std::string, float, std::less<>> values;
    void SetFloat(std::string_view name, float v) { values[std::string(name)] = v; }
    [[nodiscard]] float GetFloat(std::string_view name) const {
        auto it = values.find(name);
        return it == values.end() ? 0.0f : it->second;
    }
};

// The effect's self-destruction; it also plays the heavier sound of a hit that kills.
class ParticleDestruct : public platform::Component {
public:
    float lifeTime = 1.0f;
    bool dieHitSoundPlayed = false;
    void PlayDieHitSound() { dieHitSoundPlayed = true; }
};

namespace ParticleManager {
// A copy of effect template `name` at `position` with `rotation`; nullptr when there is none.
platform::SceneObject* Create(std::string_view name, platform::Vec3 position,
                              platform::Quat rotation = platform::Quat{});
} // namespace ParticleManager

// The floating number of a damage or a coin gain, on the "Text" child of its node.
class DamageNumber : public platform::Component {
public:
    float value = 0.0f;
    platform::Ref<platform::SceneObject> target;
    platform::Vec3 offset{};
    int side = 0;
    bool played = false;
    void Play(float number, platform::SceneObject* unit, platform::Vec3 off, int direct) {
        value = number;
        target = unit;
        offset = off;
        side = direct;
        played = true;
    }
};
