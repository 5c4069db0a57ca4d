#pragma once
// The lobby server's features (matchmaking, teams, store, tasks, profile, ...) plug into its loop
// here: each registers its request handlers by message id, a tick, and what to do when a player
// leaves. Everything runs on the server's loop thread, so a feature needs no locks. A handler that
// throws (RequestReader's BadRequest for a malformed body) changes nothing it has not committed: the
// server logs the refusal and the connection stays usable.
#include "LobbyDatabase.h"

#include "framework/net/Frame.h"
#include "framework/net/eProtocal.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct LobbyConnection;

// What the server offers its features.
class LobbyServices {
public:
    using Clock = std::chrono::steady_clock;
    virtual ~LobbyServices() = default;
    virtual LobbyDatabase& Database() = 0;
    // Sends to the logged-in player `uid`; false when that player has no connection now.
    virtual bool SendTo(std::int32_t uid, eProtocal id, const Bytes& body = {}) = 0;
    [[nodiscard]] virtual bool IsOnline(std::int32_t uid) const = 0;
    // A setting given with `--set key=value` (servers/README.md lists them), or `fallback`.
    [[nodiscard]] virtual std::string Setting(std::string_view key, std::string_view fallback) const = 0;
};

// One request of a logged-in player (handlers registered with `needsLogin = false` may see uid 0).
struct LobbyRequest {
    LobbyConnection& connection;
    std::int32_t uid = 0;
    std::span<const std::uint8_t> body;
    std::function<void(eProtocal, const Bytes&)> reply;
};

class LobbyFeatures {
public:
    using Handler = std::function<void(LobbyRequest&)>;
    using Tick = std::function<void(LobbyServices::Clock::time_point)>;
    using Leave = std::function<void(std::int32_t uid)>;

    // A request with no login is refused with a log line unless `needsLogin` is false.
    void OnRequest(eProtocal id, Handler handler, bool needsLogin = true) {
        requests[id] = Entry{std::move(handler), needsLogin};
    }
    void OnTick(Tick tick) { ticks.push_back(std::move(tick)); }  // about every 200 ms
    void OnLeave(Leave leave) { leaves.push_back(std::move(leave)); }
    // Keeps a feature's state alive as long as the server.
    template <class T> T& Keep(std::shared_ptr<T> state) {
        T& ref = *state;
        kept.push_back(std::move(state));
        return ref;
    }

    struct Entry {
        Handler handler;
        bool needsLogin = true;
    };
    std::map<eProtocal, Entry> requests;
    std::vector<Tick> ticks;
    std::vector<Leave> leaves;

private:
    std::vector<std::shared_ptr<void>> kept;
};

// Every feature's registration, one call each (LobbyFeatureList.cpp).
void RegisterLobbyFeatures(LobbyFeatures& features, LobbyServices& services);
