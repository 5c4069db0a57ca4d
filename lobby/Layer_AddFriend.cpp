/*
 * Sends a friend request by name: the click wired at creation reads the field, checks the length
 * and passes the name to the lobby as an addFriend message.
 */
#include "lobby/Layer_AddFriend.h"

#include "framework/core/MessageBoxManager.h"
#include "framework/data/LobbySend.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/eProtocal.h"
#include "lobby/MetaScreens.h"
#include "startup/LoginScene.h"

void Layer_AddFriend::onCreate() { meta::Wire(btn_add, platform::Ref<Layer_AddFriend>(this), &Layer_AddFriend::Button_Add); }

void Layer_AddFriend::Button_Add() {
    const platform::InputField* field = friend_.get();
    const std::string name = field ? field->text() : std::string();
    // The limit is inclusive: 10 characters are sent, 11 bring the dialog.
    if (loginscene::CharCount(name) > maxNameChars) {
        MessageBoxManager::OneButtonSetTextDelegate("字数超过限制", "确定");
        return;
    }
    ByteStreamBuff body;
    body.Write_UTF8String(name);
    SendToLobby(static_cast<int>(eProtocal::addFriend), body.ToArray());
}
