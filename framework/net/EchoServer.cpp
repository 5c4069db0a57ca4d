/*
 * Sends back whatever TCP clients send: one accepting thread gives each client a connection with
 * its own worker thread. Both kinds of thread pass a 100 ms timeout to their waits, so they return
 * regularly to check for a stop request. The mutex guards the connection list, while a worker
 * reports its end only through an atomic flag.
 */
#include "framework/net/EchoServer.h"

#include "platform/core/Log.h"

#include <array>
#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;
using platform::net::ReceiveResult;

namespace {

struct EchoConnection {
    platform::net::TcpSocket socket;
    std::atomic<bool> finished{false};
    std::jthread worker;

    ~EchoConnection() {
        // The worker uses socket and finished by reference, so it is joined before they are
        // destroyed. The shutdown precedes the join because a worker inside sendAll does not look
        // at the stop request.
        worker.request_stop();
        socket.shutdown();
        if (worker.joinable()) worker.join();
    }
    void run(std::stop_token stop) {
        std::array<std::uint8_t, 1024> buffer{};
        while (!stop.stop_requested()) {
            const ReceiveResult r = socket.receive(buffer, 100ms);
            if (r.status == ReceiveResult::Status::timeout) continue;
            if (r.status == ReceiveResult::Status::error) platform::log(r.error);
            if (r.status != ReceiveResult::Status::data) break;
            std::string error;
            if (!socket.sendAll(std::span(buffer.data(), r.count), error)) {
                platform::log(error);
                break;
            }
        }
        socket.shutdown();
        // Set last, so that a sweep which sees it joins a thread with nothing left to do.
        finished = true;
    }
};

} // namespace

struct EchoServer::Impl {
    platform::net::TcpListener listener;
    mutable std::mutex mutex;
    std::list<std::unique_ptr<EchoConnection>> connections;
    std::jthread myThread;

    void ListenClientConnect(std::stop_token stop) {
        while (!stop.stop_requested()) {
            platform::net::Endpoint peer;
            std::optional<platform::net::TcpSocket> accepted = listener.accept(100ms, &peer);
            std::scoped_lock lock(mutex);
            // Swept before the accepted check, so ended connections are also freed while no client
            // arrives.
            connections.remove_if([](const auto& c) { return c->finished.load(); });  // ended threads
            if (!accepted) continue;
            auto c = std::make_unique<EchoConnection>();
            c->socket = std::move(*accepted);
            // The heap object keeps its address when the unique_ptr moves into the list, so the
            // worker's reference stays valid.
            EchoConnection& ref = *c;
            c->worker = std::jthread([&ref](std::stop_token s) { ref.run(s); });
            connections.push_back(std::move(c));
            platform::log(peer.toString());
        }
    }
};

EchoServer::EchoServer() : impl(std::make_unique<Impl>()) {}
EchoServer::~EchoServer() { Stop(); }

bool EchoServer::Start(const platform::net::Endpoint& at) {
    Stop();
    std::string error;
    if (!impl->listener.listen(at, 10, error)) {
        platform::log(error);
        return false;
    }
    impl->myThread = std::jthread([self = impl.get()](std::stop_token stop) { self->ListenClientConnect(stop); });
    return true;
}

void EchoServer::Stop() {
    impl->myThread.request_stop();
    // Joined before the mutex is taken, since the accepting loop locks it too and joining under
    // the lock could deadlock. After the join nothing can add a connection behind clear().
    if (impl->myThread.joinable()) impl->myThread.join();
    std::scoped_lock lock(impl->mutex);
    impl->connections.clear();
    impl->listener.close();
}

std::uint16_t EchoServer::Port() const { return impl->listener.localEndpoint().port; }

int EchoServer::OpenConnections() const {
    std::scoped_lock lock(impl->mutex);
    int open = 0;
    // Ended connections stay listed until the next sweep, so the list's size could count too many.
    for (const auto& c : impl->connections) open += !c->finished;
    return open;
}
