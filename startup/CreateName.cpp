/*
 * Takes a typed name through a local check, a request to the lobby server and the server's two
 * possible answers. A press of the submit button runs SubmitEvent, which shows a refusal in a
 * message box or sends the name; the answer comes later through MessageCenter, where the layer is
 * registered between onEnable and onDisable. Success stores the name in PlayerInfo, and the
 * success box's callback hides the layer and offers the basic tutorial.
 */
#include "startup/CreateName.h"

#include "framework/core/MessageBoxManager.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "lobby/Layer_GameMode.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "startup/LoginScene.h"

#include <cstdio>

namespace {

// Both helpers build the handle from the object and the method, so that onDisable can name the
// same pair that onEnable registered.
Callback_NetMessage_Handle Failed(const platform::Ref<Layer_CreateName>& self) {
    return Callback_NetMessage_Handle::Bind(self, &Layer_CreateName::createPlayerNameFailed);
}
Callback_NetMessage_Handle Succeeded(const platform::Ref<Layer_CreateName>& self) {
    return Callback_NetMessage_Handle::Bind(self, &Layer_CreateName::createPlayerNameSuccessful);
}

} // namespace

std::string Layer_CreateName::Refusal(const std::string& name) {
    // The first broken rule decides the text: eleven characters with a space among them report the
    // length, and a name of spaces alone reports the space, not the blank.
    if (loginscene::CharCount(name) > 10) return "字数超过限制。";
    if (name.find(' ') != std::string::npos) return "不能含有空格。";
    if (name.empty()) return "不能空白。";
    if (name.find('*') != std::string::npos) return "不能含有星号。";
    return {};
}

void Layer_CreateName::onFirstFrame() {
    // A second listener would send the name twice for one press.
    if (wired) return;
    wired = true;
    const platform::Ref<Layer_CreateName> self(this);
    if (platform::Button* b = submit.get())
        b->onClick.addListener([self] { if (Layer_CreateName* me = self.get()) me->SubmitEvent(); });
}

void Layer_CreateName::onEnable() {
    const platform::Ref<Layer_CreateName> self(this);
    MessageCenter& center = *MessageCenter::Instance();
    center.addObsever(eProtocal::createPlayerNameFailed, Failed(self));
    center.addObsever(eProtocal::createPlayerNameSuccessful, Succeeded(self));
}

void Layer_CreateName::onDisable() {
    const platform::Ref<Layer_CreateName> self(this);
    MessageCenter& center = *MessageCenter::Instance();
    center.removeObserver(eProtocal::createPlayerNameFailed, Failed(self));
    center.removeObserver(eProtocal::createPlayerNameSuccessful, Succeeded(self));
}

void Layer_CreateName::SubmitEvent() {
    // Without an input field the name is empty and so is refused as blank.
    const std::string name = inputName ? inputName->text() : std::string();
    if (const std::string refusal = Refusal(name); !refusal.empty()) {
        MessageBoxManager::OneButtonSetTextDelegate(refusal, "确定");
        return;
    }
    ByteStreamBuff body;
    body.Write_UTF8String(name);
    SendToLobby(static_cast<int>(eProtocal::createPlayerName), body.ToArray());
}

void Layer_CreateName::createPlayerNameFailed(const Bytes&) {
    MessageBoxManager::OneButtonSetTextDelegate("名字已被创建", "确定");
}

void Layer_CreateName::createPlayerNameSuccessful(const Bytes&) {
    PlayerInfo::Instance()->name = inputName ? inputName->text() : std::string();
    std::printf("name: created\n");
    std::fflush(stdout);
    const platform::Ref<Layer_CreateName> self(this);
    // The box can outlast the layer, so the reference is looked up again here; the tutorial is
    // offered either way.
    MessageBoxManager::OneButtonSetTextDelegate("创建名字成功", "确定", [self] {
        if (Layer_CreateName* me = self.get()) me->sceneObject().setActive(false);
        MessageBoxManager::TwoButtonSetTextDelegate("请先完成基础教学", "以后", "好的", {}, [] {
            Layer_GameMode::EnterTutorial(GameMode::BasicTutor, UnitName::SwordMaster, false, 0, 0);
        });
    });
}

namespace createname {

void RegisterTypes() {
    platform::assets::ComponentRegistry::define<Layer_CreateName>("Layer_CreateName")
        .field("submit", &Layer_CreateName::submit)
        .field("random", &Layer_CreateName::random)
        .field("inputName", &Layer_CreateName::inputName);
}

} // namespace createname
