#pragma once
// A battle run without the lobby and without a window: the battle scene loaded from the built
// bundles without its presentation (no view, no widgets), the match set up offline (or from a replay
// file) and the battle loop stepped one fixed step per rendered frame, or at the rendered-frame times
// the options give. Used by the battle runner, the determinism tests and the benchmark.
#include "framework/core/GameWorld.h"
#include "framework/data/PlayerHeroInfo.h"
#include "framework/rules/GameMode.h"
#include "framework/core/UnitName.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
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
    // The positions steered by the computer (every other one takes the inputs); the offline
    // set-up's own choice (every position but 0) without it. An adventure team is one player's:
    // any of its positions gives the computer the whole team, steering its hero in play only.
    std::optional<std::vector<int>> computers;
    AI_Level aiLevel = AI_Level::normal;  // of every computer player
    std::filesystem::path streamingAssets;
    std::filesystem::path moveSets;     // the heroes' move-set files
    // The unscaled time of each rendered frame, in seconds; one fixed step when empty.
    std::function<float()> frameTime;
    // Called once the battle scene is loaded, before the first rendered frame (tests add to the battle).
    std::function<void(BattleManager&)> prepare;
    // Reads the scene with its screens (the view and the heads-up display, whose types the caller
    // registered) and the texture bundle: a battle with its interface, stepped as headless.
    bool withInterface = false;
};

enum class Winner { none, left, right, draw };

// How the battle ended: the input frame, the side that won and the score.
struct Outcome {
    int frame = 0;
    Winner winner = Winner::none;
    int leftScore = 0, rightScore = 0;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

struct Result {
    Outcome outcome;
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

// The start of every headless run, in the fresh game world the caller made current: the engine's,
// the battle's and the heroes' component types, scenes read from the loaded bundles, the heroes' move
// sets from `moveSets`, the battle clock at its normal step and the match state carrying the headless
// version texts.
BattlePlayersInfo& StartEngine(const std::filesystem::path& moveSets);
// Loads the bundles `names` of `folder` that are not loaded yet; the error names the file.
[[nodiscard]] std::optional<std::string> LoadBundles(const std::filesystem::path& folder,
                                                     const std::vector<std::string>& names);
// The bundle that holds a battle scene ("scene/battlescene_solo").
[[nodiscard]] std::string SceneBundle(MapName map);
// "<head><frame> checksum <checksum>", the runner's output line.
[[nodiscard]] std::string ChecksumLine(const char* head, int frame, std::int32_t checksum);
// "result frame <n> winner <none|left|right|draw> score <L>-<R>".
[[nodiscard]] std::string ResultLine(const Outcome& o);
// "player <position> <UnitName> camp <left|right> kills <k> deaths <d> assists <a> damage <dmg>
// combo <c> score <s>", from the roster entry's statistics.
[[nodiscard]] std::string PlayerLine(const PlayerHeroInfo& phi);

// How the battle stands for the runner: once the mode's rules ended it (the manager's game over),
// the camp the end named and the score; before that, or in a mode without an end, winner none.
[[nodiscard]] Outcome OutcomeOf(const BattleManager& bm);
// The runner's last lines: the result and one line per player in position order. A battle that no
// rule ended has its statistics copied into the roster first. The outcome printed.
Outcome PrintEnd(BattleManager& bm, const std::function<void(const std::string&)>& line);
// The number of players of the mode's offline match: 2 in the duels, 4 in Duo, 3 in the PvE stages
// and the adventure team, 1 in the endless PvE challenge, 10 in the lane mode (5 against 5), 6
// otherwise.
[[nodiscard]] int PlayersOfMode(GameMode mode) noexcept;
// The rotation duels: each player brings a line-up of three heroes.
[[nodiscard]] bool IsWheelMode(GameMode mode) noexcept;
// The roster's heroes of the mode's offline match from the heroes given in order: in a rotation
// duel the first three belong to position 0's line-up and the next three to position 1's, each
// position playing the first hero of its line-up until the line-ups are complete; missing ones are
// drawn from the battle's generator seeded with `seed`. The error says why the heroes do not fit.
struct MatchHeroes {
    std::vector<UnitName> heroes;                 // one per position
    std::vector<std::vector<UnitName>> lineUps;   // rotation duels: the given picks by position
};
[[nodiscard]] std::variant<MatchHeroes, std::string> HeroesOfMode(GameMode mode, const std::vector<UnitName>& given,
                                                                  int seed);

// "SwordMaster,Spear": heroes by their UnitName, separated by commas; nullopt when one is not a hero.
[[nodiscard]] std::optional<std::vector<UnitName>> ParseHeroList(std::string_view text);
// "all" (positions 0 to positions - 1) or battle positions separated by commas, each once; nullopt
// when the text is neither. The positions are not checked against a mode.
[[nodiscard]] std::optional<std::vector<int>> ParsePositionList(std::string_view text, std::size_t positions);

// One headless battle in a game world of its own, stepped by its owner one rendered frame at a time,
// so that two battles can step side by side in one process. Every call works in the battle's world
// and leaves the caller's current.
class Battle {
public:
    using Line = std::function<void(const std::string&)>;
    // `onLine` gets "frame <n> checksum <c>" for every checksum frame and the final line.
    Battle(Options options, Line onLine);

    // Sets up the match (offline or from the replay) and loads its scene; the error says what went wrong.
    [[nodiscard]] std::optional<std::string> Start();
    // One rendered frame, the frame's input first. False once the battle is over, its frames are
    // done, the frame cap is reached, or it failed (error() says why).
    [[nodiscard]] bool StepFrame();
    [[nodiscard]] const std::optional<std::string>& error() const noexcept { return failure; }
    // The battle state's checksum now, and the input frame reached.
    [[nodiscard]] std::int32_t Checksum();
    [[nodiscard]] int InputFrame();
    // The final checksum line and the recording, if one was asked for.
    [[nodiscard]] std::variant<Result, std::string> Finish(double seconds);
    // How the battle ended, once it has.
    [[nodiscard]] const std::optional<Outcome>& outcome() const noexcept { return ended; }

private:
    BattleManager* manager();

    GameWorld game;  // first: everything the battle made ends with it
    Options o;
    Line line;
    platform::Ref<BattleManager> battle;
    std::optional<RandomInputs> random;
    int frames = 0;
    std::int64_t frameCap = 0;
    std::int64_t rendered = 0;
    Result result;
    std::optional<Outcome> ended;
    bool inputsTaken = true;  // some human seat takes the inputs
    bool teamComputer = false;  // the computer plays an adventure team, its hero in play at a time
    std::vector<int> pickCodes;  // the human seat's line-up picks, sent as the first input codes
    // The battle clock's slow-motion flag is one per process; each battle keeps its own between
    // its rendered frames, so that battles side by side do not slow each other.
    bool slowMotion = false;
    std::optional<std::string> failure;
};

// Runs one battle; `line` gets "frame <n> checksum <c>" for every checksum frame and the final
// line. The error text says what went wrong.
[[nodiscard]] std::variant<Result, std::string> Run(const Options& options,
                                                    const std::function<void(const std::string&)>& line);

} // namespace headless
