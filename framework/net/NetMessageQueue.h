#pragma once
// The queue of received messages between the socket receive threads (which push) and the main thread
// (which drains it through MessageCenter). Its mutex is held only to push or take one message, never
// while a handler runs, so a handler may push, send, or stop and restart a connection whose receive
// thread is pushing at that moment. It is shared, so that a receive thread never holds a pointer to
// something that may already be gone.
#include "framework/net/Frame.h"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>

struct sEvent_NetMessageData {
    eProtocal _eventType = eProtocal(0);
    Bytes _eventData;
};

class NetMessageQueue {
public:
    // The process-wide queue that the game's SocketManager and MessageCenter share.
    [[nodiscard]] static const std::shared_ptr<NetMessageQueue>& Shared();

    void Push(eProtocal id, Bytes body);
    // The oldest message, taken out of the queue; nullopt when it is empty.
    [[nodiscard]] std::optional<sEvent_NetMessageData> Pop();
    [[nodiscard]] std::size_t Size();

private:
    std::mutex mutex;
    std::deque<sEvent_NetMessageData> queue;
};
