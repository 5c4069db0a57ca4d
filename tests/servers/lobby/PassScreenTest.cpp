// The pass screen from its template, opened by the lobby driver, against the lobby server on
// loopback: the level purchases the client refuses, ten levels bought and their rewards granted on
// both sides, the basic pass bought at level 7 and raised to deluxe, the track's marks, and replies
// that do not fit refused.
#include "PassFixture.h"

#include "framework/core/LocalizationManager.h"
#include "lobby/Layer_PassTask.h"

using namespace platform;

namespace {

const std::string screen = "Canvas/Layer_PassTask";
const std::string track = screen + "/layer_pass/layer_passinfo";
// Builds the path of a part outside the level track, such as the two purchase panels, while
// `track` is the prefix for what lies inside it.
std::string at(std::string_view part) { return screen + "/" + std::string(part); }

// A missing text id gives "?" instead of dereferencing an empty optional, so the comparison using
// it fails with readable output.
std::string local(int id) { return LocalizationManager::GetMyLocalText(id).value_or("?"); }

} // namespace

// The tests run with or without a server: those that call connect() send real requests over
// loopback, the others install their own sender with SetLobbySender. TearDown in the base clears
// the sender, which matters because such a lambda may capture the fixture.
class PassScreenTest : public PassScreenFixture {
protected:
    // Brings the pass screen up and must run before cells() or any click on the track. The ASSERT
    // inside leaves this helper but not the calling test, which carries on after the failure is
    // recorded.
    void open() {
        frame();  // the driver makes its screens on its first frame
        ASSERT_NE(lobby->layer_PassTask.get(), nullptr);
        lobby->Button_Pass();
        frame();
        frame();
    }
    // Collects the level cells in child order, skipping children without a Pass_Level, so index i
    // stands for level i + 1. The track must already exist, since the result of find() is
    // dereferenced unchecked.
    std::vector<Pass_Level*> cells() {
        std::vector<Pass_Level*> out;
        Transform& t = UiDriver::find(track + "/viewport/passContent")->transform();
        for (std::size_t i = 0; i < t.childCount(); ++i)
            if (auto* c = t.child(i)->sceneObject().getComponent<Pass_Level>()) out.push_back(c);
        return out;
    }
};

TEST_F(PassScreenTest, LevelPurchasesTheClientRefusesOrAsksFor) {
    struct Case {
        int passlv, ticket, count;
        std::string refusal;  // empty: the purchase is asked for
    };
    // Each level costs 100 tickets and the cap is 50. Thus 41 + 10 = 51 is refused while 40 + 10 =
    // 50 is asked for, and 99 or 999 tickets fall one short of the 100 or 1000 needed. The first
    // row has plenty of tickets, so the cap alone explains its refusal.
    const Case cases[] = {
        {50, 5000, 1, "通行证最高50级。"}, {49, 100, 1, ""},       {41, 5000, 10, "通行证最高50级。"},
        {40, 1000, 10, ""},                {5, 99, 1, local(10202)}, {5, 999, 10, local(10202)},
    };
    // No server is needed here: the sender just counts, and the count shows whether a click let a
    // request out.
    SetLobbySender([this](int, const std::vector<std::uint8_t>&) { ++sent; });
    open();
    for (const Case& c : cases) {
        PlayerInfo::Instance()->passlv = c.passlv;
        PlayerInfo::Instance()->ticket = c.ticket;
        const int before = sent;
        ASSERT_TRUE(UiDriver::click(track + (c.count == 1 ? "/buyOneLevel" : "/buyTenLevel")));
        if (!c.refusal.empty()) {
            // dialog() also hides the box, so a box left over from this case cannot satisfy the
            // next one.
            EXPECT_EQ(dialog(), c.refusal) << c.passlv << " " << c.ticket << " " << c.count;
        } else {
            ASSERT_TRUE(UiDriver::isActive("Canvas/MessageBoxTwoButton")) << c.passlv;
            EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), local(c.count == 1 ? 10144 : 10145));
            EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/confirm/Text"), std::to_string(100 * c.count));
            EXPECT_TRUE(UiDriver::isActive("Canvas/MessageBoxTwoButton/bg/confirm/ticket"));
            // Cancelling instead of confirming keeps the request from going out, so the count
            // below must still equal `before`.
            ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/cancel"));
        }
        EXPECT_EQ(sent, before) << "nothing goes out before the player confirms";
    }
}

TEST_F(PassScreenTest, TenLevelsFromTwelveGrantLevelsThirteenToTwentyTwoOnBothSides) {
    PassServer server;
    connect(server);
    // The row is found by uid, which is known once connect() has the login reply. That reply
    // predates this update, so readProfile() has to copy the new values into the client before the
    // screen opens.
    server.exec("UPDATE profiles SET passlv = 12, ticket = 1000 WHERE uid = " + std::to_string(uid));
    readProfile(server);
    open();
    EXPECT_EQ(UiDriver::text(track + "/passLv"), "Lv.12");
    ASSERT_TRUE(UiDriver::click(track + "/buyTenLevel"));
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    // Waiting for the dialog pumps network frames into the dispatcher, so the server's reply has
    // been handled before the player's values are compared below.
    EXPECT_EQ(dialog(), "获得10级通行证等级");
    const PlayerInfo& me = *PlayerInfo::Instance();
    // Free levels 13 to 22 without a pass: chests 2 (13), gems 20 + 10 (15, 17), coins 200 + 100 (19, 21).
    EXPECT_EQ(me.passlv, 22);
    // Ten levels at 100 each use up the whole 1000.
    EXPECT_EQ(me.ticket, 0);
    EXPECT_EQ(me.coin, 300);
    EXPECT_EQ(me.gem, 30);
    EXPECT_EQ(me.chest, 2);
    EXPECT_EQ(UiDriver::text(track + "/passLv"), "Lv.22");
    const std::map<std::string, long long> stored{{"passlv", 22}, {"ticket", 0}, {"coin", 300}, {"gem", 30}, {"chest", 2}};
    for (const auto& [column, want] : stored) EXPECT_EQ(server.profile(uid, column), want) << column;
    const std::vector<Pass_Level*> row = cells();
    ASSERT_EQ(row.size(), PassManager::Instance()->levels.size());
    // Index 21 is level 22, the one just reached; index 22 is level 23, the first still locked.
    EXPECT_FALSE(row[21]->isLvlock);
    EXPECT_TRUE(row[22]->isLvlock);

    // The client believes in tickets the server no longer holds: the server refuses, nothing moves.
    server.exec("UPDATE profiles SET ticket = 50 WHERE uid = " + std::to_string(uid));
    // 100 is exactly the price of one level, so the client's own check passes and the request
    // reaches the server, whose record holds 50.
    PlayerInfo::Instance()->ticket = 100;
    ASSERT_TRUE(UiDriver::click(track + "/buyOneLevel"));
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    EXPECT_EQ(dialog(), local(10150));
    EXPECT_EQ(me.passlv, 22);
    EXPECT_EQ(server.profile(uid, "passlv"), 22);
    EXPECT_EQ(server.profile(uid, "ticket"), 50);
}

TEST_F(PassScreenTest, BasicPassAtLevelSevenThenDeluxeGrantTheDifferenceOnce) {
    PassServer server;
    connect(server);
    server.exec("UPDATE profiles SET passlv = 7, ticket = 1280 WHERE uid = " + std::to_string(uid));
    readProfile(server);
    open();
    EXPECT_EQ(UiDriver::text(track + "/passTips"), "购买黄金通行证。");
    EXPECT_TRUE(UiDriver::isActive(track + "/gpass_icon/gpass_icon_lock"));
    EXPECT_TRUE(cells()[1]->isPassLock);  // level 2 is of the paid track

    // The same button leads to a different place by pass state: the choice panel without a pass,
    // the upgrade panel with the basic one, and nowhere with the deluxe one, as the three clicks
    // in this test show.
    ASSERT_TRUE(UiDriver::click(track + "/openChoose"));
    EXPECT_FALSE(UiDriver::isActive(track));
    ASSERT_TRUE(UiDriver::isActive(at("layer_pass/layer_passChoose")));
    ASSERT_TRUE(UiDriver::click(at("layer_pass/layer_passChoose/basicPanel/basic")));
    EXPECT_EQ(dialog(), local(10152));
    const PlayerInfo& me = *PlayerInfo::Instance();
    // The paid levels reached: gems 10 (2), coins 200 + 100 (4, 6); the free ones paid already.
    EXPECT_EQ(me.gpass, 1);
    // The basic pass takes 680 of the 1280 tickets, and the 600 left pay exactly for the upgrade
    // further down.
    EXPECT_EQ(me.ticket, 600);
    EXPECT_EQ(me.coin, 300);
    EXPECT_EQ(me.gem, 10);
    EXPECT_EQ(me.chest, 0);
    EXPECT_TRUE(SkinManager::Instance()->IsOwned(UnitName::SwordMaster, 1, 0));
    EXPECT_TRUE(UiDriver::isActive(track));
    EXPECT_FALSE(UiDriver::isActive(at("layer_pass/layer_passChoose")));
    EXPECT_FALSE(UiDriver::isActive(track + "/gpass_icon/gpass_icon_lock"));
    EXPECT_EQ(UiDriver::text(track + "/passTips"), "升级为豪华通行证。");
    EXPECT_FALSE(cells()[1]->isPassLock);

    ASSERT_TRUE(UiDriver::click(track + "/openChoose"));
    ASSERT_TRUE(UiDriver::isActive(at("layer_pass/layer_upDeluxe")));
    ASSERT_TRUE(UiDriver::click(at("layer_pass/layer_upDeluxe/upDeluxe")));
    EXPECT_EQ(dialog(), local(10153));
    // Every level 1 to 7 once more: coins 100 + 200 + 100, gems 10 + 20 + 10, chests 2.
    EXPECT_EQ(me.gpass, 2);
    EXPECT_EQ(me.ticket, 0);
    // These totals build on the basic purchase: 300 + 400 = 700 coins, 10 + 40 = 50 gems and 0 + 2
    // = 2 chests.
    EXPECT_EQ(me.coin, 700);
    EXPECT_EQ(me.gem, 50);
    EXPECT_EQ(me.chest, 2);
    EXPECT_EQ(UiDriver::text(track + "/passTips"), "已开通豪华通行证。");
    const std::map<std::string, long long> stored{{"gpass", 2}, {"ticket", 0}, {"coin", 700}, {"gem", 50}, {"chest", 2}};
    for (const auto& [column, want] : stored) EXPECT_EQ(server.profile(uid, column), want) << column;
    // Exactly one row after both purchases: the upgrade pays currencies again but must not store
    // the skin twice.
    EXPECT_EQ(server.value("SELECT COUNT(*) FROM owned_skins WHERE uid = " + std::to_string(uid) + " AND sid = 4"), 1);

    // The deluxe mark on every cell but the skins; an amount of 1 is not written.
    const std::vector<Pass_Level*> all = cells();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& item = PassManager::Instance()->levels[i].item;
        // A skin is recognised by exclusion: any item name other than the four listed counts as
        // one.
        const bool skin = item != "COIN" && item != "GEM" && item != "CHEST" && item != "STONE";
        EXPECT_EQ(all[i]->_double->isActive(), !skin) << "level " << i + 1;
    }
    EXPECT_FALSE(cells()[9]->_num->sceneObject().isActive());  // level 10: a skin, amount 1

    // The deluxe pass offers nothing more, and the server refuses to sell it again.
    ASSERT_TRUE(UiDriver::click(track + "/openChoose"));
    EXPECT_TRUE(UiDriver::isActive(track));
    server.exec("UPDATE profiles SET ticket = 5000 WHERE uid = " + std::to_string(uid));
    EXPECT_FALSE(UiDriver::isActive(at("layer_pass/layer_passChoose")));
    // Called directly because the button no longer opens a panel to buy from. The 5000 tickets
    // stored above rule out a short balance on the server as the reason for refusal.
    lobby->layer_PassTask->getComponent<Layer_PassTask>()->BuyPass(2);
    EXPECT_EQ(dialog(), local(10148));
    EXPECT_EQ(server.profile(uid, "ticket"), 5000);
}

// Replies are pushed straight into the dispatcher, so malformed ones can be tried without a
// server; the empty sender swallows whatever the screen sends.
TEST_F(PassScreenTest, RepliesThatDoNotFitChangeNothing) {
    SetLobbySender([](int, const std::vector<std::uint8_t>&) {});
    open();
    PlayerInfo& me = *PlayerInfo::Instance();
    me.passlv = 45;
    me.ticket = 1000;
    // 45 + 10 would give 55. The 1000 tickets set above equal the price of ten levels, so a reply
    // wrongly applied would show in both values.
    push(eProtocal::buyPassLv, {1, 10});  // past level 50
    push(eProtocal::buyPassLv, {1, -3});
    // The values would fit, but the body loses its last byte, so the second int is incomplete.
    push(eProtocal::buyPassLv, {1, 1}, true);
    push(eProtocal::buyPass, {}, false);
    EXPECT_EQ(me.passlv, 45);
    EXPECT_EQ(me.ticket, 1000);
    EXPECT_TRUE(capture.contains("buyPassLv reply refused"));
    EXPECT_TRUE(capture.contains("buyPass reply refused"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/MessageBoxOneButton"));
    // A hidden screen does not take the replies.
    UiDriver::find(screen)->setActive(false);
    // The same values uncut would fit, 45 + 1 = 46, so the hidden screen is what keeps the level
    // at 45.
    push(eProtocal::buyPassLv, {1, 1});
    EXPECT_EQ(me.passlv, 45);
}

// Silence is shown without waiting for a timeout: the bad requests go out first, then a valid one
// on the same connection. Were a bad one answered, its reply would be expected ahead, and the
// first frame read would carry another id.
TEST(PassServerRequests, MalformedRequestsGetNoReplyAndTheConnectionStaysUsable) {
    PassServer server;
    lobbytest::RawClient c(server.port());
    ASSERT_TRUE(c.connected);
    c.login("13700000009", "secret1");
    // The login reply must be taken off here, or it would be the first frame read after the
    // requests.
    ASSERT_TRUE(c.next());  // the login reply
    const auto ints = [](std::initializer_list<std::int32_t> values) {
        ByteStreamBuff b;
        for (std::int32_t v : values) b.Write_Int(v);
        return b.ToArray();
    };
    // The bodies are empty, carry an int too many, or hold a single value such as 5 levels, where
    // the screen's buttons buy one or ten.
    const std::pair<eProtocal, Bytes> bad[] = {
        {eProtocal::buyPassLv, ints({5})},          {eProtocal::buyPassLv, ints({1, 1})},
        {eProtocal::buyPass, ints({4})},            {eProtocal::buyPass, {}},
        {eProtocal::get7DayReward, {}},             {eProtocal::inviteCode, ints({1, 2})},
        {eProtocal::refreshGrowUpReward, ints({1})},
    };
    for (const auto& [id, body] : bad) c.send(DataToBytes(id, body));
    c.send(DataToBytes(eProtocal::refresh7DayReward, {}));
    const auto reply = c.next();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->_protocallType, eProtocal::refresh7DayReward);
    EXPECT_EQ(reply->_data.size(), 32u);
    EXPECT_FALSE(c.closed);
}
