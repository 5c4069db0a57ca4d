// The hero selection screen as a player uses it: the grid of fifteen heroes, the skin list built
// from the skin sprites and priced from the skin table, the unlock buttons of each price kind, and
// purchases refused on the client or by a lobby server on loopback.
#include "support/LobbyScreenFixture.h"

#include "framework/assets/AssetBundleLoader.h"
#include "lobby/Layer_SelectHero.h"
#include "platform/ui/RectTransform.h"

using platform::UiDriver;

namespace {

constexpr const char* screen = "Canvas/Layer_SelectHero";
const std::string skins = std::string(screen) + "/LayerSkin/Scroll/Content/";

std::string rowText(const std::string& name, const char* part) { return UiDriver::text(skins + name + "/" + part).value_or("?"); }
bool rowShows(const std::string& name, const char* part) { return UiDriver::isActive(skins + name + "/" + part); }

class SelectHeroScreen : public LobbyScreenTest {
protected:
    Layer_SelectHero* open() {
        platform::SceneObject* o = AssetBundleLoader::Instance()->GetPrefab("Layer_SelectHero", &canvas->transform(), false);
        frame();
        return o ? o->getComponent<Layer_SelectHero>() : nullptr;
    }
    static bool pick(const std::string& hero) { return UiDriver::click(std::string(screen) + "/HeroGrid/Content/" + hero); }
    // Opens the skin panel and clicks a row (a click closes the panel again).
    static bool pickSkin(const std::string& name) { return openSkins() && UiDriver::click(skins + name); }
    // The skin panel shown and laid out (its grid places the rows at the end of a frame).
    static bool openSkins() {
        const bool opened = UiDriver::isActive(std::string(screen) + "/LayerSkin") || UiDriver::click(std::string(screen) + "/BtnSkin");
        frame();
        return opened;
    }
    static std::vector<std::string> unlockButtonsShown() {
        std::vector<std::string> shown;
        for (const char* b : {"BtnPassUnlock", "BtnCoinUnlock", "BtnGemUnlock", "BtnRollUnlock"})
            if (UiDriver::isActive(std::string(screen) + "/" + b)) shown.emplace_back(b);
        return shown;
    }
    static bool selectShown() { return UiDriver::isActive(std::string(screen) + "/Confirm"); }
};

} // namespace

TEST_F(SelectHeroScreen, TheGridHoldsFifteenHeroesAndTheSkinListFollowsSpritesAndTable) {
    Layer_SelectHero* layer = open();
    ASSERT_TRUE(layer);
    platform::SceneObject* grid = layer->viewContent.get();
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->transform().childCount(), 15u);
    EXPECT_FLOAT_EQ(grid->getComponent<platform::RectTransform>()->sizeDelta.y, 1318.0f);
    EXPECT_TRUE(UiDriver::isActive(std::string(screen) + "/HeroGrid/Content/SwordMaster/SelectLight"));  // the stored choice

    ASSERT_TRUE(pick("Captain"));
    EXPECT_FALSE(UiDriver::isActive(std::string(screen) + "/HeroGrid/Content/SwordMaster/SelectLight"));
    EXPECT_TRUE(UiDriver::isActive(std::string(screen) + "/HeroGrid/Content/Captain/SelectLight"));
    EXPECT_EQ(layer->skin_ViewContent.get()->transform().childCount(), 4u);  // skin 0 only
    ASSERT_TRUE(pick("SwordMaster"));
    // SwordMaster has sprites for skin 0 in colours 0 to 3 and skin 1 in colours 0 and 1.
    platform::SceneObject* list = layer->skin_ViewContent.get();
    ASSERT_EQ(list->transform().childCount(), 6u);
    ASSERT_TRUE(openSkins());
    struct Row {
        const char* name;
        const char* txt;
        const char* icon;  // shown icon, or "" for none
        bool locked;
    };
    const Row rows[] = {
        {"SwordMaster_0_0", "已拥有", "Check", false}, {"SwordMaster_0_1", "3000", "Coin", false}, {"SwordMaster_0_2", "200", "Gem", false},
        {"SwordMaster_0_3", "寻宝获取", "", false},   {"SwordMaster_1_0", "通行证10", "", false},  {"SwordMaster_1_1", "寻宝获取", "", true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(rowText(r.name, "Txt"), r.txt) << r.name;
        for (const char* icon : {"Check", "Coin", "Gem", "Stone"}) EXPECT_EQ(rowShows(r.name, icon), std::string(icon) == r.icon) << r.name << " " << icon;
        EXPECT_EQ(rowShows(r.name, "Lock"), r.locked) << r.name;
    }
    EXPECT_EQ(rowText("SwordMaster_1_1", "TxtSid"), "1-1");

    // An owned skin whose required skin is missing: owned, locked, and it can be chosen.
    SkinManager::Instance()->Find("SwordMaster_1_1")->own = 1;
    layer->ShowHeroSKin();
    ASSERT_TRUE(openSkins());
    EXPECT_EQ(rowText("SwordMaster_1_1", "Txt"), "已拥有");
    EXPECT_TRUE(rowShows("SwordMaster_1_1", "Lock"));
    ASSERT_TRUE(pickSkin("SwordMaster_1_1"));
    EXPECT_TRUE(selectShown());
    EXPECT_EQ(layer->skin, 1);
    EXPECT_EQ(layer->color, 1);
}

TEST_F(SelectHeroScreen, EachPriceKindOffersItsOwnWayAndAnOwnedSkinClearsThem) {
    Layer_SelectHero* layer = open();
    ASSERT_TRUE(layer);
    ASSERT_TRUE(pick("SwordMaster"));
    struct Case {
        const char* skin;
        std::vector<std::string> unlock;
        std::string label;  // of the unlock button shown
    };
    const Case cases[] = {
        {"SwordMaster_0_1", {"BtnCoinUnlock"}, "3000"},
        {"SwordMaster_0_2", {"BtnGemUnlock"}, "200"},
        {"SwordMaster_0_3", {"BtnRollUnlock"}, "前往寻宝"},
        {"SwordMaster_1_0", {"BtnPassUnlock"}, "黄金通行证10级解锁"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(pickSkin(c.skin)) << c.skin;
        EXPECT_EQ(unlockButtonsShown(), c.unlock) << c.skin;
        EXPECT_FALSE(selectShown()) << c.skin;
        EXPECT_EQ(UiDriver::text(std::string(screen) + "/" + c.unlock[0] + "/Text").value_or(""), c.label) << c.skin;
        ASSERT_TRUE(pickSkin("SwordMaster_0_0"));
        EXPECT_TRUE(unlockButtonsShown().empty()) << "after " << c.skin;
        EXPECT_TRUE(selectShown()) << "after " << c.skin;
    }
    // A stone skin shows its price, cannot be chosen and offers no purchase here.
    ASSERT_TRUE(pick("Hunter"));
    ASSERT_TRUE(openSkins());
    EXPECT_EQ(rowText("Hunter_0_3", "Txt"), "300");
    EXPECT_TRUE(rowShows("Hunter_0_3", "Stone"));
    ASSERT_TRUE(pickSkin("Hunter_0_3"));
    EXPECT_TRUE(unlockButtonsShown().empty());
    EXPECT_FALSE(selectShown());
}

TEST_F(SelectHeroScreen, ASkinPurchaseIsRefusedForTooFewCoinsHereAndByTheServerForTooFewStored) {
    TempFolder serverData{"select-hero-server"};
    lobbytest::LobbyProcess server(serverData.path / "lobby.db");
    ASSERT_NE(server.port, 0);
    ASSERT_TRUE(login(server.port, "13900000001"));
    MessageCenter::Instance()->addObsever(eProtocal::buySkin, Callback_NetMessage_Handle("SkinManager::Callback_buySkin", &SkinManager::Callback_buySkin));
    Layer_SelectHero* layer = open();
    ASSERT_TRUE(layer);
    ASSERT_TRUE(pick("SwordMaster"));
    ASSERT_TRUE(pickSkin("SwordMaster_0_1"));

    PlayerInfo::Instance()->coin = 2999;
    ASSERT_TRUE(UiDriver::click(std::string(screen) + "/BtnCoinUnlock"));
    EXPECT_EQ(oneButtonMessage(), "金币不足");
    ASSERT_TRUE(closeOneButton());

    // The client believes it has the coins; the server holds none and refuses.
    PlayerInfo::Instance()->coin = 3000;
    ASSERT_TRUE(UiDriver::click(std::string(screen) + "/BtnCoinUnlock"));
    EXPECT_EQ(twoButtonMessage(), "是否要购买此皮肤？");
    ASSERT_TRUE(confirmTwoButton());
    ASSERT_TRUE(until([] { return !oneButtonMessage().empty(); }));
    EXPECT_EQ(oneButtonMessage(), "购买皮肤失败。");
    EXPECT_EQ(PlayerInfo::Instance()->coin, 3000);
    EXPECT_EQ(SkinManager::Instance()->Find("SwordMaster_0_1")->own, 0);
    EXPECT_EQ(rowText("SwordMaster_0_1", "Txt"), "3000");
}

TEST_F(SelectHeroScreen, SelectSendsTheShownHeroSkinAndColour) {
    TempFolder serverData{"select-hero-server"};
    lobbytest::LobbyProcess server(serverData.path / "lobby.db");
    ASSERT_TRUE(login(server.port, "13900000002"));
    std::vector<std::int32_t> chosen;
    MessageCenter::Instance()->addObsever(eProtocal::selectHero,
                                          Callback_NetMessage_Handle("test selectHero", [&](const Bytes& b) { chosen = lobbytest::ints(b, 4); }));
    ASSERT_TRUE(open());
    ASSERT_TRUE(pick("Hunter"));
    ASSERT_TRUE(UiDriver::click(std::string(screen) + "/Confirm"));
    ASSERT_TRUE(until([&] { return !chosen.empty(); }));
    EXPECT_EQ(chosen, (std::vector<std::int32_t>{PlayerInfo::Instance()->UID, 1, 0, 0}));
}
