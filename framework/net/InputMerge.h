#pragma once
// How the input codes one player makes within one input frame fold into that frame's single code.
// The offline input store and the battle relay both fold with this rule, so a battle online executes
// what the same play executes offline, and a button press is not replaced by a later stick move.
//
// A code is command + 100 x argument: commands 0 to 12 carry a stick direction (1 to 360 degrees, 0
// no change, 361 released), commands 13 to 22 an argument of their own. This header stands alone so
// the servers can use it without the battle screens.
#include <cstdint>

namespace InputMerge {

inline constexpr int lastDirectionCommand = 12;
inline constexpr int releaseCode = 36100;  // a stick release with no command

// Folds a new rendered frame's slots (`front`: its stick direction or command argument, `back`: its
// command) into the pending code of the input frame:
// - a pending command 13 to 22 (or any command part above 12) is kept and the new input dropped;
// - a pending button 2 to 12 keeps its command and takes the new direction (a pending release
//   stays a release);
// - otherwise the new command is taken: with its own argument for 13 to 22, else with the direction.
[[nodiscard]] int Merge(int pending, int front, int back) noexcept;

// The same rule for a new code as the client's encoder built and sent it.
[[nodiscard]] std::uint16_t MergeCode(std::uint16_t pending, std::uint16_t code) noexcept;

} // namespace InputMerge
