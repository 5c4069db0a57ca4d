// The headless battle runner: one battle of the client's battle code without the lobby, for tests,
// benchmarks and determinism checks. The battle runs until the mode's rules end it, --frames at
// most. Prints "frame <n> checksum <c>" for every checksum frame, "final frame <n> checksum <c>",
// the result line and one line per player; exits 1 with a message on any error, 2 on bad options.
#include "OnlineRun.h"
#include "battle/HeadlessBattle.h"
#include "framework/core/CommandLine.h"
#include "framework/core/EnumNameTable.h"
#include "framework/core/UnitName.h"
#include "framework/rules/GameMode.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace {

// The bundles of the build this binary belongs to: StreamingAssets beside its bin/ folder, or the
// build folder it was configured in when the binary was moved away from it.
std::filesystem::path defaultStreamingAssets() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = self.parent_path().parent_path() / "StreamingAssets";
        if (std::filesystem::is_directory(beside, error)) return beside;
    }
    return CLIENT_DEFAULT_STREAMING_ASSETS;
}

struct RunnerOptions {
    headless::Options battle;
    std::optional<online::Options> relay;
    bool bench = false;
    bool verbose = false;
};

int fail(const std::string& message) {
    std::cerr << "battle-runner: " << message << "\n";
    return 1;
}

// The input source: "random:<seed>" or a file of codes; the error says what is wrong.
std::optional<std::string> readInputs(const std::string& inputs, bool framesGiven, headless::Options& o) {
    if (inputs.starts_with("random:")) {
        const std::string seed = inputs.substr(7);
        char* end = nullptr;
        const long long n = std::strtoll(seed.c_str(), &end, 10);
        if (seed.empty() || seed.size() > 11 || *end != '\0' || n < 0 || n > UINT32_MAX)
            return "bad --inputs random seed";
        o.randomInputs = static_cast<std::uint32_t>(n);
        if (!framesGiven) return "--frames is required with random inputs";
        return std::nullopt;
    }
    auto read = headless::ReadInputFile(inputs);
    if (auto* error = std::get_if<std::string>(&read)) return *error;
    o.inputCodes = std::get<std::vector<int>>(std::move(read));
    if (!framesGiven) o.frames = static_cast<int>(o.inputCodes.size());
    return std::nullopt;
}

// The options, or the exit status: 0 after --help, 2 for bad options, 1 for a bad input source.
std::variant<RunnerOptions, int> parse(int argc, char** argv) {
    RunnerOptions r;
    headless::Options& o = r.battle;
    o.streamingAssets = defaultStreamingAssets();
    o.moveSets = CLIENT_DEFAULT_MOVE_SETS;
    std::string mode = "Solo", heroes = "SwordMaster,Spear", inputs = "random:1", relay, computers;
    AI_Level aiLevel = AI_Level::normal;
    const std::map<std::string, AI_Level> aiLevels{
        {"normal", AI_Level::normal}, {"rookie", AI_Level::rookie}, {"superman", AI_Level::superman}};
    int frames = 0, position = 0;
    bool rejoin = false;
    std::filesystem::path dataFolder;
    const CLI::Validator gameMode([](std::string& v) { return enumFromName<GameMode>(v) ? "" : "no game mode " + v; }, "GameMode");
    const CLI::Validator unitNames([](std::string& v) { return headless::ParseHeroList(v) ? "" : "no hero list " + v; }, "UnitName,...");
    const CLI::Validator notEmpty([](std::string& v) { return v.empty() ? "empty" : ""; }, "");

    CLI::App app{"Runs one battle of the client's battle code headless and prints its checksum lines.", "battle-runner"};
    app.add_option("--mode", mode, "game mode")->check(gameMode)->capture_default_str();
    app.add_option("--heroes", heroes, "the heroes by battle position (rotation duels: three per player); missing ones are drawn")->check(unitNames)->capture_default_str();
    app.add_option("--seed", o.seed, "room key")->capture_default_str();
    auto* framesOption = app.add_option("--frames", frames, "input frames (required unless --replay or an input file gives them)")
                             ->check(CLI::Range(0, 10'000'000));
    app.add_option("--inputs", inputs, "random:<seed> or a file of input codes")->check(notEmpty)->capture_default_str();
    auto* computersOption =
        app.add_option("--computers", computers, "positions steered by the computer (p,q,... or all); default every position but 0; online, the same on every runner of the room")
            ->check(CLI::Validator([](std::string& v) { return headless::ParsePositionList(v, 0) ? "" : "not all or a list of positions: " + v; }, "p,q,...|all"));
    auto* aiLevelOption = app.add_option("--ai-level", aiLevel, "level of the computer players")
                              ->transform(CLI::CheckedTransformer(aiLevels, CLI::ignore_case))
                              ->default_str("normal");
    app.add_option("--record", o.record, "write the replay here")->check(notEmpty);
    app.add_option("--replay", o.replay, "play this replay")->check(notEmpty)->excludes("--record");
    app.add_option("--streaming-assets", o.streamingAssets, "the built bundles")->check(notEmpty)->capture_default_str();
    app.add_option("--move-sets", o.moveSets, "the heroes' move-set files")->check(notEmpty)->capture_default_str();
    auto* relayOption = app.add_option("--relay", relay, "play online through the battle relay at host:port")
                            ->check(CLI::Validator([](std::string& v) {
                                const auto p = online::ParseRelay(v);
                                const auto* e = std::get_if<std::string>(&p);
                                return e ? *e : std::string{};
                            }, "host:port"))
                            ->excludes("--replay");
    app.add_option("--position", position, "online: the battle position")->check(CLI::Range(0, 15));
    app.add_flag("--rejoin", rejoin, "online: return to the running battle");
    app.add_option("--data-folder", dataFolder, "online: the preferences' folder (default: a fresh temporary one)");
    app.add_flag("--bench", r.bench, "print the logic frames per second");
    app.add_flag("--verbose", r.verbose, "print the game's debug log");
    // Online the roster is the relay's: the positions given are marked as computers in it on this
    // client, so every runner of the room must be given the same ones.
    computersOption->excludes("--replay");
    aiLevelOption->excludes("--replay");
    if (const std::optional<int> status = ParseCommandLine(app, argc, argv)) return *status;
    o.mode = *enumFromName<GameMode>(mode);
    o.heroes = *headless::ParseHeroList(heroes);
    o.aiLevel = aiLevel;
    if (*computersOption) {
        // The mode's offline match decides the number of players, not the heroes given.
        const int players = headless::PlayersOfMode(o.mode);
        o.computers = headless::ParsePositionList(computers, static_cast<std::size_t>(players));
        for (int p : *o.computers)
            if (p >= players) {
                std::cerr << "--computers: no position " << p << " among the " << players << " players of " << mode << "\n";
                return commandLineErrorStatus;
            }
    }
    if (*framesOption) o.frames = frames;
    if (o.replay.empty())
        if (auto error = readInputs(inputs, static_cast<bool>(*framesOption), o)) return fail(*error);
    if (*relayOption) {
        r.relay = std::get<online::Options>(online::ParseRelay(relay));
        r.relay->position = position;
        r.relay->rejoin = rejoin;
        r.relay->dataFolder = dataFolder;
    }
    return r;
}

} // namespace

int main(int argc, char** argv) {
    auto parsed = parse(argc, argv);
    if (const int* status = std::get_if<int>(&parsed)) return *status;
    const RunnerOptions& r = std::get<RunnerOptions>(parsed);
    // Skins and other bundles loaded by name come from the same folder as the battle's bundles.
    platform::files::setStreamingAssetsPath(r.battle.streamingAssets);
    // The game's debug log is not part of the output (unless --verbose); errors come back as results.
    std::optional<platform::LogCapture> quiet;
    if (!r.verbose) quiet.emplace(true);
    const auto print = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    std::variant<headless::Result, std::string> result;
    try {
        result = r.relay ? online::Run(r.battle, *r.relay, print) : headless::Run(r.battle, print);
    } catch (const std::exception& e) {
        std::fflush(stdout);
        return fail(e.what());
    }
    std::fflush(stdout);
    if (auto* error = std::get_if<std::string>(&result)) return fail(*error);
    const auto& res = std::get<headless::Result>(result);
    if (r.bench) {
        const double perSecond = res.seconds > 0.0 ? static_cast<double>(res.logicFrames) / res.seconds : 0.0;
        std::printf("bench logic frames %lld in %.3f s: %.0f logic frames per second\n",
                    static_cast<long long>(res.logicFrames), res.seconds, perSecond);
    }
    return 0;
}
