// Online battles of the battle runner through the battle relay, all processes on loopback: two
// runners of one room print the same checksum lines, also under the relay's simulated bad network,
// the recording of one plays back to the same lines, and a runner that returns to the running battle
// catches up and prints them too, with the relay on one thread and on several. The rooms run side by
// side; every wait is bounded and every process is ended by its own pid.
#include "support/Spawn.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// The address sanitizer's build: its runners play a lane battle many times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A child process with its standard output and error in files, ended with the test.
class Child {
public:
    Child(const std::string& binary, std::vector<std::string> args, fs::path outPath, fs::path errPath)
        : out(std::move(outPath)), err(std::move(errPath)) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, this->out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, this->err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid = spawnBinary(binary, std::move(args), actions);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // True when `text` appears in the output (or error, when `inErr`) within `bound`.
    bool WaitFor(const std::string& text, std::chrono::milliseconds bound, bool inErr = false) const {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < end) {
            if (readAll(inErr ? err : out).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    // The exit status, or -1 when the process was still running after `bound` (it is then ended).
    int Wait(std::chrono::milliseconds bound) {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (pid > 0 && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(50ms);
        }
        Stop();
        return -1;
    }
    void Stop(int sig = SIGTERM) {
        if (pid <= 0) return;
        endProcess(pid, sig);
        pid = -1;
    }
    [[nodiscard]] std::string Out() const { return readAll(out); }
    [[nodiscard]] std::string Err() const { return readAll(err); }
    pid_t pid = -1;

private:
    fs::path out, err;
};

// A relay on a free port; its port comes from its first output line.
struct Relay {
    explicit Relay(const TempFolder& dir, std::vector<std::string> extra) {
        std::vector<std::string> args{"--port", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        child = std::make_unique<Child>("battle-relay", args, dir.path / "relay.out", dir.path / "relay.err");
        if (!child->WaitFor("battle relay on ", 5000ms)) return;
        const std::string first = child->Out();
        const auto colon = first.rfind(':');
        if (colon != std::string::npos) port = std::stoi(first.substr(colon + 1));
    }
    std::unique_ptr<Child> child;
    int port = 0;
};

std::vector<std::string> runnerArgs(int port, int position, int frames, std::vector<std::string> extra = {}) {
    std::vector<std::string> a{"--relay", "127.0.0.1:" + std::to_string(port), "--position", std::to_string(position),
                               "--mode", "Solo", "--heroes", "SwordMaster,Spear", "--seed", "4242",
                               "--frames", std::to_string(frames), "--inputs", "random:9"};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}

// A lane battle of ten computer players online: the relay seats eight computers after the two
// runners, and both runners give the computer every position, their own seats too.
std::vector<std::string> laneArgs(int port, int position, std::vector<std::string> extra = {}) {
    std::vector<std::string> a{"--relay", "127.0.0.1:" + std::to_string(port), "--position", std::to_string(position),
                               "--mode", "Moba", "--heroes", "SwordMaster,Spear", "--seed", "77",
                               "--frames", "30000", "--inputs", "random:9", "--computers", "all"};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}

struct Outcome {
    std::string error;  // empty when the room played through
    std::vector<std::string> outputs;
    std::string relayLog;
};

Outcome failed(std::string why) {
    Outcome o;
    o.error = std::move(why);
    return o;
}

int checksumLines(const std::string& out) {
    int n = 0;
    for (std::size_t at = out.find("checksum"); at != std::string::npos; at = out.find("checksum", at + 1)) ++n;
    return n;
}

// Waits for two runners of a battle of `frames` frames to end; empty when both ended with 0, else why not.
std::string BothEnded(Child& a, Child& b, int frames) {
    const auto bound = std::chrono::milliseconds(20000 + frames * 100);
    const int ea = a.Wait(bound), eb = b.Wait(bound);
    if (ea == 0 && eb == 0) return {};
    return "runners ended with " + std::to_string(ea) + " and " + std::to_string(eb) + ": " + a.Err() + b.Err();
}

// Two runners in one room: position 0 joins first, then position 1.
Outcome PlayPair(const std::vector<std::string>& relayOptions, int frames, bool record) {
    TempFolder dir("online-battle");
    Outcome o;
    Relay relay(dir, relayOptions);
    if (!relay.port) return failed("the relay did not start");
    const fs::path replay = dir.path / "pair.rpy";
    Child a("battle-runner", runnerArgs(relay.port, 0, frames, record ? std::vector<std::string>{"--record", replay.string()} : std::vector<std::string>{}),
            dir.path / "a.out", dir.path / "a.err");
    if (!relay.child->WaitFor("uid 1 joined", 5000ms, true)) return failed("the first runner did not join");
    Child b("battle-runner", runnerArgs(relay.port, 1, frames), dir.path / "b.out", dir.path / "b.err");
    if (std::string why = BothEnded(a, b, frames); !why.empty()) return failed(std::move(why));
    o.outputs = {a.Out(), b.Out()};
    if (record) {
        Child c("battle-runner", {"--replay", replay.string()}, dir.path / "c.out", dir.path / "c.err");
        if (c.Wait(60000ms) != 0) return failed("the replay did not play: " + c.Err());
        o.outputs.push_back(c.Out());
    }
    relay.child->Stop();
    o.relayLog = relay.child->Err();
    return o;
}

// Two runners of a lane battle of computer players on a relay stepping an input frame a
// millisecond, to the battle's end.
Outcome PlayLane(std::vector<std::string> relayOptions) {
    TempFolder dir("online-lane");
    Outcome o;
    relayOptions.insert(relayOptions.end(), {"--computers", "8", "--frame-ms", "1"});
    Relay relay(dir, relayOptions);
    if (!relay.port) return failed("the relay did not start");
    const fs::path replay = dir.path / "lane.rpy";
    Child a("battle-runner", laneArgs(relay.port, 0, {"--record", replay.string()}), dir.path / "a.out", dir.path / "a.err");
    if (!relay.child->WaitFor("uid 1 joined", 5000ms, true)) return failed("the first runner did not join");
    Child b("battle-runner", laneArgs(relay.port, 1), dir.path / "b.out", dir.path / "b.err");
    if (std::string why = BothEnded(a, b, 2000); !why.empty()) return failed(std::move(why));
    o.outputs = {a.Out(), b.Out()};
    // The recording plays back to the same lines: its logic frames run one rendered frame each,
    // where the online runners ran many in one while catching up.
    // A whole lane battle takes minutes under the sanitizers: the wait only bounds a hung replay.
    Child c("battle-runner", {"--replay", replay.string()}, dir.path / "c.out", dir.path / "c.err");
    if (c.Wait(400000ms) != 0) return failed("the replay did not play: " + c.Err());
    o.outputs.push_back(c.Out());
    relay.child->WaitFor("results in", 5000ms, true);
    relay.child->Stop();
    o.relayLog = relay.child->Err();
    return o;
}

// Position 1 stops after its first checksum line and comes back with --rejoin.
Outcome PlayRejoin(const std::vector<std::string>& relayOptions, int frames) {
    TempFolder dir("online-battle");
    Outcome o;
    Relay relay(dir, relayOptions);
    if (!relay.port) return failed("the relay did not start");
    Child a("battle-runner", runnerArgs(relay.port, 0, frames), dir.path / "a.out", dir.path / "a.err");
    if (!relay.child->WaitFor("uid 1 joined", 5000ms, true)) return failed("the first runner did not join");
    auto b = std::make_unique<Child>("battle-runner", runnerArgs(relay.port, 1, frames), dir.path / "b.out", dir.path / "b.err");
    if (!b->WaitFor("frame 31 checksum", 30000ms)) return failed("the battle did not start: " + b->Err());
    b->Stop(SIGKILL);  // the player's client is gone; the battle goes on
    Child back("battle-runner", runnerArgs(relay.port, 1, frames, {"--rejoin"}), dir.path / "c.out", dir.path / "c.err");
    if (std::string why = BothEnded(a, back, frames); !why.empty()) return failed(std::move(why));
    o.outputs = {a.Out(), back.Out()};
    relay.child->Stop();
    o.relayLog = relay.child->Err();
    return o;
}

// The rooms of the online test, each with its own relay: a pair of runners, a recorded pair (played
// back), or a pair whose second runner leaves and returns; the relay on one thread and on four (a
// datagram reaching another thread's socket is handed to the room's owner).
struct OnlineCase {
    const char* name;
    std::vector<std::string> relayOptions;
    enum { pair, recorded, rejoin } kind;
};

const std::vector<std::string> badNetwork{"--loss", "0.1", "--duplicate", "0.05", "--reorder", "0.1", "--delay-ms", "50"};

std::vector<std::string> withThreads(std::vector<std::string> options) {
    options.insert(options.end(), {"--threads", "4"});
    return options;
}

// When each checksum line of a growing output ("frame F checksum C") was first seen, by frame.
struct LineTimes {
    std::map<int, std::chrono::steady_clock::time_point> seen;
    void Poll(const std::string& out, std::chrono::steady_clock::time_point now) {
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            int frame = 0;
            if (std::sscanf(line.c_str(), "frame %d checksum", &frame) == 1) seen.emplace(frame, now);
        }
    }
    [[nodiscard]] int Last() const { return seen.empty() ? -1 : seen.rbegin()->first; }
};

struct Catchup {
    std::string error;
    double inStep = -1.0;     // seconds from the relay's answer to the return until the lines are in step
    double executing = -1.0;  // seconds from the returning runner's first line until then
    int frames = 0;           // the frame of its checksum line then
    Outcome played;
};

Catchup stopped(std::string why) {
    Catchup c;
    c.error = std::move(why);
    return c;
}

// Position 1 leaves at the battle's first checksum line and returns `lagFrames` input frames later.
// The returning runner is in step once its latest checksum line is the other runner's latest; that is
// awaited (polled every 10 ms) for at most the loading wait plus `execution` after the relay answered
// the return, the moment its first frame message goes out.
Catchup PlayRejoinBehind(int lagFrames, int afterFrames, std::chrono::milliseconds execution) {
    using Clock = std::chrono::steady_clock;
    constexpr auto loadingWait = 5000ms;
    TempFolder dir("online-rejoin");
    Catchup r;
    Relay relay(dir, {});
    if (!relay.port) return stopped("the relay did not start");
    const int frames = lagFrames + afterFrames;
    Child a("battle-runner", runnerArgs(relay.port, 0, frames), dir.path / "a.out", dir.path / "a.err");
    if (!relay.child->WaitFor("uid 1 joined", 5000ms, true)) return stopped("the first runner did not join");
    auto b = std::make_unique<Child>("battle-runner", runnerArgs(relay.port, 1, frames), dir.path / "b.out", dir.path / "b.err");
    if (!b->WaitFor("frame 1 checksum", 30000ms)) return stopped("the battle did not start: " + b->Err());
    b->Stop(SIGKILL);
    const auto lag = std::chrono::milliseconds(lagFrames * 50);
    if (!a.WaitFor("frame " + std::to_string(lagFrames + 1) + " checksum", lag + 30000ms))
        return stopped("the battle did not reach frame " + std::to_string(lagFrames + 1) + ": " + a.Err());
    Child back("battle-runner", runnerArgs(relay.port, 1, frames, {"--rejoin"}), dir.path / "c.out", dir.path / "c.err");
    LineTimes ofA, ofBack;
    std::optional<Clock::time_point> answered;
    for (const auto giveUp = Clock::now() + 10000ms; !answered || Clock::now() < *answered + loadingWait + execution;) {
        const auto now = Clock::now();
        if (!answered && relay.child->Err().find("uid 2 rejoined") != std::string::npos) answered = now;
        if (!answered && now > giveUp) return stopped("the relay did not answer the return: " + back.Err());
        ofA.Poll(a.Out(), now);
        ofBack.Poll(back.Out(), now);
        if (answered && ofBack.Last() >= lagFrames && ofBack.Last() >= ofA.Last()) {
            r.inStep = std::chrono::duration<double>(now - *answered).count();
            r.executing = std::chrono::duration<double>(now - ofBack.seen.begin()->second).count();
            r.frames = ofBack.Last();
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    if (std::string why = BothEnded(a, back, frames); !why.empty()) return stopped(std::move(why));
    r.played.outputs = {a.Out(), back.Out()};
    relay.child->Stop();
    r.played.relayLog = relay.child->Err();
    return r;
}

} // namespace

TEST(OnlineBattle, RunnersOfOneRoomPrintTheSameChecksumLines) {
    constexpr int frames = 150;
    const std::vector<OnlineCase> cases{
        {"clean network", {}, OnlineCase::pair},
        {"bad network, recorded", badNetwork, OnlineCase::recorded},
        {"rejoin", {}, OnlineCase::rejoin},
        {"clean network, 4 relay threads", withThreads({}), OnlineCase::pair},
        {"bad network, recorded, 4 relay threads", withThreads(badNetwork), OnlineCase::recorded},
        {"rejoin, 4 relay threads", withThreads({}), OnlineCase::rejoin},
    };
    std::vector<std::future<Outcome>> played;
    for (const OnlineCase& c : cases)
        played.push_back(std::async(std::launch::async, [&c] {
            return c.kind == OnlineCase::rejoin ? PlayRejoin(c.relayOptions, 240)
                                                : PlayPair(c.relayOptions, frames, c.kind == OnlineCase::recorded);
        }));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const Outcome o = played[i].get();
        EXPECT_EQ(o.error, "");
        if (!o.error.empty() || o.outputs.size() < 2) continue;
        EXPECT_GE(checksumLines(o.outputs[0]), 5) << o.outputs[0];
        for (const std::string& out : o.outputs) EXPECT_EQ(out, o.outputs[0]);
        EXPECT_EQ(o.relayLog.find("checksum mismatch"), std::string::npos) << o.relayLog;
    }
}

// A return 49.5 s into the battle (past the relay's 600-frame checksum window): the returning runner
// gets in step and prints the same checksum lines as the runner that stayed. How long the catch-up took
// is printed and recorded (about the loading wait plus 0.15 s here), not asserted: the wait below only
// bounds the test, well past what a request-window catch-up would need.
TEST(OnlineBattle, ARunnerReturningLateCatchesUpAndPlaysTheSameBattle) {
    constexpr int lagFrames = 990;
    const Catchup r = PlayRejoinBehind(lagFrames, 180, 15000ms);
    ASSERT_EQ(r.error, "");
    EXPECT_GE(r.inStep, 0.0) << "the returning runner never got in step";
    std::printf("return %d frames behind: in step %.2f s after the relay's answer, %.3f s after its first "
                "line, at frame %d\n", lagFrames, r.inStep, r.executing, r.frames);
    RecordProperty("in_step_seconds", std::to_string(r.inStep));
    ASSERT_EQ(r.played.outputs.size(), 2u);
    EXPECT_GE(checksumLines(r.played.outputs[0]), lagFrames / 30);
    EXPECT_EQ(r.played.outputs[1], r.played.outputs[0]);
    EXPECT_EQ(r.played.relayLog.find("checksum mismatch"), std::string::npos) << r.played.relayLog;
}

// Computer players through the relay: the relay seats them as the lobby fills a match, every client
// runs their brains in lockstep, and a lane battle of ten of them plays to its end with the same
// lines on both runners and in the recording's replay, clean and under the bad network; both
// results reach the relay.
// It runs in the optimized build only: under the address sanitizer its six whole lane battles (two
// runners and a replay, twice) were the longest test of the suite by minutes, and the sanitizer adds
// nothing to them: the lane map's rules run under it in process (LaneRulesTest, LaneBattleTest), and
// so do the relay, the runners and the bad network (RunnersOfOneRoomPrintTheSameChecksumLines).
TEST(OnlineBattle, ALaneBattleOfComputerPlayersPlaysToItsEndOnBothRunners) {
    if (underAddressSanitizer) GTEST_SKIP() << "a whole-battle test of the optimized build";
    const std::vector<std::pair<const char*, std::vector<std::string>>> cases{{"clean network", {}},
                                                                              {"bad network", badNetwork}};
    std::vector<std::future<Outcome>> played;
    for (const auto& c : cases) played.push_back(std::async(std::launch::async, [&c] { return PlayLane(c.second); }));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        const Outcome o = played[i].get();
        ASSERT_EQ(o.error, "");
        ASSERT_EQ(o.outputs.size(), 3u);
        EXPECT_EQ(o.outputs[1], o.outputs[0]);
        // The replay's checksum lines, up to the end's lines.
        const auto checksums = [](const std::string& out) { return out.substr(0, out.find("\nfinal frame ")); };
        EXPECT_EQ(checksums(o.outputs[2]), checksums(o.outputs[0]));
        const auto result = o.outputs[0].find("\nresult frame ");
        ASSERT_NE(result, std::string::npos) << o.outputs[0];
        EXPECT_LT(std::stoi(o.outputs[0].substr(result + 14)), 30000) << "the lane rules ended the battle";
        EXPECT_NE(o.outputs[0].find("\nplayer 9 "), std::string::npos) << "ten players";
        EXPECT_NE(o.relayLog.find("result from uid 1 "), std::string::npos) << o.relayLog;
        EXPECT_NE(o.relayLog.find("result from uid 2 "), std::string::npos) << o.relayLog;
        EXPECT_EQ(o.relayLog.find("checksum mismatch"), std::string::npos) << o.relayLog;
    }
}
