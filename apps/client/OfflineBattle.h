#pragma once
// The client's road into an offline battle until the lobby has its own: the match set up as the
// lobby's offline set-up makes it (the local player at position 0, computer players elsewhere, the
// room key as the seed), the bundles loaded, and the loading scene started; the loading scene brings
// in the mode's battle scene, and the result screen's return leads back to the start scene.
#include "framework/core/UnitName.h"
#include "framework/rules/GameMode.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace offlinebattle {

struct Options {
    GameMode mode = GameMode::Solo;
    std::vector<UnitName> heroes;  // by battle position; missing ones are drawn
    // The positions the computer steers; every position but 0 without it.
    std::optional<std::vector<int>> computers;
    int seed = 1;  // the room key
};

// Loads the bundles, sets up the match and loads the loading scene at the end of the frame; the
// error says why not.
[[nodiscard]] std::optional<std::string> Start(const Options& options, const std::filesystem::path& streamingAssets);

} // namespace offlinebattle
