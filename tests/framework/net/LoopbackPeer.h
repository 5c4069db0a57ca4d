/*
 * One worker thread runs the accept and receive loop, while the test thread calls in to send, drop
 * the client or read results; the mutex guards the client socket, the received frames and the
 * accept count between them. Bytes go from the socket into a frame cutter local to the worker, and
 * the cut frames are appended to the shared list. The polling helper at the end gives a test a
 * bounded way to wait for what the worker has done.
 */
#pragma once
// A TCP peer on 127.0.0.1 for the connection tests: accepts one client at a time, records what it
// receives, sends what the test tells it and can drop the client. Waits are bounded.
#include "framework/net/Frame.h"
#include "platform/net/Socket.h"

#include <chrono>
#include <array>
#include <functional>
#include <mutex>
#include <thread>

class LoopbackPeer {
public:
    LoopbackPeer() {
        std::string error;
        listener.listen(platform::net::Endpoint::loopback(0), 8, error);
        port = listener.localEndpoint().port;
        worker = std::jthread([this](std::stop_token stop) { run(stop); });
    }
    ~LoopbackPeer() {
        worker.request_stop();
        {
            std::scoped_lock lock(mutex);
            client.shutdown();
        }
        // Joined with the mutex released, since the loop takes it and could otherwise never
        // finish.
        worker.join();
    }

    void send(const Bytes& bytes) {
        std::scoped_lock lock(mutex);
        std::string error;
        client.sendAll(bytes, error);
    }
    void dropClient() {
        std::scoped_lock lock(mutex);
        client.shutdown();
    }
    [[nodiscard]] int accepted() const {
        std::scoped_lock lock(mutex);
        return accepts;
    }
    // Frames received so far, over every connection, cut by the client's own store.
    [[nodiscard]] std::vector<sSocketData> frames() const {
        std::scoped_lock lock(mutex);
        return received;
    }
    [[nodiscard]] int count(eProtocal id) const {
        int n = 0;
        // frames() takes the lock and returns a copy, so this method must not hold the
        // non-recursive mutex itself.
        for (const sSocketData& f : frames()) n += f._protocallType == id;
        return n;
    }

    std::uint16_t port = 0;

private:
    void run(std::stop_token stop) {
        using namespace std::chrono_literals;
        std::array<std::uint8_t, 4096> chunk{};
        DataBuffer store(2048);
        while (!stop.stop_requested()) {
            if (auto next = listener.accept(20ms)) {
                std::scoped_lock lock(mutex);
                client.shutdown();
                client = std::move(*next);
                // Drops a half-received frame of the previous client, which would otherwise be
                // joined to the new client's first bytes.
                store.Clear();
                ++accepts;
            }
            platform::net::TcpSocket* current = nullptr;
            {
                std::scoped_lock lock(mutex);
                if (client.isOpen()) current = &client;
            }
            if (!current) continue;
            // The wait happens outside the lock, so the test's calls are not held up by it.
            const auto r = current->receive(chunk, 5ms);
            if (r.status == platform::net::ReceiveResult::Status::closed ||
                r.status == platform::net::ReceiveResult::Status::error) {
                std::scoped_lock lock(mutex);
                client.close();
                continue;
            }
            if (r.status != platform::net::ReceiveResult::Status::data) continue;
            store.AddBuffer(std::span(chunk.data(), r.count));
            sSocketData f;
            std::scoped_lock lock(mutex);
            while (store.GetData(f)) received.push_back(f);
        }
    }

    platform::net::TcpListener listener;
    mutable std::mutex mutex;
    platform::net::TcpSocket client;
    std::vector<sSocketData> received;
    int accepts = 0;
    std::jthread worker;
};

// Calls `step` until `done` holds, at most `tries` times with a short pause in between.
inline bool pumpUntil(const std::function<bool()>& done, const std::function<void()>& step, int tries = 400) {
    for (int i = 0; i < tries; ++i) {
        step();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // One last check after the final pause; with the default 400 tries the pauses alone add up to
    // about 2 seconds.
    return done();
}
