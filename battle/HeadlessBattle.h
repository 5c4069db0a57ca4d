#pragma once
// A battle run without the lobby and without a window: the battle scene loaded from the built
// bundles without its presentation (no view, no widgets), the match set up offline (or from a replay
// file) and the battle loop stepped one fixed step per rendered frame, or at the rendered-frame times
// the options give. Used by the battle runner, the determinism tests and the benchmark.
#include "framework/rules/GameMode.h"
#include "framework/core/UnitName.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

class BattleManager;
class BattlePlayersInfo;
enum class MapName : int;

namespace headless {

struct Options {
    GameMode mode = GameMode::Solo;
    std::vector<UnitName> heroes{UnitName::SwordMaster, UnitName::Spear};
    int seed = 1;                       // the room key
    std::optional<int> frames;          // input frames to run; a replay runs all of its own without it
    std::optional<std::uint32_t> randomInputs;  // seed of the input generator
    std::vector<int> inputCodes;        // codes by input frame (one human player), when not random
    std::filesystem::path record;       // write the replay here when not empty
    std::filesystem::path replay;       // play this replay instead of an offline battle
    std::filesystem::path streamingAssets;
    std::filesystem::path moveSets;     // the heroes' move-set files
    // The unscaled time of each rendered frame, in seconds; one fixed step when empty.
    std::function<float()> frameTime;
    // Called once the battle scene is loaded, before the first rendered frame (tests add to the battle).
    std::function<void(BattleManager&)> prepare;
};

struct Result {
    int inputFrames = 0;
    std::int64_t logicFrames = 0;  // rendered frames stepped: logic frames at one fixed step each
    std::int32_t finalChecksum = 0;
    double seconds = 0.0;  // wall time of the stepping alone
};

// The version texts every headless recording carries (they head the replay file).
inline constexpr const char* appVersion = "headless";
inline constexpr const char* resVersion = "headless";

// The code of input frame k from the runner's own generator: valid stick, button and release codes.
class RandomInputs {
public:
    explicit RandomInputs(std::uint32_t seed);
    [[nodiscard]] int next();

private:
    std::mt19937 gen;  // its output is fixed by the standard, so every build draws alike
};

// Parses an input file: one line per input frame, one code (0 to 65535) per line. The error names
// the line.
[[nodiscard]] std::variant<std::vector<int>, std::string> ReadInputFile(const std::filesystem::path& path);

// The start of every headless run: a fresh engine with the engine's, the battle's and the heroes'
// component types, scenes read from the loaded bundles, the heroes' move sets from `moveSets`, the
// battle clock at its normal step and a fresh match state carrying the headless version texts.
BattlePlayersInfo& StartEngine(const std::filesystem::path& moveSets);
// Loads the bundles `names` of `folder` that are not loaded yet; the error names the file.
[[nodiscard]] std::optional<std::string> LoadBundles(const std::filesystem::path& folder,
                                                     const std::vector<std::string>& names);
// The bundle that holds a battle scene ("scene/battlescene_solo").
[[nodiscard]] std::string SceneBundle(MapName map);
// "<head><frame> checksum <checksum>", the runner's output line.
[[nodiscard]] std::string ChecksumLine(const char* head, int frame, std::int32_t checksum);

// Runs one battle; `line` gets "frame <n> checksum <c>" for every checksum frame and the final
// line. The error text says what went wrong.
[[nodiscard]] std::variant<Result, std::string> Run(const Options& options,
                                                    const std::function<void(const std::string&)>& line);

} // namespace headless
