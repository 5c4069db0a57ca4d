/*
 * Submit files a job under its address, a worker takes the oldest job of the address whose turn it
 * is, hashes it unlocked, stores the result and calls wake, and TakeFinished hands the results
 * over. One mutex guards queues, turns, waiting and finished. An address stands in turns exactly
 * once while its queue holds jobs, and an empty queue is erased.
 */
#include "LoginHashPool.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace crypto = platform::crypto;

LoginHashPool::LoginHashPool(Limits l, std::function<void()> w) : limits(l), wake(std::move(w)) {
    // Workers use the other members at once, which works because threads is declared last and so
    // built after them. If a thread can't start, the pool keeps those it has.
    for (int i = 0; i < limits.workers; ++i) {
        try {
            threads.emplace_back([this](std::stop_token stop) { Work(stop); });
        } catch (const std::system_error& e) {
            platform::log(std::string("login workers: cannot start a thread: ") + e.what());
            break;
        }
    }
}

LoginHashPool::~LoginHashPool() {
    for (auto& t : threads) t.request_stop();
    ready.notify_all();
    threads.clear();  // joins
}

bool LoginHashPool::Submit(LoginJob job) {
    {
        std::scoped_lock lock(mutex);
        std::deque<LoginJob>& queue = queues[job.address];
        if (queue.size() >= limits.perAddress || waiting >= limits.total) {
            // The lookup above may have just created this entry, so a refused address leaves
            // nothing behind in the map.
            if (queue.empty()) queues.erase(job.address);
            return false;
        }
        // Must come before the push, while empty still means the address has no turn. With jobs
        // A1, A2, A3 and then B1 waiting, the order served is A1, B1, A2, A3.
        if (queue.empty()) turns.push_back(job.address);
        queue.push_back(std::move(job));
        ++waiting;
    }
    ready.notify_one();
    return true;
}

// Reaches only waiting jobs. One already taken by a worker still ends up in finished, so the
// receiver must expect results for connections that are gone.
void LoginHashPool::Cancel(std::uint64_t connection) {
    std::scoped_lock lock(mutex);
    for (auto it = queues.begin(); it != queues.end();) {
        std::deque<LoginJob>& queue = it->second;
        const auto before = queue.size();
        std::erase_if(queue, [&](const LoginJob& j) { return j.connection == connection; });
        waiting -= before - queue.size();
        if (queue.empty()) {
            // A turn left without a queue would make a worker take the front of an empty deque.
            std::erase(turns, it->first);
            it = queues.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<LoginHashed> LoginHashPool::TakeFinished() {
    std::scoped_lock lock(mutex);
    return std::exchange(finished, {});
}

void LoginHashPool::Work(const std::stop_token& stop) {
    while (true) {
        LoginJob job;
        {
            std::unique_lock lock(mutex);
            // After a stop request this wait still returns true while turns has entries, so queued
            // jobs are hashed, and wake called, before the destructor's join ends.
            if (!ready.wait(lock, stop, [this] { return !turns.empty(); })) return;
            const std::uint32_t address = turns.front();
            turns.pop_front();
            std::deque<LoginJob>& queue = queues[address];
            job = std::move(queue.front());
            queue.pop_front();
            --waiting;
            if (queue.empty()) queues.erase(address);
            else turns.push_back(address);  // its next job waits for the other addresses' turns
        }
        LoginHashed done = Hash(job, limits.iterations);
        {
            std::scoped_lock lock(mutex);
            finished.push_back(std::move(done));
        }
        // Called after the result is stored and the lock released, so the callback finds the
        // result and may itself call TakeFinished.
        if (wake) wake();
    }
}

// Uses no shared state, so it needs no lock. The iteration count isn't part of the job: a stored
// hash made with another count comes out as wrongPassword.
LoginHashed LoginHashPool::Hash(const LoginJob& job, int iterations) {
    LoginHashed done;
    done.connection = job.connection;
    done.account = job.account;
    done.password = job.password;
    done.method = job.method;
    done.uid = job.uid;
    if (job.existing) {
        const crypto::Bytes hash = crypto::pbkdf2Sha256(job.password, job.salt, iterations);
        done.outcome = crypto::equalConstantTime(hash, job.storedHash) ? LoginHashed::Outcome::matched
                                                                       : LoginHashed::Outcome::wrongPassword;
    } else {
        done.salt = crypto::randomBytes(16);
        done.hash = crypto::pbkdf2Sha256(job.password, done.salt, iterations);
        done.outcome = LoginHashed::Outcome::hashedNew;
    }
    return done;
}
