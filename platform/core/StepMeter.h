#pragma once
// Time spent in named parts of a step, for benchmarks. Off unless a meter is installed on the
// thread: a metered section then costs one thread-local read. With a meter, each section adds its
// wall time and one call to its part; a part entered again inside itself counts once. Parts are
// small indices that the caller names (battle/StepParts.h).
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace platform {

class StepMeter {
public:
    static constexpr std::size_t maxParts = 8;
    struct Part {
        std::int64_t nanoseconds = 0;
        std::int64_t calls = 0;
    };

    // Installs this meter on the calling thread until it is destroyed.
    StepMeter() noexcept : previous(std::exchange(installed, this)) {}
    ~StepMeter() { installed = previous; }
    StepMeter(const StepMeter&) = delete;
    StepMeter& operator=(const StepMeter&) = delete;

    [[nodiscard]] const Part& part(std::size_t i) const noexcept { return parts[i < maxParts ? i : 0]; }

    // Meters the enclosing block as part `index` (below maxParts) when a meter is installed.
    class Section {
    public:
        explicit Section(std::size_t index) noexcept {
            if (!installed || index >= maxParts) return;
            meter = installed;
            part = index;
            if (meter->depth[part]++ == 0) start = std::chrono::steady_clock::now();
        }
        ~Section() {
            if (!meter || --meter->depth[part] > 0) return;
            const auto spent = std::chrono::steady_clock::now() - start;
            meter->parts[part].nanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count();
            ++meter->parts[part].calls;
        }
        Section(const Section&) = delete;
        Section& operator=(const Section&) = delete;

    private:
        StepMeter* meter = nullptr;
        std::size_t part = 0;
        std::chrono::steady_clock::time_point start{};
    };

private:
    static inline thread_local StepMeter* installed = nullptr;
    std::array<Part, maxParts> parts{};
    std::array<int, maxParts> depth{};
    StepMeter* previous;
};

} // namespace platform
