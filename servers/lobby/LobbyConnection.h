#pragma once
// One player's connection on the lobby server's loop: the bytes of the frame being received, the
// replies not yet taken by the peer, and who is logged in on it.
#include "framework/net/eProtocal.h"
#include "platform/net/Socket.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct LobbyConnection {
    using Clock = std::chrono::steady_clock;

    std::uint64_t id = 0;
    int fd = -1;
    platform::net::Endpoint peer;
    std::vector<std::uint8_t> in;   // received, not yet handled
    std::vector<std::uint8_t> out;  // replies; out[outSent..] not yet sent
    std::size_t outSent = 0;
    bool waitingToWrite = false;
    bool closeWhenSent = false;  // replaced by a newer login of its player
    Clock::time_point lastFrame;                  // the last whole frame (or the accept)
    std::optional<Clock::time_point> frameStartedAt;  // the first byte of an unfinished frame
    std::int32_t uid = 0;       // 0 until logged in
    bool loginPending = false;  // its password is being checked
    std::string appVersion, resVersion;

    // The first whole frame in `in`, if any.
    struct Cut {
        enum class Status { incomplete, frame, broken } status = Status::incomplete;
        std::int32_t length = 0;
        eProtocal id{};
        std::span<const std::uint8_t> body;
    };
    [[nodiscard]] Cut NextFrame(std::size_t maxFrameBytes) const;
    void DropFrame();   // removes the frame NextFrame returned
    void ShrinkIdle();  // gives back the receive buffer's memory when it holds nothing
};
