// The store and the skin purchase of the hero selection screen against a lobby server on loopback
// whose stored currencies the test sets: the client changes its amounts when the reply comes, never
// when the request goes.
#include "support/LobbyScreenFixture.h"
#include "support/StoreWallet.h"

#include "framework/assets/AssetBundleLoader.h"
#include "lobby/Layer_SelectHero.h"
#include "lobby/Layer_Store.h"

#include <new>

using platform::UiDriver;

// This program replaces the plain operator new and delete (BattleRelayAbuseTest.cpp counts
// allocations). The nothrow forms go with them: otherwise a buffer from the library's own nothrow
// new (std::stable_sort's, in the event system's raycast) would reach the replaced delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }

namespace {

class StoreScreens : public LobbyScreenTest {
protected:
    void SetUp() override {
        LobbyScreenTest::SetUp();
        // The server binary in a process of its own: its connection type and the game's share a name.
        server = std::make_unique<lobbytest::LobbyProcess>(data.path / "lobby.db");
        ASSERT_NE(server->port, 0) << "no lobby-server in build/bin";
        ASSERT_TRUE(login(server->port, "13500000001"));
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
    std::unique_ptr<lobbytest::LobbyProcess> server;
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
