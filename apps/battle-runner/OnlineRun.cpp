#include "OnlineRun.h"

#include "battle/BattleManager.h"
#include "battle/BattleNet.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/LoadingSceneCamera.h"
#include "battle/ReplayFile.h"
#include "battle/ReplayManager.h"
#include "framework/core/GameWorld.h"
#include "framework/core/MyTimer.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Preferences.h"
#include "platform/core/Scene.h"
#include "platform/net/Socket.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace online {

namespace {

using Clock = std::chrono::steady_clock;

// The preferences of this run live in a folder of its own, removed at the end.
class TempData {
public:
    TempData() {
        path = std::filesystem::temp_directory_path() / ("battle-runner-" + std::to_string(::getpid()));
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        platform::files::setPersistentDataPath(path);
        platform::Preferences::reload();
    }
    ~TempData() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempData(const TempData&) = delete;
    TempData& operator=(const TempData&) = delete;

private:
    std::filesystem::path path;
};

} // namespace

std::variant<Options, std::string> ParseRelay(std::string_view text) {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::string("--relay wants host:port");
    Options o;
    o.relayHost = std::string(text.substr(0, colon));
    const std::string port(text.substr(colon + 1));
    char* end = nullptr;
    const long v = std::strtol(port.c_str(), &end, 10);
    if (port.empty() || *end != '\0' || v <= 0 || v > 65535) return std::string("--relay port out of range");
    o.relayPort = static_cast<std::uint16_t>(v);
    if (!platform::net::Endpoint::parse(o.relayHost, o.relayPort)) return std::string("--relay wants an IPv4 address");
    return o;
}

std::variant<headless::Result, std::string> Run(const headless::Options& b, const Options& o,
                                                const std::function<void(const std::string&)>& line) {
    if (o.position < 0 || o.position >= static_cast<int>(b.heroes.size()))
        return "--position " + std::to_string(o.position) + " has no hero in --heroes";
    const int frames = b.frames.value_or(0);
    TempData data;
    GameWorld game;  // every way out tears the battle down with it
    const GameWorld::Scope inGame(game);
    BattlePlayersInfo& bpi = headless::StartEngine(b.moveSets);
    loadingscene::Install();
    const MapName map = LoadingSceneCamera::SceneOfMode(b.mode);
    if (auto error = headless::LoadBundles(b.streamingAssets, {"res/prefabs", "res/texts", "scene/loadingscene",
                                                                headless::SceneBundle(map)}))
        return *error;

    // The local player: one id per position, so that every runner of a room is its own player.
    PlayerInfo& me = *PlayerInfo::Instance();
    me.UID = o.position + 1;
    me.name = "Player" + std::to_string(o.position + 1);
    me.lv = 1;
    PlayerPrefsManager::SetInt(PlayerPrefsType::SelectHero, static_cast<int>(b.heroes[static_cast<std::size_t>(o.position)]));

    // What the lobby does when the match is found (or the return is granted).
    platform::Scenes::createScene("Runner");
    MessageCenter& mc = *MessageCenter::Instance();
    BattlePlayersInfo::RegisterLobbyHandlers(mc);
    bpi.gameMode = b.mode;
    bpi.roomKey = b.seed;
    bpi.ip = o.relayHost;
    bpi.port = o.relayPort;
    bpi.isBattleOnline = true;
    bpi.isReplay = false;
    bpi.frameLimit = frames;
    bpi.ClearMatch();
    SocketManager& sm = SocketManager::Instance();
    sm.SetUdpIPEndPoint(o.relayHost, o.relayPort);
    if (o.rejoin) {
        bpi.Send_UDP_ReturnGame();
    } else {
        sm.InitRUDP();
        sm.dic_int_MSG.clear();
        bpi.Send_RUDP_ConnectPVP_new();
    }

    std::optional<headless::RandomInputs> random;
    if (b.randomInputs) random.emplace(*b.randomInputs + static_cast<std::uint32_t>(o.position));
    SocketBattleNet net;
    headless::Result result;
    const auto start = Clock::now();
    auto next = start;
    const auto step = std::chrono::microseconds(16'670);
    const auto deadline = start + std::chrono::milliseconds(static_cast<int>(o.timeoutSeconds * 1000.0f));
    float rejoinResend = 0.0f;
    int lastInputFrame = -1;
    bool hooked = false;
    platform::Ref<BattleManager> manager;
    while (true) {
        std::this_thread::sleep_until(next);
        next += step;
        platform::Engine::step(MyTimer::fixedDeltaTime);
        ++result.logicFrames;
        if (o.rejoin && bpi.isReturningGame) {
            // The return is a plain message: asked again until the answer comes.
            rejoinResend += MyTimer::fixedDeltaTime;
            if (rejoinResend >= 1.0f) {
                rejoinResend = 0.0f;
                bpi.Send_UDP_ReturnGame();
            }
        }
        BattleManager* bm = manager.get();
        if (!bm && !hooked) {
            if ((bm = BattleManager::Find())) {
                hooked = true;
                manager = platform::Ref<BattleManager>(bm);
                if (const PlayerHeroInfo* mine = bpi.GetPHIbyUID(me.UID); mine && mine->pos != o.position)
                    std::fprintf(stderr, "battle-runner: the relay gave position %d, not %d\n", mine->pos, o.position);
                bm->onChecksumFrame = [&line](int frame, std::int32_t c) {
                    line(headless::ChecksumLine("frame ", frame, c));
                };
            }
        }
        if (hooked && !bm) return std::string("the battle manager was destroyed");
        if (!bm) {
            if (Clock::now() > deadline) return std::string("the battle did not start in time");
            continue;
        }
        // The controls: one code per input frame, sent when not empty.
        if (random && bm->frameNum != lastInputFrame && bm->frameNum < frames) {
            lastInputFrame = bm->frameNum;
            const int code = random->next();
            if (code != 0) net.SendInput(static_cast<std::uint16_t>(code));
        }
        if (bm->frameNum >= frames && bm->addFrame == 0) break;
        if (bm->isGameOver && bm->GameOverSlowFrameCount <= 0) break;
        if (Clock::now() > deadline + std::chrono::seconds(frames / 20 + 30))
            return "stopped at input frame " + std::to_string(bm->frameNum) + " of " + std::to_string(frames);
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    BattleManager* bm = manager.get();
    result.inputFrames = bm->frameNum;
    result.finalChecksum = bm->CheckSum();
    line(headless::ChecksumLine("final frame ", bm->frameNum, result.finalChecksum));

    if (!b.record.empty()) {
        const ReplayFile file = bpi.ToReplayFile(ReplayManager::LocalNow());
        if (!platform::files::writeAtomically(b.record, replayfile::write(file)))
            return "cannot write replay " + b.record.string();
    }
    // The result, sent reliably: a short while for its acknowledgement.
    bpi.SendGameResult(GameResult::draw, bm->gameTime);
    const auto until = Clock::now() + std::chrono::seconds(3);
    while (!sm.dic_int_MSG.empty() && Clock::now() < until) {
        std::this_thread::sleep_until(next);
        next += step;
        platform::Engine::step(MyTimer::fixedDeltaTime);
    }
    return result;
}

} // namespace online
