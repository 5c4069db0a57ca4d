#pragma once
// The relay's end of the lobby's channel (ChannelWire.h): a TCP listener on loopback that serves one
// lobby connection at a time. A connection must answer the challenge with the shared secret's proof
// within 5 s, or it is closed with a log line; after that its room announcements go to `announce`
// (on the channel's thread), and Send writes the relay's reports to it from any thread.
#include "ChannelWire.h"

#include "platform/net/Socket.h"

#include <functional>
#include <memory>
#include <string>

class LobbyChannel {
public:
    using Announce = std::function<void(const channel::Announcement&)>;

    LobbyChannel(std::string secret, Announce announce);
    ~LobbyChannel();  // Stop()
    LobbyChannel(const LobbyChannel&) = delete;
    LobbyChannel& operator=(const LobbyChannel&) = delete;

    bool Start(const platform::net::Endpoint& at, std::string& error);
    void Stop();
    [[nodiscard]] std::uint16_t Port() const;
    // To the authenticated lobby; dropped (with a log line) when none is connected.
    void Send(const Bytes& frame);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
