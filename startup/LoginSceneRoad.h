#pragma once
// The start road played without a player, for headless runs: once the login box is up it logs in
// with the local account (made on the first run and remembered by the login scene like any other),
// through the scene's own fields and buttons, then waits in the lobby for the profile chain. Each
// step is printed as a line. With `quitWhenDone` the client ends once the road has reached the lobby
// with the profile filled, or has stopped before the login box. With `onToBattle` the road goes on
// from there (lobbyroad: a Solo battle, the result, the lobby, the logout) and the client ends when
// that is over (`road` says how the local hero is steered there).
#include "startup/LobbyRoad.h"

namespace loginroad {
void Start(bool quitWhenDone, bool onToBattle = false, lobbyroad::Options road = {});
}
