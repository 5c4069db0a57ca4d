#pragma once
// HTTP and HTTPS through libcurl. Requests run on one worker thread of the client; their completions
// (and download progress) wait in a queue until the owner's thread calls poll(), so callbacks always
// run on that thread: the main loop drains the shared client once per frame.
//
// Downloads go to a temporary file beside the target and are renamed over it only when complete, so a
// failed download never leaves a half file under the target's name.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform::net {

struct HttpRequest {
    std::string method = "GET";  // GET or POST
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;                  // POST body
    long timeoutMs = 10000;            // the whole transfer
    long connectTimeoutMs = 5000;
    std::filesystem::path downloadTo;  // empty: the body comes back in the response
    // HTTPS: the certificates (PEM) to trust instead of the system's, for a host with a certificate
    // of its own such as the local web host's; empty: the system's.
    std::filesystem::path caCertificate;
};

struct HttpResponse {
    long status = 0;    // HTTP status; 0 when no answer came
    std::string body;   // empty for downloads
    std::string error;  // transport failure (time-out, refused, cancelled); empty otherwise
    [[nodiscard]] bool ok() const noexcept { return error.empty() && status >= 200 && status < 300; }
};

using HttpRequestId = std::uint64_t;

class HttpClient {
public:
    using Done = std::function<void(const HttpResponse&)>;
    using Progress = std::function<void(std::uint64_t received, std::uint64_t total)>;  // total 0: unknown

    HttpClient();
    ~HttpClient();  // stops the worker; pending requests are dropped without their completions
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client the game uses, one per engine world; its poll() runs at the start of every frame of
    // that world.
    [[nodiscard]] static HttpClient& shared();

    HttpRequestId send(HttpRequest request, Done done, Progress progress = {});
    // The request ends with the error "cancelled" (its completion still comes through poll()).
    void cancel(HttpRequestId id);
    // Runs the completions and progress reports that arrived. Returns how many completions ran.
    std::size_t poll();
    [[nodiscard]] std::size_t pending() const;  // sent and not yet completed through poll()

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace platform::net
