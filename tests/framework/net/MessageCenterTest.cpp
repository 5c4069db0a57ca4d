// The dispatcher: one handler per id, removal by equality, draining order, failing handlers, and
// handlers whose owner is gone.
#include "framework/net/MessageCenter.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

// Records what the handlers were given. Receive stores the message before it throws, so a failed
// message still counts in got; with throwOn 1 the second message is stored and then fails.
struct Screen {
    std::vector<std::pair<int, Bytes>> got;
    int throwOn = -1;  // the message number (0-based) on which Receive fails
    void Receive(const Bytes& data) {
        const int n = int(got.size());
        got.emplace_back(n, data);
        if (n == throwOn) throw std::runtime_error("bad body");
    }
    void Other(const Bytes& data) { got.emplace_back(-1, data); }
    // Throws std::bad_any_cast unless the event carries a std::string, so a posted literal has to
    // be wrapped in one.
    void Notice(const std::any& data) { notices.push_back(std::any_cast<std::string>(data)); }
    std::vector<std::string> notices;
};

// A weak handle as the engine gives one: resolves to nothing once its target is gone.
struct WeakScreen {
    // Shared by the copies of the handle: clearing the pointer through one copy makes the others
    // read null too, while key keeps its value.
    std::shared_ptr<Screen*> slot;
    std::uint32_t key = 0;
    Screen* get() const { return slot ? *slot : nullptr; }
    std::uint32_t id() const { return key; }
};

// ref points at this object's own screen, so an Owned must stay where it was built; a copy's ref
// would still lead to the first one's screen.
struct Owned {
    Screen screen;
    WeakScreen ref;
    explicit Owned(std::uint32_t key) : ref{std::make_shared<Screen*>(&screen), key} {}
    // Builds a new handle on each call, so removing with receive() works only because handles
    // compare by content, not by object.
    Callback_NetMessage_Handle receive() const { return Callback_NetMessage_Handle::Bind(ref, &Screen::Receive); }
};

class Dispatcher : public GameTest {
protected:
    // Declared before center, which is constructed from it.
    std::shared_ptr<NetMessageQueue> queue = std::make_shared<NetMessageQueue>();
    MessageCenter center{queue, nullptr};
    void push(eProtocal id, std::uint8_t marker) { queue->Push(id, Bytes{marker}); }
};

} // namespace

TEST_F(Dispatcher, FirstRegistrationHoldsTheIdUntilItIsRemoved) {
    platform::LogCapture capture;
    Owned first(1), second(2);
    center.addObsever(eProtocal::chat, first.receive());
    // The id is taken, so this registration is refused rather than queued: after the first is
    // removed, message 3 finds no handler.
    center.addObsever(eProtocal::chat, second.receive());
    push(eProtocal::chat, 1);
    center.DispatchMessages();
    EXPECT_EQ(first.screen.got.size(), 1u);
    EXPECT_TRUE(second.screen.got.empty());

    center.removeObserver(eProtocal::chat, second.receive());  // not the registered one: no effect
    // Same owner but another method, so it does not equal the registered handle and message 2
    // still arrives.
    center.removeObserver(eProtocal::chat, Callback_NetMessage_Handle::Bind(first.ref, &Screen::Other));
    push(eProtocal::chat, 2);
    center.DispatchMessages();
    EXPECT_EQ(first.screen.got.size(), 2u);

    center.removeObserver(eProtocal::chat, first.receive());
    push(eProtocal::chat, 3);
    center.DispatchMessages();
    EXPECT_TRUE(capture.contains("chat"));  // logged by name and dropped
    EXPECT_TRUE(second.screen.got.empty());

    center.addObsever(eProtocal::chat, second.receive());
    push(eProtocal::chat, 4);
    center.DispatchMessages();
    ASSERT_EQ(second.screen.got.size(), 1u);
    // Message 3 was dropped for good, so the new handler's first message is 4.
    EXPECT_EQ(second.screen.got[0].second, Bytes{4});
}

TEST_F(Dispatcher, RemoveAllKeepsGameLogicListeners) {
    Owned owner(1);
    center.addObsever(eProtocal::gameOver, owner.receive());
    center.AddEventListener(eGameLogicEventType::NoticeInfo,
                            Callback_GameLogic_Handle::Bind(owner.ref, &Screen::Notice));
    center.RemoveAll();
    platform::LogCapture capture;
    push(eProtocal::gameOver, 1);
    center.DispatchMessages();
    EXPECT_TRUE(owner.screen.got.empty());
    center.PostEvent(eGameLogicEventType::NoticeInfo, std::string("GameLogicEvent"));
    EXPECT_EQ(owner.screen.notices, std::vector<std::string>{"GameLogicEvent"});
    center.RemoveEventListener(eGameLogicEventType::NoticeInfo,
                               Callback_GameLogic_Handle::Bind(owner.ref, &Screen::Notice));
    // A freshly bound but equal handle was enough to remove the listener, so this post adds no
    // second notice.
    center.PostEvent(eGameLogicEventType::NoticeInfo, std::string("again"));
    EXPECT_EQ(owner.screen.notices.size(), 1u);
}

TEST_F(Dispatcher, BurstIsHandledInOneFrameInArrivalOrder) {
    Owned owner(1);
    center.addObsever(eProtocal::frameData, owner.receive());
    // Each marker equals its position in the burst, so the loop below detects a reordering as well
    // as a loss.
    for (int i = 0; i < 100; ++i) push(eProtocal::frameData, std::uint8_t(i));
    EXPECT_EQ(center.DispatchMessages(), 100u);
    ASSERT_EQ(owner.screen.got.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(owner.screen.got[std::size_t(i)].second, Bytes{std::uint8_t(i)});
}

TEST_F(Dispatcher, FailingHandlerLosesItsMessageAndTheRestWaitForTheNextFrame) {
    platform::LogCapture capture;
    Owned owner(1);
    owner.screen.throwOn = 1;
    center.addObsever(eProtocal::roomInfo, owner.receive());
    for (std::uint8_t i = 0; i < 3; ++i) push(eProtocal::roomInfo, i);
    // Message 0 is handled, 1 is recorded and throws, and the pass ends there without letting the
    // exception out; 2 stays queued for the next call.
    center.DispatchMessages();
    EXPECT_EQ(owner.screen.got.size(), 2u);
    EXPECT_TRUE(capture.contains("message handler of roomInfo failed: bad body"));
    center.DispatchMessages();
    ASSERT_EQ(owner.screen.got.size(), 3u);
    EXPECT_EQ(owner.screen.got[2].second, Bytes{2});
    EXPECT_EQ(center.DispatchMessages(), 0u);  // the failed message is not retried
}

// The screen itself stays in memory, so a handler that called through a pointer taken at registration
// would be seen receiving the message.
TEST_F(Dispatcher, HandlerWhoseOwnerHandleReadsAbsentIsNotCalled) {
    Owned owner(7);
    center.addObsever(eProtocal::teamInfo, owner.receive());
    *owner.ref.slot = nullptr;  // what destroying the component does to its handles
    push(eProtocal::teamInfo, 1);
    EXPECT_EQ(center.DispatchMessages(), 1u);  // taken from the queue, handled by doing nothing
    EXPECT_TRUE(owner.screen.got.empty());
    EXPECT_EQ(queue->Size(), 0u);
}

TEST_F(Dispatcher, HandlerMayRemoveItselfAndRegisterAnother) {
    Owned a(1), b(2);
    bool swapped = false;
    center.addObsever(eProtocal::enterRoom, Callback_NetMessage_Handle("swap", [&](const Bytes&) {
        // Handles made this way are matched by name, so an empty function under the same name
        // removes the running handler.
        center.removeObserver(eProtocal::enterRoom, Callback_NetMessage_Handle("swap", nullptr));
        center.addObsever(eProtocal::enterRoom, b.receive());
        // Written through a capture after the handler removed itself, so the dispatcher must keep
        // the function alive until the call returns.
        swapped = true;
    }));
    push(eProtocal::enterRoom, 1);
    push(eProtocal::enterRoom, 2);
    center.DispatchMessages();
    EXPECT_TRUE(swapped);
    ASSERT_EQ(b.screen.got.size(), 1u);
    // The handler is looked up for each message, so the second one in the same pass already goes
    // to b.
    EXPECT_EQ(b.screen.got[0].second, Bytes{2});
}

namespace {

class ChatScreen : public platform::Component {
public:
    void CallBack_chat(const Bytes& data) { got.push_back(data); }
    std::vector<Bytes> got;
    // Counts living instances, so the test can tell that the component was really deleted without
    // touching it.
    static inline int alive = 0;
    ChatScreen() { ++alive; }
    ~ChatScreen() override { --alive; }
};

} // namespace

TEST_F(Dispatcher, HandlerBoundToADestroyedComponentIsSkipped) {
    using namespace platform;
    Scenes::registerScene("Lobby", [](Scene&) {});
    Scenes::loadSceneNow("Lobby");
    SceneObject* object = SceneObject::create("Layer_Chat");
    ChatScreen* screen = object->addComponent<ChatScreen>();
    const Ref<ChatScreen> ref(screen);
    center.addObsever(eProtocal::chat, Callback_NetMessage_Handle::Bind(ref, &ChatScreen::CallBack_chat));
    push(eProtocal::chat, 1);
    center.DispatchMessages();
    EXPECT_EQ(screen->got.size(), 1u);
    SceneObject::destroy(object);
    // The destruction has taken effect once this step is done; from here screen dangles and only
    // ref may be used.
    Engine::step(0.016f);
    EXPECT_EQ(ChatScreen::alive, 0);
    push(eProtocal::chat, 2);
    EXPECT_EQ(center.DispatchMessages(), 1u);  // handled by a handler that sees its owner gone
    // Removal still matches by owner and operation after the owner is gone.
    center.removeObserver(eProtocal::chat, Callback_NetMessage_Handle::Bind(ref, &ChatScreen::CallBack_chat));
    EXPECT_FALSE(center.HasObserver(eProtocal::chat));
}
