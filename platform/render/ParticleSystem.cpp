/*
 * Advances particles in small time slices and derives their colour and size from age. simulate()
 * splits the time, step() does the work of one slice, and emit() adds particles with random values
 * drawn from a generator seeded at the first step. The same seed, settings and sequence of slices
 * therefore replay the same particles. Positions and velocities stay in the system's local space.
 */
#include "platform/render/ParticleSystem.h"

#include "platform/core/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::render {

namespace {

constexpr float fixedSlice = 0.02f;
// An upper limit on one variable step, so a long frame is integrated in pieces: 0.05 s becomes
// about 0.033 and 0.017.
constexpr float largestSlice = 1.0f / 30.0f;
constexpr float degreesToRadians = std::numbers::pi_v<float> / 180.0f;

Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

} // namespace

// The generator is not touched here; clearing `started` makes the next step seed it again and
// repeat the first burst.
void ParticleSystem::clear() {
    playback = 0.0f;
    emitCredit = 0.0f;
    fixedRest = 0.0f;
    started = false;
    live.clear();
}

void ParticleSystem::simulate(float t, bool withChildren, bool restart, bool fixedTimeStep) {
    if (withChildren) {
        // The search already reaches nested systems, so each is called without its children;
        // otherwise deep ones would advance several times.
        for (ParticleSystem* s : sceneObject().getComponentsInChildren<ParticleSystem>())
            if (s != this) s->simulate(t, false, restart, fixedTimeStep);
    }
    // Comes before the time check, so a restart with a negative or non-finite time still clears.
    if (restart) clear();
    if (!std::isfinite(t) || t < 0.0f) return;
    if (fixedTimeStep) {
        // Time short of a full slice is carried to the next call: 0.05 runs two slices and keeps
        // about 0.01.
        fixedRest += t;
        while (fixedRest >= fixedSlice) {
            step(fixedSlice);
            fixedRest -= fixedSlice;
        }
        return;
    }
    // A step of 0 still lets the first burst out, as a restart at time 0 shows it.
    if (t == 0.0f) step(0.0f);
    while (t > 0.0f) {
        const float slice = std::min(t, largestSlice);
        step(slice);
        t -= slice;
    }
}

void ParticleSystem::simulateTree(SceneObject& root, float t) {
    for (ParticleSystem* s : root.getComponentsInChildren<ParticleSystem>())
        if (s->enabled()) s->simulate(t, false, false, false);
}

bool ParticleSystem::isAlive() const noexcept { return !live.empty() || looping || playback < duration; }

float ParticleSystem::nextUnit() {
    // xorshift32: a generator of the system's own.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and below 1.
    return static_cast<float>(state >> 8) / 16777216.0f;
}

// Stops quietly at maxParticles. The number and order of nextUnit() calls are part of what a seed
// reproduces, so adding or moving one changes existing effects.
void ParticleSystem::emit(int count) {
    for (int i = 0; i < count && static_cast<int>(live.size()) < maxParticles; ++i) {
        Particle p;
        const float turn = nextUnit() * 360.0f * degreesToRadians;
        const float lift = nextUnit();
        if (shape == "cone") {
            const float spread = angle * degreesToRadians * nextUnit();
            // The square root spreads starting points evenly over the disc's area: a lift of 0.25
            // lands at half the radius.
            const float r = radius * std::sqrt(lift);
            p.position = {r * std::cos(turn), 0.0f, r * std::sin(turn)};
            p.velocity = Vec3{std::sin(spread) * std::cos(turn), std::cos(spread), std::sin(spread) * std::sin(turn)} * startSpeed;
        } else if (shape == "ring") {
            p.position = {radius * std::cos(turn), (lift - 0.5f) * 0.1f, radius * std::sin(turn)};
            // The velocity is tangent to the ring, at right angles to the starting radius.
            p.velocity = Vec3{-std::sin(turn), 0.0f, std::cos(turn)} * startSpeed;
        } else {
            // A height drawn evenly from -1 to 1 gives directions spread evenly over the sphere;
            // `flat` is the horizontal part that makes the length 1.
            const float y = lift * 2.0f - 1.0f;
            const float flat = std::sqrt(std::max(0.0f, 1.0f - y * y));
            const Vec3 out{flat * std::cos(turn), y, flat * std::sin(turn)};
            p.position = out * (radius * nextUnit());
            p.velocity = out * startSpeed;
        }
        p.lifetime = startLifetime * (0.75f + 0.5f * nextUnit());
        p.size = startSize * (0.8f + 0.4f * nextUnit());
        live.push_back(p);
    }
}

void ParticleSystem::step(float dt) {
    if (!started) {
        started = true;
        state = static_cast<std::uint32_t>(seed) * 2654435761u + 1u;
        // A zero state would make xorshift return zero for good.
        if (state == 0) state = 1;
        emit(burst);
    }
    // Taken before playback advances, so the slice that crosses the end still emits.
    const bool emitting = looping || playback < duration;
    for (Particle& p : live) {
        p.age += dt;
        // Velocity is updated before position, so gravity already acts on this slice's movement.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        if (orbit != 0.0f) {
            // Position and velocity turn by the same angle about the local y axis; turning only
            // the position would leave the motion pointing the old way.
            const float a = orbit * degreesToRadians * dt;
            const float c = std::cos(a), s = std::sin(a);
            p.position = {p.position.x * c - p.position.z * s, p.position.y, p.position.x * s + p.position.z * c};
            p.velocity = {p.velocity.x * c - p.velocity.z * s, p.velocity.y, p.velocity.x * s + p.velocity.z * c};
        }
    }
    // Dead particles go before new ones are emitted, which frees their places under maxParticles.
    std::erase_if(live, [](const Particle& p) { return p.age >= p.lifetime; });
    if (emitting && rate > 0.0f) {
        // Fractions are saved between slices: rate 20 at 0.02 s adds 0.4 each time, so the third
        // slice reaches 1.2, emits one and keeps 0.2.
        emitCredit += rate * dt;
        const int whole = static_cast<int>(emitCredit);
        emitCredit -= static_cast<float>(whole);
        emit(whole);
    }
    playback += dt;
    if (!looping) {
        // Stopping exactly at duration is what lets isAlive() turn false once the last particle is
        // gone.
        playback = std::min(playback, duration);
    } else if (duration > 0.0f && playback >= duration) {
        // The overshoot is kept so loops do not drift: with duration 1, 1.01 continues at 0.01.
        playback = std::fmod(playback, duration);
        emit(burst);
    }
}

Color ParticleSystem::colourOf(const Particle& p) const {
    return mix(startColor, endColor, p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f);
}

// The size runs from its starting value to endSize times it: size 2 with endSize 0.5 is 1.5 at
// half life. A lifetime of 0 counts as fully aged.
float ParticleSystem::sizeOf(const Particle& p) const {
    const float u = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return p.size * (1.0f + (endSize - 1.0f) * u);
}

} // namespace platform::render
