// The HTTP client against a small HTTP server on 127.0.0.1: GET and POST with headers, statuses,
// time-outs, downloads with progress, cancel, and completions that run only inside poll().
#include "platform/net/Http.h"
#include "platform/net/Ping.h"
#include "platform/net/Socket.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <list>
#include <thread>

using namespace std::chrono_literals;
using namespace platform::net;

namespace {

// Serves canned answers from real sockets. One worker thread accepts clients and gives each its
// own thread, which handles a single request and then closes. Each wait is short and followed by a
// look at the stop token, so destroying the server ends all threads, stalled ones included.
class TinyHttpServer {
public:
    TinyHttpServer() {
        std::string error;
        // Port 0 lets the system choose a free port, which url() reads back from the listener.
        // Listening starts before the worker does, so a client can connect as soon as the
        // constructor returns.
        listener.listen(Endpoint::loopback(0), 16, error);
        worker = std::jthread([this](std::stop_token stop) { run(stop); });
    }
    [[nodiscard]] std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(listener.localEndpoint().port) + path;
    }
    static inline const std::string bigBody = std::string(300000, 'x');

private:
    void run(std::stop_token stop) {
        // Lives on the worker's stack: when the loop ends, destroying the list asks each
        // connection thread to stop and joins it.
        std::list<std::jthread> connections;
        while (!stop.stop_requested()) {
            auto client = listener.accept(20ms);
            if (!client) continue;
            // The thread's closure owns the socket, and the lambda is mutable because serve()
            // needs to change it. std::jthread passes its own stop token as the first argument.
            connections.emplace_back([c = std::move(*client)](std::stop_token st) mutable { serve(st, c); });
        }
    }
    static void serve(std::stop_token stop, TcpSocket& c) {
        std::string request;
        std::array<std::uint8_t, 4096> chunk{};
        std::size_t headerEnd = std::string::npos, wanted = 0;
        while (!stop.stop_requested()) {
            const auto r = c.receive(chunk, 20ms);
            if (r.status == ReceiveResult::Status::data) request.append(reinterpret_cast<char*>(chunk.data()), r.count);
            else if (r.status != ReceiveResult::Status::timeout) return;
            // Headers may arrive in several pieces, so the whole text is searched after each one
            // until the blank line turns up. The 16 is the length of "Content-Length: "; without
            // that header no body is awaited.
            if (headerEnd == std::string::npos && (headerEnd = request.find("\r\n\r\n")) != std::string::npos) {
                const auto at = request.find("Content-Length: ");
                wanted = at != std::string::npos ? std::stoul(request.substr(at + 16)) : 0;
            }
            // The 4 covers the blank line's "\r\n\r\n"; the request is complete once the promised
            // body bytes follow it.
            if (headerEnd != std::string::npos && request.size() >= headerEnd + 4 + wanted) break;
        }
        // Cuts out the text between the first two blanks. In "GET /hello HTTP/1.1" they are at 3
        // and 10, which leaves 10 - 3 - 1 = 6 characters: "/hello".
        const std::string path = request.substr(request.find(' ') + 1, request.find(' ', request.find(' ') + 1) - request.find(' ') - 1);
        std::string status = "200 OK", body;
        if (path == "/hello") body = "hello";
        else if (path == "/echo") body = request;
        else if (path == "/big") body = bigBody;
        else if (path == "/stall") {
            while (!stop.stop_requested()) std::this_thread::sleep_for(10ms);
            return;
        } else status = "404 Not Found", body = "no";
        const std::string head = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                                 "\r\nConnection: close\r\n\r\n";
        std::string error;
        c.sendAll(std::span(reinterpret_cast<const std::uint8_t*>(head.data()), head.size()), error);
        // Sends in pieces with pauses so that a large download arrives over time and progress can
        // be seen. The 300000 bytes of /big take five pieces, the last of 37856.
        for (std::size_t at = 0; at < body.size(); at += 65536) {
            c.sendAll(std::span(reinterpret_cast<const std::uint8_t*>(body.data()) + at, std::min<std::size_t>(65536, body.size() - at)), error);
            std::this_thread::sleep_for(2ms);
        }
    }

    // Must stay declared before the worker: members are destroyed in reverse order, so the thread
    // that uses the listener is joined before the listener goes.
    TcpListener listener;
    std::jthread worker;
};

HttpRequest request(std::string url, long timeoutMs = 10000, std::filesystem::path downloadTo = {}) {
    HttpRequest r;
    r.url = std::move(url);
    r.timeoutMs = timeoutMs;
    r.downloadTo = std::move(downloadTo);
    return r;
}

// Polls until `n` completions ran (bounded).
void pollUntil(HttpClient& http, const std::function<bool()>& done) {
    // Gives up after 600 rounds of 5 ms, about 3 seconds, without reporting it, so callers must
    // check their condition afterwards.
    for (int i = 0; i < 600 && !done(); ++i) {
        http.poll();
        std::this_thread::sleep_for(5ms);
    }
}

} // namespace

TEST(Http, GetAndPostWithHeadersAndStatuses) {
    TinyHttpServer server;
    HttpClient http;
    struct Case { HttpRequest request; long status; std::vector<std::string> bodyHas; };
    std::vector<Case> cases;
    cases.push_back({request(server.url("/hello")), 200, {"hello"}});
    cases.push_back({request(server.url("/nothing")), 404, {"no"}});
    HttpRequest post = request(server.url("/echo"));
    post.method = "POST";
    post.headers = {{"timestamps", "1767000000000"}, {"sign", "abc123"}, {"Content-Type", "application/json"}};
    post.body = "cGF5bG9hZA==";
    cases.push_back({post, 200, {"POST /echo", "timestamps: 1767000000000", "sign: abc123", "application/json", "cGF5bG9hZA=="}});
    // Sized in full before sending, as each callback writes to its own slot. The callbacks take i
    // by value because the loop variable is gone by the time poll() runs them.
    std::vector<HttpResponse> got(cases.size());
    std::size_t done = 0;
    for (std::size_t i = 0; i < cases.size(); ++i)
        http.send(cases[i].request, [&, i](const HttpResponse& r) { got[i] = r; ++done; });
    EXPECT_EQ(done, 0u);  // nothing runs outside poll()
    pollUntil(http, [&] { return done == cases.size(); });
    ASSERT_EQ(done, cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(got[i].status, cases[i].status) << cases[i].request.url;
        // A 404 is a complete answer, so error stays empty for it too; only ok() tells it apart
        // from a 200.
        EXPECT_TRUE(got[i].error.empty()) << got[i].error;
        for (const std::string& part : cases[i].bodyHas) EXPECT_NE(got[i].body.find(part), std::string::npos) << part;
    }
    EXPECT_FALSE(got[1].ok());
    EXPECT_EQ(http.pending(), 0u);
}

TEST(Http, TimeOutRefusedAndCancelReportErrors) {
    TinyHttpServer server;
    HttpClient http;
    TcpListener closed;
    std::string error;
    closed.listen(Endpoint::loopback(0), 1, error);
    const std::string refusedUrl = "http://127.0.0.1:" + std::to_string(closed.localEndpoint().port) + "/";
    // Listening and closing again yields a port that was free a moment ago, where a connection
    // should be refused.
    closed.close();
    HttpResponse slow, refused, cancelled;
    int done = 0;
    http.send(request(server.url("/stall"), 200), [&](const HttpResponse& r) { slow = r; ++done; });
    http.send(request(refusedUrl), [&](const HttpResponse& r) { refused = r; ++done; });
    const auto id = http.send(request(server.url("/stall")), [&](const HttpResponse& r) { cancelled = r; ++done; });
    std::this_thread::sleep_for(50ms);
    http.cancel(id);
    // Reaching 3 requires the cancelled request to run its completion as well, not just to vanish.
    pollUntil(http, [&] { return done == 3; });
    ASSERT_EQ(done, 3);
    EXPECT_FALSE(slow.error.empty());
    EXPECT_FALSE(slow.ok());
    EXPECT_FALSE(refused.error.empty());
    EXPECT_EQ(cancelled.error, "cancelled");
}

TEST(Http, DownloadReportsProgressAndLandsWhole) {
    TinyHttpServer server;
    HttpClient http;
    // The process id keeps parallel runs apart. The "bundles" folder is not created here, so the
    // download has to make it.
    const auto folder = std::filesystem::temp_directory_path() / ("http_test_" + std::to_string(::getpid()));
    const auto target = folder / "bundles" / "big.bin";
    std::vector<std::uint64_t> progress;
    HttpResponse result;
    bool done = false;
    http.send(request(server.url("/big"), 10000, target), [&](const HttpResponse& r) { result = r; done = true; },
              [&](std::uint64_t received, std::uint64_t total) {
                  progress.push_back(received);
                  // A total of 0 is accepted for reports made before the length is known.
                  EXPECT_TRUE(total == 0 || total == TinyHttpServer::bigBody.size());
              });
    pollUntil(http, [&] { return done; });
    ASSERT_TRUE(done);
    EXPECT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(std::filesystem::file_size(target), TinyHttpServer::bigBody.size());
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    // A failed download leaves neither the target nor its temporary file.
    const auto missing = folder / "missing.bin";
    done = false;
    // The 404 comes with the body "no", which must not be left on disk as if it were the requested
    // file.
    http.send(request(server.url("/nothing"), 10000, missing), [&](const HttpResponse& r) { result = r; done = true; });
    pollUntil(http, [&] { return done; });
    EXPECT_EQ(result.status, 404);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(std::filesystem::exists(missing.string() + ".part"));
    std::filesystem::remove_all(folder);
}

TEST(Http, DestroyingTheClientWithRequestsInFlightIsSafe) {
    TinyHttpServer server;
    // Declared outside the inner block so that it outlives the client, whose callback refers to
    // it. The server outlives the client too, which leaves the request unanswered when the client
    // is destroyed.
    bool called = false;
    {
        HttpClient http;
        http.send(request(server.url("/stall")), [&](const HttpResponse&) { called = true; });
        std::this_thread::sleep_for(30ms);
    }
    EXPECT_FALSE(called);
}

TEST(Ping, LoopbackAnswersAndBadAddressesEndAtOnce) {
    Ping bad("not an address");
    EXPECT_TRUE(bad.isDone());
    EXPECT_EQ(bad.time(), -1);
    Ping local("127.0.0.1");
    for (int i = 0; i < 400 && !local.isDone(); ++i) std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(local.isDone());
    // A time of -1 also results where the system forbids such sockets, so that case is skipped and
    // not counted as a failure.
    if (local.time() < 0) GTEST_SKIP() << "this system does not allow unprivileged ICMP sockets";
    EXPECT_LT(local.time(), 1000);
}
