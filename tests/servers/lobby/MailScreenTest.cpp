// The mail screen from its template against the lobby server on loopback: the list and the selected
// mail, a reward collected exactly once (also after a reconnect), collecting all, deleting the
// collected mails, the red dot on the lobby's mail button, and replies that do not fit refused.
#include "MailFixture.h"

#include "framework/core/UiFixture.h"
#include "framework/net/LoopbackPeer.h"

#include "framework/data/LobbySend.h"
#include "framework/data/MailManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "lobby/Layer_Mail.h"
#include "lobby/LobbySceneCamera.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "support/LobbyClient.h"

using namespace platform;

namespace {

const std::string screen = "Canvas/Layer_Mail";
// Turns a path inside the mail screen into the full path that UiDriver looks up.
std::string at(std::string_view part) { return screen + "/" + std::string(part); }

// Writes a list as the server sends it: the count, then eight fields per mail. The order must
// match what Layer_Mail::CallBack_GetMail reads, and the malformed cases in the last test change
// bytes at offsets that follow from this layout.
Bytes mailList(const std::vector<Mail>& mails) {
    ByteStreamBuff b;
    b.Write_Int(static_cast<int>(mails.size()));
    for (const Mail& m : mails) {
        b.Write_Int(m.mid);
        b.Write_UTF8String(m.title);
        b.Write_UTF8String(m.content);
        b.Write_UTF8String(m.reward);
        b.Write_Int(m.num);
        b.Write_UTF8String(m.edate);
        b.Write_UTF8String(m.dline);
        b.Write_Int(m.isReceive);
    }
    return b.ToArray();
}

// Content and sending date are fixed because no test looks at them through this helper. An
// `isReceive` of 1 means already collected.
Mail mail(int mid, std::string title, std::string reward, int num, int isReceive, std::string dline = "2023-05-01") {
    Mail m;
    m.mid = mid;
    m.title = std::move(title);
    m.content = "正文";
    m.reward = std::move(reward);
    m.num = num;
    m.edate = "2023-04-01";
    m.dline = std::move(dline);
    m.isReceive = isReceive;
    return m;
}

} // namespace

class MailScreenTest : public UiTestWithPrefabs {
protected:
    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        ASSERT_TRUE(loadBundle("res/texts"));
        *MailManager::Instance() = MailManager();
        // These are process-wide singletons, so values left by an earlier test would shift the
        // sums checked here.
        PlayerInfo::Instance()->coin = 0;
        PlayerInfo::Instance()->gem = 0;
        PlayerInfo::Instance()->chest = 0;
        MessageCenter& mc = *MessageCenter::Instance();
        // As the lobby driver does: the mail-list handler for the whole login.
        mc.addObsever(eProtocal::getMail, Callback_NetMessage_Handle("LobbySceneCamera::CallBack_GetMail", &Layer_Mail::CallBack_GetMail));
        // The server answers a login with one of two ids, depending on the account. Both bodies
        // are read alike: uid, a number not needed here, then the stored coins.
        for (eProtocal id : {eProtocal::loginSucceed, eProtocal::loginSuccessfulNoName})
            mc.addObsever(id, Callback_NetMessage_Handle("test login", [this](const Bytes& body) {
                              ByteStreamBuff in(body);
                              uid = in.Read_Int();
                              (void)in.Read_Int();
                              loginCoins = in.Read_Int();
                          }));
        camera = SceneObject::create("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<Camera>();
        camera->addComponent<LobbySceneCamera>();
        // Stands in for the lobby's mail button. The child must be called "Reddot", since redDot()
        // finds it by that name.
        mailButton = &button(canvas, "button_mail", {-850, 450}, {120, 120})->sceneObject();
        widget(mailButton, "Reddot", {50, 50}, {30, 30})->addComponent<Image>();
        layer = AssetBundleLoader::Instance()->GetPrefab("Layer_Mail", &canvas->transform(), false);
        ASSERT_NE(layer, nullptr);
        // Left inactive so that each test decides when the screen opens, after it has connected or
        // without any connection.
        layer->setActive(false);
        layer->getComponent<Layer_Mail>()->mailButton = Ref<SceneObject>(mailButton);
    }
    void TearDown() override {
        // The sender uses `client`, so it is removed before the client is released. A send during
        // the base class's teardown then cannot reach a connection that is gone.
        SetLobbySender({});
        UiTestWithPrefabs::TearDown();
        client.reset();
    }

    // Connects to `server` and logs in; the lobby's sends go through the connection and its replies
    // reach the game's dispatcher. (A bare client, not the game's socket manager: the server runs in
    // this process, and the two keep apart that way.)
    void connect(MailServer& server) {
        // Assigning a new client drops the old one, which is how the second call in a test acts as
        // a reconnect. The account is the same each time, so its mails and coins are found again.
        client = std::make_unique<lobbytest::RawClient>(server.port());
        ASSERT_TRUE(client->connected);
        // Looks up `client` at the moment of sending, so it follows a reconnect. It has to be in
        // place before the login below, which goes out through SendToLobby too.
        SetLobbySender([this](int id, const std::vector<std::uint8_t>& body) {
            client->send(DataToBytes(static_cast<eProtocal>(id), body));
        });
        // Cleared first so that the wait below ends on this login's reply and not on the uid left
        // from an earlier one.
        uid = 0;
        SendToLobby(static_cast<int>(eProtocal::loginRequest), lobbytest::loginBody("13700000000", "secret1").ToArray());
        ASSERT_TRUE(pump([&] { return uid != 0; }, 1500)) << "no login reply";
    }
    // Each turn moves the frames that have arrived into the game's queue, dispatches them and runs
    // one frame, until `done` holds or the tries are used up. Handlers therefore run on the test's
    // thread and only while pumping. Without a client it just dispatches and draws.
    bool pump(const std::function<bool()>& done, int tries = 400) {
        return pumpUntil(done, [this] {
            if (client)
                while (auto f = client->next(std::chrono::milliseconds(2)))
                    MessageCenter::Instance()->Queue()->Push(f->_protocallType, f->_data);
            MessageCenter::Instance()->DispatchMessages();
            frame();
        }, tries);
    }
    // Waits for the dialog `text` and closes it.
    void expectDialog(const std::string& text) {
        // The box is hidden again at the end because it is one shared object: left open, it would
        // satisfy the next wait before the new dialog had appeared.
        ASSERT_TRUE(pump([&] { return UiDriver::isActive("Canvas/MessageBoxOneButton"); })) << "no dialog " << text;
        EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), text);
        UiDriver::find("Canvas/MessageBoxOneButton")->setActive(false);
    }
    // The title rows under the list, in order.
    std::vector<SceneObject*> rows() {
        // After a refresh, rows of the former list can still hang under Content while their
        // destruction is pending. They are skipped, or the counts would include both lists.
        std::vector<SceneObject*> out;
        Transform& t = UiDriver::find(at("rect/list/Content"))->transform();
        for (std::size_t i = 0; i < t.childCount(); ++i)
            if (!t.child(i)->sceneObject().isBeingDestroyed()) out.push_back(&t.child(i)->sceneObject());
        return out;
    }
    static std::string rowText(SceneObject* row, const char* part) {
        return row->transform().find(part)->sceneObject().getComponent<Text>()->text();
    }
    bool redDot() const { return mailButton->transform().find("Reddot")->sceneObject().isActive(); }

    // Collects log output, so the last test can count the lines a refused reply causes.
    LogCapture capture;
    std::unique_ptr<lobbytest::RawClient> client;
    SceneObject *camera = nullptr, *mailButton = nullptr, *layer = nullptr;
    // Starts at -1, a value that cannot be mistaken for an account with no coins when no login
    // reply was read.
    int uid = 0, loginCoins = -1;
};

TEST_F(MailScreenTest, MailIsReadCollectedOnceAlsoAfterAReconnectAndDeleted) {
    // Only the texts are set here. The 500 coins and the end date checked below are the server's
    // own defaults for the welcome mail.
    MailServer server({{"mail.welcome.title", "欢迎来到大厅"}, {"mail.welcome.content", "这是见面礼"}});
    connect(server);
    layer->setActive(true);
    frame();
    EXPECT_TRUE(UiDriver::isActive(at("noMail")));  // before the list arrives
    // Opening the screen is what asks for the list, so it arrives only while pumping. The frame
    // after it lets the screen settle before the rows are counted.
    ASSERT_TRUE(pump([&] { return !MailManager::Instance()->dic_mail.empty(); })) << "no mail list";
    frame();

    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rowText(rows()[0], "Title"), "欢迎来到大厅");
    EXPECT_EQ(rowText(rows()[0], "DLine"), "2099-12-31过期");
    EXPECT_FALSE(UiDriver::isActive(at("noMail")));
    EXPECT_EQ(UiDriver::text(at("rect/detail/title")), "欢迎来到大厅");
    EXPECT_EQ(UiDriver::text(at("rect/detail/info")), "这是见面礼");
    EXPECT_EQ(UiDriver::text(at("rect/detail/iNum")), "500");
    EXPECT_TRUE(UiDriver::isActive(at("rect/detail/coin")));
    EXPECT_FALSE(UiDriver::isActive(at("rect/detail/gem")));
    EXPECT_FALSE(UiDriver::isActive(at("rect/detail/check")));
    EXPECT_EQ(UiDriver::text(at("rect/detail/receive/Text")), "领取");
    EXPECT_TRUE(redDot());

    ASSERT_TRUE(UiDriver::click(at("rect/detail/receive")));
    expectDialog("领取成功。");
    EXPECT_EQ(PlayerInfo::Instance()->coin, 500);
    EXPECT_EQ(UiDriver::text(at("rect/detail/receive/Text")), "已领取");
    EXPECT_TRUE(UiDriver::isActive(at("rect/detail/check")));
    EXPECT_FALSE(redDot());
    EXPECT_EQ(UiDriver::text(at("allReceive/Text")), "已全部领取");
    // The button no longer asks; a repeated request (as from a second client) gets nothing.
    EXPECT_FALSE(UiDriver::click(at("rect/detail/receive")) && UiDriver::isActive("Canvas/MessageBoxOneButton"));
    const int mid = MailManager::Instance()->dic_mail.begin()->first;
    // Names the mail by id and is sent twice, now and after the reconnect, past the button that no
    // longer asks. Both times the answer must be that there is no reward, so the rule is shown to
    // hold on the server and not just on the screen.
    ByteStreamBuff again;
    again.Write_Int(mid);
    SendToLobby(static_cast<int>(eProtocal::getMailReward), again.ToArray());
    expectDialog("没有奖励。");
    EXPECT_EQ(PlayerInfo::Instance()->coin, 500);

    // A reconnect: the coins came from the server, the mail is still collected and pays nothing.
    connect(server);
    // Read from the new login's reply, so it shows that the 500 coins were stored by the server
    // and not just added to the client's PlayerInfo.
    EXPECT_EQ(loginCoins, 500);
    SendToLobby(static_cast<int>(eProtocal::getMailReward), again.ToArray());
    expectDialog("没有奖励。");

    // A second mail arrives; the refreshed list selects the first (collected) one.
    server.addMail(uid, "宝石礼包", "GEM", 30);
    // The mail was written straight to the database, so the screen learns of it only by asking for
    // the list again.
    ASSERT_TRUE(UiDriver::click(at("refresh")));
    ASSERT_TRUE(pump([&] { return MailManager::Instance()->dic_mail.size() == 2; }));
    frame();
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(UiDriver::text(at("rect/detail/receive/Text")), "已领取");
    // The dot depends on the whole list, not on the selected mail: the first is collected, the
    // second is still waiting.
    EXPECT_TRUE(redDot());
    // No pumping follows, because choosing a row needs nothing from the server: the title, the
    // icon and the button change from the list already held.
    rows()[1]->getComponent<Button>()->onClick.invoke();
    EXPECT_EQ(UiDriver::text(at("rect/detail/title")), "宝石礼包");
    EXPECT_TRUE(UiDriver::isActive(at("rect/detail/gem")));
    EXPECT_FALSE(UiDriver::isActive(at("rect/detail/coin")));
    EXPECT_EQ(UiDriver::text(at("rect/detail/receive/Text")), "领取");

    // Deleting removes the collected mail only.
    ASSERT_TRUE(UiDriver::click(at("delete")));
    ASSERT_TRUE(pump([&] { return MailManager::Instance()->dic_mail.size() == 1; }));
    frame();
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rowText(rows()[0], "Title"), "宝石礼包");
    // The row was not pressed again after the deletion, so this also shows that the detail pane
    // offers the mail that remained.
    ASSERT_TRUE(UiDriver::click(at("rect/detail/receive")));
    expectDialog("领取成功。");
    EXPECT_EQ(PlayerInfo::Instance()->gem, 30);
    EXPECT_FALSE(redDot());
}

// Runs without a server: the replies are handed straight to the callbacks, which allows states
// such as a past end date and a chest reward to be set up exactly.
TEST_F(MailScreenTest, ListStatesAndCollectingAll) {
    layer->setActive(true);
    frame();
    // An empty list is a valid reply. It hides the list area and shows the notice in its place.
    Layer_Mail::CallBack_GetMail(mailList({}));
    EXPECT_TRUE(UiDriver::isActive(at("noMail")));
    EXPECT_FALSE(UiDriver::isActive(at("rect")));
    EXPECT_FALSE(redDot());

    // The collected mail comes first and is the one selected, while the uncollected second one
    // keeps the collect-all button open and the red dot lit.
    Layer_Mail::CallBack_GetMail(mailList({mail(7, "旧", "COIN", 500, 1), mail(9, "新", "CHEST", 2, 0)}));
    frame();
    EXPECT_FALSE(UiDriver::isActive(at("noMail")));
    EXPECT_EQ(UiDriver::text(at("rect/detail/title")), "旧");
    EXPECT_EQ(UiDriver::text(at("rect/detail/receive/Text")), "已领取");
    EXPECT_TRUE(UiDriver::isActive(at("rect/detail/check")));
    EXPECT_TRUE(UiDriver::isActive(at("rect/detail/coin")));
    EXPECT_EQ(UiDriver::text(at("rect/detail/iNum")), "500");
    EXPECT_EQ(rowText(rows()[0], "DLine"), "2023-05-01过期");
    EXPECT_EQ(UiDriver::text(at("allReceive/Text")), "一键领取");
    EXPECT_TRUE(redDot());

    // The all-rewards reply, as the server gives it.
    ByteStreamBuff all;
    // The first number is the mail's id, with 0 standing for all mails, the second is the coins
    // and the last the chests. So this reply grants two chests and marks the whole list as
    // collected.
    for (int v : {0, 0, 0, 2}) all.Write_Int(v);
    layer->getComponent<Layer_Mail>()->CallBack_GetMailReward(all.ToArray());
    expectDialog("全部领取成功。");
    EXPECT_EQ(PlayerInfo::Instance()->chest, 2);
    EXPECT_EQ(UiDriver::text(at("allReceive/Text")), "已全部领取");
    // With nothing left to collect the button loses its listener, so pressing it cannot send
    // another request.
    EXPECT_EQ(UiDriver::find(at("allReceive"))->getComponent<Button>()->onClick.listenerCount(), 0u);
    EXPECT_FALSE(redDot());
    for (const auto& [mid, m] : MailManager::Instance()->dic_mail) EXPECT_EQ(m.isReceive, 1) << mid;
}

TEST_F(MailScreenTest, RepliesThatDoNotFitAreRefusedAndTheScreenStaysUsable) {
    layer->setActive(true);
    frame();
    // This mail is the witness: after each refused list it must still be the only one, which shows
    // that a reply is checked in full before it replaces what is held.
    Layer_Mail::CallBack_GetMail(mailList({mail(3, "保留", "GEM", 5, 0)}));
    frame();
    const Bytes good = mailList({mail(4, "甲", "COIN", 1, 0)});
    // The count fills the first four bytes of the body, so overwriting them changes the announced
    // number and leaves the one real mail behind it intact.
    const auto withCount = [&](int count) {
        Bytes b = good;
        ByteStreamBuff c;
        c.Write_Int(count);
        const Bytes head = c.ToArray();
        std::copy(head.begin(), head.end(), b.begin());
        return b;
    };
    // Bytes 0 to 3 are the count, 4 to 7 the mail id and 8 to 11 the title's length. Setting the
    // lowest and the highest length byte gives 0x7F0000FF in little-endian order: positive, so a
    // test for negative lengths alone would not catch it.
    Bytes hugeText = good;
    hugeText[8] = 0xFF;  // the title's length byte: past the end
    hugeText[11] = 0x7F;
    struct Case {
        const char* what;
        Bytes body;
    };
    const Case bad[] = {
        {"negative count", withCount(-1)},
        {"huge count", withCount(0x7FFFFFFF)},
        {"two announced, one there", withCount(2)},
        {"short", Bytes(good.begin(), good.end() - 2)},
        {"text past the end", hugeText},
        {"empty", {}},
    };
    for (const Case& c : bad) {
        // Emptied for each case, so the single line expected below belongs to this body alone.
        capture.clear();
        Layer_Mail::CallBack_GetMail(c.body);
        EXPECT_EQ(capture.lines().size(), 1u) << c.what;
        ASSERT_EQ(MailManager::Instance()->dic_mail.size(), 1u) << c.what;
        EXPECT_EQ(MailManager::Instance()->dic_mail.begin()->second.title, "保留") << c.what;
    }
    capture.clear();
    // One whole integer and a single byte of the second. The reply is dropped with one log line,
    // and no dialog may claim a reward.
    layer->getComponent<Layer_Mail>()->CallBack_GetMailReward(Bytes{1, 0, 0, 0, 5});
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_FALSE(UiDriver::isActive("Canvas/MessageBoxOneButton"));
    // A reward at the top of the range does not wrap the coins around.
    PlayerInfo::Instance()->coin = 2147483000;
    // Only 647 coins fit below the largest int, so adding 2147483647 would overflow. The total
    // stops at 2147483647 instead.
    ByteStreamBuff big;
    for (int v : {3, 2147483647, 0, 0}) big.Write_Int(v);
    layer->getComponent<Layer_Mail>()->CallBack_GetMailReward(big.ToArray());
    expectDialog("领取成功。");
    EXPECT_EQ(PlayerInfo::Instance()->coin, 2147483647);
    // The id 3 in the reply ties the reward to the mail kept from the start, so after all the
    // refused replies a valid one still updates both the list and the button.
    EXPECT_EQ(MailManager::Instance()->dic_mail.at(3).isReceive, 1);
    EXPECT_EQ(UiDriver::text(at("rect/detail/receive/Text")), "已领取");
}
