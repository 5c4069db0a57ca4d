// The mail feature of the lobby server over loopback: the welcome mail, the list, a reward that pays
// out once (also across a new login), collecting all, deleting the collected mails, and bodies
// that are refused without closing the connection.
#include "MailFixture.h"

#include "support/LobbyClient.h"

using namespace lobbytest;

namespace {

// Runs the mail requests of a lobby server through a raw client and checks the decoded reply
// bytes. A test starts its own MailServer, logs in with login, sends one request at a time with
// ask and decodes the answer with readList or ints. Mails are put in with addMail on the server
// side, so the client learns their ids by asking for the list. The account is fixed, so a second
// login reaches the same uid, and what one step collects or deletes decides what the next one may
// expect.
struct ListedMail {
    int mid = 0;
    std::string title, content, reward;
    int num = 0;
    std::string edate, dline;
    int isReceive = 0;
};

// The leading count sizes the vector, and the reads then follow the wire order of a record.
// Swapping two of them would misread what comes after. The check at the end catches a count that
// does not match the body.
std::vector<ListedMail> readList(const Bytes& data) {
    ByteStreamBuff in(data);
    std::vector<ListedMail> out(static_cast<std::size_t>(in.Read_Int()));
    for (ListedMail& m : out) {
        m.mid = in.Read_Int();
        m.title = in.Read_UTF8String();
        m.content = in.Read_UTF8String();
        m.reward = in.Read_UTF8String();
        m.num = in.Read_Int();
        m.edate = in.Read_UTF8String();
        m.dline = in.Read_UTF8String();
        m.isReceive = in.Read_Int();
    }
    EXPECT_EQ(in.Remaining(), 0u);
    return out;
}

Bytes intBody(int v) {
    ByteStreamBuff b;
    b.Write_Int(v);
    return b.ToArray();
}

// A logged-in player: its id and the coins, gems and chests of its login reply.
struct Player {
    // Held by pointer so that a test can drop the connection and keep the uid.
    std::unique_ptr<RawClient> client;
    int uid = 0, gem = 0, coin = 0;
};

Player login(std::uint16_t port) {
    Player p;
    p.client = std::make_unique<RawClient>(port);
    p.client->login("13900000000", "secret1");
    const auto reply = p.client->next(5000ms);
    EXPECT_TRUE(reply);
    // A gtest ASSERT cannot be used in a function that returns a value, so a missing reply gives
    // uid 0, which the callers' check for at least 10000 turns into a stop.
    if (!reply) return p;
    ByteStreamBuff in(reply->_data);
    p.uid = in.Read_Int();
    p.gem = in.Read_Int();
    p.coin = in.Read_Int();
    return p;
}

// Takes the next message without comparing its id, so no earlier reply may still be pending.
std::optional<sSocketData> ask(RawClient& c, eProtocal id, const Bytes& body = {}) {
    c.send(DataToBytes(id, body));
    return c.next();
}

} // namespace

TEST(MailServer, RewardsPayOutOnceAcrossLoginsAndCollectedMailsCanBeDeleted) {
    MailServer server({{"mail.welcome.title", "欢迎"}, {"mail.welcome.content", "送你金币"}, {"mail.welcome.num", "500"}});
    Player p = login(server.port());
    ASSERT_GE(p.uid, 10000);

    auto reply = ask(*p.client, eProtocal::getMail);
    ASSERT_TRUE(reply);
    auto mails = readList(reply->_data);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].title, "欢迎");
    EXPECT_EQ(mails[0].content, "送你金币");
    EXPECT_EQ(mails[0].reward, "COIN");
    EXPECT_EQ(mails[0].num, 500);
    EXPECT_EQ(mails[0].dline, "2099-12-31");
    EXPECT_EQ(mails[0].edate.size(), 10u);
    EXPECT_EQ(mails[0].isReceive, 0);
    const int welcome = mails[0].mid;

    server.addMail(p.uid, "宝石", "GEM", 30);
    server.addMail(p.uid, "宝箱", "CHEST", 2);
    server.addMail(p.uid, "通知", "NONE", 0);

    reply = ask(*p.client, eProtocal::getMailReward, intBody(welcome));
    ASSERT_TRUE(reply);
    // The reply repeats the mail id, followed by the coins, gems and chests paid: here 500 coins
    // and nothing else.
    EXPECT_EQ(ints(reply->_data, 4), (std::vector<std::int32_t>{welcome, 500, 0, 0}));
    reply = ask(*p.client, eProtocal::getMailReward, intBody(welcome));
    ASSERT_TRUE(reply);
    EXPECT_EQ(ints(reply->_data, 4), (std::vector<std::int32_t>{welcome, 0, 0, 0})) << "a second claim grants nothing";

    // A new login: the coins are kept, the mail stays collected and still pays nothing; no second
    // welcome mail.
    p.client.reset();
    Player again = login(server.port());
    EXPECT_EQ(again.uid, p.uid);
    EXPECT_EQ(again.coin, 500);
    reply = ask(*again.client, eProtocal::getMailReward, intBody(welcome));
    ASSERT_TRUE(reply);
    EXPECT_EQ(ints(reply->_data, 4), (std::vector<std::int32_t>{welcome, 0, 0, 0}));
    reply = ask(*again.client, eProtocal::getMail);
    ASSERT_TRUE(reply);
    mails = readList(reply->_data);
    // The welcome mail and the three added ones; a second welcome mail would make five.
    ASSERT_EQ(mails.size(), 4u);
    EXPECT_EQ(mails[0].isReceive, 1);
    EXPECT_EQ(mails[1].reward, "GEM");

    // Everything at once: the rest pays out, then nothing is left to collect.
    reply = ask(*again.client, eProtocal::getMailReward, intBody(0));
    ASSERT_TRUE(reply);
    // Id 0 collects whatever is left: no coins, since the welcome mail is paid already, 30 gems
    // and 2 chests. The NONE mail adds nothing.
    EXPECT_EQ(ints(reply->_data, 4), (std::vector<std::int32_t>{0, 0, 30, 2}));
    reply = ask(*again.client, eProtocal::getMailReward, intBody(0));
    ASSERT_TRUE(reply);
    EXPECT_EQ(ints(reply->_data, 4), (std::vector<std::int32_t>{0, 0, 0, 0}));

    reply = ask(*again.client, eProtocal::deleteMail);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->_data.empty());
    server.addMail(p.uid, "新邮件", "COIN", 7);
    reply = ask(*again.client, eProtocal::getMail);
    ASSERT_TRUE(reply);
    mails = readList(reply->_data);
    ASSERT_EQ(mails.size(), 1u) << "only the uncollected mail is left";
    EXPECT_EQ(mails[0].title, "新邮件");

    // Another player's mail cannot be collected.
    server.addMail(p.uid + 1, "别人的", "COIN", 999);
    // The other player's mail was stored right after the listed one, so with ids counting up by
    // one it is mid + 1.
    reply = ask(*again.client, eProtocal::getMailReward, intBody(mails[0].mid + 1));
    ASSERT_TRUE(reply);
    EXPECT_EQ(ints(reply->_data, 4)[1], 0);
}

TEST(MailServer, MalformedBodiesAreRefusedAndTheConnectionStays) {
    MailServer server;
    Player p = login(server.port());
    ASSERT_GE(p.uid, 10000);
    server.addMail(p.uid, "金币", "COIN", 100);
    // An empty body, two bytes instead of four, a negative id, and a whole id with one byte too
    // many.
    const Bytes bad[] = {{}, {1, 0}, intBody(-1), [] {
                             Bytes b = intBody(1);
                             b.push_back(0);
                             return b;
                         }()};
    // The bad requests go out together, so a single wait covers them: an answer to one of them
    // would be the next message.
    for (const Bytes& body : bad) p.client->send(DataToBytes(eProtocal::getMailReward, body));
    p.client->send(DataToBytes(eProtocal::getMail, Bytes{9}));
    EXPECT_FALSE(p.client->next(300ms)) << "no reply to a malformed request";
    EXPECT_FALSE(p.client->closed);
    const auto reply = ask(*p.client, eProtocal::getMail);
    ASSERT_TRUE(reply);
    const auto mails = readList(reply->_data);
    ASSERT_EQ(mails.size(), 1u) << "no welcome mail without a title set";
    EXPECT_EQ(mails[0].isReceive, 0);

    // Before a login nothing is answered.
    RawClient stranger(server.port());
    stranger.send(DataToBytes(eProtocal::getMail));
    EXPECT_FALSE(stranger.next(300ms));
}
