/*
 * Carries a ticket purchase from the offer button to the change in the player's amounts, and
 * switches the store's pages. An offer asks through a two-button prompt and, once confirmed, sends
 * the wanted amount to the server. PlayerInfo stays as it is until the reply reaches one of the
 * two static handlers, which onEnable registers. Both handlers share one routine and differ in the
 * currency they raise and in how they work out the tickets taken.
 */
#include "lobby/Layer_Store.h"

#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"
#include "lobby/LobbyScreenCalls.h"
#include "platform/assets/ComponentRegistry.h"

using namespace platform;

namespace {

// The prompt of both offers; the client does not check the tickets, the server does.
void PurchasePrompt(int ticketCost, eProtocal id, int amount) {
    // The cost is only shown here: the message carries the amount alone, and the tickets taken are
    // worked out again from the reply. `id` and `amount` are captured by value because the lambda
    // can run after this function has returned.
    MessageBoxManager::TwoButtonSetTextDelegate("需要花费" + std::to_string(ticketCost) + "点券，是否购买？", "返回", "确定",
                                                {}, [id, amount] { SocketManager::Instance().SendMsg(id, amount); });
}

// Result 1: the amount is added and the tickets lowered by `ticketsFor(amount)`; result 0: a box and
// nothing changed; any other result: nothing at all.
void PurchaseReply(const Bytes& msg, int PlayerInfo::*currency, int (*ticketsFor)(int)) {
    // The reply holds two ints in this order, result then amount. What gets added is the amount in
    // the reply, not the one remembered from the offer.
    ByteStreamBuff body(msg);
    const std::int32_t result = body.Read_Int();
    const std::int32_t amount = body.Read_Int();
    if (result == 0) {
        MessageBoxManager::OneButtonSetTextDelegate("购买失败。", std::string("确定"));
        return;
    }
    if (result != 1) return;
    PlayerInfo& me = *PlayerInfo::Instance();
    me.*currency += amount;
    me.ticket -= ticketsFor(amount);
    // The callback may be unset, so it is tested first; it runs after both amounts have changed so
    // that it can show the new ones.
    if (const auto& refresh = LobbyScreenCalls::Get().RefreshPlayerInfo) refresh();
    MessageBoxManager::OneButtonSetTextDelegate("购买成功。", std::string("确定"));
}

} // namespace

void Layer_Store::onCreate() {
    Ref<Layer_Store> self(this);
    // The Ref is resolved at click time, so a click does nothing once it yields null.
    const auto wire = [&self](const Ref<Button>& b, void (Layer_Store::*op)()) {
        if (Button* button = b.get())
            button->onClick.addListener([self, op] {
                if (Layer_Store* s = self.get()) (s->*op)();
            });
    };
    wire(coin, &Layer_Store::Button_Coin);
    wire(gem, &Layer_Store::Button_Gem);
    wire(vip, &Layer_Store::Button_VIP);
    wire(ticket, &Layer_Store::OnClick_Tickets);
}

void Layer_Store::onEnable() {
    // Bound to no owner and never removed: the first registration of each id holds for the login.
    MessageCenter::Instance()->addObsever(eProtocal::buyGem,
                                          Callback_NetMessage_Handle("Layer_Store::Callback_buyGem", &Callback_buyGem));
    MessageCenter::Instance()->addObsever(eProtocal::buyCoin,
                                          Callback_NetMessage_Handle("Layer_Store::Callback_buycoin", &Callback_buycoin));
    if (Text* t = vipinfo.get()) t->setText(GetVIPString(PlayerInfo::Instance()->vip));
}

// Pages are told apart by the address of the Ref member, not by the object it holds, so `page` has
// to be one of the four members itself. A copy would match none of them and hide every page.
void Layer_Store::ShowPage(const Ref<SceneObject>& page) {
    for (const auto* p : {&layer_coin, &layer_gem, &layer_vip, &layer_ticket})
        if (SceneObject* o = p->get()) o->setActive(p == &page);
}

void Layer_Store::Button_Coin() { ShowPage(layer_coin); }
void Layer_Store::Button_Gem() { ShowPage(layer_gem); }
void Layer_Store::Button_VIP() { ShowPage(layer_vip); }
void Layer_Store::OnClick_Tickets() { ShowPage(layer_ticket); }

// For example, a reply of 1005 coins adds 1005 and takes 100 tickets.
void Layer_Store::Callback_buycoin(const Bytes& msg) {
    // One ticket for every ten coins granted, the remainder dropped.
    PurchaseReply(msg, &PlayerInfo::coin, [](int amount) { return amount / 10; });
}

void Layer_Store::Callback_buyGem(const Bytes& msg) {
    PurchaseReply(msg, &PlayerInfo::gem, [](int amount) { return amount; });
}

// Above 1 the text receives vip - 1, so 5 is shown as 4; exactly 1, and 0 or less, have texts of
// their own. A text that is not found gives an empty string.
std::string Layer_Store::GetVIPString(int vip) {
    if (vip > 1) return LocalizationManager::GetLocalDynamicText(10103, std::to_string(vip - 1)).value_or("");
    if (vip == 1) return LocalizationManager::GetMyLocalText(10104).value_or("");
    return LocalizationManager::GetMyLocalText(10105).value_or("");
}

// The labels are written once, so a later change to CoinCount or ticketCost would not show.
void Button_Buy_Coin::onFirstFrame() {
    Ref<Button_Buy_Coin> self(this);
    if (auto* b = getComponent<Button>())
        b->onClick.addListener([self] {
            if (Button_Buy_Coin* s = self.get()) s->BuyCoin();
        });
    if (Text* t = coinAdd.get()) t->setText(std::to_string(CoinCount));
    if (Text* t = cost.get()) t->setText(std::to_string(ticketCost));
}

void Button_Buy_Coin::BuyCoin() { PurchasePrompt(ticketCost, eProtocal::buyCoin, CoinCount); }

void Button_Buy_Gem::onFirstFrame() {
    Ref<Button_Buy_Gem> self(this);
    if (auto* b = getComponent<Button>())
        b->onClick.addListener([self] {
            if (Button_Buy_Gem* s = self.get()) s->OnClick_BuyGem();
        });
    if (Text* t = cost.get()) t->setText(std::to_string(ticketCost));
    if (Text* t = GemAdd.get()) t->setText(std::to_string(GemCount));
}

void Button_Buy_Gem::OnClick_BuyGem() { PurchasePrompt(ticketCost, eProtocal::buyGem, GemCount); }

// Unlike GetVIPString this inserts the number unchanged: for 5 it says 5, where the other passes
// 4.
std::string Layer_VIP::DaysText(int vip) {
    if (vip <= 0) return "您未开通会员";
    return "您的会员将在" + std::to_string(vip) + "天后到期";
}

void Layer_VIP::onFrame() {
    if (Text* t = txt_vip_days.get()) t->setText(DaysText(PlayerInfo::Instance()->vip));
}

namespace store {

// The offers' numbers default to 0 in their classes and get their values through the fields named
// here.
void RegisterTypes() {
    using assets::ComponentRegistry;
    ComponentRegistry::define<Layer_Store>("Layer_Store")
        .presentation()
        .field("coin", &Layer_Store::coin)
        .field("gem", &Layer_Store::gem)
        .field("vip", &Layer_Store::vip)
        .field("ticket", &Layer_Store::ticket)
        .field("layer_coin", &Layer_Store::layer_coin)
        .field("layer_gem", &Layer_Store::layer_gem)
        .field("layer_vip", &Layer_Store::layer_vip)
        .field("layer_ticket", &Layer_Store::layer_ticket)
        .field("vipinfo", &Layer_Store::vipinfo);
    ComponentRegistry::define<Button_Buy_Coin>("Button_Buy_Coin")
        .presentation()
        .field("ticketCost", &Button_Buy_Coin::ticketCost)
        .field("CoinCount", &Button_Buy_Coin::CoinCount)
        .field("cost", &Button_Buy_Coin::cost)
        .field("coinAdd", &Button_Buy_Coin::coinAdd);
    ComponentRegistry::define<Button_Buy_Gem>("Button_Buy_Gem")
        .presentation()
        .field("ticketCost", &Button_Buy_Gem::ticketCost)
        .field("GemCount", &Button_Buy_Gem::GemCount)
        .field("cost", &Button_Buy_Gem::cost)
        .field("GemAdd", &Button_Buy_Gem::GemAdd)
        .field("image_lock", &Button_Buy_Gem::image_lock);
    ComponentRegistry::define<Layer_VIP>("Layer_VIP").presentation().field("txt_vip_days", &Layer_VIP::txt_vip_days);
}

} // namespace store
