// The client: parses its options, sets up the engine services and runs the main loop.
#include "battle_ui/BattleSceneView.h"
#include "fighters/HeroMoveSets.h"
#include "framework/net/SocketManager.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/TemplateReader.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

namespace {

struct Options {
    std::int64_t frames = -1;
    bool headless = true;
    std::string dataDir;
    std::string streamingAssets = CLIENT_DEFAULT_STREAMING_ASSETS;
    std::string lobbyHost = "127.0.0.1";
    int lobbyPort = 1234;
};

void usage() {
    std::cout << "usage: client [--headless] [--frames N] [--data-dir DIR] [--streaming-assets DIR]\n"
                 "              [--lobby-host HOST] [--lobby-port PORT]\n"
                 "  --headless            run without a window (the only mode for now)\n"
                 "  --frames N            stop after N frames (default: until Ctrl-C)\n"
                 "  --data-dir DIR        the persistent data folder (default: XDG data home)\n"
                 "  --streaming-assets D  the folder of the built bundles\n"
                 "  --lobby-host HOST     the lobby server (default 127.0.0.1)\n"
                 "  --lobby-port PORT     its port (default 1234)\n";
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help") {
            usage();
            std::exit(0);
        } else if (arg == "--headless") o.headless = true;
        else if (arg == "--frames") {
            const char* v = value();
            char* end = nullptr;
            if (!v || (o.frames = std::strtoll(v, &end, 10), *end != '\0') || o.frames < 0) return false;
        } else if (arg == "--data-dir") {
            const char* v = value();
            if (!v) return false;
            o.dataDir = v;
        } else if (arg == "--lobby-host") {
            const char* v = value();
            if (!v || !*v) return false;
            o.lobbyHost = v;
        } else if (arg == "--lobby-port") {
            const char* v = value();
            char* end = nullptr;
            if (!v) return false;
            const long port = std::strtol(v, &end, 10);
            if (*end != '\0' || port < 1 || port > 65535) return false;
            o.lobbyPort = int(port);
        } else if (arg == "--streaming-assets") {
            const char* v = value();
            if (!v) return false;
            o.streamingAssets = v;
        } else return false;
    }
    return true;
}

// The start scene until the login scene exists: one object whose component counts its frames.
class StartSceneDriver : public platform::Component {
public:
    std::int64_t frames = 0;
protected:
    void onFrame() override { ++frames; }
};

extern "C" void onInterrupt(int) { platform::Engine::requestQuit(); }

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        usage();
        return 2;
    }
    if (!options.dataDir.empty()) platform::files::setPersistentDataPath(options.dataDir);
    platform::files::setStreamingAssetsPath(options.streamingAssets);
    platform::assets::registerEngineComponents();
    platform::assets::addBundleSceneSource();
    battleview::Install();
    HeroMoveSets::setFolder(CLIENT_DEFAULT_MOVE_SETS);
    SocketManager::Instance().SetLobbyHost(options.lobbyHost);
    SocketManager::Instance().Port = options.lobbyPort;
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);

    platform::Scenes::registerScene("StartScene", [](platform::Scene&) {
        platform::SceneObject::create("StartScene")->addComponent<StartSceneDriver>();
    });
    platform::Scenes::loadSceneNow("StartScene");

    platform::RunOptions run;
    run.frameLimit = options.frames;
    run.everySecond = [](std::int64_t frame) {
        const platform::Scene* scene = platform::Scenes::activeScene();
        std::printf("frame %lld  time %.1f s  scene %s  components %zu\n", static_cast<long long>(frame),
                    double(platform::Time::unscaledTime()), scene ? scene->name().c_str() : "-",
                    platform::Engine::liveComponentCount());
        std::fflush(stdout);
    };
    const std::int64_t ran = platform::Engine::run(run);
    std::printf("client stopped after %lld frames\n", static_cast<long long>(ran));
    return 0;
}
