#include "framework/net/NetMessageQueue.h"

const std::shared_ptr<NetMessageQueue>& NetMessageQueue::Shared() {
    static const std::shared_ptr<NetMessageQueue> shared = std::make_shared<NetMessageQueue>();
    return shared;
}

void NetMessageQueue::Push(eProtocal id, Bytes body) {
    std::scoped_lock lock(mutex);
    queue.push_back({id, std::move(body)});
}

bool NetMessageQueue::PopLocked(sEvent_NetMessageData& out) {
    if (queue.empty()) return false;
    out = std::move(queue.front());
    queue.pop_front();
    return true;
}

std::size_t NetMessageQueue::Size() {
    std::scoped_lock lock(mutex);
    return queue.size();
}
