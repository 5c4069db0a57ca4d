/*
 * Draws numbers from four state words kept in the current World, so switching worlds switches
 * sequences. Both ranges build on next, and each draw advances the shared state, so the order and
 * number of calls decide later results.
 */
#include "platform/core/Random.h"

#include "platform/core/World.h"

namespace platform {

void Random::initState(std::int32_t seed) noexcept {
    Random::State& generator = World::current().random;
    std::uint32_t v = std::uint32_t(seed);
    for (std::uint32_t& word : generator) {
        word = v;
        v = v * 1812433253u + 1u;
    }
}

std::uint32_t Random::next() noexcept {
    Random::State& generator = World::current().random;
    std::uint32_t& x = generator[0];
    std::uint32_t& y = generator[1];
    std::uint32_t& z = generator[2];
    std::uint32_t& w = generator[3];
    const std::uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

std::int32_t Random::range(std::int32_t a, std::int32_t b) noexcept {
    // Returns without a draw, so the state does not advance.
    if (a == b) return a;
    if (a < b) {
        // The 64-bit difference avoids signed overflow: the full int32 range gives 4294967295,
        // which still fits the unsigned span.
        const std::uint32_t span = std::uint32_t(std::int64_t(b) - std::int64_t(a));
        return std::int32_t(std::int64_t(a) + std::int64_t(next() % span));
    }
    const std::uint32_t span = std::uint32_t(std::int64_t(a) - std::int64_t(b));
    return std::int32_t(std::int64_t(a) - std::int64_t(next() % span));
}

float Random::range(float a, float b) noexcept {
    // 23 bits convert to float exactly.
    const float t = float(next() & 0x7FFFFFu) / 8388607.0f;
    return a + (b - a) * t;
}

Random::State Random::state() noexcept { return World::current().random; }
void Random::setState(const State& s) noexcept { World::current().random = s; }

} // namespace platform
