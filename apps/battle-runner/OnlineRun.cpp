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
#include "lobby/MatchStart.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Preferences.h"
#include "platform/core/Scene.h"
#include "platform/net/Socket.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

namespace online {

namespace {

using Clock = std::chrono::steady_clock;

// One logic step of real time: the runner steps as a client at its normal frame rate does.
const auto realStep =
    std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(MyTimer::fixedDeltaTime));

// The preferences of this run: the given folder, or a fresh temporary one removed at the end.
class DataFolder {
public:
    explicit DataFolder(const std::filesystem::path& given) {
        if (given.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "battle-runner-XXXXXX").string();
            if (::mkdtemp(pattern.data())) made = path = pattern;
        } else {
            path = given;
            std::error_code ec;
            std::filesystem::create_directories(path, ec);
        }
        platform::files::setPersistentDataPath(path);
        platform::Preferences::reload();
    }
    ~DataFolder() {
        std::error_code ec;
        if (!made.empty()) std::filesystem::remove_all(made, ec);
    }
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;

private:
    std::filesystem::path path, made;
};

// The local player of `position`: one id per position, so that every runner of a room is its own player.
void SetUpLocalPlayer(const headless::Options& b, int position) {
    PlayerInfo& me = *PlayerInfo::Instance();
    me.UID = position + 1;
    me.name = "Player" + std::to_string(position + 1);
    me.lv = 1;
    PlayerPrefsManager::SetInt(PlayerPrefsType::SelectHero, static_cast<int>(b.heroes[static_cast<std::size_t>(position)]));
}

// The battle stepped in real time, with the runner's controls, until its frames ran or it ended.
class Stepper {
public:
    Stepper(const headless::Options& battle, const Options& online, const std::function<void(const std::string&)>& print)
        : o(online), b(battle), line(print), frames(battle.frames.value_or(0)) {
        if (battle.randomInputs) random.emplace(*battle.randomInputs + static_cast<std::uint32_t>(online.position));
    }

    // The manager at the end, or the error.
    std::variant<BattleManager*, std::string> Run(headless::Result& result) {
        const auto deadline = start + std::chrono::milliseconds(static_cast<int>(o.timeoutSeconds * 1000.0f));
        while (true) {
            Step();
            ++result.logicFrames;
            ResendReturn();
            BattleManager* bm = manager.get();
            if (!bm && !hooked) {
                MarkComputers();
                bm = Hook();
            }
            if (hooked && !bm) return std::string("the battle manager was destroyed");
            if (!bm) {
                if (Clock::now() > deadline) return std::string("the battle did not start in time");
                continue;
            }
            SendControls(*bm);
            if (bm->frameNum >= frames && bm->addFrame == 0) return bm;
            if (bm->isGameOver && bm->GameOverSlowFrameCount <= 0) return bm;
            if (Clock::now() > deadline + std::chrono::seconds(frames / 20 + 30))
                return "stopped at input frame " + std::to_string(bm->frameNum) + " of " + std::to_string(frames);
        }
    }

    // One rendered frame at the pace of the real clock.
    void Step() {
        std::this_thread::sleep_until(next);
        next += realStep;
        platform::Engine::step(MyTimer::fixedDeltaTime);
    }

    const Clock::time_point start = Clock::now();

private:
    // The return is a plain message: asked again every second until the answer comes.
    void ResendReturn() {
        BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
        if (!o.rejoin || !bpi.isReturningGame) return;
        rejoinResend += MyTimer::fixedDeltaTime;
        if (rejoinResend < 1.0f) return;
        rejoinResend = 0.0f;
        bpi.Send_UDP_ReturnGame();
    }

    // The positions the runner was told to give the computer, marked in the relay's roster as soon as
    // it came and before the battle scene makes the heroes. Every runner of the room is given the
    // same positions, so every client runs the same brains in its logic frames; a marked seat sends
    // no codes.
    void MarkComputers() {
        BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
        if (marked || !b.computers || bpi.dic_UID_PlayerHeroInfo.size() == 0) return;
        marked = true;
        for (auto& [uid, phi] : bpi.dic_UID_PlayerHeroInfo) {
            if (std::find(b.computers->begin(), b.computers->end(), phi.pos) == b.computers->end()) continue;
            if (!phi.isCpu) phi.rank = 1000;
            phi.isCpu = true;
            phi.ai_Level = b.aiLevel;
            if (phi.pos == o.position) ownSeatComputer = true;
        }
    }

    BattleManager* Hook() {
        BattleManager* bm = BattleManager::Find();
        if (!bm) return nullptr;
        hooked = true;
        manager = platform::Ref<BattleManager>(bm);
        BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
        if (const PlayerHeroInfo* mine = bpi.GetPHIbyUID(PlayerInfo::Instance()->UID); mine && mine->pos != o.position)
            std::fprintf(stderr, "battle-runner: the relay gave position %d, not %d\n", mine->pos, o.position);
        bm->onChecksumFrame = [this](int frame, std::int32_t c) { line(headless::ChecksumLine("frame ", frame, c)); };
        return bm;
    }

    // The controls: one code per input frame, sent when not empty.
    void SendControls(const BattleManager& bm) {
        if (!random || ownSeatComputer || bm.frameNum == lastInputFrame || bm.frameNum >= frames) return;
        lastInputFrame = bm.frameNum;
        const int code = random->next();
        if (code != 0) net.SendInput(static_cast<std::uint16_t>(code));
    }

    const Options& o;
    const headless::Options& b;
    const std::function<void(const std::string&)>& line;
    const int frames;
    std::optional<headless::RandomInputs> random;
    SocketBattleNet net;
    Clock::time_point next = start;
    float rejoinResend = 0.0f;
    int lastInputFrame = -1;
    bool hooked = false;
    bool marked = false;
    bool ownSeatComputer = false;
    platform::Ref<BattleManager> manager;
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
    DataFolder data(o.dataFolder);
    GameWorld game;  // every way out tears the battle down with it
    const GameWorld::Scope inGame(game);
    BattlePlayersInfo& bpi = headless::StartEngine(b.moveSets);
    loadingscene::Install();
    const MapName map = LoadingSceneCamera::SceneOfMode(b.mode);
    if (auto error = headless::LoadBundles(b.streamingAssets, {"res/prefabs", "res/texts", "scene/loadingscene",
                                                                headless::SceneBundle(map)}))
        return *error;
    SetUpLocalPlayer(b, o.position);
    platform::Scenes::createScene("Runner");
    matchstart::EnterOnlineBattle({.mode = b.mode, .roomKey = b.seed, .relayHost = o.relayHost,
                                   .relayPort = o.relayPort, .frameLimit = b.frames.value_or(0), .rejoin = o.rejoin},
                                  *MessageCenter::Instance());

    Stepper stepper(b, o, line);
    headless::Result result;
    auto ended = stepper.Run(result);
    if (auto* error = std::get_if<std::string>(&ended)) return *error;
    BattleManager& bm = *std::get<BattleManager*>(ended);
    result.seconds = std::chrono::duration<double>(Clock::now() - stepper.start).count();
    result.inputFrames = bm.frameNum;
    result.finalChecksum = bm.CheckSum();
    line(headless::ChecksumLine("final frame ", bm.frameNum, result.finalChecksum));
    // Online only the mode's rules (in lockstep) end the battle before its frames ran out.
    result.outcome = headless::PrintEnd(bm, line);
    if (!b.record.empty()) {
        const ReplayFile file = bpi.ToReplayFile(ReplayManager::LocalNow());
        if (!platform::files::writeAtomically(b.record, replayfile::write(file)))
            return "cannot write replay " + b.record.string();
    }
    // The result, sent reliably (the end of battle sent it already when the rules ended the battle):
    // a short while for its acknowledgement.
    if (!bm.isGameOver) bpi.SendGameResult(GameResult::draw, bm.gameTime);
    const auto until = Clock::now() + std::chrono::seconds(3);
    while (!bpi.Sockets().dic_int_MSG.empty() && Clock::now() < until) stepper.Step();
    return result;
}

} // namespace online
