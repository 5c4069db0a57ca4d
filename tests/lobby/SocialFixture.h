#pragma once
// A lobby for the friend and chat screens: the lobby driver on the main camera, which makes its
// screens from their templates under "Canvas" on its first frame and registers the lobby's friend
// and chat handlers; the red dot of the friend button; the lobby's sends kept for the test.
#include "framework/core/UiFixture.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "lobby/ChatManager.h"
#include "lobby/FriendManager.h"
#include "lobby/LobbySceneCamera.h"
#include "platform/core/Camera.h"
#include "platform/ui/Graphics.h"

#include <string>
#include <utility>
#include <vector>

class SocialTest : public UiTestWithPrefabs {
protected:
    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        ASSERT_TRUE(loadBundle("res/texts"));
        PlayerInfo::Instance()->UID = 42;
        PlayerInfo::Instance()->name = "我";
        // The login scene's friend-list handler, which stays registered in the lobby.
        MessageCenter::Instance()->addObsever(eProtocal::friendListResult,
                                              Callback_NetMessage_Handle("FriendManager::GetFriendInfo", &FriendManager::GetFriendInfo));
        SetLobbySender([this](int id, const std::vector<std::uint8_t>& body) { sent.emplace_back(id, body); });
        camera = platform::SceneObject::create("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<platform::Camera>();
        lobby = camera->addComponent<LobbySceneCamera>();
        lobby->friendPoint = widget(canvas, "friendPoint", {800, 400}, {30, 30});
        lobby->friendPoint->addComponent<platform::Image>();
        lobby->friendPoint->setActive(false);
        frame();
        frame();
        ASSERT_TRUE(lobby->layer_Friend) << "no friend screen";
        ASSERT_TRUE(lobby->layer_talk) << "no chat screen";
        sent.clear();
    }
    void TearDown() override {
        SetLobbySender({});
        UiTestWithPrefabs::TearDown();
    }
    void deliver(eProtocal id, const Bytes& body) {
        MessageCenter::Instance()->Queue()->Push(id, body);
        MessageCenter::Instance()->DispatchMessages();
        frame();
    }
    static Bytes ints(std::initializer_list<std::int32_t> values) {
        ByteStreamBuff b;
        for (std::int32_t v : values) b.Write_Int(v);
        return b.ToArray();
    }
    // The children of `path` not being destroyed.
    static std::vector<platform::SceneObject*> rows(const std::string& path) {
        std::vector<platform::SceneObject*> out;
        platform::Transform& t = platform::UiDriver::find(path)->transform();
        for (std::size_t i = 0; i < t.childCount(); ++i)
            if (!t.child(i)->sceneObject().isBeingDestroyed()) out.push_back(&t.child(i)->sceneObject());
        return out;
    }
    static std::string textOf(platform::SceneObject* row, const char* part) {
        return row->transform().find(part)->sceneObject().getComponent<platform::Text>()->text();
    }
    static bool activeIn(platform::SceneObject* row, const char* part) {
        return row->transform().find(part)->sceneObject().isActive();
    }
    // The one-button dialog's text, closed again; nullopt when none is shown.
    static std::optional<std::string> takeDialog() {
        if (!platform::UiDriver::isActive("Canvas/MessageBoxOneButton")) return std::nullopt;
        auto t = platform::UiDriver::text("Canvas/MessageBoxOneButton/bg/message");
        platform::UiDriver::find("Canvas/MessageBoxOneButton")->setActive(false);
        return t;
    }

    std::vector<std::pair<int, std::vector<std::uint8_t>>> sent;
    platform::SceneObject* camera = nullptr;
    LobbySceneCamera* lobby = nullptr;
};
