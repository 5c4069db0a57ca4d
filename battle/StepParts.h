#pragma once
// The parts of a battle step that a benchmark meters through platform::StepMeter, by index.
#include <cstddef>

namespace stepPart {
inline constexpr std::size_t brain = 0;  // the computer players' decisions
inline constexpr std::size_t hits = 1;   // attacks striking units and units taking hits
inline constexpr std::size_t buffs = 2;  // buffs and debuffs stepping
} // namespace stepPart
