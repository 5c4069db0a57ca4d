// Friends and chat on the lobby server process, through bare clients: a request by name seen by
// both sides, accepted, listed and deleted, with the refusals; friends told of coming online and
// leaving; chat lines relayed per channel (team, world, club, private), bounded and masked.
#include "MetaServerFixture.h"

using namespace std::chrono_literals;

namespace {

Bytes ints(std::initializer_list<std::int32_t> values) {
    ByteStreamBuff b;
    for (std::int32_t v : values) b.Write_Int(v);
    return b.ToArray();
}

Bytes text(const std::string& s) {
    ByteStreamBuff b;
    b.Write_UTF8String(s);
    return b.ToArray();
}

Bytes chatBody(const std::string& s, std::int32_t channel, const std::string& target) {
    ByteStreamBuff b;
    b.Write_UTF8String(s);
    b.Write_Int(channel);
    b.Write_UTF8String(target);
    return b.ToArray();
}

struct Relayed {
    std::int32_t sender = 0;
    std::string text;
    std::int32_t channel = 0;
    std::string name;
};

Relayed readChat(const Bytes& data) {
    ByteStreamBuff in(data);
    Relayed r;
    r.sender = in.Read_Int();
    r.text = in.Read_UTF8String();
    if (in.Remaining() > 0) {
        r.channel = in.Read_Int();
        r.name = in.Read_UTF8String();
    }
    EXPECT_EQ(in.Remaining(), 0u);
    return r;
}

} // namespace

class SocialServerTest : public MetaServerTest {
protected:
    // A logged-in player named `name` on its own connection.
    struct Player {
        std::unique_ptr<lobbytest::RawClient> client;
        std::int32_t uid = 0;
    };
    Player player(const std::string& account, const std::string& name) {
        Player p{std::make_unique<lobbytest::RawClient>(lobby.port())};
        EXPECT_TRUE(p.client->connected);
        p.uid = login(*p.client, account);
        sql("UPDATE profiles SET name = '" + name + "', rank = 1200, lv = 5 WHERE uid = " + std::to_string(p.uid));
        return p;
    }
    static void send(Player& p, eProtocal id, const Bytes& body) { p.client->send(DataToBytes(id, body)); }
    static std::optional<Bytes> await(Player& p, eProtocal id) { return MetaLobby::await(*p.client, id); }
    // True when no frame of `id` reaches `p` within a short wait (frames of other ids are skipped).
    static bool silent(Player& p, eProtocal id) {
        while (auto f = p.client->next(400ms))
            if (f->_protocallType == id) return false;
        return true;
    }
    // The friend list of `p`: (A, B, relation, online) per entry.
    static std::vector<std::array<std::int32_t, 4>> list(Player& p) {
        send(p, eProtocal::getFriendList, {});
        const auto reply = await(p, eProtocal::friendListResult);
        std::vector<std::array<std::int32_t, 4>> out;
        if (!reply) return out;
        ByteStreamBuff in(*reply);
        const std::int32_t n = in.Read_Int();
        for (std::int32_t i = 0; i < n; ++i) {
            std::array<std::int32_t, 4> e{};
            for (std::int32_t& v : e) v = in.Read_Int();
            (void)in.Read_UTF8String();
            (void)in.Read_Int();
            (void)in.Read_Int();
            out.push_back(e);
        }
        return out;
    }
};

TEST_F(SocialServerTest, ARequestIsSeenByBothAcceptedListedAndDeleted) {
    Player a = player("s1", "阿甲"), b = player("s2", "阿乙");
    send(a, eProtocal::addFriend, text("阿乙"));
    const auto sent = await(a, eProtocal::addFriend);
    ASSERT_TRUE(sent);
    {
        ByteStreamBuff in(*sent);
        EXPECT_EQ(in.Read_Int(), b.uid);
        EXPECT_EQ(in.Read_Int(), 1) << "online";
        EXPECT_EQ(in.Read_UTF8String(), "阿乙");
        EXPECT_EQ(in.Read_Int(), 1200);
        EXPECT_EQ(in.Read_Int(), 5);
    }
    const auto received = await(b, eProtocal::reciveFriendAdd);
    ASSERT_TRUE(received);
    {
        ByteStreamBuff in(*received);
        EXPECT_EQ(in.Read_Int(), a.uid);
        EXPECT_EQ(in.Read_UTF8String(), "阿甲");
    }
    EXPECT_EQ(list(b), (std::vector<std::array<std::int32_t, 4>>{{a.uid, b.uid, 1, 1}}));

    send(b, eProtocal::confirmFriendRequest, ints({a.uid}));
    ASSERT_EQ(await(b, eProtocal::confirmFriendRequest), ints({a.uid}));
    ASSERT_EQ(await(a, eProtocal::confirmFriendRequest), ints({b.uid}));
    EXPECT_EQ(list(a), (std::vector<std::array<std::int32_t, 4>>{{a.uid, b.uid, 3, 1}}));
    // A second confirmation finds no open request.
    send(b, eProtocal::confirmFriendRequest, ints({a.uid}));
    EXPECT_EQ(await(b, eProtocal::confirmFriendRequestFail), ints({a.uid}));

    send(a, eProtocal::deleteFriend, ints({b.uid}));
    EXPECT_EQ(await(a, eProtocal::deleteFriend), ints({b.uid}));
    EXPECT_EQ(await(b, eProtocal::deleteFriend), ints({a.uid}));
    EXPECT_TRUE(list(b).empty());
    send(a, eProtocal::deleteFriend, ints({b.uid}));
    EXPECT_TRUE(await(a, eProtocal::deleteFriendFail));
}

TEST_F(SocialServerTest, RequestsAreRefusedWithTheirReasons) {
    Player a = player("r1", "甲"), b = player("r2", "乙"), c = player("r3", "丙");
    sql("INSERT INTO friends (asker, asked, accepted) VALUES (" + std::to_string(c.uid) + ", 424242, 1)");
    struct Case {
        const char* name;
        std::int32_t reason;
    };
    const Case cases[] = {{"甲", 1}, {"无此人", 0}, {"", 0}};
    for (const Case& k : cases) {
        send(a, eProtocal::addFriend, text(k.name));
        EXPECT_EQ(await(a, eProtocal::addFriendFailed), ints({k.reason})) << k.name;
    }
    send(a, eProtocal::addFriend, text("乙"));
    ASSERT_TRUE(await(a, eProtocal::addFriend));
    send(a, eProtocal::addFriend, text("乙"));
    EXPECT_EQ(await(a, eProtocal::addFriendFailed), ints({4})) << "asked twice";
    send(b, eProtocal::addFriend, text("甲"));
    EXPECT_EQ(await(b, eProtocal::addFriendFailed), ints({4})) << "asked back";

    // friends.max is 50 by default: fill the lists of 甲 and of 丙.
    for (int i = 0; i < 49; ++i) {
        sql("INSERT INTO friends (asker, asked) VALUES (" + std::to_string(a.uid) + ", " + std::to_string(900000 + i) + ")");
        sql("INSERT INTO friends (asker, asked) VALUES (" + std::to_string(c.uid) + ", " + std::to_string(800000 + i) + ")");
    }
    send(a, eProtocal::addFriend, text("丙"));
    EXPECT_EQ(await(a, eProtocal::addFriendFailed), ints({2}));
    send(b, eProtocal::addFriend, text("丙"));
    EXPECT_EQ(await(b, eProtocal::addFriendFailed), ints({3}));
    // A body that is no name is refused and the connection stays usable.
    send(a, eProtocal::addFriend, ints({5}));
    EXPECT_EQ(list(b).size(), 1u);
}

TEST_F(SocialServerTest, FriendsHearWhenAPlayerComesOnlineAndLeaves) {
    Player a = player("o1", "在线甲"), b = player("o2", "在线乙");
    sql("INSERT INTO friends (asker, asked, accepted) VALUES (" + std::to_string(a.uid) + ", " + std::to_string(b.uid) + ", 1)");
    (void)list(a);
    EXPECT_EQ(await(b, eProtocal::friendOnline), ints({a.uid}));
    (void)list(a);  // the second list of the same connection tells no one
    EXPECT_TRUE(silent(b, eProtocal::friendOnline));
    a.client.reset();
    EXPECT_EQ(await(b, eProtocal::friendOffline), ints({a.uid}));
}

TEST_F(SocialServerTest, ChatReachesItsChannelMaskedAndBounded) {
    Player a = player("c1", "说话"), b = player("c2", "听者"), c = player("c3", "旁人");
    // World: every online player, the sender among them, with the sender's name.
    send(a, eProtocal::chat, chatBody("大家好", 1, ""));
    for (Player* p : {&a, &b, &c}) {
        const auto line = await(*p, eProtocal::chat);
        ASSERT_TRUE(line);
        const Relayed r = readChat(*line);
        EXPECT_EQ(r.sender, a.uid);
        EXPECT_EQ(r.text, "大家好");
        EXPECT_EQ(r.channel, 1);
        EXPECT_EQ(r.name, "说话");
    }
    // Private: the named player and the sender only; the sensitive word masked.
    send(a, eProtocal::chat, chatBody("你这傻逼", 3, "听者"));
    const auto line = await(b, eProtocal::chat);
    ASSERT_TRUE(line);
    EXPECT_EQ(readChat(*line).text, "你这**");
    EXPECT_TRUE(await(a, eProtocal::chat));
    EXPECT_TRUE(silent(c, eProtocal::chat));
    // A private line to no one is dropped.
    send(a, eProtocal::chat, chatBody("喂", 3, "没有这人"));
    EXPECT_TRUE(silent(a, eProtocal::chat));
    // Club: the members of the sender's club.
    sql("INSERT INTO club_members (club_id, uid, role) VALUES (7, " + std::to_string(a.uid) + ", 1), (7, " +
        std::to_string(c.uid) + ", 0), (8, " + std::to_string(b.uid) + ", 0)");
    send(c, eProtocal::rapidChat, [&] {
        ByteStreamBuff body;
        body.Write_Int(2);
        body.Write_Int(2);
        body.Write_UTF8String("");
        return body.ToArray();
    }());
    const auto phrase = await(a, eProtocal::rapidChat);
    ASSERT_TRUE(phrase);
    ByteStreamBuff in(*phrase);
    EXPECT_EQ(in.Read_Int(), c.uid);
    EXPECT_EQ(in.Read_Int(), 2);
    EXPECT_EQ(in.Read_Int(), 2);
    EXPECT_EQ(in.Read_UTF8String(), "旁人");
    EXPECT_TRUE(silent(b, eProtocal::rapidChat));

    // Thirty characters pass; thirty-one, an empty text, a bad channel or phrase are refused.
    const std::string thirty(30, 'a');
    send(a, eProtocal::chat, chatBody(thirty, 1, ""));
    ASSERT_TRUE(await(b, eProtocal::chat));
    ASSERT_TRUE(await(a, eProtocal::chat));
    for (const Bytes& bad : {chatBody(thirty + "a", 1, ""), chatBody("", 1, ""), chatBody("x", 9, ""), ints({-1})}) {
        send(a, bad == ints({-1}) ? eProtocal::rapidChat : eProtocal::chat, bad);
        EXPECT_TRUE(silent(b, eProtocal::chat));
    }
    // The team line (no channel) of a player in no team reaches no one.
    send(a, eProtocal::chat, text("队伍"));
    EXPECT_TRUE(silent(a, eProtocal::chat));
    send(a, eProtocal::chat, chatBody("还在", 1, ""));
    EXPECT_TRUE(await(b, eProtocal::chat)) << "the connection stays usable";
}

TEST_F(SocialServerTest, TeamLinesReachTheTeamWithoutAChannelPart) {
    Player a = player("t1", "队长"), b = player("t2", "队员"), c = player("t3", "路人");
    send(a, eProtocal::inviteFriend, ints({b.uid}));
    ASSERT_TRUE(await(b, eProtocal::inviteFriend));
    send(b, eProtocal::inviteFriendConfirm, ints({a.uid}));
    ASSERT_TRUE(await(a, eProtocal::teamInfo));
    send(b, eProtocal::chat, text("冲"));
    const auto line = await(a, eProtocal::chat);
    ASSERT_TRUE(line);
    const Relayed r = readChat(*line);
    EXPECT_EQ(r.sender, b.uid);
    EXPECT_EQ(r.text, "冲");
    EXPECT_EQ(r.channel, 0);
    EXPECT_TRUE(r.name.empty());
    EXPECT_TRUE(silent(c, eProtocal::chat));
}
