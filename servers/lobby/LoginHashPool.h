#pragma once
// The password hashes of logins, on a small fixed pool of worker threads so that the connections'
// loop never waits for one. Each source address has its own queue, served in turn, so a flood from
// one address delays only itself; queues are bounded, and the jobs of a peer that left are dropped.
#include "platform/crypto/Crypto.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct LoginJob {
    std::uint64_t connection = 0;
    std::uint32_t address = 0;  // the peer's IPv4 address, the queue it waits in
    std::string account, password;
    std::int32_t method = 0;
    bool existing = false;  // the account is stored: check against uid, salt and storedHash
    std::int32_t uid = 0;
    platform::crypto::Bytes salt, storedHash;
};

struct LoginHashed {
    enum class Outcome { matched, wrongPassword, hashedNew };
    std::uint64_t connection = 0;
    Outcome outcome = Outcome::wrongPassword;
    std::string account, password;
    std::int32_t method = 0;
    std::int32_t uid = 0;                  // matched, wrongPassword
    platform::crypto::Bytes salt, hash;    // hashedNew: what to store
};

class LoginHashPool {
public:
    struct Limits {
        int workers = 2;
        std::size_t perAddress = 16;  // jobs waiting per source address
        std::size_t total = 1024;     // jobs waiting in all
        int iterations = 50000;
    };
    // `wake` is called on a worker thread after each finished job.
    LoginHashPool(Limits limits, std::function<void()> wake);
    ~LoginHashPool();
    LoginHashPool(const LoginHashPool&) = delete;
    LoginHashPool& operator=(const LoginHashPool&) = delete;

    // The workers that could be started (0 when the system gave none).
    [[nodiscard]] int Workers() const noexcept { return int(threads.size()); }
    // Queues the job; false when its address's queue or the whole queue is full.
    bool Submit(LoginJob job);
    // Drops the waiting jobs of a connection that closed.
    void Cancel(std::uint64_t connection);
    [[nodiscard]] std::vector<LoginHashed> TakeFinished();

private:
    void Work(const std::stop_token& stop);
    static LoginHashed Hash(const LoginJob& job, int iterations);

    Limits limits;
    std::function<void()> wake;
    std::mutex mutex;
    std::condition_variable_any ready;
    std::map<std::uint32_t, std::deque<LoginJob>> queues;
    std::deque<std::uint32_t> turns;  // addresses with waiting jobs, in serving order
    std::size_t waiting = 0;
    std::vector<LoginHashed> finished;
    std::vector<std::jthread> threads;
};
