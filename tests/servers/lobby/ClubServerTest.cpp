// The clubs of the lobby server over loopback: founding for coins, finding by id and by name, the
// recommended list, joining while not full, leaving, the leader's leaving dissolving the club (its
// members told), the club ranking over the same tables, and refusals that change nothing.
#include "ClubFixture.h"

using namespace lobbytest;

namespace {

// Body for the requests that name a club by its id, such as enterClub and findClub.
Bytes intBody(int v) {
    ByteStreamBuff b;
    b.Write_Int(v);
    return b.ToArray();
}
// Writes the texts in the order given: name then description for createClub, the name alone for
// findClubByName. The count is not checked, which lets a test build a createClub body that stops
// after the name.
Bytes textBody(std::initializer_list<std::string> texts) {
    ByteStreamBuff b;
    for (const std::string& t : texts) b.Write_UTF8String(t);
    return b.ToArray();
}

// Takes the next frame to arrive on the connection, whatever its id, and hands back an empty
// optional if none does. A notice the server sent earlier and nobody read would therefore pass for
// the answer, so notices have to be read before the next request.
std::optional<sSocketData> ask(RawClient& c, eProtocal id, const Bytes& body = {}) {
    c.send(DataToBytes(id, body));
    return c.next();
}

// Holds a club from either reply; readRecommended fills csize but leaves members empty, as that
// list carries no member records.
struct Listed {
    int cid = 0, cpoint = 0, cleader = 0, csize = 0;
    std::string cname, cinfo;
    struct Member {
        int uid, online;
        std::string name;
        int rank;
    };
    std::vector<Member> members;
};

// Field order is the wire order: points, size, leader. The recommended list has the leader before
// the size, and since all three are ints, a mix-up would compile and only show as wrong values.
Listed readClub(const Bytes& data) {
    ByteStreamBuff in(data);
    Listed c;
    c.cid = in.Read_Int();
    c.cname = in.Read_UTF8String();
    c.cinfo = in.Read_UTF8String();
    c.cpoint = in.Read_Int();
    c.csize = in.Read_Int();
    c.cleader = in.Read_Int();
    for (int i = 0; i < c.csize; ++i) {
        // The braces matter: a braced list evaluates its reads left to right, so they follow the
        // wire order, while the arguments of an ordinary call could be read in any order.
        Listed::Member m{in.Read_Int(), in.Read_Int(), in.Read_UTF8String(), in.Read_Int()};
        c.members.push_back(m);
    }
    // Fails on bytes left over, for instance a field added to the reply or more member records
    // than csize announced.
    EXPECT_EQ(in.Remaining(), 0u);
    return c;
}

std::vector<Listed> readRecommended(const Bytes& data) {
    ByteStreamBuff in(data);
    // The leading count sizes the vector, and the loop then fills each element in place.
    std::vector<Listed> out(static_cast<std::size_t>(in.Read_Int()));
    for (Listed& c : out) {
        c.cid = in.Read_Int();
        c.cname = in.Read_UTF8String();
        c.cinfo = in.Read_UTF8String();
        c.cpoint = in.Read_Int();
        c.cleader = in.Read_Int();
        c.csize = in.Read_Int();
    }
    EXPECT_EQ(in.Remaining(), 0u);
    return out;
}

// The id of the reply to `id`, skipping nothing: the next frame must be the answer.
eProtocal answerTo(RawClient& c, eProtocal id, const Bytes& body) {
    const auto reply = ask(c, id, body);
    EXPECT_TRUE(reply) << "no answer to " << static_cast<int>(id);
    // EXPECT_TRUE does not stop the function, so a missing reply must not be dereferenced; a zero
    // id goes back to the caller's comparison instead.
    return reply ? reply->_protocallType : eProtocal(0);
}

}  // namespace

// One continuous story on one database: each step starts from the coins, memberships and club that
// the previous one left, so steps cannot be reordered freely.
TEST(ClubServer, FoundedJoinedFoundListedLeftAndDissolvedByTheLeader) {
    ClubServer server;
    auto leader = server.login("13800000001");
    auto member = server.login("13800000002");
    auto outsider = server.login("13800000003");
    // The login has to come first, as its reply supplies the uid that selects the row to update.
    server.setProfile(leader.uid, 1000, "队长甲", 300);
    server.setProfile(member.uid, 0, "队员乙", 120);

    // Founding with exactly the price leaves nothing; the club and its leader are stored together.
    auto reply = ask(*leader.client, eProtocal::createClub, textBody({"雷霆战队", "一起上分"}));
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->_protocallType, eProtocal::createClub);
    const int cid = ints(reply->_data, 1)[0];
    EXPECT_GT(cid, 0);
    EXPECT_EQ(server.coins(leader.uid), 0);
    // Membership is stored twice, in the profile's cid and in a club_members row, and both must
    // agree.
    EXPECT_EQ(server.profileClub(leader.uid), cid);
    EXPECT_EQ(server.memberClub(leader.uid), cid);
    // Role 1 marks the leader; a member who joins gets 0.
    EXPECT_EQ(server.sql("SELECT role FROM club_members WHERE uid = ?1", {std::to_string(leader.uid)}), 1);

    reply = ask(*member.client, eProtocal::enterClub, intBody(cid));
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->_protocallType, eProtocal::enterClub);
    EXPECT_EQ(ints(reply->_data, 1)[0], cid);
    EXPECT_EQ(server.profileClub(member.uid), cid);
    EXPECT_EQ(server.sql("SELECT role FROM club_members WHERE uid = ?1", {std::to_string(member.uid)}), 0);

    // By id and by name: the leader first, both online, the points the members' rank points.
    for (const auto& [id, body] :
         {std::pair{eProtocal::findClub, intBody(cid)}, std::pair{eProtocal::findClubByName, textBody({"雷霆战队"})}}) {
        reply = ask(*outsider.client, id, body);
        ASSERT_TRUE(reply);
        // Both requests are answered under the findClub id with the same layout, so one set of
        // checks serves for the two.
        ASSERT_EQ(reply->_protocallType, eProtocal::findClub);
        const Listed c = readClub(reply->_data);
        EXPECT_EQ(c.cid, cid);
        EXPECT_EQ(c.cname, "雷霆战队");
        EXPECT_EQ(c.cinfo, "一起上分");
        EXPECT_EQ(c.cleader, leader.uid);
        // 300 from the leader plus 120 from the member, as set at the start.
        EXPECT_EQ(c.cpoint, 420);
        ASSERT_EQ(c.members.size(), 2u);
        EXPECT_EQ(c.members[0].uid, leader.uid);
        EXPECT_EQ(c.members[0].name, "队长甲");
        EXPECT_EQ(c.members[0].online, 1);
        EXPECT_EQ(c.members[0].rank, 300);
        EXPECT_EQ(c.members[1].uid, member.uid);
    }
    EXPECT_EQ(answerTo(*outsider.client, eProtocal::findClubByName, textBody({"没有这个"})), eProtocal::findClubNoName);
    EXPECT_EQ(answerTo(*leader.client, eProtocal::findClub, intBody(cid + 100)), eProtocal::findClubNoName);
    // Asked by a player in no club, an unknown id is a club that is gone: the player has none.
    EXPECT_EQ(answerTo(*outsider.client, eProtocal::findClub, intBody(cid + 100)), eProtocal::leaveClub);

    reply = ask(*outsider.client, eProtocal::recommendClub);
    ASSERT_TRUE(reply);
    const auto listed = readRecommended(reply->_data);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].cid, cid);
    EXPECT_EQ(listed[0].csize, 2);
    EXPECT_EQ(listed[0].cleader, leader.uid);
    EXPECT_EQ(listed[0].cpoint, 420);

    // The club ranking reads the same tables.
    reply = ask(*outsider.client, eProtocal::getClanRank);
    ASSERT_TRUE(reply);
    ByteStreamBuff rank(reply->_data);
    ASSERT_EQ(rank.Read_Int(), 1);
    EXPECT_EQ(rank.Read_UTF8String(), "雷霆战队");
    EXPECT_EQ(rank.Read_Int(), 420);

    // A member leaves alone; joining again works.
    EXPECT_EQ(answerTo(*member.client, eProtocal::leaveClub, {}), eProtocal::leaveClub);
    EXPECT_EQ(server.profileClub(member.uid), 0);
    // The -1 is what sql() gives when no row matches: the membership row is deleted, while the
    // profile row stays with cid 0.
    EXPECT_EQ(server.memberClub(member.uid), -1);
    EXPECT_EQ(server.sql("SELECT COUNT(*) FROM clubs"), 1);
    // Besides testing the return, this puts a second member back in the club for the leader's
    // leaving to affect.
    EXPECT_EQ(answerTo(*member.client, eProtocal::enterClub, intBody(cid)), eProtocal::enterClub);

    // The leader's leaving dissolves the club; the member online hears it.
    EXPECT_EQ(answerTo(*leader.client, eProtocal::leaveClub, {}), eProtocal::leaveClub);
    // This notice must be read here. Left waiting, it would be taken as the answer to the member's
    // findClub below, which expects the same leaveClub id and would pass without testing anything.
    const auto told = member.client->next();
    ASSERT_TRUE(told);
    EXPECT_EQ(told->_protocallType, eProtocal::leaveClub);
    EXPECT_EQ(server.sql("SELECT COUNT(*) FROM clubs"), 0);
    EXPECT_EQ(server.sql("SELECT COUNT(*) FROM club_members"), 0);
    EXPECT_EQ(server.profileClub(leader.uid), 0);
    EXPECT_EQ(server.profileClub(member.uid), 0);
    EXPECT_EQ(answerTo(*member.client, eProtocal::findClub, intBody(cid)), eProtocal::leaveClub);

    // A new login carries the club id of the profile.
    server.setProfile(outsider.uid, 2000, "丙");
    ASSERT_EQ(answerTo(*outsider.client, eProtocal::createClub, textBody({"新队", "描述"})), eProtocal::createClub);
    EXPECT_EQ(server.login("13800000003").cid, server.profileClub(outsider.uid));
}

// The limit of two members lets a founder and one joiner fill the club.
TEST(ClubServer, RefusedRequestsChangeNothing) {
    ClubServer server(std::map<std::string, std::string>{{"club.size", "2"}});
    auto a = server.login("13800000011");
    auto b = server.login("13800000012");
    auto c = server.login("13800000013");
    // 5000 coins cover the price of 1000, so the refusals in the table cannot come from a lack of
    // money.
    for (int uid : {a.uid, b.uid, c.uid}) server.setProfile(uid, 5000, "p" + std::to_string(uid));
    // Ten characters are accepted though they take 30 bytes in UTF-8, so the limit counts
    // characters; the table's first case goes one over.
    ASSERT_EQ(answerTo(*a.client, eProtocal::createClub, textBody({"一二三四五六七八九十", "十个字的名字"})),
              eProtocal::createClub);
    const int cid = static_cast<int>(server.profileClub(a.uid));

    // The client pointer is borrowed from the players above, who outlive the table.
    struct Case {
        const char* what;
        RawClient* client;
        eProtocal id;
        Bytes body;
        eProtocal answer;
    };
    // Every case expects a refusal, so each one meets the same state as the first. The only club
    // is cid, which makes cid + 7 an id that no club has.
    const Case cases[] = {
        {"an eleven-character name", b.client.get(), eProtocal::createClub,
         textBody({"一二三四五六七八九十一", "描述"}), eProtocal::createClubFailed},
        {"an empty name", b.client.get(), eProtocal::createClub, textBody({"", "描述"}), eProtocal::createClubFailed},
        {"an empty description", b.client.get(), eProtocal::createClub, textBody({"名字", ""}),
         eProtocal::createClubFailed},
        {"a description of 51", b.client.get(), eProtocal::createClub, textBody({"名字", std::string(51, 'x')}),
         eProtocal::createClubFailed},
        {"a name taken", b.client.get(), eProtocal::createClub, textBody({"一二三四五六七八九十", "描述"}),
         eProtocal::createClubFailed},
        {"founding while in a club", a.client.get(), eProtocal::createClub, textBody({"第二个", "描述"}),
         eProtocal::createClubFailed},
        {"joining while in a club", a.client.get(), eProtocal::enterClub, intBody(cid), eProtocal::enterClubFailed},
        {"joining no club", b.client.get(), eProtocal::enterClub, intBody(cid + 7), eProtocal::enterClubFailed},
    };
    for (const Case& k : cases) EXPECT_EQ(answerTo(*k.client, k.id, k.body), k.answer) << k.what;
    EXPECT_EQ(server.coins(b.uid), 5000);
    // 5000 less the 1000 paid for the first founding; the refused second one cost nothing.
    EXPECT_EQ(server.coins(a.uid), 4000);
    EXPECT_EQ(server.sql("SELECT COUNT(*) FROM clubs"), 1);
    EXPECT_EQ(server.profileClub(b.uid), 0);

    // Too few coins.
    server.setProfile(b.uid, 999, "b");
    EXPECT_EQ(answerTo(*b.client, eProtocal::createClub, textBody({"穷队", "描述"})), eProtocal::createClubFailed);
    EXPECT_EQ(server.coins(b.uid), 999);

    // A full club (two members here) takes nobody more and is no longer recommended.
    EXPECT_EQ(answerTo(*b.client, eProtocal::enterClub, intBody(cid)), eProtocal::enterClub);
    EXPECT_EQ(answerTo(*c.client, eProtocal::enterClub, intBody(cid)), eProtocal::enterClubFailed);
    EXPECT_EQ(server.profileClub(c.uid), 0);
    const auto list = ask(*c.client, eProtocal::recommendClub);
    ASSERT_TRUE(list);
    // The reply opens with the number of clubs listed.
    EXPECT_EQ(ints(list->_data, 1)[0], 0);

    // Malformed bodies get no answer and the connection stays usable.
    c.client->send(DataToBytes(eProtocal::findClub, Bytes{1, 2}));
    c.client->send(DataToBytes(eProtocal::createClub, textBody({"只有名字"})));
    c.client->send(DataToBytes(eProtocal::findClubByName, Bytes{0xFF, 0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(answerTo(*c.client, eProtocal::findClub, intBody(cid)), eProtocal::findClub);
    EXPECT_EQ(server.sql("SELECT COUNT(*) FROM clubs"), 1);
}
