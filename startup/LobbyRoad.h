#pragma once
// The road on from the lobby, played without a player for headless runs: the game-mode screen, Solo,
// the start button (the same widgets a player presses), the match the lobby server makes with a
// computer opponent, the battle through the relay with the local hero steered by the computer
// player's brain (the headless road's autoplay, so that the battle ends by its rules), the result
// screen with the game-over values, the lobby again and the logout. Each step is printed as a
// "road: ..." line; the battle's checksum lines as "frame <n> checksum <c>", as the battle runner
// prints them. `done` runs once the login scene is back, or when the road stopped (with the reason).
//
// In the lobby, before the match and after the return, the road opens the profile's statistics and
// the task list as a player would and prints what they show ("road: profile: ...", "road: tasks:
// ..."), so that a battle's effect on them can be seen.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lobbyroad {

struct Options {
    // The local hero's input codes by input frame, in place of the autoplay: each new input frame's
    // code goes into the battle controls' slots and out as the controls send it; past the end the
    // hero takes no input.
    std::optional<std::vector<int>> inputs;
};

// Starts the road; call it once the lobby is up with the profile filled.
void Start(Options options, std::function<void(bool reachedEnd)> done);

} // namespace lobbyroad
