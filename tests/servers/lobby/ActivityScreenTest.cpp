// The activity screen from its template, opened by the lobby driver, against the lobby server on
// loopback: the seven-day reward collected once a day as the server's day moves, the growth rows
// and their targets, invite codes entered by another player and refused, and the one-time reward.
#include "PassFixture.h"

#include "framework/core/Ciphers.h"
#include "lobby/Layer_Activity.h"

using namespace platform;

namespace {

const std::string screen = "Canvas/Layer_Activity";
std::string at(std::string_view part) { return screen + "/" + std::string(part); }
std::string item(int i) { return at("layer_7day/item" + std::to_string(i)); }
std::string day(int i, const char* part) { return item(i) + "/" + part; }

} // namespace

class ActivityScreenTest : public PassScreenFixture {
protected:
    void open(const char* tab = "btn_7day") {
        frame();
        ASSERT_NE(lobby->layer_activity.get(), nullptr);
        activity::OpenActivity(tab);
        ASSERT_TRUE(UiDriver::isActive(at("loading")));
        ASSERT_TRUE(pump([] { return !UiDriver::isActive(at("loading")); })) << "no page reply";
        frame();
    }
    // The reward rows of a page's grid, in order.
    std::vector<Bar_ActivityReward*> rows(const std::string& grid) {
        std::vector<Bar_ActivityReward*> out;
        Transform& t = UiDriver::find(at(grid))->transform();
        for (std::size_t i = 0; i < t.childCount(); ++i)
            if (auto* b = t.child(i)->sceneObject().getComponent<Bar_ActivityReward>()) out.push_back(b);
        return out;
    }
    static std::string label(Bar_ActivityReward* row) { return row->submit->transform().find("Text")->sceneObject().getComponent<Text>()->text(); }
    static std::string progress(Bar_ActivityReward* row) { return row->process->text(); }
    // The seven day items' states: 'L' locked, 'R' collectable, 'C' collected.
    static std::string days() {
        std::string s;
        for (int i = 1; i <= 7; ++i)
            s += UiDriver::isActive(day(i, "_lock")) ? 'L' : UiDriver::isActive(day(i, "check")) ? 'C' : UiDriver::isActive(day(i, "receive")) ? 'R' : '?';
        return s;
    }
};

TEST_F(ActivityScreenTest, SevenDaysOpenOneADayAndEachDayPaysOnce) {
    PassServer server(PassServer::Settings{{"activity.date", "20260301"}});
    connect(server);
    open();
    EXPECT_TRUE(UiDriver::isActive(at("layer_7day")));
    EXPECT_EQ(days(), "RLLLLLL");
    ASSERT_TRUE(UiDriver::click(item(1)));
    EXPECT_EQ(dialog(), "领取成功。");
    EXPECT_EQ(PlayerInfo::Instance()->coin, 1000);
    EXPECT_EQ(days(), "CLLLLLL");
    // Collected days ignore their button; a repeated request is refused by the server.
    const int before = sent;
    ASSERT_TRUE(UiDriver::click(item(1)));
    EXPECT_EQ(sent, before);
    ByteStreamBuff again;
    again.Write_Int(1);
    SendToLobby(static_cast<int>(eProtocal::get7DayReward), again.ToArray());
    EXPECT_EQ(dialog(), "领取失败。");
    EXPECT_EQ(server.profile(uid, "coin"), 1000);

    // Two days later: three days open, day 1 collected; one more day is paid today, not two.
    server.start(PassServer::Settings{{"activity.date", "20260303"}});
    connect(server);
    open();
    EXPECT_EQ(days(), "CRRLLLL");
    ASSERT_TRUE(UiDriver::click(item(2)));
    EXPECT_EQ(dialog(), "领取成功。");
    ASSERT_TRUE(UiDriver::click(item(3)));
    EXPECT_EQ(dialog(), "领取失败。");
    EXPECT_EQ(server.profile(uid, "coin"), 2000);
    EXPECT_EQ(days(), "CCRLLLL");
}

TEST_F(ActivityScreenTest, DaySevenGivesItsSkinOrGemsWhenItIsOwned) {
    PassServer server(PassServer::Settings{{"activity.date", "20260310"}});
    connect(server);
    const std::string u = std::to_string(uid);
    // Six days collected over the week before; the Tachi skin (SID 47) owned already.
    server.exec("INSERT INTO activity_start (uid, first_day) VALUES (" + u + ", 20516)");  // 2026-03-04
    for (int d = 1; d <= 6; ++d)
        server.exec("INSERT INTO activity_claims (uid, activity, item, day) VALUES (" + u + ", 'day', " + std::to_string(d) + ", " + std::to_string(20515 + d) + ")");
    server.exec("INSERT INTO owned_skins (uid, sid) VALUES (" + u + ", 47)");
    open();
    EXPECT_EQ(days(), "CCCCCCR");
    SkinManager::Instance()->Find("Tachi_0_3")->own = 1;
    ASSERT_TRUE(UiDriver::click(item(7)));
    EXPECT_EQ(dialog(), "领取成功。");
    EXPECT_EQ(PlayerInfo::Instance()->gem, 388);
    EXPECT_EQ(server.profile(uid, "gem"), 388);
}

TEST_F(ActivityScreenTest, GrowthRowsFollowLevelAndRankAndPayOnce) {
    PassServer server;
    connect(server);
    server.exec("UPDATE profiles SET lv = 12, rank = 1400 WHERE uid = " + std::to_string(uid));
    server.exec("INSERT INTO activity_claims (uid, activity, item, day) VALUES (" + std::to_string(uid) + ", 'growth', 5, 0)");
    readProfile(server);
    open("btn_growUp");
    const std::vector<Bar_ActivityReward*> r = rows("layer_growUp/grid");
    ASSERT_EQ(r.size(), 8u);
    struct Want {
        std::size_t row;
        std::string progress, label;
    };
    // Row 5 was collected at 1500 rank points, which the player has since lost.
    const Want wants[] = {{0, "10 / 10", "领取"}, {1, "12 / 20", "未完成"}, {4, "1400 / 1500", "未完成"}, {7, "1400 / 4000", "未完成"}};
    for (const Want& w : wants) {
        EXPECT_EQ(progress(r[w.row]), w.progress) << w.row;
        EXPECT_EQ(label(r[w.row]), w.label) << w.row;
    }
    EXPECT_EQ(r[0]->info->text(), "等级达到10级");
    EXPECT_TRUE(r[0]->coin->isActive());
    EXPECT_TRUE(r[3]->gem->isActive());

    const int before = sent;
    r[1]->submit->onClick.invoke();
    r[4]->submit->onClick.invoke();
    EXPECT_EQ(sent, before);
    EXPECT_TRUE(capture.contains("无法领取。"));
    r[0]->submit->onClick.invoke();
    EXPECT_EQ(dialog(), "领取成功。");
    EXPECT_EQ(label(r[0]), "已领取");
    EXPECT_EQ(PlayerInfo::Instance()->coin, 1000);
    // The server holds its own count: a request for an item not reached is refused.
    ByteStreamBuff two;
    two.Write_Int(2);
    SendToLobby(static_cast<int>(eProtocal::getGrowUpReward), two.ToArray());
    EXPECT_EQ(dialog(), "领取失败。");
    EXPECT_EQ(server.profile(uid, "coin"), 1000);
}

TEST_F(ActivityScreenTest, InviteCodesAreCheckedOnTheClientAndOnTheServer) {
    PassServer server;
    connect(server, "13700000002");  // the inviter, logged in first
    const int inviter = uid;
    connect(server, "13700000003");
    open("inviteCode");
    const std::string bar = "layer_inviteCode/friendCodeBar";
    EXPECT_EQ(UiDriver::text(at("layer_inviteCode/mine/myCode")), AesHelper::GetInviteCode(uid));
    EXPECT_TRUE(UiDriver::isActive(at(bar)));

    struct Refused {
        std::string code, dialog;
    };
    const Refused refused[] = {{"不是邀请码", "邀请码错误。"}, {AesHelper::GetInviteCode(uid), "不能提交自己的邀请码。"}};
    for (const Refused& c : refused) {
        const int before = sent;
        UiDriver::find(at(bar + "/input"))->getComponent<InputField>()->setText(c.code);
        ASSERT_TRUE(UiDriver::click(at(bar + "/submit")));
        EXPECT_EQ(dialog(), c.dialog) << c.code;
        EXPECT_EQ(sent, before) << c.code;
    }
    UiDriver::find(at(bar + "/input"))->getComponent<InputField>()->setText(AesHelper::GetInviteCode(inviter));
    ASSERT_TRUE(UiDriver::click(at(bar + "/submit")));
    ASSERT_TRUE(pump([] { return PlayerInfo::Instance()->coin != 0; }));
    EXPECT_EQ(dialog(), "提交成功,获得1000金币。");
    EXPECT_EQ(PlayerInfo::Instance()->coin, 1000);
    // A second code is refused; the refreshed page hides the input row.
    SendToLobby(static_cast<int>(eProtocal::inviteCode), [&] {
        ByteStreamBuff b;
        b.Write_Int(inviter);
        return b.ToArray();
    }());
    EXPECT_EQ(dialog(), "好友码兑换已达20次或错误。");
    EXPECT_EQ(server.profile(uid, "coin"), 1000);
    ASSERT_TRUE(UiDriver::click(at("tabs/inviteCode")));
    ASSERT_TRUE(pump([] { return UiDriver::isActive(at("layer_inviteCode")); }));
    EXPECT_FALSE(UiDriver::isActive(at(bar)));

    // The inviter's page counts the player and the sum of levels (a new profile is level 1).
    connect(server, "13700000002");
    ASSERT_TRUE(UiDriver::click(at("tabs/inviteCode")));
    ASSERT_TRUE(pump([] { return UiDriver::isActive(at("layer_inviteCode")); }));
    frame();
    const std::vector<Bar_ActivityReward*> r = rows("layer_inviteCode/grid");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(progress(r[0]), "1 / 3");
    EXPECT_EQ(progress(r[3]), "1 / 50");
    EXPECT_EQ(r[0]->info->text(), "邀请3名玩家");
}

TEST_F(ActivityScreenTest, OneTimeRewardOpensTheStoreUntilEarnedThenPaysItsSkinOnce) {
    PassServer server;
    connect(server);
    open("btn_6rmb");
    const std::string button = "layer_6rmb/submit";
    EXPECT_EQ(UiDriver::text(at(button + "/Text")), "前往商店");
    ASSERT_TRUE(UiDriver::click(at(button)));
    EXPECT_FALSE(UiDriver::isActive(screen));
    ASSERT_NE(lobby->layer_store.get(), nullptr);
    EXPECT_TRUE(lobby->layer_store->isActive());
    lobby->layer_store->setActive(false);
    server.exec("UPDATE profiles SET rmb = 6 WHERE uid = " + std::to_string(uid));
    activity::OpenActivity("btn_6rmb");
    ASSERT_TRUE(pump([&] { return UiDriver::text(at(button + "/Text")) == "领取"; }));
    ASSERT_TRUE(UiDriver::click(at(button)));
    EXPECT_EQ(dialog(), "领取成功。");
    EXPECT_TRUE(SkinManager::Instance()->IsOwned(UnitName::Spear, 0, 3));
    EXPECT_EQ(UiDriver::text(at(button + "/Text")), "已领取");
    EXPECT_EQ(server.value("SELECT COUNT(*) FROM owned_skins WHERE uid = " + std::to_string(uid) + " AND sid = 39"), 1);
    const int before = sent;
    ASSERT_TRUE(UiDriver::click(at(button)));
    EXPECT_EQ(sent, before);
    EXPECT_TRUE(UiDriver::isActive(screen));
}

TEST_F(ActivityScreenTest, ShortRepliesAreRefusedAndCollectsOutsideALobbyStillPay) {
    SetLobbySender([](int, const std::vector<std::uint8_t>&) {});
    frame();
    activity::OpenActivity("btn_7day");
    push(eProtocal::refresh7DayReward, {3, 1, 0, 0, 0, 0, 0, 0}, true);
    EXPECT_TRUE(UiDriver::isActive(at("loading")));
    EXPECT_TRUE(capture.contains("refresh7DayReward reply refused"));
    push(eProtocal::refresh7DayReward, {3, 1, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(days(), "CRRLLLL");
    // An item number past the rows still shows success but adds nothing.
    push(eProtocal::getGrowUpReward, {9});
    EXPECT_EQ(dialog(), "领取成功。");
    EXPECT_EQ(PlayerInfo::Instance()->coin, 0);
    // Without a lobby the reward is still added.
    SceneObject::destroyAtOnce(camera);
    push(eProtocal::get7DayReward, {4});
    EXPECT_EQ(PlayerInfo::Instance()->gem, 100);
}
