/*
 * Runs the opening of chests as a round trip to the lobby server. A click checks stock and
 * tickets, asks before buying, and sends two counts; the records change only when the reply comes
 * back to Callback_OpenChest. That callback starts the animation, whose component raises isShow
 * when its time is up, and onFrame turns that flag into the visible reward. HideReward puts the
 * panels back to the chest view, both on enable and on confirm.
 */
#include "lobby/Layer_Treasure.h"

#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "lobby/MetaScreens.h"
#include "platform/core/Time.h"

#include <algorithm>

using platform::Ref;

void ChestToTreasure::onEnable() {
    const Ref<ChestToTreasure> self(this);
    // The delayed call holds a handle, not the raw pointer, because the component may be gone
    // before animationLength has passed.
    invoke([self] {
        if (ChestToTreasure* c = self.get()) c->ShowTreasure();
    }, animationLength);
}

void Layer_Treasure::onCreate() {
    const Ref<Layer_Treasure> self(this);
    meta::Wire(chest1, self, &Layer_Treasure::OnClick_1Chest);
    meta::Wire(chest10, self, &Layer_Treasure::OnClick_10Chests);
    meta::Wire(confirm, self, &Layer_Treasure::OnClick_Confirm);
    meta::Wire(back, self, &Layer_Treasure::OnClick_Back);
}

void Layer_Treasure::onEnable() {
    HideReward();
    // Kept while the screen exists, so that a reply arriving while it is hidden still counts.
    MessageCenter::Instance()->addObsever(
        eProtocal::openChest, Callback_NetMessage_Handle::Bind(Ref<Layer_Treasure>(this), &Layer_Treasure::Callback_OpenChest));
}

void Layer_Treasure::onDestroy() {
    // The binding is built from the same object and method as in onEnable, so it names the
    // observer added there.
    MessageCenter::Instance()->removeObserver(
        eProtocal::openChest, Callback_NetMessage_Handle::Bind(Ref<Layer_Treasure>(this), &Layer_Treasure::Callback_OpenChest));
}

void Layer_Treasure::onFrame() {
    if (platform::SceneObject* l = light.get()) {
        platform::Transform& t = l->transform();
        // The light turns 60 degrees a second on unscaled time, one full turn in six seconds, and
        // keeps turning at time scale 0. A frame of 0.02 s turns it by 1.2 degrees.
        t.setLocalRotation(t.localRotation() * platform::Quat::euler({0.0f, 0.0f, -60.0f * platform::Time::unscaledDeltaTime()}));
    }
    meta::SetText(chest_count, std::to_string(PlayerInfo::Instance()->chest));
    if (ChestToTreasure* c = chestTo1.get(); c && c->isShow) {
        // The flag is cleared as it is used, so one finished animation opens the reward panel once
        // and HideReward is not undone on the next frame.
        c->isShow = false;
        meta::Show(show_treasure, true);
    }
}

void Layer_Treasure::showChestButtons(bool shown) {
    for (auto* b : {&chest1, &chest10})
        if (platform::Button* button = b->get()) button->sceneObject().setActive(shown);
}

void Layer_Treasure::send(int fromStock, int bought) {
    ByteStreamBuff b;
    b.Write_Int(fromStock);
    b.Write_Int(bought);
    SendToLobby(static_cast<int>(eProtocal::openChest), b.ToArray());
    // Both buttons stay hidden until Callback_OpenChest runs, so they cannot start a second
    // request while one is pending.
    showChestButtons(false);
}

void Layer_Treasure::OnClick_1Chest() {
    const PlayerInfo& me = *PlayerInfo::Instance();
    if (me.chest >= 1) {
        send(1, 0);
        return;
    }
    if (me.ticket < meta::ticketsPerChest) {
        MessageBoxManager::OneButtonSetTextDelegate("没有宝箱。", std::string("确定"));
        return;
    }
    const Ref<Layer_Treasure> self(this);
    MessageBoxManager::TwoButtonSetTextDelegate("宝箱不足，是否需要用点券购买?", LocalizationManager::Cancel(), "100", {},
                                                [self] {
                                                    if (Layer_Treasure* s = self.get()) s->send(0, 1);
                                                },
                                                "ticket");
}

void Layer_Treasure::OnClick_10Chests() {
    const PlayerInfo& me = *PlayerInfo::Instance();
    if (me.chest >= 10) {
        send(10, 0);
        return;
    }
    // With 3 chests in stock, need is 7 and the price 7 * 100 = 700 tickets. A negative stock
    // counts as 0, which keeps need at 10 or less.
    const int need = 10 - std::max(0, me.chest);
    if (me.ticket < need * meta::ticketsPerChest) {
        MessageBoxManager::OneButtonSetTextDelegate("宝箱不足。", std::string("确定"));
        return;
    }
    const Ref<Layer_Treasure> self(this);
    MessageBoxManager::TwoButtonSetTextDelegate(
        "宝箱不足，是否需要用点券购买?", LocalizationManager::Cancel(), std::to_string(need * meta::ticketsPerChest), {},
        [self, need] {
            // The stock at the moment of the confirmation.
            if (Layer_Treasure* s = self.get()) s->send(std::max(0, PlayerInfo::Instance()->chest), need);
        },
        "ticket");
}

void Layer_Treasure::OnClick_Back() { sceneObject().setActive(false); }

void Layer_Treasure::HideReward() {
    meta::Show(show_treasure, false);
    meta::Show(layer_chest, true);
    meta::Show(layer_treasure, false);
}

void Layer_Treasure::Callback_OpenChest(const Bytes& body) {
    const auto reply = meta::ReadOpenChest(body);
    // The buttons come back before the reply is judged, so an unreadable or refused one does not
    // leave the screen without them.
    showChestButtons(true);
    if (!reply) return;
    if (reply->result == 0) {
        MessageBoxManager::OneButtonSetTextDelegate("没有宝箱。", std::string("确定"));
        return;
    }
    PlayerInfo& me = *PlayerInfo::Instance();
    // The amounts are the server's, not those of the click: taken 3 and bought 7 cost 3 chests and
    // 700 tickets.
    me.chest -= reply->taken;
    me.ticket -= meta::ticketsPerChest * reply->bought;
    // An earlier opening may have left its prizes visible, so they are hidden before the new ones
    // are set.
    for (auto* i : {&img_stone, &img_gem, &img_coin}) meta::Show(*i, false);
    if (reply->gems > 0) {
        meta::Show(img_gem, true);
        meta::SetText(text_gem, std::to_string(reply->gems));
        me.gem += reply->gems;
    }
    if (reply->coins > 0) {
        meta::Show(img_coin, true);
        meta::SetText(text_coin, std::to_string(reply->coins));
        me.coin += reply->coins;
    }
    meta::Show(ani_chest1, true);
    meta::Show(layer_chest, false);
    meta::Show(layer_treasure, true);
}
