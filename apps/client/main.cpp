// The client: parses its options, sets up the engine services and runs the main loop.
#include "OfflineBattle.h"

#include "battle/HeadlessBattle.h"
#include "battle/LoadingSceneCamera.h"
#include "battle_ui/BattleSceneView.h"
#include "framework/core/EnumNameTable.h"
#include "framework/core/MyTimer.h"
#include "fighters/HeroMoveSets.h"
#include "framework/core/CommandLine.h"
#include "framework/core/GameWorld.h"
#include "framework/net/SocketManager.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/MixerBackend.h"
#include "platform/assets/TemplateReader.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Presentation.h"
#include "platform/ui/UiDriver.h"
#include "platform/window/Window.h"
#include "startup/LoginScene.h"
#include "startup/LobbyRoad.h"
#include "startup/LoginSceneRoad.h"
#include "startup/VersionCheck.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// Filled in by parse and then read by main. An option left off the command line keeps the value
// set here, so these initialisers are the client's real defaults.
struct Options {
    // Negative means no limit. The command line accepts only zero and above, so -1 can come from
    // this default alone; 0 ends the fixed-step loop before its first step.
    std::int64_t frames = -1;
    bool headless = false;
    bool window = false;
    std::string screenshot;  // the last frame goes here
    std::string dataDir;
    std::string streamingAssets = CLIENT_DEFAULT_STREAMING_ASSETS;
    std::string lobbyHost = "127.0.0.1";
    int lobbyPort = 1234;
    // Empty unless --battle was given; main uses that to choose between the login scene and the
    // offline battle.
    std::optional<offlinebattle::Options> battle;  // --battle: an offline battle from the start
    bool fixedStep = false;
    bool autoLogin = false;  // --auto-login: the login scene logs in with a local account by itself
    bool exitInLobby = false;
    bool road = false;  // --road: the whole road from the login to the logout
    lobbyroad::Options roadOptions;
};

// The options; the status to end with when the client does not run.
std::optional<int> parse(int argc, char** argv, Options& o) {
    CLI::App app{"client: the game client"};
    auto* headless = app.add_flag("--headless", o.headless, "run without a window (default when no display is available)");
    app.add_flag("--window", o.window, "open a window (default when a display is available)")->excludes(headless);
    auto* frames = app.add_option("--frames", o.frames, "stop after N frames (default: until Ctrl-C)")->check(CLI::NonNegativeNumber);
    // The picture is taken when the count of presented frames reaches --frames, so without that
    // number there would be no frame to take.
    app.add_option("--screenshot", o.screenshot, "save the last frame as a PNG file and exit (needs --frames)")
        ->needs(frames)->excludes(headless);
    app.add_option("--data-dir", o.dataDir, "the persistent data folder (default: XDG data home)");
    app.add_option("--streaming-assets", o.streamingAssets, "the folder of the built bundles")->capture_default_str();
    app.add_option("--lobby-host", o.lobbyHost, "the lobby server")->capture_default_str()
        ->check([](const std::string& host) { return host.empty() ? std::string("the host is empty") : std::string(); });
    app.add_option("--lobby-port", o.lobbyPort, "its port")->capture_default_str()->check(PortRange(1));
    std::string mode, heroes, computers;
    int seed = 1;
    // A validator returns an empty string to accept and a message to refuse. Because the names are
    // checked here, the unchecked dereferences of enumFromName and ParseHeroList further down
    // always have a value.
    const CLI::Validator gameMode([](std::string& v) { return enumFromName<GameMode>(v) ? "" : "no game mode " + v; }, "GameMode");
    const CLI::Validator heroNames([](std::string& v) { return headless::ParseHeroList(v) ? "" : "no hero list " + v; },
                                   "UnitName,...");
    auto* battle = app.add_option("--battle", mode, "start an offline battle of this game mode")->check(gameMode);
    app.add_option("--heroes", heroes, "its heroes by battle position (missing ones are drawn)")->needs(battle)->check(heroNames);
    // No check is attached, because the valid positions depend on the number of players of the
    // mode, which is known only once the whole command line has been read.
    auto* computersOption = app.add_option("--computers", computers, "positions the computer steers (p,q,... or all; default every position but 0)")
                                ->needs(battle);
    app.add_option("--seed", seed, "its room key")->needs(battle)->capture_default_str();
    // The web options are written straight into the shared startup settings and not into o, so
    // parsing has an effect beyond the structure it fills.
    StartupSettings& web = StartupSettings::Current();
    app.add_option("--web-host", web.webHttp, "the web host's base address for its texts (no trailing /)")->capture_default_str();
    app.add_option("--web-https", web.webHttps, "its base address for the account requests")->capture_default_str();
    app.add_option("--web-ca", web.webCa, "a PEM certificate those requests trust (the local host's self-signed one)");
    app.add_flag("--auto-login", o.autoLogin,
                 "log in with a local account (made on the first run) without clicks; default without a window");
    auto* exitInLobby =
        app.add_flag("--exit-in-lobby", o.exitInLobby, "end once that login has reached the lobby with the profile filled");
    auto* road = app.add_flag("--road", o.road,
                              "after that login play on: a Solo battle against the lobby's computer opponent, the local "
                              "hero on autoplay, the result, the lobby, the logout; then end")
                     ->excludes(exitInLobby)->excludes(battle);
    std::string inputFile;
    app.add_option("--inputs", inputFile,
                   "on the road, steer the local hero by this file of input codes (one a line, by input frame, as the "
                   "battle runner reads them) in place of the autoplay")
        ->needs(road);
    app.add_flag("--fixed-step", o.fixedStep, "step every frame by 1/60 s as fast as the machine runs, not on the real clock");
    if (const std::optional<int> status = ParseCommandLine(app, argc, argv)) return status;
    // The file is read while parsing, so a bad one ends the client with the command-line error
    // status before the engine is set up.
    if (!inputFile.empty()) {
        auto read = headless::ReadInputFile(inputFile);
        if (const std::string* error = std::get_if<std::string>(&read)) {
            std::fprintf(stderr, "--inputs: %s\n", error->c_str());
            return commandLineErrorStatus;
        }
        o.roadOptions.inputs = std::get<std::vector<int>>(std::move(read));
    }
    // Heroes, computers and seed all need --battle, so nothing is lost by leaving here; o.battle
    // stays empty.
    if (!*battle) return std::nullopt;
    offlinebattle::Options b;
    b.mode = *enumFromName<GameMode>(mode);
    b.seed = seed;
    if (!heroes.empty()) b.heroes = *headless::ParseHeroList(heroes);
    // Asks whether the option was given, not what it holds: without it b.computers stays unset,
    // and offlinebattle::Start then leaves the computer seats as the lobby's set-up made them.
    if (*computersOption) {
        const int players = headless::PlayersOfMode(b.mode);
        b.computers = headless::ParsePositionList(computers, static_cast<std::size_t>(players));
        // An unreadable list gives no value and fails on the first operand. Positions count from
        // 0, so with 2 players "0,1" passes while "0,2" is refused, as 2 < 2 is false.
        const bool inRange = b.computers && std::all_of(b.computers->begin(), b.computers->end(),
                                                        [players](int p) { return p < players; });
        if (!inRange) {
            std::fprintf(stderr, "--computers: %s is not all or positions below %d, each once\n", computers.c_str(), players);
            return commandLineErrorStatus;
        }
    }
    o.battle = b;
    return std::nullopt;
}

// Only asks the engine to quit. The loop stops at its next test and main still runs its closing
// steps, including the screenshot check. The C linkage suits std::signal.
extern "C" void onInterrupt(int) { platform::Engine::requestQuit(); }

// Without a window nobody can press the result screen's buttons: the client presses the one of
// the view on show, a second after the view came up, through the same buttons a player uses.
void passResultScreen() {
    // The order is the priority: the first active path is the one clicked. Each entry must begin
    // with "Canvas/Layer_GameResult/", because the printout below skips that many characters.
    static constexpr const char* buttons[] = {
        "Canvas/Layer_GameResult/WinOrLoseLayer/Btn_NextResult",
        "Canvas/Layer_GameResult/Root_Adventure/BackLobby2",
        "Canvas/Layer_GameResult/ResultLayer/Btn_ShowRank",
        "Canvas/Layer_GameResult/RankLayer/BackLobby1",
    };
    if (!platform::UiDriver::isActive("Canvas/Layer_GameResult")) return;
    for (const char* path : buttons)
        if (platform::UiDriver::isActive(path)) {
            // Adding the prefix length to the pointer drops the common part, so the second entry
            // prints as "Root_Adventure/BackLobby2".
            std::printf("result screen: %s\n", path + std::string_view("Canvas/Layer_GameResult/").size());
            (void)platform::UiDriver::click(path);
            // One click per call. A view brought up by this click waits for the next call, so two
            // views are not passed in the same frame.
            return;
        }
}

// Prints each scene the client comes to, once.
void reportScene(std::string& last) {
    const platform::Scene* scene = platform::Scenes::activeScene();
    if (!scene) return;  // between the start and the first scene
    const std::string name = scene->name();
    // Compares with the previous name only: going from one scene to another and back prints three
    // lines, while reloading a scene under the same name prints nothing. The caller keeps the
    // string between frames.
    if (name == last) return;
    last = name;
    std::printf("scene %s\n", name.c_str());
    std::fflush(stdout);
}

// The main loop on a fixed 1/60 s step, as fast as the machine runs.
std::int64_t runFixedStep(const platform::RunOptions& run) {
    std::int64_t frame = 0;
    // A limit of -1 makes the first test true, so only a quit request ends the loop; a limit of 5
    // runs frames 0 to 4 and returns 5.
    while (!platform::Engine::quitRequested() && (run.frameLimit < 0 || frame < run.frameLimit)) {
        platform::Engine::step(MyTimer::fixedDeltaTime);
        ++frame;
        // The count has already been raised, so the callback comes after frames 60, 120 and so on:
        // a run of 130 frames gets two calls. These are seconds of game time, not of the real
        // clock.
        if (frame % 60 == 0 && run.everySecond) run.everySecond(frame);
    }
    // main does not shut the engine down itself, so this loop has to do it on its way out, whether
    // it ended by limit or by quit request.
    platform::Engine::shutdown();
    return frame;
}

// Opens the window and installs the desktop presentation when the options ask for it or a display
// is there; false when a window was asked for and cannot be opened.
bool openWindow(const Options& o, bool& screenshotSaved) {
    if (o.headless) return true;
    // A screenshot needs a rendered picture, so asking for one counts as asking for a window:
    // failing to open it is then an error. With neither asked for and no display, the client goes
    // on windowless and reports success.
    const bool asked = o.window || !o.screenshot.empty();
    if (!asked && !platform::window::displayAvailable()) return true;
    if (!platform::window::open({.title = "client"})) return false;
    platform::render::PresentOptions present;
    if (!o.screenshot.empty()) {
        // The counter lives in the closure, hence mutable; with --frames 120 the 120th call writes
        // the file. The options are copied, but screenshotSaved is held by reference and must
        // outlive the presentation. Reading before the swap matters, since the back buffer's
        // content is not guaranteed afterwards.
        present.beforeSwap = [o, &screenshotSaved, shown = std::int64_t(0)]() mutable {
            if (++shown != o.frames) return;
            screenshotSaved = platform::window::writePng(platform::window::readBackBuffer(), o.screenshot);
            if (screenshotSaved) std::printf("screenshot %s\n", o.screenshot.c_str());
        };
    }
    platform::render::installDesktopPresentation(std::move(present));
    // Keys, mouse, touches and game controllers from the window's events; sound through the mixer
    // where an audio device opens (otherwise the silent backend stays).
    platform::window::addEventHandler(platform::input::sdl::handleEvent);
    if (auto mixer = platform::audio::MixerBackend::open()) platform::audio::Audio::setBackend(std::move(mixer));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const std::optional<int> status = parse(argc, argv, options)) return *status;
    if (!options.dataDir.empty()) platform::files::setPersistentDataPath(options.dataDir);
    platform::files::setStreamingAssetsPath(options.streamingAssets);
    // Declared before the scope object and ahead of the early returns below, so each of them also
    // leaves the scope first and then destroys the world.
    GameWorld game;  // the engine world and the game session, torn down together at the end
    const GameWorld::Scope inGame(game);
    platform::assets::registerEngineComponents();
    platform::assets::addBundleSceneSource();
    battleview::Install();
    HeroMoveSets::setFolder(CLIENT_DEFAULT_MOVE_SETS);
    SocketManager::Instance().SetLobbyHost(options.lobbyHost);
    SocketManager::Instance().Port = options.lobbyPort;
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);

    loadingscene::Install();
    loginscene::Install();
    // The client starts at the login scene; an offline battle from the options starts at once and
    // ends in the lobby.
    if (!options.battle) platform::Scenes::loadSceneNow("LoginScene");
    // A failed set-up ends the client before a window is opened. On success the loading scene
    // arrives only at the end of a frame, so there can be no active scene yet when the loop
    // starts.
    if (options.battle)
        if (auto error = offlinebattle::Start(*options.battle, options.streamingAssets)) {
            std::fprintf(stderr, "client: %s\n", error->c_str());
            return 1;
        }
    bool screenshotSaved = false;
    if (!openWindow(options, screenshotSaved)) {
        std::fprintf(stderr, "client: cannot open a window (see the log); --headless runs without one\n");
        return 1;
    }

    platform::RunOptions run;
    run.frameLimit = options.frames;
    // Read after openWindow, so it covers both --headless and a machine without a display.
    const bool unattended = !platform::window::isOpen();
    // Result buttons are pressed only for a windowless --battle run; a --road run never gets here
    // with a battle set, since the two options exclude each other.
    run.everySecond = [unattended, &options](std::int64_t frame) {
        if (options.battle && unattended) passResultScreen();
        const platform::Scene* scene = platform::Scenes::activeScene();
        std::printf("frame %lld  time %.1f s  scene %s  components %zu\n", static_cast<long long>(frame),
                    double(platform::Time::unscaledTime()), scene ? scene->name().c_str() : "-",
                    platform::Engine::liveComponentCount());
        std::fflush(stdout);
    };
    std::string lastScene;
    platform::Engine::addFrameStartHook([&lastScene] { reportScene(lastScene); });
    // The login runs by itself on request, for --road, or when nobody can click, but not with
    // --battle. --road also sets the first argument, so it ends the client without
    // --exit-in-lobby.
    if (!options.battle && (options.autoLogin || options.road || unattended))
        loginroad::Start(options.exitInLobby || options.road, options.road, options.roadOptions);
    const std::int64_t ran = options.fixedStep ? runFixedStep(run) : platform::Engine::run(run);
    std::printf("client stopped after %lld frames\n", static_cast<long long>(ran));
    platform::window::close();
    // Also reached when a quit request stopped the loop before the chosen frame: the missing
    // picture then turns into exit status 1, so a script can tell.
    if (!options.screenshot.empty() && !screenshotSaved) {
        std::fprintf(stderr, "client: no screenshot written to %s\n", options.screenshot.c_str());
        return 1;
    }
    return 0;
}
