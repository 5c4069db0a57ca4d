#pragma once
// A game client of the club screen in a game world of its own: the built bundles, a canvas, a lobby
// driver on the main camera (which makes the club screen from its template), and a bare connection
// logged in to the lobby server on loopback. Several can live in one test process; each call that
// touches a client's game runs inside `In`, which makes that world current and routes the lobby's
// sends through that client's connection.
#include "ClubFixture.h"

#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/GameWorld.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "lobby/Layer_Club.h"
#include "lobby/LobbySceneCamera.h"
#include "platform/core/Application.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Scene.h"
#include "platform/ui/UiDriver.h"

#include <chrono>
#include <algorithm>
#include <functional>
#include <thread>

class ClubClient {
public:
    // Runs `f` with this client's game current and its sends going out on its connection.
    template <class F>
    auto In(F f) {
        const GameWorld::Scope scope(game);
        SetLobbySender([this](int id, const std::vector<std::uint8_t>& body) {
            if (connection) connection->send(DataToBytes(static_cast<eProtocal>(id), body));
        });
        return f();
    }

    explicit ClubClient(ClubServer& server, const std::string& account) {
        platform::files::setStreamingAssetsPath(std::filesystem::path(CLIENT_BINARY_DIR) / "StreamingAssets");
        In([&] {
            for (const char* bundle : {"res/prefabs", "res/texts", "res/textures", "font"})
                EXPECT_NE(AssetBundleLoader::Instance()->ParticleSceneLoadBundle(bundle), nullptr) << bundle;
            platform::Application::setScreenSize(1920, 1080);
            platform::Scenes::createScene("ClubTest");
            canvas = platform::SceneObject::create("Canvas");
            canvas->addComponent<platform::RectTransform>();
            canvas->addComponent<platform::Canvas>();
            canvas->addComponent<platform::CanvasScaler>();
            platform::SceneObject* camera = platform::SceneObject::create("Main Camera");
            camera->setTag("MainCamera");
            camera->addComponent<platform::Camera>();
            lobby = platform::Ref<LobbySceneCamera>(camera->addComponent<LobbySceneCamera>());
            ClubServer::Player p = server.login(account);
            connection = std::move(p.client);
            uid = p.uid;
            PlayerInfo& me = *PlayerInfo::Instance();
            me.UID = p.uid;
            me.coin = p.coin;
            me.cid = p.cid;
            Frame();  // the driver's first frame makes the screens
        });
    }
    ~ClubClient() {
        SetLobbySender({});
        game.reset();
    }

    // Frames with the replies that arrived until `done` holds (about five seconds at most).
    bool Pump(const std::function<bool()>& done) {
        return In([&] {
            for (int i = 0; i < 1000; ++i) {
                if (done()) return true;
                if (connection)
                    while (auto f = connection->next(std::chrono::milliseconds(1))) {
                        received.push_back(f->_protocallType);
                        MessageCenter::Instance()->Queue()->Push(f->_protocallType, f->_data);
                    }
                MessageCenter::Instance()->DispatchMessages();
                Frame();
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
            return done();
        });
    }

    // Opens the club screen from the lobby's club button.
    void Open() {
        In([&] { lobby->Button_Club(); });
    }
    [[nodiscard]] Layer_Club* Screen() {
        platform::SceneObject* o = lobby ? lobby->layer_Club.get() : nullptr;
        return o ? o->getComponent<Layer_Club>() : nullptr;
    }
    // The path of a part of the club screen (which the driver makes under "Canvas").
    [[nodiscard]] static std::string At(std::string_view part) { return "Canvas/Layer_Club/" + std::string(part); }
    // A text of the screen ("" when missing), whether a part is shown, a click on a part.
    std::string Text(std::string_view part) {
        return In([&] { return platform::UiDriver::text(At(part)).value_or(""); });
    }
    bool Active(std::string_view part) {
        return In([&] { return platform::UiDriver::isActive(At(part)); });
    }
    bool Click(std::string_view part) {
        return In([&] { return platform::UiDriver::click(At(part)); });
    }
    // Each part is shown or hidden as listed.
    void ExpectShown(std::initializer_list<std::pair<const char*, bool>> parts) {
        for (const auto& [part, shown] : parts) EXPECT_EQ(Active(part), shown) << part;
    }
    // Types `text` into the input field `part` (replacing what it held).
    void Type(std::string_view part, const std::string& text) {
        In([&] {
            if (auto* f = platform::UiDriver::find(At(part))->getComponent<platform::InputField>()) f->setText(text);
        });
    }

    // The live rows under a row parent of the screen.
    std::vector<platform::SceneObject*> Rows(std::string_view parent) {
        const GameWorld::Scope scope(game);
        std::vector<platform::SceneObject*> out;
        platform::Transform& t = platform::UiDriver::find(At(parent))->transform();
        for (std::size_t i = 0; i < t.childCount(); ++i)
            if (!t.child(i)->sceneObject().isBeingDestroyed()) out.push_back(&t.child(i)->sceneObject());
        return out;
    }
    // Waits for the one-button dialog, checks its text and closes it.
    void ExpectDialog(const std::string& text) {
        ASSERT_TRUE(Pump([] { return platform::UiDriver::isActive("Canvas/MessageBoxOneButton"); }))
            << "no dialog " << text;
        In([&] {
            EXPECT_EQ(platform::UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), text);
            platform::UiDriver::find("Canvas/MessageBoxOneButton")->setActive(false);
        });
    }
    // Waits for the two-button dialog, checks its texts and presses its confirm button.
    void Confirm(const std::string& text, const std::string& confirmLabel) {
        ASSERT_TRUE(Pump([] { return platform::UiDriver::isActive("Canvas/MessageBoxTwoButton"); }))
            << "no question " << text;
        In([&] {
            EXPECT_EQ(platform::UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), text);
            EXPECT_EQ(platform::UiDriver::text("Canvas/MessageBoxTwoButton/bg/confirm/Text"), confirmLabel);
            platform::UiDriver::find("Canvas/MessageBoxTwoButton/bg/confirm")
                ->getComponent<platform::Button>()
                ->onClick.invoke();
        });
    }

    static void Frame() { platform::Engine::step(0.016f); }

    GameWorld game;
    platform::SceneObject* canvas = nullptr;
    platform::Ref<LobbySceneCamera> lobby;
    std::unique_ptr<lobbytest::RawClient> connection;
    int uid = 0;
    std::vector<eProtocal> received;  // the ids of the frames taken from the connection, in order
};
