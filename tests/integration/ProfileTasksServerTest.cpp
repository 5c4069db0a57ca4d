// The lobby server's profile, task and account requests, the server as a process on loopback:
// malformed requests get no reply (the server logs each refusal) while the connection stays usable
// and nothing is stored; progress is kept per day, and what is done stays done.

#include "framework/net/ByteStreamBuff.h"
#include "support/DatabaseFile.h"
#include "support/LobbyClient.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>

using namespace std::chrono_literals;

namespace {

class ProfileTasksServer : public ::testing::Test {
protected:
    void SetUp() override {
        startServer("20260315");
        login();
    }

    void startServer(const std::string& date) {
        server = std::make_unique<lobbytest::LobbyProcess>(folder.path / "lobby.db",
                                                           std::vector<std::string>{"--set", "tasks.date=" + date});
        ASSERT_NE(server->port, 0);
    }
    void login() {
        client = std::make_unique<lobbytest::RawClient>(server->port);
        ASSERT_TRUE(client->connected);
        client->login("13700000000", "pw");
        const auto reply = client->next();
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->_protocallType, eProtocal::loginSuccessfulNoName);
    }

    // Sends `body` as `id` and waits for the reply of `replyId`, or nothing.
    std::optional<Bytes> ask(eProtocal id, const Bytes& body, eProtocal replyId, std::chrono::milliseconds wait = 3000ms) {
        client->send(DataToBytes(id, body));
        const auto reply = client->next(wait);
        if (!reply) return std::nullopt;
        EXPECT_EQ(reply->_protocallType, replyId);
        return reply->_data;
    }
    static Bytes progress(std::array<std::int32_t, 4> p, std::array<std::int32_t, 5> c, std::int32_t level,
                          const std::string& locks) {
        ByteStreamBuff b;
        for (std::int32_t v : p) b.Write_Int(v);
        for (std::int32_t v : c) b.Write_Int(v);
        b.Write_Int(level);
        b.Write_UTF8String(locks);
        return b.ToArray();
    }
    static std::vector<std::int32_t> ints(const Bytes& data, int n) {
        ByteStreamBuff b(data);
        std::vector<std::int32_t> v;
        for (int i = 0; i < n; ++i) v.push_back(b.Read_Int());
        return v;
    }

    TempFolder folder{"profile-tasks"};
    std::unique_ptr<lobbytest::LobbyProcess> server;
    std::unique_ptr<lobbytest::RawClient> client;
};

TEST_F(ProfileTasksServer, MalformedRequestsGetNoReplyAndTheConnectionStaysUsable) {
    struct Case {
        const char* what;
        eProtocal id;
        Bytes body;
        eProtocal reply;
    };
    Bytes trailing = progress({0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, "");
    trailing.push_back(7);
    const Bytes cutText = [] {
        Bytes b = progress({0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, "000000000000000");
        b.resize(b.size() - 3);
        return b;
    }();
    const Case bad[] = {
        {"short uid", eProtocal::refreshPlayerInfo, {1, 0}, eProtocal::refreshPlayerInfo},
        {"uid and more", eProtocal::refreshPlayerInfo, {1, 0, 0, 0, 9}, eProtocal::refreshPlayerInfo},
        {"task list with a body", eProtocal::taskInfo_new, {1}, eProtocal::taskInfo_new},
        {"progress below -1", eProtocal::updateTaskProccess_new, progress({-2, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, ""),
         eProtocal::updateTaskProccess},
        {"challenge of 2", eProtocal::updateTaskProccess_new, progress({0, 0, 0, 0}, {0, 2, 0, 0, 0}, 0, ""),
         eProtocal::updateTaskProccess},
        {"negative round", eProtocal::updateTaskProccess_new, progress({0, 0, 0, 0}, {0, 0, 0, 0, 0}, -1, ""),
         eProtocal::updateTaskProccess},
        {"locks not digits", eProtocal::updateTaskProccess_new, progress({0, 0, 0, 0}, {0, 0, 0, 0, 0}, 0, "0000000000000x0"),
         eProtocal::updateTaskProccess},
        {"cut locks", eProtocal::updateTaskProccess_new, cutText, eProtocal::updateTaskProccess},
        {"trailing byte", eProtocal::updateTaskProccess_new, trailing, eProtocal::updateTaskProccess},
        {"deletion with a body", eProtocal::deleteAccount, {1}, eProtocal::deleteAccount},
    };
    for (const Case& c : bad) {
        EXPECT_FALSE(ask(c.id, c.body, c.reply, 300ms)) << c.what;
        EXPECT_FALSE(client->closed) << c.what;
    }
    // Nothing was stored by the refused requests, and the connection answers.
    const auto list = ask(eProtocal::taskInfo_new, {}, eProtocal::taskInfo_new);
    ASSERT_TRUE(list);
    EXPECT_EQ(ints(*list, 11), (std::vector<std::int32_t>{20260315, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ProfileTasksServer, ProgressIsKeptPerDayAndWhatIsDoneStaysDone) {
    DatabaseFile db;
    db.open(folder.path / "lobby.db");
    const auto stored = [&](const char* field) { return db.value(std::string("SELECT ") + field + " FROM profiles"); };
    const std::int64_t coinsBefore = stored("coin");
    auto reply = ask(eProtocal::updateTaskProccess_new, progress({-1, 0, 3, 15}, {1, 0, 0, 0, 0}, 4, "020000000000000"),
                     eProtocal::updateTaskProccess);
    ASSERT_TRUE(reply);
    EXPECT_EQ(ints(*reply, 9), (std::vector<std::int32_t>{-1, 0, 3, 15, 1, 0, 0, 0, 0}));
    // A later report cannot undo a completed task, a done challenge or a higher round.
    reply = ask(eProtocal::updateTaskProccess_new, progress({0, -1, 2, 19}, {0, 0, 1, 0, 0}, 2, ""),
                eProtocal::updateTaskProccess);
    ASSERT_TRUE(reply);
    EXPECT_EQ(ints(*reply, 9), (std::vector<std::int32_t>{-1, -1, 2, 19, 1, 0, 1, 0, 0}));
    // What the client adds for them is stored: 100 pass experience a task completed, the coins of
    // challenges 1 and 3; a repeated report of a done task or challenge adds nothing.
    EXPECT_EQ(stored("passExp"), 200);
    EXPECT_EQ(stored("coin"), coinsBefore + 100 + 150);
    reply = ask(eProtocal::updateTaskProccess_new, progress({-1, -1, 2, 19}, {1, 0, 1, 0, 0}, 2, ""),
                eProtocal::updateTaskProccess);
    ASSERT_TRUE(reply);
    EXPECT_EQ(stored("passExp"), 200);
    EXPECT_EQ(stored("coin"), coinsBefore + 250);
    auto list = ask(eProtocal::taskInfo_new, {}, eProtocal::taskInfo_new);
    ASSERT_TRUE(list);
    ByteStreamBuff b(*list);
    std::vector<std::int32_t> fields;
    for (int i = 0; i < 11; ++i) fields.push_back(b.Read_Int());
    EXPECT_EQ(fields, (std::vector<std::int32_t>{20260315, -1, -1, 2, 19, 1, 0, 1, 0, 0, 4}));
    EXPECT_EQ(b.Read_UTF8String(), "020000000000000");

    // The next day the four tasks start again; the challenges and the round stay.
    client.reset();
    server.reset();
    startServer("20260316");
    login();
    list = ask(eProtocal::taskInfo_new, {}, eProtocal::taskInfo_new);
    ASSERT_TRUE(list);
    EXPECT_EQ(ints(*list, 11), (std::vector<std::int32_t>{20260316, 0, 0, 0, 0, 1, 0, 1, 0, 0, 4}));
}

} // namespace
