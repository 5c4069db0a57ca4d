/*
 * Countdowns kept in a float and stepped once per call, by the fixed logic step or by real frame
 * time. Three of them share countDown; CheckUdpFeedBack steps its own static field and re-arms
 * itself. Real frame time comes from one replaceable function, or from the engine while none is
 * set.
 */
#include "framework/core/MyTimer.h"

#include "platform/core/Time.h"

#include <charconv>
#include <cmath>

namespace {

std::function<float()>& frameTimeSource() {
    static std::function<float()> source;
    return source;
}

bool countDown(float& outtime, float step) noexcept {
    // The negated comparison also turns away NaN, which a test for outtime <= 0 would let through.
    if (!(outtime > 0.0f)) return false;
    outtime = outtime - step;
    if (outtime <= 0.0f) outtime = 0.0f;
    return outtime == 0.0f;
}

// Shortest decimal text of a double, never in exponent form.
void appendNumber(std::string& out, double value) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    out.append(buffer, result.ptr);
}

} // namespace

bool MyTimer::isTimeOver(float& outtime) noexcept { return countDown(outtime, deltaTime()); }

bool MyTimer::isUpdateTimeOver(float& outtime) { return countDown(outtime, realFrameTime()); }

bool MyTimer::isTimeOverUnScale(float& outtime) { return countDown(outtime, realFrameTime()); }

bool MyTimer::CheckUdpFeedBack() {
    if (!(UdpFeedBackTime > 0.0f)) return false;
    UdpFeedBackTime = UdpFeedBackTime - realFrameTime();
    if (UdpFeedBackTime > 0.0f) return false;
    // The overshoot is dropped: 0.01 left and a 0.03 frame restart at 0.5, not 0.48.
    UdpFeedBackTime = 0.5f;
    return true;
}

std::string MyTimer::ShowDeltaTime(float dt) {
    const double s = double(std::floor(dt));
    const double m = std::floor(s / 60.0);
    const double tensOfMinutes = std::floor(m / 10.0);
    const double tensOfSeconds = std::floor(s / 10.0);
    std::string out;
    appendNumber(out, tensOfMinutes);
    appendNumber(out, m - 10.0 * tensOfMinutes);
    out += ':';
    // tensOfSeconds counts the tens of the whole time, six per minute: 754 gives 75 - 72 = 3, then
    // 754 - 750 = 4, so "12:34".
    appendNumber(out, tensOfSeconds - 6.0 * m);
    appendNumber(out, s - 10.0 * tensOfSeconds);
    return out;
}

void MyTimer::setRealFrameTimeSource(std::function<float()> source) { frameTimeSource() = std::move(source); }

float MyTimer::realFrameTime() {
    const std::function<float()>& source = frameTimeSource();
    return source ? source() : platform::Time::unscaledDeltaTime();
}
