#pragma once
// The adventure progression of each player: the stars won on each chapter's stages, raised by the
// results of won stages (10106), which the server answers with whether the stage's chance reward
// dropped and pays with the stage's stones. The stars of chapter 1 go into the adventure state of
// the profile chain (10107), the only chapter that message carries.
#include "LobbyFeatures.h"

#include <cstdint>
#include <string>

namespace adventure {

void Register(LobbyFeatures& features, LobbyServices& services);

// `state` (the adventure text of the profile chain) with its first piece, the ten stars of
// chapter 1, replaced by the stars stored for `uid`; unchanged (with a log line) when they cannot be
// read.
[[nodiscard]] std::string WithStars(LobbyDatabase& database, std::int32_t uid, std::string state);

} // namespace adventure
