#pragma once
// The store: tickets exchanged for coins and gems at the offers of its template, and the membership
// page. A purchase is a request; the server decides it, and the client changes its amounts when the
// reply comes. The reply handlers work on no screen instance (their first registration stays for
// the whole login), so a reply that comes while the store is hidden still counts.
#include "framework/net/Frame.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <string>

class Layer_Store : public platform::Component {
public:
    platform::Ref<platform::Button> coin, gem, vip, ticket;  // the tabs
    platform::Ref<platform::SceneObject> layer_coin, layer_gem, layer_vip, layer_ticket;
    platform::Ref<platform::Text> vipinfo;

    void Button_Coin();
    void Button_Gem();
    void Button_VIP();
    void OnClick_Tickets();

    static void Callback_buycoin(const Bytes& msg);
    static void Callback_buyGem(const Bytes& msg);
    // The membership status by the days left (localized texts 10103 to 10105).
    [[nodiscard]] static std::string GetVIPString(int vip);

protected:
    void onCreate() override;
    void onEnable() override;

private:
    void ShowPage(const platform::Ref<platform::SceneObject>& page);
};

class Button_Buy_Coin : public platform::Component {
public:
    int ticketCost = 0, CoinCount = 0;
    platform::Ref<platform::Text> cost, coinAdd;
    void BuyCoin();

protected:
    void onFirstFrame() override;
};

class Button_Buy_Gem : public platform::Component {
public:
    int ticketCost = 0, GemCount = 0;
    platform::Ref<platform::Text> cost, GemAdd;
    platform::Ref<platform::SceneObject> image_lock;
    void OnClick_BuyGem();

protected:
    void onFirstFrame() override;
};

// The membership panel: the days left, every frame.
class Layer_VIP : public platform::Component {
public:
    platform::Ref<platform::Text> txt_vip_days;
    [[nodiscard]] static std::string DaysText(int vip);

protected:
    void onFrame() override;
};

namespace store {
void RegisterTypes();
}
