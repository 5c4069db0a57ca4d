/*
 * Passes messages between threads in the order they were pushed; Push, Pop and Size each hold the
 * one mutex for their whole body.
 */
#include "framework/net/NetMessageQueue.h"

const std::shared_ptr<NetMessageQueue>& NetMessageQueue::Shared() {
    static const std::shared_ptr<NetMessageQueue> shared = std::make_shared<NetMessageQueue>();
    return shared;
}

void NetMessageQueue::Push(eProtocal id, Bytes body) {
    std::scoped_lock lock(mutex);
    queue.push_back({id, std::move(body)});
}

std::optional<sEvent_NetMessageData> NetMessageQueue::Pop() {
    std::scoped_lock lock(mutex);
    if (queue.empty()) return std::nullopt;
    sEvent_NetMessageData out = std::move(queue.front());
    queue.pop_front();
    return out;
}

// The count may be out of date once returned, as another thread can push or pop.
std::size_t NetMessageQueue::Size() {
    std::scoped_lock lock(mutex);
    return queue.size();
}
