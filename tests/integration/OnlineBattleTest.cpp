// Online battles of the battle runner through the battle relay, all processes on loopback: two
// runners of one room print the same checksum lines, also under the relay's simulated bad network,
// the recording of one plays back to the same lines, and a runner that returns to the running battle
// catches up and prints them too. The three rooms run side by side; every wait is bounded and every
// process is ended by its own pid.
#include "support/Spawn.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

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

// Position 1 stops after its first checksum line and comes back with --rejoin.
Outcome PlayRejoin(int frames) {
    TempFolder dir("online-battle");
    Outcome o;
    Relay relay(dir, {});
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

} // namespace

TEST(OnlineBattle, RunnersOfOneRoomPrintTheSameChecksumLines) {
    constexpr int frames = 150;
    auto clean = std::async(std::launch::async, [] { return PlayPair({}, frames, false); });
    auto bad = std::async(std::launch::async, [] {
        return PlayPair({"--loss", "0.1", "--duplicate", "0.05", "--reorder", "0.1", "--delay-ms", "50"}, frames, true);
    });
    auto rejoin = std::async(std::launch::async, [] { return PlayRejoin(240); });
    for (auto* f : {&clean, &bad, &rejoin}) {
        const Outcome o = f->get();
        ASSERT_EQ(o.error, "");
        ASSERT_GE(o.outputs.size(), 2u);
        EXPECT_GE(checksumLines(o.outputs[0]), 5) << o.outputs[0];
        for (const std::string& out : o.outputs) EXPECT_EQ(out, o.outputs[0]);
        EXPECT_EQ(o.relayLog.find("checksum mismatch"), std::string::npos) << o.relayLog;
    }
}
