// Hero and equipment growth on the lobby server process: stars bought with stored pieces, levels
// with stored stones, all or nothing; what cannot be paid, or goes past five stars or level 50, is
// refused without a reply; the adventure state after login carries what was stored.
#include "MetaServerFixture.h"

#include "framework/net/ByteStreamBuff.h"

#include <string>
#include <vector>

namespace {

// Builds a request body: the name, then the number when one is given. Star requests carry the name
// alone. A level request needs both, so leaving the number out gives the malformed body that the
// first test sends to upEquipLv.
ByteStreamBuff named(const std::string& name, std::optional<int> n = std::nullopt) {
    ByteStreamBuff b;
    b.Write_DefaultString(name);
    if (n) b.Write_Int(*n);
    return b;
}

// Starts with one empty part and opens another at each separator, so n separators give n + 1 parts
// and empty ones are kept: "a;;" becomes "a", "" and "". The part counts in the last test rely on
// this.
std::vector<std::string> split(const std::string& s, char by) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == by) out.emplace_back();
        else out.back() += c;
    }
    return out;
}

} // namespace

class HeroGrowthServerTest : public MetaServerTest {
protected:
    void SetUp() override {
        // The connection was opened when the member was constructed, before SetUp runs, so only
        // its outcome is checked here.
        ASSERT_TRUE(client.connected);
        uid = login(client, "13600000001");
        ASSERT_NE(uid, 0);
        // Starts with a space and ends after the uid, so it can be appended straight to a
        // statement and further conditions can follow it with AND.
        who = " WHERE uid = " + std::to_string(uid);
    }
    // Sets the stock instead of adding to it: after 29 pieces are left, a call with 1000 makes the
    // next purchases count down from 1000.
    void pieces(const char* kind, const char* name, int count) {
        sql("INSERT OR REPLACE INTO meta_pieces (uid, kind, name, count) VALUES (" + std::to_string(uid) + ", '" + kind +
            "', '" + name + "', " + std::to_string(count) + ")");
    }
    std::int64_t stored(const char* column, const char* kind, const char* name) {
        return value(std::string("SELECT ") + column + " FROM hero_growth" + who + " AND kind = '" + kind + "' AND name = '" +
                     name + "'");
    }
    std::int64_t piecesLeft(const char* kind, const char* name) {
        return value("SELECT count FROM meta_pieces" + who + " AND kind = '" + kind + "' AND name = '" + name + "'");
    }
    // Sends `id` and answers whether the server granted it: a refusal has no reply, so the
    // adventure state asked right after it is the next frame that comes.
    bool granted(eProtocal id, const ByteStreamBuff& body) {
        // The request and the state query go out back to back. The method relies on the server
        // answering in the order of arrival: a granted request puts its own reply in front of the
        // state, a refused one leaves the state as the first frame. No frame within five seconds
        // also gives false.
        client.send(DataToBytes(id, body.ToArray()));
        client.send(DataToBytes(eProtocal::adventure_info, {}));
        const auto first = client.next(5000ms);
        if (!first) return false;
        if (first->_protocallType == eProtocal::adventure_info) return false;
        EXPECT_EQ(first->_protocallType, id);
        // Kept for the tests that read the reply's fields. A refusal leaves the body of the last
        // granted request here.
        reply = first->_data;
        // The state asked for above still follows the grant. It has to be taken off the connection
        // here, or the next call would read it as its first frame and report a refusal.
        EXPECT_TRUE(MetaLobby::await(client, eProtocal::adventure_info));
        return true;
    }

    lobbytest::RawClient client{lobby.port()};
    std::int32_t uid = 0;
    std::string who;
    Bytes reply;
};

// The five stars cost 10, 30, 60, 100 and 200 pieces, and the stored count is read back after
// refusals as well as grants, since a refusal must take nothing.
TEST_F(HeroGrowthServerTest, StarsCostThePiecesOfTheNextStarUpToFive) {
    EXPECT_FALSE(granted(eProtocal::upHeroStar, named("Spear"))) << "no pieces: nothing to recruit with";
    // 39 is the first star's 10 plus 29, one short of the 30 that the second star costs.
    pieces("hero", "Spear", 39);
    ASSERT_TRUE(granted(eProtocal::upHeroStar, named("Spear")));
    EXPECT_EQ(ByteStreamBuff(reply).Read_UTF8String(), "Spear");
    EXPECT_EQ(stored("stars", "hero", "Spear"), 1);
    EXPECT_EQ(piecesLeft("hero", "Spear"), 29);
    EXPECT_FALSE(granted(eProtocal::upHeroStar, named("Spear"))) << "29 of 30 pieces";
    EXPECT_EQ(piecesLeft("hero", "Spear"), 29);

    pieces("hero", "Spear", 1000);
    // Stars two to five take 30 + 60 + 100 + 200 = 390 of the 1000 pieces and leave 610, more than
    // any star so far has cost, so the refusal that follows comes from the limit and not from the
    // price.
    for (int star = 2; star <= 5; ++star) ASSERT_TRUE(granted(eProtocal::upHeroStar, named("Spear"))) << star;
    EXPECT_EQ(stored("stars", "hero", "Spear"), 5);
    EXPECT_EQ(piecesLeft("hero", "Spear"), 1000 - 30 - 60 - 100 - 200);
    EXPECT_FALSE(granted(eProtocal::upHeroStar, named("Spear"))) << "past five stars";
    EXPECT_EQ(piecesLeft("hero", "Spear"), 610);

    // Equipment the same way, with its own stock.
    pieces("equipment", "boots3_jump", 10);
    ASSERT_TRUE(granted(eProtocal::upEquipStar, named("boots3_jump")));
    EXPECT_EQ(stored("stars", "equipment", "boots3_jump"), 1);
    EXPECT_EQ(piecesLeft("equipment", "boots3_jump"), 0);
    // The request id decides which kind the name is looked up in, so a valid hero name is unknown
    // to the equipment request.
    EXPECT_FALSE(granted(eProtocal::upEquipStar, named("Spear"))) << "a hero is not an item";
    EXPECT_FALSE(granted(eProtocal::upHeroStar, named("count")));
    ByteStreamBuff longer = named("boots3_jump");
    longer.Write_Int(1);
    // 30 pieces would pay for the second star, so the two refusals below can only come from the
    // shape of the body, and the count must still be 30 afterwards.
    pieces("equipment", "boots3_jump", 30);
    EXPECT_FALSE(granted(eProtocal::upEquipStar, longer)) << "bytes after the name";
    EXPECT_FALSE(granted(eProtocal::upEquipLv, named("boots3_jump"))) << "no level count";
    EXPECT_EQ(piecesLeft("equipment", "boots3_jump"), 30);
}

// The hero prices used here fit 20 stones times each level reached: level 9 costs 180, and going
// from 1 to 50 costs 20 * (2 + ... + 50) = 25480. Equipment costs half of that.
TEST_F(HeroGrowthServerTest, LevelsCostTheStonesBetweenTheTwoLevelsAndStopAtFifty) {
    // Level 1 to 8 costs 700 in all, so 800 leaves 100, too little for level 9.
    sql("UPDATE profiles SET stone = 800" + who);
    EXPECT_FALSE(granted(eProtocal::upHeroLv, named("Boxer", 1))) << "a hero not recruited has no level to raise";
    pieces("hero", "Boxer", 10);
    ASSERT_TRUE(granted(eProtocal::upHeroStar, named("Boxer")));
    // The number sent is how many levels to add, not the level to reach: 1 + 4 = 5, for 20 * (2 +
    // 3 + 4 + 5) = 280. The reply repeats the added count.
    ASSERT_TRUE(granted(eProtocal::upHeroLv, named("Boxer", 4)));  // level 1 to 5: 280 stones
    ByteStreamBuff r(reply);
    EXPECT_EQ(r.Read_UTF8String(), "Boxer");
    EXPECT_EQ(r.Read_Int(), 4);
    ASSERT_TRUE(granted(eProtocal::upHeroLv, named("Boxer", 3)));  // 5 to 8: 700 - 280
    EXPECT_EQ(stored("lv", "hero", "Boxer"), 8);
    EXPECT_EQ(value("SELECT stone FROM profiles" + who), 800 - 280 - 420);
    EXPECT_FALSE(granted(eProtocal::upHeroLv, named("Boxer", 1))) << "180 stones for level 9, 100 held";
    EXPECT_FALSE(granted(eProtocal::upHeroLv, named("Boxer", 0)));
    EXPECT_FALSE(granted(eProtocal::upHeroLv, named("Boxer", -3)));
    // Enough stones for every remaining level, so the refusals after this line come from the level
    // limit alone.
    sql("UPDATE profiles SET stone = 1000000" + who);
    // 8 + 43 = 51. The request is refused as a whole, not cut down to the 42 levels that would
    // still fit.
    EXPECT_FALSE(granted(eProtocal::upHeroLv, named("Boxer", 43))) << "past level 50";
    ASSERT_TRUE(granted(eProtocal::upHeroLv, named("Boxer", 42)));
    EXPECT_EQ(stored("lv", "hero", "Boxer"), 50);
    EXPECT_EQ(value("SELECT stone FROM profiles" + who), 1000000 - (25480 - 700));
    EXPECT_FALSE(granted(eProtocal::upHeroLv, named("Boxer", 1)));

    pieces("equipment", "dagger1", 10);
    ASSERT_TRUE(granted(eProtocal::upEquipStar, named("dagger1")));
    // Exactly the price of equipment from level 1 to 50 at 10 stones per level reached. The first
    // 39 levels take 10 * (2 + ... + 40) = 8190, the last ten take the remaining 4550, and the
    // stock ends at zero.
    sql("UPDATE profiles SET stone = 12740" + who);
    ASSERT_TRUE(granted(eProtocal::upEquipLv, named("dagger1", 39)));
    ASSERT_TRUE(granted(eProtocal::upEquipLv, named("dagger1", 10)));  // 40 to 50: 12740 - 8190
    EXPECT_EQ(stored("lv", "equipment", "dagger1"), 50);
    EXPECT_EQ(value("SELECT stone FROM profiles" + who), 0);
}

TEST_F(HeroGrowthServerTest, TheAdventureStateCarriesFifteenHeroesAndFiftyItems) {
    // The first star costs 10 of each stock, which leaves the 5 and 2 pieces looked for in the
    // state below.
    pieces("hero", "Hunter", 15);
    pieces("equipment", "boots3_jump", 12);
    ASSERT_TRUE(granted(eProtocal::upHeroStar, named("Hunter")));
    ASSERT_TRUE(granted(eProtocal::upEquipStar, named("boots3_jump")));
    const auto state = ask(client, eProtocal::adventure_info);
    ASSERT_TRUE(state);
    const std::vector<std::string> parts = split(ByteStreamBuff(*state).Read_UTF8String(), ';');
    ASSERT_EQ(parts.size(), 8u);
    EXPECT_EQ(parts[0], "0000000000");
    // Entry i - 1 belongs to parts[i], because parts[0] is checked on its own. The first three
    // lists hold pieces, stars and levels for 15 heroes, the next three the same for 50 items.
    const std::size_t sizes[] = {15, 15, 15, 50, 50, 50, 3};
    for (std::size_t i = 1; i < parts.size(); ++i) EXPECT_EQ(split(parts[i], ',').size(), sizes[i - 1]) << i;
    // The position in a list stands for the hero or item, counted from zero: Hunter is at 1 in the
    // hero lists, the boots are at 49, the last place of the item lists.
    EXPECT_EQ(split(parts[1], ',')[1], "5");   // Hunter's pieces
    EXPECT_EQ(split(parts[2], ',')[1], "1");   // and stars
    EXPECT_EQ(split(parts[3], ',')[1], "1");   // level 1
    EXPECT_EQ(split(parts[4], ',')[49], "2");  // the boots' pieces
    EXPECT_EQ(split(parts[5], ',')[49], "1");
    EXPECT_EQ(split(parts[6], ',')[0], "1");
}
