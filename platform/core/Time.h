#pragma once
// The engine clock, read by everything but the battle (which has its own fixed step). The main loop
// feeds it one real frame time per frame: the client from the real clock, tests by hand.
#include <cstdint>

namespace platform {

class Time {
public:
    // Scaled frame time: unscaled × time scale, capped at maxDeltaTime so that a long stall does
    // not become one huge step.
    [[nodiscard]] static float deltaTime() noexcept;
    [[nodiscard]] static float unscaledDeltaTime() noexcept;
    [[nodiscard]] static float time() noexcept;          // sum of scaled frame times
    [[nodiscard]] static float unscaledTime() noexcept;  // sum of unscaled frame times
    [[nodiscard]] static double realTimeSinceStart() noexcept;
    [[nodiscard]] static float timeScale() noexcept;
    static void setTimeScale(float scale) noexcept;  // 0 stops scaled time; negative counts as 0
    [[nodiscard]] static std::int64_t frameCount() noexcept;  // frames begun so far

    static constexpr float maxDeltaTime = 0.3333333f;
};

} // namespace platform
