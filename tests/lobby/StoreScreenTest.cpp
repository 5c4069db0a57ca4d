// The store screen: its tabs, the purchase prompt of each offer, a purchase refused by a lobby server
// on loopback, and the replies' arithmetic (one ticket per ten coins, one per gem) and membership
// texts.
#include "support/LobbyScreenFixture.h"

#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/LocalizationManager.h"
#include "lobby/Layer_Store.h"

using platform::UiDriver;

namespace {

constexpr const char* storePath = "Canvas/Layer_Store";

// Coin and gem purchases are answered in the same form: a result, where 1 is success and 0
// failure, and then the amount bought.
Bytes reply(std::int32_t result, std::int32_t amount) {
    ByteStreamBuff body;
    body.Write_Int(result);
    body.Write_Int(amount);
    return body.ToArray();
}

class StoreScreen : public LobbyScreenTest {
protected:
    // The frame lets the new screen start before a test reads its widgets. A null return means
    // that the template or its component is missing, so callers assert on it.
    Layer_Store* open() {
        platform::SceneObject* o = AssetBundleLoader::Instance()->GetPrefab("Layer_Store", &canvas->transform(), false);
        frame();
        return o ? o->getComponent<Layer_Store>() : nullptr;
    }
    // Gives the first active page in this order, so an earlier page left on beneath a later one is
    // reported in its place and fails the comparison.
    static std::string page() {
        for (const char* p : {"Coin", "Gem", "VIP", "Ticket"})
            if (UiDriver::isActive(std::string(storePath) + "/Pages/" + p)) return p;
        return "";
    }
};

} // namespace

TEST_F(StoreScreen, TabsShowOnePageAndOffersShowTheirTemplateValues) {
    ASSERT_TRUE(open());
    EXPECT_EQ(page(), "Coin");
    // Coin comes last, so that its page is shown again for the offers read below.
    for (const char* tab : {"Gem", "VIP", "Ticket", "Coin"}) {
        ASSERT_TRUE(UiDriver::click(std::string(storePath) + "/Tabs/" + tab));
        EXPECT_EQ(page(), tab);
    }
    EXPECT_EQ(UiDriver::text(std::string(storePath) + "/Pages/Coin/Offer1/CoinAdd"), "500");
    EXPECT_EQ(UiDriver::text(std::string(storePath) + "/Pages/Coin/Offer1/Cost"), "50");
    ASSERT_TRUE(UiDriver::click(std::string(storePath) + "/Pages/Coin/Offer1"));
    // The 50 is the offer's Cost; a click only asks, and nothing is bought before the prompt is
    // confirmed.
    EXPECT_EQ(twoButtonMessage(), "需要花费50点券，是否购买？");
}

TEST_F(StoreScreen, APurchaseWithoutTicketsIsRefusedByTheServerAndShown) {
    // Declared before the server, so it is destroyed after it and the database's folder outlives
    // the process using it.
    TempFolder serverData{"store-server"};
    lobbytest::LobbyProcess server(serverData.path / "lobby.db");
    ASSERT_NE(server.port, 0);
    ASSERT_TRUE(login(server.port, "13900000011"));
    ASSERT_TRUE(open());
    PlayerInfo::Instance()->ticket = 500;  // what the client believes; the server stores none
    ASSERT_TRUE(UiDriver::click(std::string(storePath) + "/Pages/Coin/Offer0"));
    ASSERT_TRUE(confirmTwoButton());
    // The answer comes over a socket, so the test waits for the dialog instead of counting frames.
    ASSERT_TRUE(until([] { return !oneButtonMessage().empty(); }));
    EXPECT_EQ(oneButtonMessage(), "购买失败。");
    EXPECT_EQ(PlayerInfo::Instance()->coin, 0);
    // The client takes nothing off in advance: a refused purchase leaves the 500 as they were.
    EXPECT_EQ(PlayerInfo::Instance()->ticket, 500);
}

TEST_F(StoreScreen, RepliesChangeTheAmountsEvenWhileTheStoreIsHidden) {
    Layer_Store* layer = open();
    ASSERT_TRUE(layer);
    // The callbacks are static and work on PlayerInfo, so they must not depend on a visible
    // screen.
    layer->sceneObject().setActive(false);
    struct Case {
        bool coins;
        std::int32_t result, amount;
        int coin, gem, ticket;  // after, from 0, 0, 100
        const char* box;
    };
    // Coins cost a tenth in whole tickets, rounded down: 25 / 10 is 2, leaving 98 of 100, and 5 /
    // 10 is 0, leaving all 100. Gems cost one each, so 60 leave 40. With result 0 or 2 no amount
    // changes.
    const Case cases[] = {
        {true, 1, 25, 25, 0, 98, "购买成功。"}, {true, 1, 5, 5, 0, 100, "购买成功。"},
        {false, 1, 60, 0, 60, 40, "购买成功。"}, {true, 0, 100, 0, 0, 100, "购买失败。"},
        {false, 2, 60, 0, 0, 100, ""},
    };
    for (const Case& c : cases) {
        PlayerInfo& me = *PlayerInfo::Instance();
        me.coin = me.gem = 0;
        me.ticket = 100;
        // A dialog left by the previous case would otherwise be read as this one's.
        if (UiDriver::isActive("Canvas/MessageBoxOneButton")) closeOneButton();
        const Bytes body = reply(c.result, c.amount);
        c.coins ? Layer_Store::Callback_buycoin(body) : Layer_Store::Callback_buyGem(body);
        EXPECT_EQ(me.coin, c.coin) << c.amount;
        EXPECT_EQ(me.gem, c.gem) << c.amount;
        EXPECT_EQ(me.ticket, c.ticket) << c.amount;
        EXPECT_EQ(oneButtonMessage(), c.box) << c.amount;
    }
}

TEST_F(StoreScreen, MembershipTextsFollowTheDaysLeft) {
    EXPECT_EQ(Layer_Store::GetVIPString(1), LocalizationManager::GetMyLocalText(10104).value_or("?"));
    // The text for several days is filled with one day less than the days left, so 31 gives 30; 1
    // and 0 have texts of their own.
    EXPECT_EQ(Layer_Store::GetVIPString(31), LocalizationManager::GetLocalDynamicText(10103, "30").value_or("?"));
    EXPECT_EQ(Layer_Store::GetVIPString(0), LocalizationManager::GetMyLocalText(10105).value_or("?"));
    // DaysText shows the number unchanged, and a negative number reads like 0, as no membership.
    EXPECT_EQ(Layer_VIP::DaysText(1), "您的会员将在1天后到期");
    EXPECT_EQ(Layer_VIP::DaysText(0), "您未开通会员");
    EXPECT_EQ(Layer_VIP::DaysText(-3), "您未开通会员");
    // Set before the screen is opened, because the page's text is read right after opening.
    PlayerInfo::Instance()->vip = 31;
    ASSERT_TRUE(open());
    EXPECT_EQ(UiDriver::text(std::string(storePath) + "/Pages/VIP/VipInfo"), LocalizationManager::GetLocalDynamicText(10103, "30"));
}
