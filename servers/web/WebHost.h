#pragma once
// The local web host: plain HTTP for the texts the client reads and HTTPS (when a certificate and key
// are given) for the signed account POSTs; both serve every path. It also serves a folder as the
// content-update download host under /download/. Each server answers on a small thread pool.
#include "SignedPost.h"
#include "WebAccounts.h"

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

struct WebHostOptions {
    std::string listen = "127.0.0.1";
    int httpPort = 8080;   // 0 picks a free port
    int httpsPort = 8443;  // used only with a certificate and a key; 0 picks a free port
    std::filesystem::path certificate, privateKey;
    std::filesystem::path texts;      // the served texts; a missing file has a built-in default
    std::filesystem::path downloads;  // served under /download/; empty: no download host
    SignedPostCheck check;
    WebAccountOptions accounts;
};

class WebHost {
public:
    WebHost(std::unique_ptr<LobbyDatabase> database, WebHostOptions options);
    ~WebHost();
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // Binds both ports and starts serving; false with `error` when a port or the certificate fails.
    bool Start(std::string& error);
    void Stop();
    [[nodiscard]] int HttpPort() const noexcept { return httpPort; }
    [[nodiscard]] int HttpsPort() const noexcept { return httpsPort; }  // 0 when HTTPS is off

    // The text served for a path such as "/board.txt" (file or default); nullopt for an unknown path.
    [[nodiscard]] std::optional<std::string> Text(const std::string& path) const;

private:
    void Route(httplib::Server& server);
    bool Bind(httplib::Server& server, int wanted, int& bound, std::string& error);

    WebHostOptions options;
    WebAccounts accounts;
    std::unique_ptr<httplib::Server> http, https;
    int httpPort = 0, httpsPort = 0;
    std::jthread httpThread, httpsThread;
};
