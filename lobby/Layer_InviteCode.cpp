/*
 * Shows the player's own invite code, takes a friend's code and displays the invite rewards. The
 * code on show is derived from the player's UID, and a submitted one is decoded back to a UID,
 * checked on the client and sent to the lobby as that number. Refresh fills the reward rows from
 * figures its caller passes in.
 */
#include "lobby/Layer_InviteCode.h"

#include "framework/core/Ciphers.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/eProtocal.h"
#include "lobby/Layer_Activity.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/LocalizationManager.h"
#include "lobby/ScreenText.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

using namespace platform;

void Layer_InviteCode::onCreate() {
    const Ref<Layer_InviteCode> self(this);
    if (Button* b = copy.get()) b->onClick.addListener([self] {
        if (Layer_InviteCode* s = self.get()) s->CopyCode();
    });
    if (Button* b = submit.get()) b->onClick.addListener([self] {
        if (Layer_InviteCode* s = self.get()) s->SubmitCode();
    });
}

void Layer_InviteCode::onEnable() { screentext::Set(myCode, AesHelper::GetInviteCode(PlayerInfo::Instance()->UID)); }

// An fid of 0 means no inviter yet, so the entry bar stays visible. The first three rewards are
// measured by `count`, the last three by `sum_lv`: 4 and 30 give the progress 4, 4, 4, 30, 30, 30,
// in the row order of InviteRows.
void Layer_InviteCode::Refresh(int fid, int count, int sum_lv, const std::array<std::int32_t, 6>& flags) {
    screentext::Show(friendCodeBar, fid == 0);
    const std::array<int, 6> progress{count, count, count, sum_lv, sum_lv, sum_lv};
    activity::FillRows(grid, activity::InviteRows(), flags, progress, eProtocal::getInviteReward);
}

void Layer_InviteCode::CopyCode() {
    if (const Text* t = myCode.get()) Application::setClipboard(t->text());
}

void Layer_InviteCode::SubmitCode() {
    const std::string code = friendCode ? friendCode->text() : std::string();
    int uid = 0;
    try {
        uid = AesHelper::GetInviteUID(code);
    } catch (const FormatError&) {
        MessageBoxManager::OneButtonSetTextDelegate("邀请码错误。", std::string("确定"));
        return;
    }
    if (uid == PlayerInfo::Instance()->UID) {
        MessageBoxManager::OneButtonSetTextDelegate("不能提交自己的邀请码。", std::string("确定"));
        return;
    }
    // This box confirms only the sending; it appears before any answer from the lobby.
    MessageBoxManager::OneButtonSetTextDelegate("提交邀请码。" + std::to_string(uid), std::string("确定"));
    ByteStreamBuff body;
    body.Write_Int(uid);
    SendToLobby(static_cast<int>(eProtocal::inviteCode), body.ToArray());
}
