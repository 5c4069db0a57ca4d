#pragma once
// The relay's log: at most `perSecond` lines in each second of the relay's clock; lines beyond are
// counted, not written, and the count is written once the next second starts. A line's text is made
// only when it is written, so a flood of refused datagrams formats (and allocates) nothing.
#include <chrono>
#include <cstdint>
#include <string>
#include <type_traits>

class RelayLog {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    RelayLog(int linesPerSecond, bool stamped) : perSecond(linesPerSecond), withTimes(stamped) {}

    // `text` is a string or a function that makes one.
    template <class Text> void Write(TimePoint now, Text&& text) {
        if (!Allowed(now)) return;
        if constexpr (std::is_invocable_v<Text>) Emit(text());
        else Emit(std::string(text));
    }
    [[nodiscard]] std::uint64_t Suppressed() const noexcept { return suppressedTotal; }

private:
    bool Allowed(TimePoint now);
    void Emit(const std::string& line) const;

    int perSecond;
    bool withTimes;  // each line starts with the UTC time, to the millisecond
    TimePoint second{};
    int written = 0;
    std::uint64_t suppressed = 0, suppressedTotal = 0;
};
