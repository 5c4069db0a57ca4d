// The readers of the club replies: what the server sends is read whole, and a body that is cut short,
// has a count that does not fit or bytes left over is refused.
#include "lobby/ClubManager.h"

#include "framework/net/ByteStreamBuff.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace {

struct Member {
    int uid, online;
    std::string name;
    int rank;
};

// Builds a club reply in wire order: club id, name, info, points, size, leader, then the members.
// The size is a separate argument and is not taken from `members`, so a test can announce 3 and
// send 2.
Bytes clubBody(int csize, const std::vector<Member>& members) {
    ByteStreamBuff b;
    b.Write_Int(7);
    b.Write_UTF8String("雷霆");
    b.Write_UTF8String("简介");
    b.Write_Int(900);
    b.Write_Int(csize);
    b.Write_Int(10001);  // the leader after the size
    for (const Member& m : members) {
        b.Write_Int(m.uid);
        b.Write_Int(m.online);
        b.Write_UTF8String(m.name);
        b.Write_Int(m.rank);
    }
    return b.ToArray();
}

// The first entry has the same uid as the leader that clubBody writes, so the leader is also one
// of the members. The second is the one offline member.
const std::vector<Member> three = {{10001, 1, "甲", 500}, {10002, 0, "乙", 300}, {10003, 1, "丙", 100}};

}  // namespace

TEST(ClubReplies, AFoundClubCarriesExactlyItsSizeOfMembersAfterTheLeader) {
    platform::LogCapture quiet;
    const auto club = clubs::ReadClub(clubBody(3, three));
    ASSERT_TRUE(club);
    EXPECT_EQ(club->cid, 7);
    EXPECT_EQ(club->cname, "雷霆");
    EXPECT_EQ(club->cpoint, 900);
    EXPECT_EQ(club->csize, 3);
    EXPECT_EQ(club->cleader, 10001);
    const auto members = club->Members();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0]->name, "甲");
    EXPECT_TRUE(members[0]->isOnline);
    EXPECT_FALSE(members[1]->isOnline);
    EXPECT_EQ(members[2]->uid, 10003);
    EXPECT_EQ(members[2]->ranking, 100);
    // The members are also held by uid. The three uids differ, so the dictionary has as many
    // entries as the list.
    EXPECT_EQ(club->dic_uid_member.size(), 3u);
}

TEST(ClubReplies, BodiesThatDoNotFitAreRefused) {
    platform::LogCapture quiet;
    Bytes cut = clubBody(3, three);
    // An int takes four bytes and the last field is a member's rank, so dropping two bytes leaves
    // half of that rank.
    cut.resize(cut.size() - 2);
    Bytes longer = clubBody(3, three);
    longer.push_back(0);
    struct Case {
        const char* what;
        Bytes body;
    };
    // Each body breaks one rule. With size 2 and three members, the third member's bytes are left
    // over. With size -1 and no members nothing is missing or left over, so the sign of the size
    // has to be the reason for refusal.
    const Case cases[] = {
        {"size 3 with two members", clubBody(3, {three[0], three[1]})},
        {"size 2 with three members", clubBody(2, three)},
        {"a negative size", clubBody(-1, {})},
        {"a huge size", clubBody(0x7FFFFFFF, three)},
        {"cut short", cut},
        {"a byte left over", longer},
        {"empty", {}},
    };
    for (const Case& c : cases) EXPECT_FALSE(clubs::ReadClub(c.body)) << c.what;
}

TEST(ClubReplies, RecommendedListsAndClubIds) {
    platform::LogCapture quiet;
    ByteStreamBuff b;
    b.Write_Int(2);
    // The fields are derived from the id so that a swapped field shows up: club 9 gets 90 points
    // and leader 10009.
    for (int cid : {3, 9}) {
        b.Write_Int(cid);
        b.Write_UTF8String("队" + std::to_string(cid));
        b.Write_UTF8String("");
        b.Write_Int(cid * 10);
        b.Write_Int(10000 + cid);
        b.Write_Int(cid);  // the size last here
    }
    const Bytes two = b.ToArray();
    const auto list = clubs::ReadRecommendClubs(two);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1].cid, 9);
    EXPECT_EQ((*list)[1].cname, "队9");
    EXPECT_EQ((*list)[1].cpoint, 90);
    EXPECT_EQ((*list)[1].cleader, 10009);
    EXPECT_EQ((*list)[1].csize, 9);

    Bytes moreThanSent = two;
    // Ints are sent with the low byte first, so changing byte 0 turns the count from 2 into 3
    // while the body still holds two clubs.
    moreThanSent[0] = 3;
    Bytes cut = two;
    cut.pop_back();
    // Four 0xFF bytes read as the count -1.
    for (const Bytes& bad : {moreThanSent, cut, Bytes{0xFF, 0xFF, 0xFF, 0xFF}})
        EXPECT_FALSE(clubs::ReadRecommendClubs(bad));
    // A count of zero with nothing after it is a valid, empty list. The reader must keep that
    // apart from a refused body.
    EXPECT_TRUE(clubs::ReadRecommendClubs(Bytes{0, 0, 0, 0}));

    EXPECT_EQ(clubs::ReadClubId(Bytes{5, 0, 0, 0}, "enterClub"), 5);
    // An id reply is exactly four bytes holding a positive number. Refused here are no bytes, id
    // 0, three bytes, five bytes and id -1.
    for (const Bytes& bad :
         {Bytes{}, Bytes{0, 0, 0, 0}, Bytes{5, 0, 0}, Bytes{5, 0, 0, 0, 0}, Bytes{0xFF, 0xFF, 0xFF, 0xFF}})
        EXPECT_FALSE(clubs::ReadClubId(bad, "enterClub"));
}
