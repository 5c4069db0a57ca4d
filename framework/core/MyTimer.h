#pragma once
// The battle clock. Battle code never reads the engine's frame time: every per-step change uses the
// fixed step deltaTime(), and the battle frame loop turns accumulated real time into logic steps in
// units of fixedDeltaTime. Both steps are these decimal constants in single precision (0.00833 is not
// half of 0.01667), so every client steps by the same bits.
//
// The real-time helpers (isUpdateTimeOver, isTimeOverUnScale, CheckUdpFeedBack) step by the engine's
// unscaled frame time of the engine clock (platform::Time); tests may put another source in its place
// (setRealFrameTimeSource).
// Main thread only.
#include <functional>
#include <string>

class MyTimer {
public:
    MyTimer() = delete;

    // Slow motion: set and cleared only by the battle manager.
    static inline bool isSlow = false;
    // Real time per logic step in the battle loop's accumulator. Never changed.
    static constexpr float fixedDeltaTime = 0.01667f;
    // Countdown of CheckUdpFeedBack.
    static inline float UdpFeedBackTime = 0.0f;
    // Reset by the lobby and the login scene; nothing reads it.
    static inline float waitingTime = 0.0f;

    static constexpr float normalDeltaTime = 0.01667f;
    static constexpr float slowDeltaTime = 0.00833f;

    // The step battle code uses: the short step while isSlow is set.
    [[nodiscard]] static float deltaTime() noexcept { return isSlow ? slowDeltaTime : normalDeltaTime; }

    // Steps the countdown `outtime` by one logic step. A countdown that is not above 0 (or not a
    // number) is left alone and answers false; one that reaches 0 becomes exactly 0 and answers true,
    // once. Callers re-arm it by writing a positive value.
    static bool isTimeOver(float& outtime) noexcept;
    // The same countdown stepped by the real frame time (display timers outside the lockstep).
    static bool isUpdateTimeOver(float& outtime);
    static bool isTimeOverUnScale(float& outtime);

    // A repeating 0.5 s real-time timer over UdpFeedBackTime, once that is made positive.
    static bool CheckUdpFeedBack();

    // Seconds as minutes and seconds, two digits each, joined by ':' (125.7 gives "02:05").
    [[nodiscard]] static std::string ShowDeltaTime(float dt);

    // Where the real (unscaled) frame time comes from; an empty function means 0.
    static void setRealFrameTimeSource(std::function<float()> source);
    [[nodiscard]] static float realFrameTime();
};
