// The store and the skin purchase of the hero selection screen against a lobby server on loopback
// whose stored currencies the test sets: the client changes its amounts when the reply comes, never
// when the request goes.
#include "HeroStore.h"
#include "LobbyServer.h"

#include "support/LobbyScreenFixture.h"
#include "support/StoreWallet.h"

#include "framework/assets/AssetBundleLoader.h"
#include "lobby/Layer_SelectHero.h"
#include "lobby/Layer_Store.h"

using platform::UiDriver;

namespace {

class StoreScreens : public LobbyScreenTest {
protected:
    void SetUp() override {
        LobbyScreenTest::SetUp();
        std::string error;
        auto database = LobbyDatabase::Open(data.path / "lobby.db", error);
        ASSERT_TRUE(database) << error;
        server = std::make_unique<LobbyServer>(std::move(database));
        ASSERT_TRUE(server->Start(platform::net::Endpoint::loopback(0)));
        ASSERT_TRUE(login(server->Port(), "13500000001"));
        wallet = std::make_unique<storetest::StoreDb>(data.path / "lobby.db");
    }
    void TearDown() override {
        LobbyScreenTest::TearDown();
        server.reset();
    }
    platform::SceneObject* open(const char* name) {
        platform::SceneObject* o = AssetBundleLoader::Instance()->GetPrefab(name, &canvas->transform(), false);
        frame();
        return o;
    }

    TempFolder data{"store-screens"};
    std::unique_ptr<LobbyServer> server;
    std::unique_ptr<storetest::StoreDb> wallet;
};

} // namespace

TEST_F(StoreScreens, CoinsBoughtWithStoredTicketsCountWhenTheReplyComesAlsoWithTheStoreHidden) {
    const std::int32_t uid = PlayerInfo::Instance()->UID;
    wallet->Set(uid, {0, 0, 60});
    PlayerInfo& me = *PlayerInfo::Instance();
    me.ticket = 60;
    platform::SceneObject* store = open("Layer_Store");
    ASSERT_TRUE(store);
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_Store/Pages/Coin/Offer0"));
    EXPECT_EQ(twoButtonMessage(), "需要花费10点券，是否购买？");
    ASSERT_TRUE(confirmTwoButton());
    store->setActive(false);  // the player leaves the store before the reply
    EXPECT_EQ(me.coin, 0);
    ASSERT_TRUE(until([] { return !oneButtonMessage().empty(); }));
    EXPECT_EQ(oneButtonMessage(), "购买成功。");
    EXPECT_EQ(me.coin, 100);
    EXPECT_EQ(me.ticket, 50);
    EXPECT_EQ(wallet->Get(uid).ticket, 50);
}

TEST_F(StoreScreens, ASkinBoughtForCoinsLowersThemOnceTheReplyArrives) {
    const std::int32_t uid = PlayerInfo::Instance()->UID;
    wallet->Set(uid, {3000, 0, 0});
    PlayerInfo& me = *PlayerInfo::Instance();
    me.coin = 3000;
    MessageCenter::Instance()->addObsever(eProtocal::buySkin,
                                          Callback_NetMessage_Handle("SkinManager::Callback_buySkin", &SkinManager::Callback_buySkin));
    ASSERT_TRUE(open("Layer_SelectHero"));
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_SelectHero/HeroGrid/Content/SwordMaster"));
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_SelectHero/BtnSkin"));
    frame();  // the skin grid lays its rows out
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_SelectHero/LayerSkin/Scroll/Content/SwordMaster_0_1"));
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_SelectHero/BtnCoinUnlock"));
    ASSERT_TRUE(confirmTwoButton());
    EXPECT_EQ(me.coin, 3000) << "nothing changes when the request goes";
    ASSERT_TRUE(until([] { return !oneButtonMessage().empty(); }));
    EXPECT_EQ(oneButtonMessage(), "购买皮肤成功。");
    EXPECT_EQ(me.coin, 0);
    EXPECT_EQ(wallet->Get(uid).coin, 0);
    EXPECT_EQ(UiDriver::text("Canvas/Layer_SelectHero/LayerSkin/Scroll/Content/SwordMaster_0_1/Txt"), "已拥有");
    EXPECT_TRUE(UiDriver::isActive("Canvas/Layer_SelectHero/Confirm"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_SelectHero/BtnCoinUnlock"));
}
