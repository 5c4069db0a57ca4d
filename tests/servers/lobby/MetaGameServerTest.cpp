// The lobby server's meta-game over loopback: what a draw spends and stores, refusals that change
// nothing, chests, heads and the rankings from the stored profiles.
#include "MetaServerFixture.h"

#include <set>
#include <sstream>

namespace {

// Sends draw, chest, head and ranking requests to a lobby server and compares the replies with the
// rows in its database, since a correct reply alone would not show that the change was stored. A
// test logs in an account of its own, sets the starting balances with SQL, builds request bodies
// with ints and sends them with ask. Balances carry over from step to step, so the refusals later
// in a test rely on what the earlier steps spent. The helper lobbytest::ints goes the other way
// and reads integers out of a reply.
ByteStreamBuff ints(std::initializer_list<std::int32_t> values) {
    ByteStreamBuff b;
    for (std::int32_t v : values) b.Write_Int(v);
    return b;
}

// Empty text gives an empty list and a trailing comma adds no entry, while two commas in a row
// give an empty name between them.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) out.push_back(part);
    return out;
}

} // namespace

TEST_F(MetaServerTest, PieceDrawSpendsDrawTicketsThenTicketsAndStoresWhatItDrew) {
    lobbytest::RawClient c(lobby.port());
    const std::int32_t uid = login(c, "piece");
    // Ten draws need ten draw tickets and the wallet holds 3. The missing 7 cost 168 tickets
    // apiece, 7 * 168 = 1176, so both balances must end at exactly 0.
    sql("UPDATE profiles SET ticket = 1176 WHERE uid = " + std::to_string(uid));
    sql("INSERT INTO meta_piece_wallet (uid, roll_piece, optional_piece, piece_roll_count) VALUES (" +
        std::to_string(uid) + ", 3, 0, 25)");

    auto reply = ask(c, eProtocal::rollPiece, ints({2, 10, 1}));
    ASSERT_TRUE(reply);
    ByteStreamBuff body(*reply);
    EXPECT_EQ(body.Read_Int(), 10);
    const auto results = split(body.Read_UTF8String());
    ASSERT_EQ(results.size(), 10u);
    // The heroes of pool 2, the pool asked for above. Which pieces come out is random, so the test
    // counts heroes instead of expecting fixed names.
    const std::set<std::string> poolHeroes{"Alita", "Monk", "Hulk", "Sickle", "Hammer"};
    int heroes = 0;
    for (const auto& r : results) heroes += poolHeroes.contains(r) ? 1 : 0;
    EXPECT_GE(heroes, 1);  // ten draws always hold a hero piece
    EXPECT_EQ(value("SELECT ticket FROM profiles WHERE uid = " + std::to_string(uid)), 0);
    const std::string wallet = " FROM meta_piece_wallet WHERE uid = " + std::to_string(uid);
    EXPECT_EQ(value("SELECT roll_piece" + wallet), 0);
    // The counter goes from 25 to 35, passes 30 and keeps the remaining 5. Passing 30 is also what
    // brings the 4 optional pieces checked next.
    EXPECT_EQ(value("SELECT piece_roll_count" + wallet), 5);
    EXPECT_EQ(value("SELECT optional_piece" + wallet), 4);
    // The optional pieces wait in the wallet until they are exchanged, so the piece table holds
    // the ten drawn ones and not fourteen.
    EXPECT_EQ(value("SELECT SUM(count) FROM meta_pieces WHERE uid = " + std::to_string(uid)), 10);
    EXPECT_EQ(value("SELECT COUNT(*) FROM meta_draw_history WHERE what = 'piece' AND uid = " + std::to_string(uid)), 1);

    // Without money, a bad pool or a bad count: "failed", and nothing stored.
    for (const auto& request : {ints({1, 1, 1}), ints({4, 1, 1}), ints({1, 3, 1}), ints({1, 1, 0})}) {
        // The first request is well formed and fails only because the draw above used up both
        // balances. The others name pool 4, ask for 3 draws, or differ from the first in their
        // last value.
        reply = ask(c, eProtocal::rollPiece, request);
        ASSERT_TRUE(reply);
        ByteStreamBuff refused(*reply);
        EXPECT_EQ(refused.Read_Int(), 0);
        EXPECT_EQ(refused.Read_UTF8String(), "failed");
    }
    EXPECT_EQ(value("SELECT SUM(count) FROM meta_pieces WHERE uid = " + std::to_string(uid)), 10);

    // The four optional pieces go to one pool hero; more than owned or another name are refused.
    const auto exchange = [&](const std::string& hero, std::int32_t n) {
        // Returns the number of pieces granted, 0 for a refusal. The reply repeats the hero name
        // in both cases.
        ByteStreamBuff b;
        b.Write_UTF8String(hero);
        b.Write_Int(n);
        const auto r = ask(c, eProtocal::optionalPiece, b);
        EXPECT_TRUE(r);
        ByteStreamBuff in(*r);
        EXPECT_EQ(in.Read_UTF8String(), hero);
        return in.Read_Int();
    };
    // The refusals come before the good exchange, while 4 pieces are still owned. Afterwards the
    // wallet is empty and they could fail for that reason alone.
    EXPECT_EQ(exchange("Spear", 5), 0);
    EXPECT_EQ(exchange("Nobody", 1), 0);
    EXPECT_EQ(exchange("Spear", -1), 0);
    EXPECT_EQ(exchange("Spear", 4), 4);
    EXPECT_EQ(value("SELECT optional_piece" + wallet), 0);
    // Exactly 4 can be expected because Spear is not among the heroes of pool 2, so the ten draws
    // added none.
    EXPECT_EQ(value("SELECT count FROM meta_pieces WHERE kind = 'hero' AND name = 'Spear' AND uid = " +
                    std::to_string(uid)), 4);
}

TEST_F(MetaServerTest, SkinDrawRaisesItsPriceGrantsOnePrizeAtATimeAndEndsWithTheSkin) {
    lobbytest::RawClient c(lobby.port());
    const std::int32_t uid = login(c, "skin");
    const std::string me = std::to_string(uid);
    // The six prices below add up to 2700, so the gems last even if the skin is the sixth prize.
    sql("UPDATE profiles SET gem = 2700 WHERE uid = " + me);
    auto history = ask(c, eProtocal::getRollSkinInfo);
    ASSERT_TRUE(history);
    ByteStreamBuff h(*history);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(h.Read_UTF8String(), "null");

    const std::int32_t prices[] = {60, 120, 180, 380, 680, 1280};
    std::string drawn;
    std::int64_t gems = 2700;
    // Stops at prize 1, the skin, or after six draws. As no prize may repeat, six draws must
    // include the 1, so it is the last digit either way.
    for (int i = 0; i < 6 && (drawn.empty() || drawn.back() != '1'); ++i) {
        auto reply = ask(c, eProtocal::rollSkin, ints({1}));
        ASSERT_TRUE(reply);
        ByteStreamBuff r(*reply);
        EXPECT_EQ(r.Read_Int(), 1);
        const std::string result = r.Read_UTF8String();
        ASSERT_EQ(result.size(), 1u);
        ASSERT_GE(result[0], '1');
        ASSERT_LE(result[0], '6');
        EXPECT_EQ(drawn.find(result), std::string::npos) << "a prize drawn twice";
        drawn += result;
        // The price depends on how many draws came before, not on the prize: after three draws
        // 2700 - 60 - 120 - 180 = 2340 gems are left.
        gems -= prices[i];
        EXPECT_EQ(value("SELECT gem FROM profiles WHERE uid = " + me), gems);
    }
    ASSERT_EQ(drawn.back(), '1');
    EXPECT_EQ(value("SELECT COUNT(*) FROM meta_owned WHERE uid = " + me), 6);  // the skin grants all six
    EXPECT_EQ(value("SELECT COUNT(*) FROM meta_owned WHERE kind = 'skin' AND name = 'Boxer_1_0' AND uid = " + me), 1);

    // A complete pool, a pool without the gems for its price and an unknown pool are refused.
    sql("UPDATE profiles SET gem = 59 WHERE uid = " + me);
    // Pool 1 is complete, pool 0 is untouched but 59 gems are one short of its first price of 60,
    // and 3 and -1 lie outside the three pools. A refusal repeats the pool and gives "0" as the
    // result.
    for (std::int32_t pool : {1, 0, 3, -1}) {
        auto reply = ask(c, eProtocal::rollSkin, ints({pool}));
        ASSERT_TRUE(reply);
        ByteStreamBuff r(*reply);
        EXPECT_EQ(r.Read_Int(), pool);
        EXPECT_EQ(r.Read_UTF8String(), "0");
    }
    EXPECT_EQ(value("SELECT gem FROM profiles WHERE uid = " + me), 59);
    history = ask(c, eProtocal::getRollSkinInfo);
    ByteStreamBuff after(*history);
    // The history has one text for each pool in order: pool 0 is still undrawn, and pool 1 keeps
    // its digits in the order they were drawn.
    EXPECT_EQ(after.Read_UTF8String(), "null");
    EXPECT_EQ(after.Read_UTF8String(), drawn);
}

TEST_F(MetaServerTest, ChestsOpenFromTheStockOrBoughtAndOnlyWhatIsThere) {
    lobbytest::RawClient c(lobby.port());
    const std::int32_t uid = login(c, "chest");
    const std::string me = std::to_string(uid);
    // Three chests come from the stock and seven are bought at 100 tickets each, which uses up the
    // 700. Gems and coins start at 0, so the stored balances afterwards must equal the winnings in
    // the reply.
    sql("UPDATE profiles SET chest = 3, ticket = 700, gem = 0, coin = 0 WHERE uid = " + me);
    auto reply = ask(c, eProtocal::openChest, ints({3, 7}));
    ASSERT_TRUE(reply);
    // The reply starts with a success flag, the chests taken from the stock and the chests bought;
    // gems are at index 4 and coins at index 5.
    const auto v = lobbytest::ints(*reply, 6);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 3);
    EXPECT_EQ(v[2], 7);
    EXPECT_GE(v[5], 10 * 100);  // every chest gives coins
    EXPECT_EQ(value("SELECT chest FROM profiles WHERE uid = " + me), 0);
    EXPECT_EQ(value("SELECT ticket FROM profiles WHERE uid = " + me), 0);
    EXPECT_EQ(value("SELECT gem FROM profiles WHERE uid = " + me), v[4]);
    EXPECT_EQ(value("SELECT coin FROM profiles WHERE uid = " + me), v[5]);

    // Opened once: the same request again finds no chests and no tickets.
    // Counts whose sum does not fit an int32 are refused as well.
    for (const auto& request : {ints({3, 7}), ints({0, 1}), ints({1, 0}), ints({0, 0}), ints({-5, 6}), ints({0, 11}),
                                ints({1864846119, 1260851306}), ints({5, 2147483647})}) {
        // {-5, 6} adds up to an acceptable 1 but has a negative part, and {0, 11} is over ten. In
        // 32 bits 5 + 2147483647 wraps to -2147483644, which a plain limit of ten would let
        // through, so the sum has to be formed in a wider type.
        reply = ask(c, eProtocal::openChest, request);
        ASSERT_TRUE(reply);
        EXPECT_EQ(lobbytest::ints(*reply, 6), std::vector<std::int32_t>(6, 0));
    }
    EXPECT_EQ(value("SELECT coin FROM profiles WHERE uid = " + me), v[5]);
}

TEST_F(MetaServerTest, HeadsAreBoughtOnceWithTheirCurrencyAndWornOnlyWhenOwned) {
    lobbytest::RawClient c(lobby.port());
    const std::int32_t uid = login(c, "head");
    const std::string me = std::to_string(uid);
    sql("UPDATE profiles SET coin = 1500, gem = 100 WHERE uid = " + me);
    // Sends a single id and returns the single integer of the answer. The fallback -999 is neither
    // a refusal nor an id used here, so a missing reply cannot pass for either.
    const auto one = [&](eProtocal id, std::int32_t v) {
        const auto r = ask(c, id, ints({v}));
        EXPECT_TRUE(r);
        return r ? lobbytest::ints(*r, 1)[0] : -999;
    };
    // A refused change answers -1 and not 0, because 0 is a valid entry to wear. A refused
    // purchase answers 0, since entry 0 is not for sale.
    EXPECT_EQ(one(eProtocal::changeHead, 3), -1);  // not owned
    EXPECT_EQ(one(eProtocal::buyHead, 3), 3);      // 1000 coins
    EXPECT_EQ(one(eProtocal::buyHead, 3), 0);      // owned already
    EXPECT_EQ(one(eProtocal::buyHead, 4), 0);      // 500 coins left
    EXPECT_EQ(one(eProtocal::buyHead, 16), 16);    // priced in gems
    EXPECT_EQ(one(eProtocal::buyHead, 99), 0);
    EXPECT_EQ(one(eProtocal::buyHead, 0), 0);
    EXPECT_EQ(value("SELECT coin FROM profiles WHERE uid = " + me), 500);
    EXPECT_EQ(value("SELECT gem FROM profiles WHERE uid = " + me), 0);
    EXPECT_EQ(one(eProtocal::changeHead, 3), 3);
    EXPECT_EQ(value("SELECT head FROM profiles WHERE uid = " + me), 3);
    EXPECT_EQ(one(eProtocal::changeHead, 0), 0);  // everyone owns entry 0
    EXPECT_EQ(one(eProtocal::changeHeadFrame, 1), -1);
    EXPECT_EQ(one(eProtocal::changeBarBg, 7), -1);
    // The frame and the bar together use up these 200 gems, as the balance of 0 at the end shows.
    sql("UPDATE profiles SET gem = 200 WHERE uid = " + me);
    EXPECT_EQ(one(eProtocal::buyHeadFrame, 2), 2);
    EXPECT_EQ(one(eProtocal::changeHeadFrame, 2), 2);
    EXPECT_EQ(one(eProtocal::buyBarbg, 1), 1);
    EXPECT_EQ(one(eProtocal::changeBarBg, 1), 1);
    EXPECT_EQ(value("SELECT headFrame FROM profiles WHERE uid = " + me), 2);
    EXPECT_EQ(value("SELECT bar_bg FROM profiles WHERE uid = " + me), 1);
    EXPECT_EQ(value("SELECT gem FROM profiles WHERE uid = " + me), 0);

    // A short body is refused with a log line and no reply; the connection stays usable.
    c.send(DataToBytes(eProtocal::buyHead, Bytes{1, 2}));
    EXPECT_EQ(one(eProtocal::changeHead, 3), 3);
}

TEST_F(MetaServerTest, RankingsListStoredPlayersByRankAndClubsByTheirMembers) {
    lobbytest::RawClient c(lobby.port());
    const std::int32_t uid = login(c, "rank");
    sql("UPDATE profiles SET name = '我', rank = 1500, lv = 7 WHERE uid = " + std::to_string(uid));
    // Profiles take their uid from the accounts table, so the two rivals need accounts first.
    sql("INSERT INTO accounts (account, method, salt, password_hash) VALUES ('x1', 1, x'00', x'00'), ('x2', 1, x'00', x'00')");
    // The remainder keeps the rivals' ranks between 1000 and 1006, below the 1500 of the logged-in
    // player, who must come first. Which rival leads depends on the uids, so the loop below only
    // checks that ranks do not rise.
    sql("INSERT INTO profiles (uid, name, rank, lv, cid) SELECT uid, 'p' || uid, 1000 + uid % 7, 3, 5 FROM accounts "
        "WHERE account IN ('x1', 'x2')");
    auto reply = ask(c, eProtocal::getPersonalRank);
    ASSERT_TRUE(reply);
    ByteStreamBuff r(*reply);
    ASSERT_EQ(r.Read_Int(), 3);
    EXPECT_EQ(r.Read_UTF8String(), "我");
    EXPECT_EQ(r.Read_Int(), 1500);
    EXPECT_EQ(r.Read_Int(), 7);
    std::int32_t last = 1500;
    for (int i = 0; i < 2; ++i) {
        (void)r.Read_UTF8String();
        const std::int32_t rank = r.Read_Int();
        EXPECT_LE(rank, last);
        last = rank;
        EXPECT_EQ(r.Read_Int(), 3);
    }
    EXPECT_EQ(r.Remaining(), 0u);

    // The rivals already carry cid 5, but the list is built from the rows of the clubs table, so
    // it stays empty until the club is inserted.
    reply = ask(c, eProtocal::getClanRank);  // no clubs yet
    ASSERT_TRUE(reply);
    EXPECT_EQ(lobbytest::ints(*reply, 1)[0], 0);
    sql("INSERT INTO clubs (cid, name, info, leader) VALUES (5, '公会', '', 0)");
    reply = ask(c, eProtocal::getClanRank);
    ASSERT_TRUE(reply);
    ByteStreamBuff clubs(*reply);
    ASSERT_EQ(clubs.Read_Int(), 1);
    EXPECT_EQ(clubs.Read_UTF8String(), "公会");
    // A club's points are the summed ranks of its members: members with 1002 and 1003 would give
    // 2005.
    EXPECT_EQ(clubs.Read_Int(), static_cast<std::int32_t>(value("SELECT SUM(rank) FROM profiles WHERE cid = 5")));
}

TEST_F(MetaServerTest, WhatDrawsAndPurchasesGaveComesBackInTheLoginsItemAndAdventureReplies) {
    lobbytest::RawClient c(lobby.port());
    const std::int32_t uid = login(c, "comes-back");
    const std::string me = std::to_string(uid);
    // Stored as the draws and the head store keep them: pieces by name, the wallet, owned prizes.
    sql("INSERT INTO meta_pieces (uid, kind, name, count) VALUES (" + me + ", 'hero', 'Spear', 3), (" + me +
        ", 'hero', 'SwordMaster', 1), (" + me + ", 'equipment', 'spear1', 2), (" + me + ", 'equipment', 'boots1', 5)");
    sql("INSERT INTO meta_piece_wallet (uid, roll_piece, optional_piece, piece_roll_count) VALUES (" + me + ", 2, 4, 11)");
    sql("INSERT INTO meta_owned (uid, kind, name) VALUES (" + me + ", 'skin', 'Spear_1_0'), (" + me +
        ", 'head', 'Head_Spear_1'), (" + me + ", 'frame', 'Head_Frame_Spear_1'), (" + me + ", 'bg', 'Bg_Bar_Spear_1'), (" +
        me + ", 'emoji', 'Emoji_Spear_2')");

    // The reply is one text of eight sections divided by semicolons, with commas inside a section.
    // Sections 1 and 4 hold hero and equipment pieces by table position, section 7 the wallet.
    const auto adventure = ask(c, eProtocal::adventure_info);
    ASSERT_TRUE(adventure);
    std::vector<std::string> pieces;
    {
        std::stringstream in(ByteStreamBuff(*adventure).Read_UTF8String());
        for (std::string piece; std::getline(in, piece, ';');) pieces.push_back(piece);
    }
    ASSERT_EQ(pieces.size(), 8u);
    const auto heroes = split(pieces[1]), items = split(pieces[4]);
    ASSERT_EQ(heroes.size(), 15u);
    EXPECT_EQ(heroes[0], "1");   // SwordMaster
    EXPECT_EQ(heroes[10], "3");  // Spear
    ASSERT_EQ(items.size(), 50u) << "every item of the equipment table";
    EXPECT_EQ(items[6], "2");
    EXPECT_EQ(items[45], "5");
    // The wallet in the order draw tickets, optional pieces, draw counter.
    EXPECT_EQ(pieces[7], "2,4,11");

    const auto owned = ask(c, eProtocal::itemInfo);
    ASSERT_TRUE(owned);
    const std::string text = ByteStreamBuff(*owned).Read_UTF8String();
    const std::size_t cut = text.find(';');
    ASSERT_NE(cut, std::string::npos) << text;
    // Spear_1_0 is SID 40 of the skin table; Head_Spear_1 is head 16 (digits from id 1), the spear
    // frame and bar are 1 of theirs, Emoji_Spear_2 is emoji 1 (digits from 0).
    ASSERT_GT(cut, 40u);
    EXPECT_EQ(text[40], '1') << text;
    // The head section has 18 digits starting at id 1, so the 1 at index 15 stands for head 16.
    // The emoji section starts at 0, so its second digit is emoji 1.
    EXPECT_EQ(text.substr(cut), ";000000000000000100;100;100;010000");

    // The drawn skin is played: the choice keeps it instead of falling back to the default.
    const auto choice = ask(c, eProtocal::selectHero, ints({10, 1, 0}));
    ASSERT_TRUE(choice);
    // Hero 10 is Spear, as in the piece list above, and 1, 0 select the owned Spear_1_0. The reply
    // repeats them after the uid.
    EXPECT_EQ(lobbytest::ints(*choice, 4), (std::vector<std::int32_t>{uid, 10, 1, 0}));
}
