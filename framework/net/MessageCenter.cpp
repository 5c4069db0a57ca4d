/*
 * Routes each received message to the one handler stored for its id, and each game-logic event to
 * the listeners of its type. A frame runs in a fixed order: the socket manager's checks, then the
 * events, then the messages. A message handler's exception ends here with a log line, while a
 * listener's passes through PostEvent and skips the listeners after it.
 */
#include "framework/net/MessageCenter.h"

#include "framework/net/SocketManager.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <exception>

MessageCenter::MessageCenter() : MessageCenter(NetMessageQueue::Shared(), &SocketManager::Instance()) {}

MessageCenter::MessageCenter(std::shared_ptr<NetMessageQueue> queue, SocketManager* socketManager)
    : _netMessageDataQueue(std::move(queue)), sockets(socketManager) {}

void MessageCenter::addObsever(eProtocal _protocalType, Callback_NetMessage_Handle _callback) {
    // try_emplace leaves _callback unmoved when the id is already present, so the next line can
    // still use it. That line replaces a stored handler only when it is empty.
    auto [entry, added] = _netMessage_EventList.try_emplace(_protocalType, std::move(_callback));
    if (!added && !entry->second) entry->second = std::move(_callback);
}

void MessageCenter::removeObserver(eProtocal _protocalType, const Callback_NetMessage_Handle& _callback) {
    const auto entry = _netMessage_EventList.find(_protocalType);
    // The comparison keeps a component whose own registration was ignored from removing another
    // one's handler.
    if (entry != _netMessage_EventList.end() && entry->second == _callback) _netMessage_EventList.erase(entry);
}

void MessageCenter::RemoveAll() { _netMessage_EventList.clear(); }

void MessageCenter::AddEventListener(eGameLogicEventType type, Callback_GameLogic_Handle listener) {
    _gameLogic_EventList[type].push_back(std::move(listener));
}

void MessageCenter::RemoveEventListener(eGameLogicEventType type, const Callback_GameLogic_Handle& listener) {
    const auto entry = _gameLogic_EventList.find(type);
    if (entry == _gameLogic_EventList.end()) return;
    auto& listeners = entry->second;
    const auto found = std::find(listeners.begin(), listeners.end(), listener);
    // Only the first match goes, so a listener added twice is still called once per event after
    // one removal.
    if (found != listeners.end()) listeners.erase(found);
    if (listeners.empty()) _gameLogic_EventList.erase(entry);
}

void MessageCenter::PostEvent(eGameLogicEventType _eventType, const std::any& data) {
    const auto entry = _gameLogic_EventList.find(_eventType);
    if (entry == _gameLogic_EventList.end()) return;
    // The copy also fixes who is called: a listener removed during the loop still gets this event,
    // and one added during it does not.
    const std::vector<Callback_GameLogic_Handle> listeners = entry->second;  // a listener may remove itself
    for (const auto& listener : listeners) listener(data);
}

void MessageCenter::Update() {
    if (sockets) {
        sockets->CheckBackKey();
        sockets->CheckLostConnection();
        sockets->KeepSocketAlive();
        sockets->Check_RUDP();
    }
    DispatchGameLogic();
    DispatchMessages();
}

void MessageCenter::DispatchGameLogic() {
    while (!_gameLogicDataQueue.empty()) {
        sEvent_GameLogicData event = std::move(_gameLogicDataQueue.front());
        _gameLogicDataQueue.pop_front();
        PostEvent(event._eventType, event._eventData);
    }
}

// Counts only handlers that returned normally. A message with no handler, or an empty one, is
// logged and dropped but still uses up budget. With five messages queued, where the second has no
// handler and the fourth one's handler throws, the first and third are handled, the result is 2
// and the fifth stays queued.
std::size_t MessageCenter::DispatchMessages() {
    // Only what is queued now: a receive thread that keeps pushing cannot hold the frame forever.
    std::size_t budget = _netMessageDataQueue->Size();
    std::size_t handled = 0;
    while (budget-- > 0) {
        std::scoped_lock lock(_netMessageDataQueue->Lock());
        sEvent_NetMessageData message;
        if (!_netMessageDataQueue->PopLocked(message)) break;
        const auto entry = _netMessage_EventList.find(message._eventType);
        if (entry == _netMessage_EventList.end() || !entry->second) {
            platform::log(ProtocalText(message._eventType));
            continue;
        }
        // A copy: the handler may remove itself or register others while it runs.
        const Callback_NetMessage_Handle handler = entry->second;
        try {
            handler(message._eventData);
            ++handled;
        } catch (const std::exception& e) {
            // The message is dropped; the rest wait for the next frame.
            platform::log("message handler of " + ProtocalText(message._eventType) + " failed: " + e.what());
            break;
        } catch (...) {
            platform::log("message handler of " + ProtocalText(message._eventType) + " failed");
            break;
        }
    }
    return handled;
}
