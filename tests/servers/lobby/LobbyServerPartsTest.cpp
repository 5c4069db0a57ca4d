// The lobby server's pieces in process: log fields that cannot forge lines, the strict request
// reader, and the password-check pool's turns, bounds and cancelling.
#include "LogText.h"
#include "LoginHashPool.h"
#include "RequestReader.h"

#include "framework/net/ByteStreamBuff.h"
#include "framework/net/Frame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

TEST(LogField, KeepsTextAndEscapesWhatCouldBreakALine) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"1.0.3", "1.0.3"},
        {"名字", "名字"},
        {"1.0\nlogin 99999 (new account)", "1.0\\x0Alogin 99999 (new account)"},
        {"a\x1b[31mred", "a\\x1B[31mred"},
        {"\xff\xfe", "\\xFF\\xFE"},
        {"\xc0\xaf", "\\xC0\\xAF"},        // an overlong slash
        {"\xc2\x9b" "2J", "\\xC2\\x9B2J"},  // a C1 control
        {"back\\slash", "back\\x5Cslash"},
    };
    for (const Case& c : cases) EXPECT_EQ(logField(c.in), c.out) << c.in;
    EXPECT_EQ(logField(std::string(500, 'x'), 10), std::string(10, 'x') + "...");
}

TEST(RequestReader, RefusesWhatTheLenientCodecWouldRepair) {
    const auto text = [](std::int32_t count, std::string bytes) {
        ByteStreamBuff b;
        b.Write_Int(count);
        Bytes out = b.ToArray();
        out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    };
    struct Case {
        const char* what;
        Bytes body;
    };
    const Case bad[] = {
        {"empty", {}},
        {"cut count", {5, 0}},
        {"cut text", text(13, "")},
        {"huge count", text(0x7FFFFFFF, "p")},
        {"negative count", text(-1, "")},
        {"not UTF-8", text(3, "\xff\xfe\xfd")},
        {"overlong", text(2, "\xc0\xc1")},
    };
    for (const Case& c : bad) {
        RequestReader r(c.body);
        EXPECT_THROW((void)r.Text(), BadRequest) << c.what;
    }
    const Bytes good = text(6, "名");
    RequestReader r(good);
    EXPECT_THROW((void)r.Text(), BadRequest);  // 6 announced, 3 there
    const Bytes fine = text(3, "名");
    RequestReader ok(fine);
    EXPECT_EQ(ok.Text(), "名");
    EXPECT_EQ(ok.Remaining(), 0u);
}

namespace {

LoginJob job(std::uint64_t connection, std::uint32_t address) {
    LoginJob j;
    j.connection = connection;
    j.address = address;
    j.account = "a" + std::to_string(connection);
    j.password = "pw";
    return j;
}

// Waits until `count` jobs are finished and returns them in finishing order.
std::vector<LoginHashed> finished(LoginHashPool& pool, std::size_t count) {
    std::vector<LoginHashed> all;
    for (int i = 0; i < 1000 && all.size() < count; ++i) {
        for (auto& d : pool.TakeFinished()) all.push_back(std::move(d));
        std::this_thread::sleep_for(5ms);
    }
    return all;
}

} // namespace

TEST(LoginHashPool, AddressesTakeTurnsSoAFloodDelaysOnlyItself) {
    LoginHashPool pool({.workers = 1, .perAddress = 64, .total = 64, .iterations = 2000}, {});
    ASSERT_EQ(pool.Workers(), 1);
    for (std::uint64_t i = 1; i <= 20; ++i) ASSERT_TRUE(pool.Submit(job(i, 1)));
    ASSERT_TRUE(pool.Submit(job(100, 2)));  // the bystander from another address
    const auto done = finished(pool, 21);
    ASSERT_EQ(done.size(), 21u);
    std::size_t at = 0;
    while (at < done.size() && done[at].connection != 100) ++at;
    EXPECT_LE(at, 2u);  // behind at most the job running and the one after it
    for (const auto& d : done) EXPECT_EQ(d.outcome, LoginHashed::Outcome::hashedNew);
}

TEST(LoginHashPool, QueuesAreBoundedAndCancelledJobsAreDropped) {
    std::atomic<int> wakes{0};
    LoginHashPool pool({.workers = 1, .perAddress = 2, .total = 3, .iterations = 200000}, [&] { ++wakes; });
    int accepted = 0;
    for (std::uint64_t i = 1; i <= 6; ++i) accepted += pool.Submit(job(i, 7)) ? 1 : 0;
    EXPECT_GE(accepted, 2);
    EXPECT_LE(accepted, 3);  // two waiting, and at most one already taken by the worker
    for (std::uint64_t i = 1; i <= 6; ++i) pool.Cancel(i);
    std::this_thread::sleep_for(400ms);  // longer than a job that was already running
    EXPECT_LE(pool.TakeFinished().size(), 1u);  // only a job already running ends
    EXPECT_LE(wakes.load(), 1);
}
