// The lobby server's hero choice, item information and store, over loopback against the server
// binary (a process of its own: the game's client code linked beside the server's would bring two
// different `LobbyConnection` types into one program): purchases are decided from the server's own prices and the stored currencies, refusals
// change nothing, and a malformed request gets no reply while the connection stays usable.
#include "HeroStore.h"

#include "support/LobbyClient.h"
#include "support/StoreWallet.h"

#include <gtest/gtest.h>

using namespace lobbytest;
using storetest::StoreDb;
using storetest::Wallet;

namespace {

// SIDs of the shipped skin table used here.
constexpr std::int32_t swordMaster_0_1 = 1;  // COIN 3000
constexpr std::int32_t swordMaster_0_2 = 2;  // GEM 200
constexpr std::int32_t swordMaster_0_3 = 3;  // ROLL
constexpr std::int32_t boxer_1_1 = 16;       // COIN 5000, needs Boxer_1_0 (GEM 600, SID 15)

// Writes the integers one after the other with no count in front, and an empty list gives an empty
// body. The qualified lobbytest::ints used on the replies is the reading counterpart.
Bytes ints(std::initializer_list<std::int32_t> values) {
    ByteStreamBuff body;
    for (std::int32_t v : values) body.Write_Int(v);
    return body.ToArray();
}

class HeroStore : public LobbyServerProcess {
protected:
    // Each step needs the one before it: the process gives the port, the port the connection, and
    // the login the account whose uid the tests use to set and read the wallet.
    void SetUp() override {
        server = std::make_unique<LobbyProcess>(db);
        ASSERT_NE(server->port, 0) << "no lobby-server in build/bin";
        client = std::make_unique<RawClient>(server->port);
        ASSERT_TRUE(client->connected);
        client->login("13700000001", "pw");
        ASSERT_TRUE(client->next(5000ms));  // the login reply
        // Opened after the login reply has arrived, so the account is already stored when its uid
        // is looked up.
        store = std::make_unique<StoreDb>(db);
        uid = store->Uid("13700000001");
        ASSERT_GE(uid, 10000);
    }
    // The reply to one request, which must carry `id`.
    std::optional<Bytes> ask(eProtocal id, const Bytes& body = {}) {
        // Silence gives an empty optional, which callers must check before reading. A reply with
        // another id fails the test but its body is still returned.
        client->send(DataToBytes(id, body));
        const std::optional<sSocketData> reply = client->next();
        if (!reply) return std::nullopt;
        EXPECT_EQ(reply->_protocallType, id);
        return reply->_data;
    }

    // Members are destroyed in reverse order, so the database handle and the client go before the
    // server process they belong to.
    std::unique_ptr<LobbyProcess> server;
    std::unique_ptr<RawClient> client;
    std::unique_ptr<StoreDb> store;
    std::int32_t uid = 0;
};

} // namespace

// The steps share one wallet and build on each other: each `after` is what the next step starts
// from, so inserting or moving a step changes the expected numbers below it.
TEST_F(HeroStore, CoinsAndGemsAreSoldOnlyAtTheServersOffersAndForStoredTickets) {
    struct Step {
        const char* what;
        eProtocal id;
        std::int32_t amount;
        std::int32_t result, granted;
        Wallet after;
    };
    // The order is coins, gems, tickets. Three purchases at 10 tickets each take the 65 down to
    // 55, 45 and 35, and the refused steps between them leave all three values as they were.
    store->Set(uid, {0, 0, 65});
    const Step steps[] = {
        {"an offer", eProtocal::buyCoin, 100, 1, 100, {100, 0, 55}},
        {"not an offer (5 coins would cost nothing)", eProtocal::buyCoin, 5, 0, 0, {100, 0, 55}},
        {"more tickets than stored", eProtocal::buyGem, 60, 0, 0, {100, 0, 55}},
        {"a gem offer", eProtocal::buyGem, 10, 1, 10, {100, 10, 45}},
        {"a negative amount", eProtocal::buyCoin, -100, 0, 0, {100, 10, 45}},
        {"the rest", eProtocal::buyCoin, 100, 1, 100, {200, 10, 35}},
    };
    for (const Step& s : steps) {
        const std::optional<Bytes> reply = ask(s.id, ints({s.amount}));
        ASSERT_TRUE(reply) << s.what;
        // A refusal is answered too, with result 0 and 0 granted. Only malformed requests stay
        // without a reply.
        EXPECT_EQ(lobbytest::ints(*reply, 2), (std::vector<std::int32_t>{s.result, s.granted})) << s.what;
        const Wallet w = store->Get(uid);
        EXPECT_EQ(w.coin, s.after.coin) << s.what;
        EXPECT_EQ(w.gem, s.after.gem) << s.what;
        EXPECT_EQ(w.ticket, s.after.ticket) << s.what;
    }
}

// The wallet is set anew for each step, but bought skins stay owned through the whole loop. The
// "owned already" step depends on the purchase just before it, and the item information at the end
// shows what the loop bought.
TEST_F(HeroStore, SkinsAreBoughtAtTheTablesPriceAndShowInTheItemInformation) {
    struct Step {
        const char* what;
        std::int32_t sid;
        Wallet before;
        std::int32_t reply;
        Wallet after;
    };
    // Refusals that are not about money are given a wallet that could pay, up to 99999 of both
    // currencies, so the price cannot be the reason. The first two steps sit on either side of the
    // 3000 coin price.
    const Step steps[] = {
        {"too few coins", swordMaster_0_1, {2999, 0, 0}, 0, {2999, 0, 0}},
        {"enough coins", swordMaster_0_1, {3000, 0, 0}, swordMaster_0_1, {0, 0, 0}},
        {"owned already", swordMaster_0_1, {3000, 0, 0}, 0, {3000, 0, 0}},
        {"a gem skin", swordMaster_0_2, {0, 250, 0}, swordMaster_0_2, {0, 50, 0}},
        {"a draw skin is not sold", swordMaster_0_3, {99999, 99999, 0}, 0, {99999, 99999, 0}},
        {"the required skin is missing", boxer_1_1, {99999, 99999, 0}, 0, {99999, 99999, 0}},
        {"no such skin", 999, {99999, 99999, 0}, 0, {99999, 99999, 0}},
        {"SID 0 is the refusal", 0, {99999, 99999, 0}, 0, {99999, 99999, 0}},
    };
    for (const Step& s : steps) {
        store->Set(uid, s.before);
        const std::optional<Bytes> reply = ask(eProtocal::buySkin, ints({s.sid}));
        ASSERT_TRUE(reply) << s.what;
        // The reply repeats the SID on success and is 0 on refusal, so SID 0 cannot name a skin
        // that is for sale.
        EXPECT_EQ(lobbytest::ints(*reply, 1)[0], s.reply) << s.what;
        const Wallet w = store->Get(uid);
        EXPECT_EQ(w.coin, s.after.coin) << s.what;
        EXPECT_EQ(w.gem, s.after.gem) << s.what;
    }
    const std::optional<Bytes> info = ask(eProtocal::itemInfo);
    ASSERT_TRUE(info);
    ByteStreamBuff body(*info);
    const std::string text = body.Read_UTF8String();
    // The text is a row of sections parted by semicolons. The first has one digit per skin, placed
    // by SID, with 1 for owned.
    const std::string skins = text.substr(0, text.find(';'));
    ASSERT_EQ(skins.size(), 54u);  // SIDs 0 to 53
    // SIDs 1 and 2 are the two skins bought above, and the search from position 3 shows that none
    // of the refused ones was recorded.
    EXPECT_EQ(skins.substr(0, 4), "0110");
    EXPECT_EQ(skins.find('1', 3), std::string::npos);
    EXPECT_EQ(text.substr(skins.size()), ";000000000000000000;000;000;000000");
}

// A choice is the hero followed by the two numbers from the skin's name, so {0, 0, 1} is
// swordMaster_0_1. A skin that is not owned or does not exist does not refuse the choice: the hero
// is kept and the skin falls back to 0, 0.
TEST_F(HeroStore, AHeroChoiceKeepsOnlyASkinThePlayerOwns) {
    store->Set(uid, {3000, 0, 0});
    // The only skin this player buys, which is why {0, 0, 2} counts as not owned in the steps
    // below.
    ASSERT_TRUE(ask(eProtocal::buySkin, ints({swordMaster_0_1})));
    struct Step {
        const char* what;
        std::vector<std::int32_t> sent, answered;
    };
    const Step steps[] = {
        {"the default skin", {10, 0, 0}, {10, 0, 0}},
        {"an owned skin", {0, 0, 1}, {0, 0, 1}},
        {"a skin not owned", {0, 0, 2}, {0, 0, 0}},
        {"a skin the table lacks", {3, 7, 7}, {3, 0, 0}},
        {"a negative skin", {3, -1, 0}, {3, 0, 0}},
    };
    for (const Step& s : steps) {
        const std::optional<Bytes> reply = ask(eProtocal::selectHero, ints({s.sent[0], s.sent[1], s.sent[2]}));
        ASSERT_TRUE(reply) << s.what;
        // The answer puts the player's uid in front of the three numbers, so four integers are
        // compared.
        std::vector<std::int32_t> want{uid};
        want.insert(want.end(), s.answered.begin(), s.answered.end());
        EXPECT_EQ(lobbytest::ints(*reply, 4), want) << s.what;
    }
}

TEST_F(HeroStore, MalformedRequestsGetNoReplyAndTheConnectionStaysUsable) {
    // Plenty of tickets, so that a malformed purchase carried out by mistake would show in the
    // final count instead of failing for lack of money.
    store->Set(uid, {0, 0, 1000});
    struct Case {
        const char* what;
        eProtocal id;
        Bytes body;
    };
    // The bodies go wrong in different ways: a value outside the range, too few bytes, too many
    // bytes, and a body where none belongs. Two bytes for the skin request are half an integer.
    const Case cases[] = {
        {"a hero out of range", eProtocal::selectHero, ints({15, 0, 0})},
        {"a cut-short hero choice", eProtocal::selectHero, ints({1, 0})},
        {"a coin request without its amount", eProtocal::buyCoin, {}},
        {"a gem request with bytes after it", eProtocal::buyGem, ints({10, 10})},
        {"a skin request cut short", eProtocal::buySkin, {1, 0}},
        {"item information with a body", eProtocal::itemInfo, ints({1})},
    };
    for (const Case& c : cases) {
        client->send(DataToBytes(c.id, c.body));
        // Silence alone could also mean a dropped connection, so `closed` is checked as well. Each
        // case waits the full 300 ms when it passes.
        EXPECT_FALSE(client->next(300ms)) << c.what;
        EXPECT_FALSE(client->closed) << c.what;
    }
    const std::optional<Bytes> reply = ask(eProtocal::buyGem, ints({10}));
    ASSERT_TRUE(reply);
    EXPECT_EQ(lobbytest::ints(*reply, 2), (std::vector<std::int32_t>{1, 10}));
    // 1000 minus the 10 tickets of the one valid request.
    EXPECT_EQ(store->Get(uid).ticket, 990);  // only the good request counted
}

TEST(HeroStoreTables, OffersAndSkinRowsThatDoNotReadAreRefused) {
    EXPECT_EQ(herostore::ReadOffers("100:10,500:50").size(), 2u);
    // One bad entry refuses the whole list: an empty text, a missing or zero second number, a
    // negative first one, a trailing comma, letters, and a third field.
    for (const char* bad : {"", "100", "100:0", "-5:1", "100:10,", "a:b", "1:2:3"})
        EXPECT_THROW((void)herostore::ReadOffers(bad), std::runtime_error) << bad;
    // The header and the empty line give no rows, and the spaces around NULL are trimmed. The name
    // is taken apart: Spear becomes hero 10 and the number after it skin 1.
    const std::vector<herostore::Skin> skins = herostore::ReadSkinTable("SID,name,item,num,req\n4,Spear_1_0,GEM,600, NULL \n\n");
    ASSERT_EQ(skins.size(), 1u);
    EXPECT_EQ(skins[0].hero, 10);
    EXPECT_EQ(skins[0].skin, 1);
    EXPECT_EQ(skins[0].req, "NULL");
    // In order: SID 0, which the store uses as its refusal, an unknown hero, a name with one
    // number missing, a negative price, and a row without its last column.
    for (const char* bad : {"h\n0,Spear_1_0,GEM,1,NULL", "h\n1,Nobody_1_0,GEM,1,NULL", "h\n1,Spear_1,GEM,1,NULL",
                            "h\n1,Spear_1_0,GEM,-1,NULL", "h\n1,Spear_1_0,GEM"})
        EXPECT_THROW((void)herostore::ReadSkinTable(bad), std::runtime_error) << bad;
}
