#pragma once
// The lobby's end of the channel to the battle relay (servers/relay/ChannelWire.h): a thread keeps a
// TCP connection to the relay (trying again every second), answers its challenge with the shared
// secret's proof, sends the rooms the lobby decides and collects the relay's answers and reports for
// the lobby's loop, which takes them with Take.
#include "servers/relay/ChannelWire.h"

#include "platform/net/Socket.h"

#include <memory>
#include <string>
#include <vector>

class RelayChannel {
public:
    struct Event {
        enum class Kind { accepted, refused, result, mismatch } kind = Kind::accepted;
        std::int32_t key = 0;
        std::int32_t frame = 0;      // mismatch
        channel::RoomResult result;  // result
    };

    RelayChannel(platform::net::Endpoint relay, std::string secret);
    ~RelayChannel();
    RelayChannel(const RelayChannel&) = delete;
    RelayChannel& operator=(const RelayChannel&) = delete;

    // Connected and the proof sent (a relay that does not accept it closes the connection).
    [[nodiscard]] bool Connected() const;
    // False when the channel is down.
    bool Announce(const channel::Announcement& room);
    [[nodiscard]] std::vector<Event> Take();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
