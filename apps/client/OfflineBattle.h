#pragma once
// The client's road into an offline battle from the command line: the lobby's own offline set-up
// (a match against computer players, a PvE stage, or a tutorial) with the options on top (heroes by
// position, the positions the computer steers, the room key), the bundles loaded, and the loading
// scene started; the loading scene brings in the mode's battle scene, and the result screen's
// return leads back to the lobby.
#include "framework/core/UnitName.h"
#include "framework/rules/GameMode.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace offlinebattle {

struct Options {
    GameMode mode = GameMode::Solo;
    std::vector<UnitName> heroes;  // by battle position; the set-up's own choice for missing ones
    // The positions the computer steers; every position but 0 without it.
    std::optional<std::vector<int>> computers;
    int seed = 1;  // the room key, and the seed of the set-up's draws so that a run can be repeated
};

// Loads the bundles, sets up the match and loads the loading scene at the end of the frame; the
// error says why not.
[[nodiscard]] std::optional<std::string> Start(const Options& options, const std::filesystem::path& streamingAssets);

} // namespace offlinebattle
