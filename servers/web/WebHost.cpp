/*
 * Runs one or two HTTP servers with the same routes. Text requests are answered from a fixed list
 * of known paths, using a file from the texts folder or a built-in fallback. Account POSTs go
 * through OpenSignedPost first and reach WebAccounts only as deciphered text. Start binds the
 * ports before it launches a listening thread and returns once the servers run; Stop ends them and
 * joins the threads.
 */
#include "WebHost.h"

#include "platform/core/Log.h"

#include <httplib.h>

#include <array>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

constexpr const char* textType = "text/plain; charset=utf-8";
constexpr std::size_t maxPostBytes = 64 * 1024;
constexpr std::uintmax_t maxTextBytes = 1 << 20;

struct Served {
    const char* path;
    const char* fallback;
};
// The texts the client reads, with what is served when the texts folder lacks them.
constexpr std::array<Served, 5> servedTexts{{
    {"/server_status.txt", "正常"},
    {"/AppVer/Android.txt", "1.0.0"},
    {"/agetips.txt", "适龄提示\n本游戏适合12岁以上的玩家。"},
    {"/agreement.txt", "用户协议\n请在注册前阅读并同意本协议。"},
    {"/board.txt", "欢迎来到游戏。"},
}};
constexpr const char* updateLogFallback = "更新日志\n本版本暂无更新说明。";

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Gives nullopt for a missing, oversized or unreadable file, which makes Text fall back to the
// built-in wording. When file_size fails it returns the largest possible value, so the size test
// covers that case too. An empty file is served as empty text.
std::optional<std::string> readText(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > maxTextBytes)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Copying through rdbuf leaves the state of `in` alone, so this test catches a file that could
    // not be opened.
    if (!in.good() && !in.eof()) return std::nullopt;
    return text.str();
}

} // namespace

// The options member is declared before accounts and so is filled first, which is why
// options.accounts can be read here although opts was moved from.
WebHost::WebHost(std::unique_ptr<LobbyDatabase> database, WebHostOptions opts)
    : options(std::move(opts)), accounts(std::move(database), options.accounts) {}

WebHost::~WebHost() { Stop(); }

std::optional<std::string> WebHost::Text(const std::string& path) const {
    // "/" + app version + ".update.txt": the version is digits and dots only, so it names a file
    // directly in the texts folder.
    static const std::regex updateLog("/([0-9]+(\\.[0-9]+)*)\\.update\\.txt");
    // A null fallback also marks the path as unknown, so no file is looked up for a path outside
    // the list and the update-log pattern.
    const char* fallback = nullptr;
    for (const Served& served : servedTexts)
        if (path == served.path) fallback = served.fallback;
    if (!fallback && std::regex_match(path, updateLog)) fallback = updateLogFallback;
    if (!fallback) return std::nullopt;
    // The leading slash is cut off because joining an absolute path would replace the texts
    // folder. "/AppVer/Android.txt" is read from the AppVer folder inside it.
    if (!options.texts.empty())
        if (std::optional<std::string> text = readText(options.texts / path.substr(1))) return text;
    return std::string(fallback);
}

void WebHost::Route(httplib::Server& server) {
    server.set_payload_max_length(maxPostBytes);
    server.Get(R"(/.*\.txt)", [this](const httplib::Request& request, httplib::Response& response) {
        if (std::optional<std::string> text = Text(request.path)) {
            response.set_content(*text, textType);
        } else {
            response.status = 404;
        }
    });
    const auto post = [&](const char* path, const char* tag, auto handle) {
        // The handler outlives this call, so it copies path, tag and member pointer. The tag is
        // part of the signed text, so a request signed for one of these paths is refused on
        // another.
        server.Post(path, [this, path, tag, handle](const httplib::Request& request, httplib::Response& response) {
            const SignedPost opened = OpenSignedPost(options.check, tag, request.body,
                                                     request.get_header_value("timestamps"),
                                                     request.get_header_value("sign"), nowMs());
            if (!opened.ok) {
                // The exact reason goes to the log only; the client gets one fixed text for every
                // refusal.
                platform::log(std::string("web-host: refused ") + path + ": " + opened.refusal);
                response.status = 403;
                response.set_content("请求被拒绝。", textType);
                return;
            }
            response.set_content((accounts.*handle)(opened.plain), textType);
        });
    };
    post("/verification-code/", "verification-code", &WebAccounts::SendCode);
    post("/update-password/", "update-password", &WebAccounts::UpdatePassword);
    post("/real-name/", "real-name", &WebAccounts::RealName);
    if (!options.downloads.empty() && !server.set_mount_point("/download", options.downloads.string()))
        platform::log("web-host: no download folder " + options.downloads.string());
}

bool WebHost::Bind(httplib::Server& server, int wanted, int& bound, std::string& error) {
    // Both ways of binding end in one number, with -1 for failure. A wanted port of 0 reports the
    // port that the system picked.
    bound = wanted == 0 ? server.bind_to_any_port(options.listen) : (server.bind_to_port(options.listen, wanted) ? wanted : -1);
    if (bound > 0) return true;
    error = "cannot listen on " + options.listen + ":" + std::to_string(wanted);
    bound = 0;
    return false;
}

bool WebHost::Start(std::string& error) {
    http = std::make_unique<httplib::Server>();
    Route(*http);
    if (!Bind(*http, options.httpPort, httpPort, error)) return false;
    // Either path alone is enough to ask for HTTPS, so half a pair ends in the error below instead
    // of silently serving plain HTTP only.
    if (!options.certificate.empty() || !options.privateKey.empty()) {
        auto secure = std::make_unique<httplib::SSLServer>(options.certificate.c_str(), options.privateKey.c_str());
        if (!secure->is_valid()) {
            error = "cannot use the certificate " + options.certificate.string() + " and key " +
                    options.privateKey.string();
            return false;
        }
        https = std::move(secure);
        Route(*https);
        if (!Bind(*https, options.httpsPort, httpsPort, error)) return false;
        // Both ports are bound by now, so the failure returns above leave no thread running.
        httpsThread = std::jthread([this] { https->listen_after_bind(); });
    }
    httpThread = std::jthread([this] { http->listen_after_bind(); });
    // Stop() only reaches a server that runs: wait until both do.
    for (httplib::Server* server : {http.get(), https.get()})
        while (server && !server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void WebHost::Stop() {
    // Servers that were never created are null and skipped, so this works after a failed Start and
    // again from the destructor.
    for (httplib::Server* server : {http.get(), https.get()})
        if (server) server->stop();
    if (httpThread.joinable()) httpThread.join();
    if (httpsThread.joinable()) httpsThread.join();
}
