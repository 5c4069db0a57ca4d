// The lobby server's adventure progression as a client speaks to it: a won stage keeps the best
// stars, pays the stage's stones and rewards and may drop its chance reward on a repeated clear;
// chapter 1's stars and the pieces come back in the adventure state; results that do not fit change
// nothing.
#include "support/DatabaseFile.h"
#include "support/LobbyClient.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace lobbytest;

namespace {

// Stage 1-1 pays 10 stones and always drops its chance reward, 1-2 pays 20 and never does.
constexpr const char* stageTable =
    "chapter,level,type,hp,atk,def,stone,first_reward,chance_reward\n"
    "1,1,normal,1100,55,11,10,ad_0_SwordMaster:5,roll:100%:1\n"
    "1,2,gem,1200,60,12,20,ad_0_Hunter:5,roll:0%:1\n"
    "1,3,push,1300,65,13,30,ad_0_Captain:5,roll:bad:1\n"
    "2,1,normal,1100,55,11,5,ad_0_Boxer:5,roll:10%:1\n";

Bytes result(std::initializer_list<std::int32_t> values, std::size_t extra = 0) {
    ByteStreamBuff b;
    for (std::int32_t v : values) b.Write_Int(v);
    Bytes bytes = b.ToArray();
    bytes.resize(bytes.size() + extra, 0);
    return bytes;
}

class AdventureServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(folder.path / "adventure.csv") << stageTable;
        lobby = std::make_unique<LobbyProcess>(folder.path / "lobby.db",
                                               std::vector<std::string>{"--hash-workers", "1", "--set",
                                                                        "adventure.table=" + (folder.path / "adventure.csv").string()});
        ASSERT_NE(lobby->port, 0);
        client = std::make_unique<RawClient>(lobby->port);
        client->login("13700000009", "secret9");
        const auto reply = client->next(10000ms);
        ASSERT_TRUE(reply);
        uid = ByteStreamBuff(reply->_data).Read_Int();
        db.open(folder.path / "lobby.db");
    }
    void TearDown() override {
        client.reset();
        lobby.reset();
        db.close();
    }
    // The next frame of `id` (others skipped), or nothing.
    std::optional<Bytes> await(eProtocal id) {
        while (auto f = client->next(5000ms))
            if (f->_protocallType == id) return f->_data;
        return std::nullopt;
    }
    std::optional<Bytes> ask(eProtocal id, const Bytes& body = {}) {
        client->send(DataToBytes(id, body));
        return await(id);
    }
    std::string adventureState() {
        const auto reply = ask(eProtocal::adventure_info);
        return reply ? ByteStreamBuff(*reply).Read_UTF8String() : "";
    }
    std::int64_t value(const std::string& query) { return db.value(query); }
    std::int64_t stones() { return value("SELECT stone FROM profiles WHERE uid = " + std::to_string(uid)); }
    std::int64_t stored(int chapter, int stage) {
        return value("SELECT stars FROM adventure_stars WHERE uid = " + std::to_string(uid) + " AND chapter = " +
                     std::to_string(chapter) + " AND stage = " + std::to_string(stage));
    }

    TempFolder folder{"adventure-server"};
    std::unique_ptr<LobbyProcess> lobby;
    std::unique_ptr<RawClient> client;
    DatabaseFile db;
    std::int32_t uid = 0;
};

} // namespace

TEST_F(AdventureServerTest, WonStagesKeepTheBestStarsPayStonesAndFillTheAdventureState) {
    EXPECT_TRUE(adventureState().starts_with("0000000000;"));
    struct Step {
        std::int32_t chapter, stage, stars;
        std::vector<std::int32_t> reply;  // chapter, stage, stars, chance
        std::int64_t stored, stones;
    };
    const Step steps[] = {
        {1, 1, 2, {1, 1, 2, 0}, 2, 10},   // a first clear draws no chance reward
        {1, 1, 1, {1, 1, 1, 1}, 2, 20},   // a repeated one may: this stage's always drops
        {1, 2, 3, {1, 2, 3, 0}, 3, 40},   // never drops
        {1, 2, 3, {1, 2, 3, 0}, 3, 60},
        {1, 3, 1, {1, 3, 1, 0}, 1, 60},   // its table row does not read: it pays and drops nothing
        {2, 1, 3, {2, 1, 3, 0}, 3, 65},
        {1, 4, 2, {1, 4, 2, 0}, 2, 65},   // a stage the table lacks pays nothing
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.chapter) + "-" + std::to_string(s.stage));
        const auto reply = ask(eProtocal::adventure_result, result({s.chapter, s.stage, s.stars}));
        ASSERT_TRUE(reply);
        EXPECT_EQ(ints(*reply, 4), s.reply);
        EXPECT_EQ(stored(s.chapter, s.stage), s.stored);
        EXPECT_EQ(stones(), s.stones);
    }
    // The rewards the client adds are stored too: each first clear's hero pieces, a draw ticket for
    // each first three stars and for the chance reward of 1-1.
    const std::string me = std::to_string(uid);
    for (const auto& [hero, pieces] : {std::pair{"SwordMaster", 5}, std::pair{"Hunter", 5}, std::pair{"Boxer", 5},
                                       std::pair{"Captain", 0}})
        EXPECT_EQ(value("SELECT coalesce(sum(count), 0) FROM meta_pieces WHERE uid = " + me +
                        " AND kind = 'hero' AND name = '" + hero + "'"),
                  pieces)
            << hero;
    EXPECT_EQ(value("SELECT roll_piece FROM meta_piece_wallet WHERE uid = " + me), 3);

    // Chapter 1's stars lead the adventure state, and its pieces count what was won.
    const std::string state = adventureState();
    EXPECT_TRUE(state.starts_with("2312000000;5,5,0,5,")) << state;
    EXPECT_EQ(std::count(state.begin(), state.end(), ';'), 7);
    EXPECT_TRUE(state.substr(state.rfind(';') + 1).starts_with("3,")) << state;

    // A new connection of the same player reads the same.
    client = std::make_unique<RawClient>(lobby->port);
    client->login("13700000009", "secret9");
    ASSERT_TRUE(client->next(10000ms));
    EXPECT_TRUE(adventureState().starts_with("2312000000;"));
}

TEST_F(AdventureServerTest, ResultsThatDoNotFitAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        Bytes body;
    };
    const Case cases[] = {
        {"stage 0", result({1, 0, 3})},
        {"stage 11", result({1, 11, 3})},
        {"chapter 0", result({0, 1, 3})},
        {"chapter 11", result({11, 1, 3})},
        {"no star", result({1, 1, 0})},
        {"four stars", result({1, 1, 4})},
        {"a locked stage", result({1, 2, 3})},
        {"bytes after the stars", result({1, 1, 3}, 2)},
        {"a short body", result({1, 1})},
    };
    while (client->next(300ms)) {
    }  // what the server sends after a login on its own
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client->send(DataToBytes(eProtocal::adventure_result, c.body));
        // No answer, the connection stays usable: the next frame is the answer asked for next.
        client->send(DataToBytes(eProtocal::adventure_info, {}));
        const auto next = client->next(5000ms);
        ASSERT_TRUE(next);
        ASSERT_EQ(next->_protocallType, eProtocal::adventure_info);
        EXPECT_TRUE(ByteStreamBuff(next->_data).Read_UTF8String().starts_with("0000000000;"));
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM adventure_stars"), 0);
    EXPECT_EQ(stones(), 0);
}
