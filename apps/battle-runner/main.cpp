// The headless battle runner: one battle of the client's battle code without the lobby, for tests,
// benchmarks and determinism checks. Prints "frame <n> checksum <c>" for every checksum frame and
// "final frame <n> checksum <c>"; exits 1 with a message on any error, 2 on bad options.
#include "framework/rules/GameMode.h"
#include "battle/HeadlessBattle.h"
#include "framework/core/EnumNameTable.h"
#include "framework/core/UnitName.h"
#include "platform/core/Log.h"
#include "OnlineRun.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace {

void usage() {
    std::cerr << "usage: battle-runner [--mode <GameMode>] [--heroes <UnitName>,<UnitName>[,...]] [--seed <room key>]\n"
                 "                     [--frames <input frames>] [--inputs random:<seed>|<file>]\n"
                 "                     [--record <file>] [--replay <file>] [--bench] [--streaming-assets <folder>]\n"
                 "                     [--relay <host:port> --position <k> [--rejoin]]\n"
                 "                     [--move-sets <folder>] [--verbose]\n"
                 "  defaults: --mode Solo --heroes SwordMaster,Spear --seed 1 --inputs random:1;\n"
                 "  --frames is required unless --replay or an input file gives the frames\n";
}

std::optional<long long> number(std::string_view t) {
    if (t.empty() || t.size() > 11) return std::nullopt;
    char* end = nullptr;
    const std::string s(t);
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end != '\0') return std::nullopt;
    return v;
}

std::optional<std::vector<UnitName>> heroList(std::string_view t) {
    std::vector<UnitName> out;
    while (true) {
        const std::size_t comma = t.find(',');
        const std::string_view name = t.substr(0, comma);
        const auto un = parseUnitName(name);
        if (!un || *un == UnitName::count) return std::nullopt;
        out.push_back(*un);
        if (comma == std::string_view::npos) break;
        t.remove_prefix(comma + 1);
    }
    return out;
}

int fail(const std::string& message) {
    std::cerr << "battle-runner: " << message << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    headless::Options o;
    o.streamingAssets = CLIENT_DEFAULT_STREAMING_ASSETS;
    o.moveSets = CLIENT_DEFAULT_MOVE_SETS;
    bool bench = false;
    bool verbose = false;
    std::string inputs = "random:1";
    bool framesGiven = false;
    std::optional<online::Options> relay;
    int position = 0;
    bool rejoin = false;
    // The options that name a file or a folder.
    const std::pair<std::string_view, std::filesystem::path*> pathOptions[] = {
        {"--record", &o.record}, {"--replay", &o.replay}, {"--streaming-assets", &o.streamingAssets},
        {"--move-sets", &o.moveSets}};
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        auto bad = [&](std::string_view what) {
            std::cerr << "battle-runner: bad " << what << "\n";
            usage();
            return 2;
        };
        const auto path = std::find_if(std::begin(pathOptions), std::end(pathOptions),
                                       [&](const auto& p) { return p.first == arg; });
        if (path != std::end(pathOptions)) {
            const auto v = value();
            if (!v || v->empty()) return bad(arg);
            *path->second = std::string(*v);
        } else if (arg == "--mode") {
            const auto v = value();
            const auto mode = v ? enumFromName<GameMode>(*v) : std::nullopt;
            if (!mode) return bad("--mode");
            o.mode = *mode;
        } else if (arg == "--heroes") {
            const auto v = value();
            const auto list = v ? heroList(*v) : std::nullopt;
            if (!list) return bad("--heroes");
            o.heroes = *list;
        } else if (arg == "--seed") {
            const auto v = value();
            const auto n = v ? number(*v) : std::nullopt;
            if (!n || *n < INT32_MIN || *n > INT32_MAX) return bad("--seed");
            o.seed = static_cast<int>(*n);
        } else if (arg == "--frames") {
            const auto v = value();
            const auto n = v ? number(*v) : std::nullopt;
            if (!n || *n < 0 || *n > 10'000'000) return bad("--frames");
            o.frames = static_cast<int>(*n);
            framesGiven = true;
        } else if (arg == "--inputs") {
            const auto v = value();
            if (!v || v->empty()) return bad("--inputs");
            inputs = std::string(*v);
        } else if (arg == "--relay") {
            const auto v = value();
            if (!v) return bad("--relay");
            auto parsed = online::ParseRelay(*v);
            if (auto* error = std::get_if<std::string>(&parsed)) return bad(*error);
            relay = std::get<online::Options>(parsed);
        } else if (arg == "--position") {
            const auto v = value();
            const auto n = v ? number(*v) : std::nullopt;
            if (!n || *n < 0 || *n >= 16) return bad("--position");
            position = static_cast<int>(*n);
        } else if (arg == "--rejoin") {
            rejoin = true;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--bench") {
            bench = true;
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            std::cerr << "battle-runner: unknown option " << arg << "\n";
            usage();
            return 2;
        }
    }
    if (!o.record.empty() && !o.replay.empty()) return fail("--record and --replay exclude each other");
    if (o.replay.empty()) {
        if (inputs.starts_with("random:")) {
            const auto n = number(std::string_view(inputs).substr(7));
            if (!n || *n < 0 || *n > UINT32_MAX) return fail("bad --inputs random seed");
            o.randomInputs = static_cast<std::uint32_t>(*n);
            if (!framesGiven) return fail("--frames is required with random inputs");
        } else {
            auto read = headless::ReadInputFile(inputs);
            if (auto* error = std::get_if<std::string>(&read)) return fail(*error);
            o.inputCodes = std::get<std::vector<int>>(std::move(read));
            if (!framesGiven) o.frames = static_cast<int>(o.inputCodes.size());
        }
    }
    // The game's debug log is not part of the output (unless --verbose); errors come back as results.
    std::optional<platform::LogCapture> quiet;
    if (!verbose) quiet.emplace(true);
    std::variant<headless::Result, std::string> result;
    try {
        const auto print = [](const std::string& line) {
            std::printf("%s\n", line.c_str());
            std::fflush(stdout);
        };
        if (relay) {
            if (!o.replay.empty()) return fail("--relay and --replay exclude each other");
            relay->position = position;
            relay->rejoin = rejoin;
            result = online::Run(o, *relay, print);
        } else {
            result = headless::Run(o, print);
        }
    } catch (const std::exception& e) {
        std::fflush(stdout);
        return fail(e.what());
    }
    std::fflush(stdout);
    if (auto* error = std::get_if<std::string>(&result)) return fail(*error);
    const auto& r = std::get<headless::Result>(result);
    if (bench) {
        const double perSecond = r.seconds > 0.0 ? static_cast<double>(r.logicFrames) / r.seconds : 0.0;
        std::printf("bench logic frames %lld in %.3f s: %.0f logic frames per second\n",
                    static_cast<long long>(r.logicFrames), r.seconds, perSecond);
    }
    return 0;
}
