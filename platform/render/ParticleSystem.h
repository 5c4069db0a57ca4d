#pragma once
// A particle system on a scene object, stepped only by hand: `simulate(t)` moves it forward by t
// seconds; nothing advances it on the engine's clock, so an effect that belongs to a battle moves
// with the battle's step and an effect of the preview moves only when scrubbed. The particles live
// in the object's local space and are drawn through its transform chain (ParticleRenderer.h).
// Its random draws come from a generator of its own, seeded from `seed` at each restart, so the
// same steps give the same particles and the world's generator is never touched.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class SceneObject;
}

namespace platform::render {

struct Particle {
    Vec3 position;  // local to the system's object
    Vec3 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.1f;  // at birth; the drawn size follows `endSize`
};

class ParticleSystem : public Component {
public:
    // What the template authors. Emission shapes: "sphere" (outwards from a ball of `radius`),
    // "cone" (upwards, +y, within `angle` degrees of the axis, from a disc of `radius`) and "ring"
    // (on a horizontal circle of `radius`, moving along it).
    float duration = 1.0f;       // seconds of emission; the playback time stops here unless looping
    bool looping = false;
    float startLifetime = 0.6f;  // seconds
    float startSpeed = 2.0f;     // units per second
    float startSize = 0.25f;     // units
    float endSize = 1.0f;        // factor on the size at the end of a particle's life
    Color startColor = Color::white();
    Color endColor = Color{1.0f, 1.0f, 1.0f, 0.0f};
    float rate = 20.0f;          // particles per second while emitting
    int burst = 0;               // particles at the start of each loop
    int maxParticles = 256;
    Vec3 gravity{};              // units per second squared, local space
    std::string shape = "sphere";
    float radius = 0.1f;
    float angle = 25.0f;
    float orbit = 0.0f;          // degrees per second about the local vertical axis
    int seed = 1;
    bool additive = true;        // blended by adding light, else by alpha
    bool rendererEnabled = true; // the part's renderer switch; the particles still step when off

    // Steps the system (and with `withChildren` every system below its object) forward by `t`
    // seconds. `restart` first empties it and sets its time and generator back to the start;
    // `fixedTimeStep` steps in slices of exactly 1/50 s (the rest is kept for the next call),
    // else in slices of at most 1/30 s. A negative or non-finite t steps nothing.
    void simulate(float t, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);
    // Back to the start, empty.
    void clear();

    // The playback time: seconds since the start, at most `duration` (within the loop when looping).
    [[nodiscard]] float time() const noexcept { return playback; }
    [[nodiscard]] const std::vector<Particle>& particles() const noexcept { return live; }
    [[nodiscard]] int particleCount() const noexcept { return static_cast<int>(live.size()); }
    // Emitting or still with particles.
    [[nodiscard]] bool isAlive() const noexcept;
    // The colour and size of a particle now.
    [[nodiscard]] Color colourOf(const Particle& p) const;
    [[nodiscard]] float sizeOf(const Particle& p) const;

    // Steps every enabled system of `root`'s tree, without restarting.
    static void simulateTree(SceneObject& root, float t);

private:
    void step(float dt);
    void emit(int count);
    [[nodiscard]] float nextUnit();  // 0 <= v < 1

    float playback = 0.0f;
    float emitCredit = 0.0f;  // fractional particles owed by `rate`
    float fixedRest = 0.0f;
    bool started = false;     // the first burst is emitted
    std::uint32_t state = 1;
    std::vector<Particle> live;
};

} // namespace platform::render
