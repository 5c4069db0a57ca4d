#pragma once
// The queue of received messages between the socket receive threads (which push) and the main thread
// (which drains it through MessageCenter). Its mutex is the one lock of the network layer. It is
// shared, so that a receive thread never holds a pointer to something that may already be gone.
#include "framework/net/Frame.h"

#include <deque>
#include <memory>
#include <mutex>

struct sEvent_NetMessageData {
    eProtocal _eventType = eProtocal(0);
    Bytes _eventData;
};

class NetMessageQueue {
public:
    // The process-wide queue that the game's SocketManager and MessageCenter share.
    [[nodiscard]] static const std::shared_ptr<NetMessageQueue>& Shared();

    void Push(eProtocal id, Bytes body);

    // The main thread takes one message at a time under the lock and keeps it while the handler runs.
    // Recursive, so that a handler may itself push (a loopback test) without deadlocking.
    [[nodiscard]] std::recursive_mutex& Lock() noexcept { return mutex; }
    [[nodiscard]] bool PopLocked(sEvent_NetMessageData& out);
    [[nodiscard]] std::size_t Size();

private:
    std::recursive_mutex mutex;
    std::deque<sEvent_NetMessageData> queue;
};
