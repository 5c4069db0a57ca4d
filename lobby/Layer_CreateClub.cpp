/*
 * Checks the typed name and description against the limits and the player's coins, asks for
 * confirmation and then sends the createClub request; the coins are not touched here, as the club
 * screen deducts them when the reply arrives.
 */
#include "lobby/Layer_CreateClub.h"

#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/eProtocal.h"
#include "lobby/MetaScreens.h"
#include "platform/ui/Font.h"

void Layer_CreateClub::onCreate() {
    meta::Wire(btn_confirm, platform::Ref<Layer_CreateClub>(this), &Layer_CreateClub::Button_CreateClub);
}

std::string Layer_CreateClub::Refusal(const std::string& name, const std::string& info, int coins) {
    // Lengths are counted in characters, so a common Chinese one counts once and not as its three
    // UTF-8 bytes.
    if (platform::utf8ToCodePoints(name).size() > maxName || platform::utf8ToCodePoints(info).size() > maxInfo)
        return "字数超过限制";
    if (name.empty() || info.empty()) return "名称和描述不能为空";
    if (coins < price) return "金币不足1000";
    return {};
}

void Layer_CreateClub::Button_CreateClub() {
    std::string name = clubname ? clubname->text() : std::string();
    std::string info = clubinfo ? clubinfo->text() : std::string();
    if (const std::string refusal = Refusal(name, info, PlayerInfo::Instance()->coin); !refusal.empty()) {
        MessageBoxManager::OneButtonSetTextDelegate(refusal, std::string("确定"));
        return;
    }
    // The texts move into the callback, so typing after this point does not alter what was
    // checked.
    MessageBoxManager::TwoButtonSetTextDelegate(
        "是否创建战队？", LocalizationManager::Cancel(), LocalizationManager::Confirm(), {},
        [name = std::move(name), info = std::move(info)] {
            ByteStreamBuff body;
            body.Write_UTF8String(name);
            body.Write_UTF8String(info);
            SendToLobby(static_cast<int>(eProtocal::createClub), body.ToArray());
        },
        "");
}
