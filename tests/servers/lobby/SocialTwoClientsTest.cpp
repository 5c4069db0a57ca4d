// Two clients, each in its own game world, on one lobby server process: a friend request sent from
// the add page, accepted on the other's request page and seen by both on their friend pages; a
// private chat line typed on one chat screen, delivered to the other with its sensitive word masked.
#include "MetaServerFixture.h"

#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/GameWorld.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/MessageCenter.h"
#include "lobby/ChatManager.h"
#include "lobby/FriendManager.h"
#include "lobby/LobbySceneCamera.h"
#include "platform/core/Application.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiDriver.h"

using platform::UiDriver;

namespace {

// One client: its game world with a lobby driver and its screens, and its connection.
class Client {
public:
    // Logs in on the bare connection before any world code runs, because the profile row and
    // PlayerInfo both need the uid that login returns. Everything from the bundles to the lobby
    // camera is then built inside in(), so it belongs to this client's world and not to the
    // other's.
    Client(MetaLobby& lobby, const std::string& account, const std::string& name) : net(lobby.port()) {
        EXPECT_TRUE(net.connected);
        uid = lobby.login(net, account);
        // The other client finds this player by name, so the name must be in the profile before a
        // test types it on the add page or as a chat target.
        lobby.sql("UPDATE profiles SET name = '" + name + "' WHERE uid = " + std::to_string(uid));
        in([&] {
            EXPECT_NE(AssetBundleLoader::Instance()->ParticleSceneLoadBundle("res/prefabs"), nullptr);
            EXPECT_NE(AssetBundleLoader::Instance()->ParticleSceneLoadBundle("res/texts"), nullptr);
            // As the login scene does: the friend-list handler for the whole login.
            MessageCenter::Instance()->addObsever(eProtocal::friendListResult,
                                                  Callback_NetMessage_Handle("FriendManager::GetFriendInfo", &FriendManager::GetFriendInfo));
            PlayerInfo::Instance()->UID = uid;
            PlayerInfo::Instance()->name = name;
            platform::Application::setScreenSize(1920, 1080);
            platform::Scenes::createScene("LobbyScene");
            platform::SceneObject* canvas = platform::SceneObject::create("Canvas");
            canvas->addComponent<platform::RectTransform>();
            canvas->addComponent<platform::Canvas>();
            canvas->addComponent<platform::CanvasScaler>();
            platform::SceneObject* camera = platform::SceneObject::create("Main Camera");
            camera->setTag("MainCamera");
            camera->addComponent<platform::Camera>();
            lobby_ = camera->addComponent<LobbySceneCamera>();
            platform::Engine::step(0.016f);
            platform::Engine::step(0.016f);
            // The reply is not awaited here; it stays on the connection until the first pump()
            // dispatches it to the handler added above.
            SendToLobby(static_cast<int>(eProtocal::getFriendList));
        });
    }
    // The world is reset while it is still the current one. This body runs before the members are
    // destroyed, so the connection still exists at that point.
    ~Client() {
        const GameWorld::Scope scope(game);
        SetLobbySender({});
        game.reset();
    }

    // Runs `f` with this client's world current and its sends going out on its connection.
    template <class F> void in(F f) {
        // Calls must not be nested: the inner call clears the sender on its way out, and the rest
        // of the outer function would then send nothing. A failed ASSERT inside a lambda passed as
        // `f` leaves just that lambda, so the sender is still cleared, but the calling test also
        // carries on.
        const GameWorld::Scope scope(game);
        SetLobbySender([this](int id, const std::vector<std::uint8_t>& body) { net.send(DataToBytes(static_cast<eProtocal>(id), body)); });
        f();
        SetLobbySender({});
    }
    // One round: the frames that came in are dispatched, then a frame runs.
    void pump() {
        // Takes frames until none arrives within 2 ms. They are queued first and dispatched
        // together, so the frame that runs afterwards already sees their effects.
        in([&] {
            while (auto f = net.next(std::chrono::milliseconds(2))) MessageCenter::Instance()->Queue()->Push(f->_protocallType, f->_data);
            MessageCenter::Instance()->DispatchMessages();
            platform::Engine::step(0.016f);
        });
    }
    // Borrowed from the scene in `game`, so it must not be used after the world is reset.
    LobbySceneCamera* lobby() const { return lobby_; }

    GameWorld game;
    lobbytest::RawClient net;
    std::int32_t uid = 0;

private:
    LobbySceneCamera* lobby_ = nullptr;
};

} // namespace

class SocialTwoClientsTest : public ::testing::Test {
protected:
    SocialTwoClientsTest() { platform::files::setStreamingAssetsPath(std::filesystem::path(CLIENT_BINARY_DIR) / "StreamingAssets"); }
    // Pumps both clients until `done` holds (asked in no world: it picks its own), a bounded number of rounds.
    bool until(const std::function<bool()>& done) {
        // Both clients advance in every round, since an action on one is often answered on the
        // other. With nothing arriving, 500 rounds of two 2 ms waits give up after about two
        // seconds plus the time of the frames, which is 8 seconds of game time per client (500 *
        // 0.016).
        for (int i = 0; i < 500; ++i) {
            a->pump();
            b->pump();
            if (done()) return true;
        }
        return false;
    }
    // Carries a value out of a client's world, which is current just for the call. T cannot be
    // deduced from a lambda, so callers name it, as in in<bool>, and it must be default
    // constructible.
    template <class T> T in(Client& c, const std::function<T()>& f) {
        T out{};
        c.in([&] { out = f(); });
        return out;
    }

    // Declared before the clients so that the server is up when they connect and outlives them
    // both.
    MetaLobby lobby;
    std::unique_ptr<Client> a = std::make_unique<Client>(lobby, "two-a", "甲方");
    std::unique_ptr<Client> b = std::make_unique<Client>(lobby, "two-b", "乙方");
};

TEST_F(SocialTwoClientsTest, AFriendRequestSentAcceptedAndSeenByBoth) {
    const std::string page = "Canvas/Layer_Friend/layer_detail/";
    a->in([&] {
        LobbySceneCamera::ShowScreen(a->lobby()->layer_Friend.get(), "add");
        platform::Engine::step(0.016f);
        ASSERT_TRUE(UiDriver::type(page + "layer_addfriend/friend", "乙方"));
        ASSERT_TRUE(UiDriver::click(page + "layer_addfriend/btn_add"));
    });
    // The two sides keep a request in different maps: the receiver in dicIntFriendRecive, the
    // sender in dicIntFriendSend under the uid of the player asked.
    ASSERT_TRUE(until([&] {
        return in<bool>(*b, [] { return !FriendManager::Instance()->dicIntFriendRecive.empty(); }) &&
               in<bool>(*a, [&] { return FriendManager::Instance()->dicIntFriendSend.contains(b->uid); });
    })) << "the request is not seen by both";
    EXPECT_TRUE(in<bool>(*a, [] { return UiDriver::text("Canvas/MessageBoxOneButton/bg/message") == "已发送申请。"; }));
    // Passes as well when the lobby has no friendPoint object; if there is one, the waiting
    // request must have made it active.
    EXPECT_TRUE(in<bool>(*b, [&] { return b->lobby()->friendPoint.get() == nullptr || b->lobby()->friendPoint->isActive(); }));

    b->in([&] {
        LobbySceneCamera::ShowScreen(b->lobby()->layer_Friend.get(), "request");
        platform::Engine::step(0.016f);
        EXPECT_EQ(UiDriver::text(page + "layer_request/content/Button_FriendRequestBar/playername"), "甲方");
        ASSERT_TRUE(UiDriver::click(page + "layer_request/content/Button_FriendRequestBar/accept"));
    });
    // Each side must hold the other's uid, so one client updating alone does not end the wait.
    ASSERT_TRUE(until([&] {
        return in<bool>(*a, [&] { return FriendManager::Instance()->dicIntFriend.contains(b->uid); }) &&
               in<bool>(*b, [&] { return FriendManager::Instance()->dicIntFriend.contains(a->uid); });
    })) << "the friendship is not seen by both";
    for (Client* c : {a.get(), b.get()}) {
        const std::string other = c == a.get() ? "乙方" : "甲方";
        c->in([&] {
            LobbySceneCamera::ShowScreen(c->lobby()->layer_Friend.get(), "friend");
            platform::Engine::step(0.016f);
            EXPECT_EQ(UiDriver::text(page + "layer_friend/content/Button_FriendBar/pname"), other);
            EXPECT_EQ(UiDriver::text(page + "layer_friend/content/Button_FriendBar/online"), "在线");
            // Accepting moves the request out of the pending maps, on the asker's side as well as
            // the accepter's.
            EXPECT_TRUE(FriendManager::Instance()->dicIntFriendSend.empty());
            EXPECT_TRUE(FriendManager::Instance()->dicIntFriendRecive.empty());
        });
    }
}

TEST_F(SocialTwoClientsTest, APrivateChatLineIsDeliveredAndFiltered) {
    const std::string talk = "Canvas/Layer_Talk/";
    a->in([&] {
        LobbySceneCamera::ShowScreen(a->lobby()->layer_talk.get());
        platform::Engine::step(0.016f);
        ASSERT_TRUE(UiDriver::click(talk + "channels/btn_whisper"));
        ASSERT_TRUE(UiDriver::type(talk + "target", "乙方"));
        // The input masks as the player types it too; the server masks what reaches it either way.
        ASSERT_TRUE(UiDriver::type(talk + "input", "你好傻逼"));
        ASSERT_TRUE(UiDriver::click(talk + "send"));
    });
    // The wait ends at b's first chat line of any kind; the checks below establish that it is this
    // one. It also guarantees that back() has an element to return.
    ASSERT_TRUE(until([&] { return in<bool>(*b, [] { return !ChatManager::Instance()->list_chatBar.empty(); }); }))
        << "the line never reached the other client";
    b->in([&] {
        const ChatBar& line = ChatManager::Instance()->list_chatBar.back();
        EXPECT_EQ(line.name, "甲方");
        EXPECT_EQ(line.content, "你好**");
        EXPECT_EQ(line.channel, ChatChannel::whisper);
        // The talk screen is first opened here, after the line arrived, so the log has to show
        // lines stored before it was visible.
        LobbySceneCamera::ShowScreen(b->lobby()->layer_talk.get());
        platform::Engine::step(0.016f);
        // One star stands for each masked character: four characters typed, the last two masked.
        // Lines from others use the left-hand fields, and the name gets the channel as a prefix.
        EXPECT_EQ(UiDriver::text(talk + "layer_log/view/logContent/Button_ChatLogItem/leftcontent"), "你好**");
        EXPECT_EQ(UiDriver::text(talk + "layer_log/view/logContent/Button_ChatLogItem/leftname"), "[私聊]甲方");
    });
    // The sender's own log is checked too; its line appears in the right-hand fields, masked in
    // the same way.
    ASSERT_TRUE(until([&] { return in<bool>(*a, [] { return !ChatManager::Instance()->list_chatBar.empty(); }); }));
    a->in([&] {
        EXPECT_EQ(UiDriver::text(talk + "layer_log/view/logContent/Button_ChatLogItem/rightcontent"), "你好**");
        EXPECT_TRUE(UiDriver::isActive(talk + "layer_log/view/logContent/Button_ChatLogItem/rightname"));
    });
}
