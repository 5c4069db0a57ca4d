#pragma once
// The road on from the lobby, played without a player for headless runs: the game-mode screen, Solo,
// the start button (the same widgets a player presses), the match the lobby server makes with a
// computer opponent, the battle through the relay with the local hero steered by the computer
// player's brain (the headless road's autoplay, so that the battle ends by its rules), the result
// screen with the game-over values, the lobby again and the logout. Each step is printed as a
// "road: ..." line; the battle's checksum lines as "frame <n> checksum <c>", as the battle runner
// prints them. `done` runs once the login scene is back, or when the road stopped (with the reason).
#include <functional>
#include <string>

namespace lobbyroad {

// Starts the road; call it once the lobby is up with the profile filled.
void Start(std::function<void(bool reachedEnd)> done);

} // namespace lobbyroad
