#pragma once
// The dispatcher: brings received messages from the socket threads to the main thread and hands each
// to the one handler registered for its id. It is the persistent component of the process: once per
// rendered frame it answers the back key, drives the lobby keep-alive and the reliable-UDP resend of
// SocketManager, runs the game-logic events and drains the queue. Everything but the queue is
// main-thread only.
#include "framework/core/SingletonMonoBehaviour.h"
#include "framework/net/Callbacks.h"
#include "framework/net/NetMessageQueue.h"

#include <any>
#include <deque>
#include <map>
#include <memory>
#include <vector>

class SocketManager;

enum class eGameLogicEventType { NoticeInfo = 0 };

struct sEvent_GameLogicData {
    eGameLogicEventType _eventType = eGameLogicEventType::NoticeInfo;
    std::any _eventData;
};

class MessageCenter : public SingletonMonoBehaviour<MessageCenter> {
public:
    // The game's dispatcher: the shared queue and SocketManager::Instance().
    MessageCenter();
    // A dispatcher over its own queue and socket manager (tests, tools). `sockets` may be null and
    // must outlive the dispatcher otherwise.
    MessageCenter(std::shared_ptr<NetMessageQueue> queue, SocketManager* sockets);
    MessageCenter(const MessageCenter&) = delete;
    MessageCenter& operator=(const MessageCenter&) = delete;

    // One handler per id: a second registration for an id that has one is ignored.
    void addObsever(eProtocal _protocalType, Callback_NetMessage_Handle _callback);
    // Removes the handler only when it equals the registered one.
    void removeObserver(eProtocal _protocalType, const Callback_NetMessage_Handle& _callback);
    void RemoveAll();  // message handlers only; game-logic listeners stay

    void AddEventListener(eGameLogicEventType type, Callback_GameLogic_Handle listener);
    void RemoveEventListener(eGameLogicEventType type, const Callback_GameLogic_Handle& listener);
    // Calls the type's listeners at once on the caller's thread; their errors reach the caller.
    void PostEvent(eGameLogicEventType _eventType, const std::any& data);

    // The per-frame operation (main thread).
    void Update();
    // Only the message part of Update: drains the queue. Returns how many messages were handled.
    std::size_t DispatchMessages();

    [[nodiscard]] const std::shared_ptr<NetMessageQueue>& Queue() const noexcept { return _netMessageDataQueue; }
    [[nodiscard]] bool HasObserver(eProtocal protocal) const { return _netMessage_EventList.contains(protocal); }

protected:
    void onFrame() override { Update(); }

private:
    void DispatchGameLogic();

    std::map<eProtocal, Callback_NetMessage_Handle> _netMessage_EventList;
    std::shared_ptr<NetMessageQueue> _netMessageDataQueue;
    std::map<eGameLogicEventType, std::vector<Callback_GameLogic_Handle>> _gameLogic_EventList;
    std::deque<sEvent_GameLogicData> _gameLogicDataQueue;  // nothing puts anything here
    SocketManager* sockets = nullptr;  // not owned; the game's is process-wide
};
