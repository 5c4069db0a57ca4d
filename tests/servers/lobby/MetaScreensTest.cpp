// The draw, chest, head and ranking screens from their built templates, driven through their
// buttons against the lobby server on loopback: what they send, what the server decides, and what
// the screens and the player's records show after its replies. Damaged replies are pushed straight
// into the dispatcher: refused with a log line, nothing changed, the screen still usable.
#include "MetaServerFixture.h"

#include "framework/core/UiFixture.h"
#include "framework/data/HeadManager.h"
#include "framework/data/HeroStrength.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/MessageCenter.h"
#include "lobby/Layer_PlayerHead.h"
#include "lobby/Layer_RankingList.h"
#include "lobby/Layer_RollPiece.h"
#include "lobby/Layer_RollSkin.h"
#include "lobby/Layer_Treasure.h"
#include "lobby/MetaScreens.h"
#include "platform/core/Log.h"

using namespace platform;

// Opens screens from their prefabs under a canvas and connects them to a lobby server. What a
// screen sends passes through the sender installed in SetUp to the raw client; the answer stays
// there until deliver fetches it and push hands it to the handlers, so a test can look at the
// state between request and reply. Calling push directly sends made-up bodies down the same path
// without the server. The player's records in the program and the rows in the database are
// separate, so a test gives both the same starting balances before it presses a button.
class MetaScreensTest : public UiTestWithPrefabs {
protected:
    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        // A failed ASSERT in SetUp makes gtest skip the test body, so no screen is opened without
        // its bundles.
        ASSERT_TRUE(loadBundle("res/texts"));
        ASSERT_TRUE(loadBundle("res/textures"));
        HeadManager::Instance()->LoadCSV();
        client = std::make_unique<lobbytest::RawClient>(lobby.port());
        uid = lobby.login(*client, "screens");
        me = " WHERE uid = " + std::to_string(uid);
        // Installed after the login, so sent holds only what the screens send. The id is noted
        // before the bytes go out.
        SetLobbySender([this](int id, const std::vector<std::uint8_t>& body) {
            sent.push_back(id);
            client->send(DataToBytes(static_cast<eProtocal>(id), body));
        });
    }
    void TearDown() override {
        // The sender is registered outside the fixture and captures this. Left in place, it would
        // point to a destroyed object once the test is over.
        SetLobbySender({});
        UiTestWithPrefabs::TearDown();
    }
    // The server's reply of `id`, handed to the screens as the dispatcher would.
    bool deliver(eProtocal id) {
        // False means that no reply with this id arrived; nothing is pushed in that case.
        const auto body = MetaLobby::await(*client, id);
        if (!body) return false;
        push(id, *body);
        return true;
    }
    static void push(eProtocal id, const Bytes& body) {
        // Queueing and dispatching happen in one call, so the handlers have run by the time push
        // returns and a test can check their effect at once.
        MessageCenter::Instance()->Queue()->Push(id, body);
        MessageCenter::Instance()->DispatchMessages();
    }
    SceneObject* open(const std::string& name) {
        SceneObject* s = AssetBundleLoader::Instance()->GetPrefabPosZero(name, &canvas->transform());
        frame();
        return s;
    }
    // Clicks a shown button by its path. The button's action is invoked directly: this test program
    // replaces the global allocator without its nothrow forms, which the pointer's hit test uses.
    static bool press(const std::string& path) {
        // A missing, hidden or disabled button gives false, so ASSERT_TRUE(press(...)) also checks
        // that a player could have used it at that moment.
        SceneObject* o = UiDriver::find(path);
        auto* b = o && o->isActiveInTree() ? o->getComponent<Button>() : nullptr;
        if (!b || !b->interactable) return false;
        b->onClick.invoke();
        return true;
    }
    static std::string at(const std::string& screen, const std::string& path) { return "Canvas/" + screen + "/" + path; }
    static std::size_t children(const std::string& path) {
        // A path that does not exist counts as 0 children, just like an empty container.
        SceneObject* o = UiDriver::find(path);
        return o ? o->transform().childCount() : 0u;
    }
    // Integers first, then the text, as in the draw replies. Leaving the text out also serves to
    // build a body that ends too early.
    static Bytes body(std::initializer_list<std::int32_t> ints, std::optional<std::string> text = {}) {
        ByteStreamBuff b;
        for (std::int32_t v : ints) b.Write_Int(v);
        if (text) b.Write_UTF8String(*text);
        return b.ToArray();
    }

    // Declared before the client, because members are destroyed in reverse order: the connection
    // is closed before the server goes away.
    MetaLobby lobby;
    std::unique_ptr<lobbytest::RawClient> client;
    std::int32_t uid = 0;
    // Starts with a space so that it can be appended directly to a statement.
    std::string me;
    std::vector<int> sent;
    LogCapture log{true};
};

TEST_F(MetaScreensTest, PieceDrawBuysMissingTicketsSpendsThemOnTheReplyAndAddsWhatTheServerDrew) {
    PlayerInfo& p = *PlayerInfo::Instance();
    p.roll_piece = 3;
    p.ticket = 1176;
    p.piece_roll_count = 25;
    // The login took place in SetUp, before these values existed, so the record above and the
    // database are set by hand to match.
    lobby.sql("UPDATE profiles SET ticket = 1176" + me);
    lobby.sql("INSERT INTO meta_piece_wallet (uid, roll_piece, piece_roll_count) VALUES (" + std::to_string(uid) + ", 3, 25)");
    open("Layer_RollPiece");
    const std::string s = "Layer_RollPiece";
    EXPECT_EQ(children(at(s, "root_menu/root_choose/grid_choose")), 15u);

    ASSERT_TRUE(press(at(s, "root_menu/btn_pool_2")));
    EXPECT_TRUE(UiDriver::isActive(at(s, "root_menu/root_roll/grid_pool_2")));
    EXPECT_FALSE(UiDriver::isActive(at(s, "root_menu/root_roll/grid_pool_1")));
    ASSERT_TRUE(press(at(s, "root_menu/root_roll/btn_roll10")));
    // Ten draws less the 3 tickets held leaves 7 to buy, at 168 each: 1176.
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "7张抽奖券需要1176点券，是否购买？");
    EXPECT_TRUE(sent.empty());  // nothing before the confirmation
    EXPECT_EQ(p.ticket, 1176);
    ASSERT_TRUE(press("Canvas/MessageBoxTwoButton/bg/confirm"));
    ASSERT_EQ(sent, std::vector<int>{10108});
    EXPECT_EQ(p.ticket, 1176);  // changed by the reply, not the request
    ASSERT_TRUE(deliver(eProtocal::rollPiece));

    // The screen works the new balances out from the reply: 3 + 7 bought - 10 = 0 draw tickets,
    // and 25 + 10 = 35 draws pass 30, which leaves 5 and brings 4 optional pieces.
    EXPECT_EQ(p.roll_piece, 0);
    EXPECT_EQ(p.ticket, 0);
    EXPECT_EQ(p.piece_roll_count, 5);
    EXPECT_EQ(p.optional_piece, 4);
    EXPECT_TRUE(UiDriver::isActive(at(s, "root_result/show_optional_reward")));
    EXPECT_EQ(children(at(s, "root_result/grid_piece")), 10u);
    const HeroStrength& hs = *HeroStrength::Instance();
    // The drawn pieces are random, so only their total over heroes and equipment is fixed.
    int pieces = 0;
    for (int v : hs.arr_hero_pieces) pieces += v;
    for (int v : hs.arr_equipment_pieces) pieces += v;
    EXPECT_EQ(pieces, 10);
    EXPECT_EQ(lobby.value("SELECT SUM(count) FROM meta_pieces" + me), 10);
    EXPECT_EQ(lobby.value("SELECT ticket FROM profiles" + me), 0);

    // No tickets left: a draw sends nothing.
    ASSERT_TRUE(press(at(s, "root_result/confirm_result")));
    ASSERT_TRUE(press(at(s, "root_menu/root_roll/btn_roll1")));
    EXPECT_EQ(sent.size(), 1u);

    // The four optional pieces for Spear: plus stops at what is owned, minus at 1.
    ASSERT_TRUE(press(at(s, "root_menu/btn_choose")));
    frame();  // the grid lays its entries out
    ASSERT_TRUE(press(at(s, "root_menu/root_choose/grid_choose/Layer_RollPiece_Entry")));  // the first hero
    auto* screen = UiDriver::find("Canvas/" + s)->getComponent<Layer_RollPiece>();
    // The grid path reaches only the first entry, so Spear is chosen through the method.
    screen->ChooseHero(UnitName::Spear);
    ASSERT_TRUE(press(at(s, "root_chooseCount/btn_plus_5")));
    // 1 + 5 = 6 is more than the 4 owned, and the step is dropped as a whole instead of being cut
    // down to 4.
    EXPECT_EQ(screen->select_Piece_count, 1);
    ASSERT_TRUE(press(at(s, "root_chooseCount/btn_minus_5")));
    EXPECT_EQ(screen->select_Piece_count, 1);
    // Starting at 1, the first three presses reach 4 and the fourth changes nothing.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(press(at(s, "root_chooseCount/btn_plus_1")));
    EXPECT_EQ(screen->select_Piece_count, 4);
    ASSERT_TRUE(press(at(s, "root_chooseCount/btn_submit_choose")));
    ASSERT_TRUE(deliver(eProtocal::optionalPiece));
    EXPECT_EQ(p.optional_piece, 0);
    EXPECT_GE(hs.arr_hero_pieces[static_cast<std::size_t>(UnitName::Spear)], 4);
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), "兑换成功。");
    EXPECT_EQ(lobby.value("SELECT count FROM meta_pieces WHERE kind = 'hero' AND name = 'Spear' AND uid = " +
                          std::to_string(uid)), hs.arr_hero_pieces[static_cast<std::size_t>(UnitName::Spear)]);
}

TEST_F(MetaScreensTest, PieceDrawRepliesThatDoNotAddUpAreRefusedAndChangeNothing) {
    open("Layer_RollPiece");
    PlayerInfo& p = *PlayerInfo::Instance();
    // With ten tickets on record, a bad reply that was accepted would show up as a lower number.
    p.roll_piece = 10;
    struct Case {
        const char* what;
        Bytes reply;
    };
    // The eleven names match their count, so only the limit of ten can refuse that reply. In the
    // cut text a length of 50 is followed by a single byte.
    const Case cases[] = {
        {"negative count", body({-5}, "Spear")},
        {"more draws than ten", body({11}, "Spear,Spear,Spear,Spear,Spear,Spear,Spear,Spear,Spear,Spear,Spear")},
        {"fewer results than draws", body({3}, "Spear")},
        {"cut text", {1, 0, 0, 0, 50, 0, 0, 0, 'S'}},
        {"no text", body({1})},
        {"bytes left over", [] {
             Bytes b = body({1}, "Spear");
             b.push_back(0);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        // Cleared for every case, so that the message of an earlier one cannot satisfy the check.
        log.clear();
        push(eProtocal::rollPiece, c.reply);
        EXPECT_TRUE(log.contains("reply rollPiece refused")) << c.what;
        EXPECT_EQ(p.roll_piece, 10) << c.what;
        EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_RollPiece/root_result")) << c.what;
    }
    // A "failed" reply changes nothing either; unknown names are skipped, the rest count.
    push(eProtocal::rollPiece, body({1}, "failed"));
    EXPECT_EQ(p.roll_piece, 10);
    push(eProtocal::rollPiece, body({2}, "Nobody,spear1"));
    // Both draws are paid for, 10 - 2 = 8, although only spear1 is added to the pieces.
    EXPECT_EQ(p.roll_piece, 8);
    EXPECT_EQ(HeroStrength::Instance()->arr_equipment_pieces[6], 1);
    EXPECT_TRUE(log.contains("unknown piece Nobody"));
    // An exchange the player cannot have made (more than owned, no such hero) is refused.
    for (const Bytes& bad : {[] {
             ByteStreamBuff b;
             b.Write_UTF8String("Spear");
             b.Write_Int(5);
             return b.ToArray();
         }(),
                             [] {
                                 ByteStreamBuff b;
                                 b.Write_UTF8String("count");
                                 b.Write_Int(0);
                                 return b.ToArray();
                             }()}) {
        // The player owns no optional pieces here, so 5 is too many. The name "count" is not
        // accepted as a hero, even with an amount of 0.
        log.clear();
        push(eProtocal::optionalPiece, bad);
        EXPECT_TRUE(log.contains("optional piece refused"));
    }
    EXPECT_EQ(p.optional_piece, 0);
}

TEST_F(MetaScreensTest, SkinDrawShowsTheHistoryChargesThePriceOfTheDrawAndRefusesWithoutGems) {
    PlayerInfo& p = *PlayerInfo::Instance();
    // Enough for the first draw at 60 but not for the second at 120, since 40 gems are left.
    p.gem = 100;
    lobby.sql("UPDATE profiles SET gem = 100" + me);
    open("Layer_RollSkin");
    // Opening the screen is enough to ask for the history.
    ASSERT_EQ(sent, std::vector<int>{10099});
    ASSERT_TRUE(deliver(eProtocal::getRollSkinInfo));
    const std::string pool = "Canvas/Layer_RollSkin/layer_roll/root_spear_1/";
    EXPECT_TRUE(UiDriver::isActive(pool + "btn_roll"));
    EXPECT_EQ(UiDriver::text(pool + "btn_roll/Text"), "60");
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_RollSkin/layer_roll/root_boxer_1"));

    ASSERT_TRUE(press(pool + "btn_roll"));
    ASSERT_TRUE(deliver(eProtocal::rollSkin));
    EXPECT_EQ(p.gem, 40);
    EXPECT_EQ(lobby.value("SELECT gem FROM profiles" + me), 40);
    EXPECT_TRUE(UiDriver::isActive("Canvas/Layer_RollSkin/layer_item"));
    auto* part = UiDriver::find("Canvas/Layer_RollSkin/layer_roll/root_spear_1")->getComponent<Root_Roll_Skin>();
    ASSERT_EQ(part->roll_str.size(), 1u);
    // The prize is random: the skin, prize 1, grants all six entries of the pool, another prize
    // just itself.
    EXPECT_EQ(lobby.value("SELECT COUNT(*) FROM meta_owned" + me), part->roll_str == "1" ? 6 : 1);
    ASSERT_TRUE(press("Canvas/Layer_RollSkin/layer_item/btn_closeItem"));
    // If the first draw was the skin, the pool is finished and has no second draw to refuse.
    // Otherwise the press must be stopped on the screen: only the history request and the first
    // draw were sent.
    if (part->roll_str != "1") {
        EXPECT_EQ(UiDriver::text(pool + "btn_roll/Text"), "120");
        ASSERT_TRUE(press(pool + "btn_roll"));
        EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), "钻石不足。");
        EXPECT_EQ(sent.size(), 2u);
    }

    // Damaged histories and results: refused, the pools as they were.
    const std::string kept = part->roll_str;
    // A history holds different digits from 1 to 6, and a 1 can only be the last. So 77 is out of
    // range, 22 repeats a prize, 12 goes on after the skin and 1234567 is too long.
    for (const char* h : {"77", "1", "22", "12", "1234567"}) {
        ByteStreamBuff b;
        b.Write_UTF8String(h);
        b.Write_UTF8String("null");
        b.Write_UTF8String("null");
        log.clear();
        push(eProtocal::getRollSkinInfo, b.ToArray());
        if (std::string(h) == "1") continue;  // a pool ended by its skin is a good history
        EXPECT_TRUE(log.contains("refused")) << h;
    }
    // A pool that does not exist, a prize that does not exist, and a reply without its result
    // text. None of them may charge gems.
    push(eProtocal::rollSkin, body({9}, "2"));
    push(eProtocal::rollSkin, body({0}, "9"));
    push(eProtocal::rollSkin, body({0}));
    EXPECT_EQ(p.gem, 40);
}

TEST_F(MetaScreensTest, SkinPoolChancesFollowTheHistory) {
    open("Layer_RollSkin");
    auto* part = UiDriver::find("Canvas/Layer_RollSkin/layer_roll/root_spear_1")->getComponent<Root_Roll_Skin>();
    part->Refresh("52");
    // Prizes 5 and 2 are drawn, so their weights are 0 and the others share 200 + 1250 + 1250 +
    // 3500 = 6200. The skin's chance is then 200 / 6200 = 3.23%, and the third draw costs 180.
    EXPECT_EQ(part->weight, (std::array<int, 6>{200, 0, 1250, 1250, 0, 3500}));
    EXPECT_EQ(part->NextPrice(), 180);
    part->OnClick_ShowChance();
    const std::string pool = "Canvas/Layer_RollSkin/layer_roll/root_spear_1/";
    EXPECT_EQ(UiDriver::text(pool + "txt_item_1"), "3.23%");
    EXPECT_EQ(UiDriver::text(pool + "txt_item_3"), "20.16%");
    EXPECT_EQ(UiDriver::text(pool + "txt_item_6"), "56.45%");
    EXPECT_EQ(UiDriver::text(pool + "txt_item_2"), "头像 Head_Spear_1");
    EXPECT_TRUE(UiDriver::isActive(pool + "txt_item_5/got"));
    // The same button switches back from chances to prize names.
    part->OnClick_ShowChance();
    EXPECT_EQ(UiDriver::text(pool + "txt_item_1"), "皮肤 Spear_1_0");
    part->Refresh("31");
    EXPECT_FALSE(UiDriver::isActive(pool + "btn_roll"));
    EXPECT_TRUE(UiDriver::isActive(pool + "complete"));
    const std::size_t before = sent.size();
    // Called directly because the button is hidden; the method itself must also refuse a complete
    // pool.
    part->OnClick_RollSkin();
    EXPECT_EQ(sent.size(), before);
}

TEST_F(MetaScreensTest, ChestsOpenOnceWithBoughtChestsAndShowTheWinningsAfterTheAnimation) {
    PlayerInfo& p = *PlayerInfo::Instance();
    p.chest = 3;
    p.ticket = 700;
    lobby.sql("UPDATE profiles SET chest = 3, ticket = 700, gem = 0, coin = 0" + me);
    open("Layer_Treasure");
    const std::string s = "Canvas/Layer_Treasure/";
    EXPECT_EQ(UiDriver::text(s + "layer_chest/chest_count"), "3");
    ASSERT_TRUE(press(s + "layer_chest/chest10"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "宝箱不足，是否需要用点券购买?");
    // Seven chests are missing at 100 tickets each, and the confirm button shows the price.
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/confirm/Text"), "700");
    ASSERT_TRUE(press("Canvas/MessageBoxTwoButton/bg/confirm"));
    // The chest buttons disappear while the request is under way, so it cannot be sent a second
    // time.
    EXPECT_FALSE(UiDriver::isActive(s + "layer_chest/chest1"));
    ASSERT_TRUE(deliver(eProtocal::openChest));
    EXPECT_EQ(p.chest, 0);
    EXPECT_EQ(p.ticket, 0);
    // The winnings are random, so the record is compared with what the server stored. Both started
    // from 0 coins and gems.
    EXPECT_EQ(p.coin, lobby.value("SELECT coin FROM profiles" + me));
    EXPECT_EQ(p.gem, lobby.value("SELECT gem FROM profiles" + me));
    EXPECT_GE(p.coin, 1000);
    EXPECT_EQ(UiDriver::text(s + "layer_treasure/show_treasure/img_coin/text_coin"), std::to_string(p.coin));
    EXPECT_EQ(UiDriver::isActive(s + "layer_treasure/show_treasure/img_gem"), false);  // shown with the panel
    EXPECT_TRUE(UiDriver::isActive(s + "layer_treasure"));
    EXPECT_FALSE(UiDriver::isActive(s + "layer_treasure/show_treasure"));
    // 70 frames of 0.02 seconds run the animation for 1.4 seconds. Before that the winnings are
    // already booked, but their panel stays hidden.
    for (int i = 0; i < 70; ++i) frame(0.02f);  // the opening animation
    EXPECT_TRUE(UiDriver::isActive(s + "layer_treasure/show_treasure"));
    EXPECT_EQ(UiDriver::isActive(s + "layer_treasure/show_treasure/img_gem"), p.gem > 0);
    ASSERT_TRUE(press(s + "layer_treasure/show_treasure/confirm"));
    EXPECT_TRUE(UiDriver::isActive(s + "layer_chest"));

    // Nothing left: one chest is refused on the spot, and a refusal from the server leaves the
    // buttons usable.
    ASSERT_TRUE(press(s + "layer_chest/chest1"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), "没有宝箱。");
    EXPECT_EQ(sent.size(), 1u);
    UiDriver::find("Canvas/MessageBoxOneButton")->setActive(false);
    // Six zeros are the server's refusal.
    push(eProtocal::openChest, body({0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), "没有宝箱。");
    EXPECT_TRUE(UiDriver::isActive(s + "layer_chest/chest1"));
    const int coins = p.coin;
    // A negative number of chests, negative gems, three integers instead of six, and one integer
    // too many.
    for (const Bytes& bad : {body({1, -3, 0, 0, 5, 5}), body({1, 0, 0, 0, -5, 0}), body({1, 0, 0}), body({1, 0, 0, 0, 0, 0, 0})}) {
        push(eProtocal::openChest, bad);
        EXPECT_EQ(p.coin, coins);
        EXPECT_EQ(p.chest, 0);
    }
}

TEST_F(MetaScreensTest, HeadIsBoughtFromItsCatalogueWornAndFollowedByEveryRootHead) {
    PlayerInfo& p = *PlayerInfo::Instance();
    p.coin = 1500;
    lobby.sql("UPDATE profiles SET coin = 1500" + me);
    // A head shown outside the screen, which must later change with the player's choice.
    SceneObject* rootHead = widget(canvas, "shown_head", {0, 0}, {100, 100});
    rootHead->addComponent<Root_Head>();
    open("Layer_PlayerHead");
    const std::string s = "Canvas/Layer_PlayerHead/";
    // Eighteen heads for sale plus entry 0; the frames are three plus entry 0.
    EXPECT_EQ(children(s + "root_head/content_head"), 19u);
    EXPECT_EQ(children(s + "root_frame/content_frame"), 4u);
    auto* screen = UiDriver::find("Canvas/Layer_PlayerHead")->getComponent<Layer_PlayerHead>();
    // The first number picks the catalogue, 0 for heads and 1 for frames, the second the entry.
    // Head 3 costs 1000 of the 1500 coins.
    screen->Select(0, 3);
    EXPECT_EQ(UiDriver::text(s + "btn_select/Text"), "解锁");
    ASSERT_TRUE(press(s + "btn_select"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "需要金币解锁？");
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/confirm/Text"), "1000");
    ASSERT_TRUE(press("Canvas/MessageBoxTwoButton/bg/confirm"));
    ASSERT_TRUE(deliver(eProtocal::buyHead));
    EXPECT_EQ(HeadManager::Instance()->dic_head.at(eHeadName::Head_Captain_0).own, 1);
    EXPECT_EQ(p.coin, 500);
    EXPECT_EQ(lobby.value("SELECT coin FROM profiles" + me), 500);

    screen->Select(0, 3);
    EXPECT_EQ(UiDriver::text(s + "btn_select/Text"), "使用");
    // Now that the head is owned, the same button wears it at once, with no question in between.
    ASSERT_TRUE(press(s + "btn_select"));
    ASSERT_TRUE(deliver(eProtocal::changeHead));
    EXPECT_EQ(p.head, eHeadName::Head_Captain_0);
    EXPECT_EQ(lobby.value("SELECT head FROM profiles" + me), 3);
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_PlayerHead"));
    // The shown head picks up the new choice in its own update, so a frame has to pass first.
    frame();
    EXPECT_EQ(rootHead->getComponent<Root_Head>()->hn, eHeadName::Head_Captain_0);
    EXPECT_NE(rootHead->findChild("Head_Captain_0"), nullptr);

    // A second purchase the server refuses; refusals and damaged use replies keep the choice.
    UiDriver::find("Canvas/Layer_PlayerHead")->setActive(true);
    // With 500 coins left the screen still asks and sends; it is the server that refuses, and the
    // coins stay as they were.
    screen->Select(0, 4);
    ASSERT_TRUE(press(s + "btn_select"));
    ASSERT_TRUE(press("Canvas/MessageBoxTwoButton/bg/confirm"));
    ASSERT_TRUE(deliver(eProtocal::buyHead));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), "购买失败。");
    EXPECT_EQ(p.coin, 500);
    // -1 is the server's refusal, 99 and -7 are not in the catalogue, and the last body is two
    // bytes short.
    for (const Bytes& bad : {body({-1}), body({99}), body({-7}), Bytes{1, 0}}) push(eProtocal::changeHead, bad);
    EXPECT_EQ(p.head, eHeadName::Head_Captain_0);
    EXPECT_TRUE(UiDriver::isActive("Canvas/Layer_PlayerHead"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), "更换失败。");
    // A purchase reply for an unknown head must not charge anything.
    push(eProtocal::buyHead, body({42}));
    EXPECT_EQ(p.coin, 500);
    // Entry 0 is used without a record.
    UiDriver::find("Canvas/MessageBoxOneButton")->setActive(false);
    const std::size_t before = sent.size();
    screen->Select(1, 0);
    ASSERT_TRUE(press(s + "btn_select"));
    EXPECT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back(), 10102);
}

TEST_F(MetaScreensTest, RankingsShowTheStoredPlayersInTheServersOrderAndRefuseBadCounts) {
    lobby.sql("UPDATE profiles SET name = '我', rank = 1500, lv = 7" + me);
    lobby.sql("INSERT INTO accounts (account, method, salt, password_hash) VALUES ('r1', 1, x'00', x'00')");
    // The rival's 2000 beats the player's 1500, so the player who is logged in must appear second.
    lobby.sql("INSERT INTO profiles (uid, name, rank, lv) SELECT uid, '对手', 2000, 9 FROM accounts WHERE account = 'r1'");
    open("Layer_RankingList");
    const std::string s = "Canvas/Layer_RankingList/";
    ASSERT_TRUE(press(s + "btn_personal"));
    ASSERT_TRUE(deliver(eProtocal::getPersonalRank));
    ASSERT_EQ(children(s + "content"), 2u);
    SceneObject* content = UiDriver::find(s + "content");
    auto* first = content->transform().child(0)->sceneObject().getComponent<Button_FriendBar>();
    EXPECT_EQ(first->pname->text(), "对手");
    EXPECT_EQ(first->num->text(), "1");
    EXPECT_EQ(first->rank->text(), "2000");
    EXPECT_EQ(first->lv->text(), "Lv.9");
    // The ranking reuses the bar of the friend list, whose delete button and online mark have no
    // place here.
    EXPECT_FALSE(first->delete_->isActive());
    EXPECT_FALSE(first->online->isActive());

    // A huge count without any rows, a negative count, two rows announced with only part of one
    // present, and one row without its rank and level.
    for (const Bytes& bad : {body({0x7FFFFFFF}), body({-1}), body({2}, "x"), body({1}, "x") }) {
        log.clear();
        push(eProtocal::getPersonalRank, bad);
        EXPECT_TRUE(log.contains("reply getPersonalRank refused"));
    }
    // A frame passes before counting, so that a removal wrongly started by a bad reply would show.
    // The two rows must still be there.
    frame();
    EXPECT_EQ(children(s + "content"), 2u);

    ASSERT_TRUE(press(s + "btn_clan"));
    ASSERT_TRUE(deliver(eProtocal::getClanRank));
    frame();
    EXPECT_EQ(children(s + "content"), 0u);  // no clubs: the last reply wins
    log.clear();
    push(eProtocal::getClanRank, body({1}, "公会"));  // its points missing
    EXPECT_TRUE(log.contains("reply getClanRank refused"));
}

TEST_F(MetaScreensTest, ScreensHoldTheirHandlersWhileShownAndTheChestScreenWhileItExists) {
    MessageCenter& mc = *MessageCenter::Instance();
    struct Case {
        const char* screen;
        std::vector<eProtocal> ids;
    };
    const Case cases[] = {
        {"Layer_RollPiece", {eProtocal::rollPiece, eProtocal::optionalPiece}},
        {"Layer_RollSkin", {eProtocal::getRollSkinInfo, eProtocal::rollSkin}},
        {"Layer_PlayerHead", {eProtocal::buyHead, eProtocal::changeHead, eProtocal::changeHeadFrame, eProtocal::changeBarBg}},
        {"Layer_RankingList", {eProtocal::getPersonalRank, eProtocal::getClanRank}},
    };
    // Each screen is hidden, shown again and destroyed. A handler left behind after the last step
    // would let a later reply call a screen that no longer exists.
    for (const Case& c : cases) {
        SceneObject* s = open(c.screen);
        for (eProtocal id : c.ids) EXPECT_TRUE(mc.HasObserver(id)) << c.screen;
        s->setActive(false);
        for (eProtocal id : c.ids) EXPECT_FALSE(mc.HasObserver(id)) << c.screen;
        s->setActive(true);
        for (eProtocal id : c.ids) EXPECT_TRUE(mc.HasObserver(id)) << c.screen;
        SceneObject::destroy(s);
        frame();
        for (eProtocal id : c.ids) EXPECT_FALSE(mc.HasObserver(id)) << c.screen;
    }
    // The chest screen keeps its handler while hidden, so a reply that comes late still counts.
    PlayerInfo::Instance()->chest = 1;
    SceneObject* t = open("Layer_Treasure");
    t->setActive(false);
    EXPECT_TRUE(mc.HasObserver(eProtocal::openChest));
    // One chest opened from the stock, none bought, 150 coins: the record goes from 1 chest to 0
    // although the screen is hidden.
    push(eProtocal::openChest, body({1, 1, 0, 1, 0, 150}));
    EXPECT_EQ(PlayerInfo::Instance()->chest, 0);
    EXPECT_EQ(PlayerInfo::Instance()->coin, 150);
    SceneObject::destroy(t);
    frame();
    EXPECT_FALSE(mc.HasObserver(eProtocal::openChest));
}
