// web-host: the local web host. Options are in servers/README.md.
#include "WebHost.h"

#include "framework/core/Ciphers.h"
#include "framework/core/CommandLine.h"
#include "platform/core/Files.h"
#include "platform/core/StopSignals.h"

#include <csignal>
#include <cstdio>
#include <fstream>

namespace {

// The key file's first line; its surrounding white space is not part of the key.
std::optional<std::string> readKey(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string key;
    // An unreadable or empty file gives nullopt, while a blank first line gives an empty key; main
    // turns both away by the length test.
    if (!in || !std::getline(in, key)) return std::nullopt;
    const auto first = key.find_first_not_of(" \t\r");
    const auto last = key.find_last_not_of(" \t\r");
    // For "  abc \r" the first kept index is 2 and the last is 4, so three characters are taken.
    return first == std::string::npos ? std::string() : key.substr(first, last - first + 1);
}

} // namespace

int main(int argc, char** argv) {
    WebHostOptions options;
    // The account store is the lobby server's file at its default place.
    platform::files::setApplicationName("lobby-server");
    std::filesystem::path db = platform::files::persistentDataPath() / "lobby.db";
    std::filesystem::path keyFile;
    // The parser fills a plain number, starting from the default window, and it is turned back
    // into milliseconds after parsing.
    std::int64_t windowMs = options.check.window.count();
    CLI::App app{"web-host: the local web host (servers/README.md)"};
    app.add_option("--listen", options.listen, "the IPv4 address to listen on")->capture_default_str();
    app.add_option("--port", options.httpPort, "the HTTP port; 0 picks a free one")->capture_default_str()->check(PortRange(0));
    app.add_option("--https-port", options.httpsPort, "the HTTPS port; 0 picks a free one")
        ->capture_default_str()->check(PortRange(0));
    app.add_option("--cert", options.certificate, "the HTTPS certificate (PEM); HTTPS is off without one")
        ->check(CLI::ExistingFile);
    app.add_option("--key", options.privateKey, "the HTTPS private key (PEM)")->check(CLI::ExistingFile);
    app.add_option("--texts", options.texts, "folder of the served texts; missing ones have defaults")
        ->check(CLI::ExistingDirectory);
    app.add_option("--downloads", options.downloads, "folder served under /download/")->check(CLI::ExistingDirectory);
    app.add_option("--db", db, "the lobby server's SQLite database (the account store)")->capture_default_str();
    app.add_option("--cipher-key-file", keyFile, "file whose first line is the web cipher's key (16, 24 or 32 bytes)")
        ->check(CLI::ExistingFile);
    app.add_option("--timestamp-window-ms", windowMs, "a POST whose time stamp is further from now is refused")
        ->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--code-file", options.accounts.codeFile,
                   "verification codes are appended here (\"account code\" lines); to the log without it");
    // A value here means that the program should end now with that status.
    if (const std::optional<int> status = ParseCommandLine(app, argc, argv)) return *status;
    // Both or neither must be given. Start would take a single one as a request for HTTPS and fail
    // later with a less direct message.
    if (options.certificate.empty() != options.privateKey.empty()) {
        std::fprintf(stderr, "web-host: --cert and --key go together\n");
        return commandLineErrorStatus;
    }
    options.check.window = std::chrono::milliseconds(windowMs);
    // The built-in key is set first and stays in force unless a key file is named.
    options.check.key = EncryptDecrypt::EncryptDecryptTool::key();
    if (!keyFile.empty()) {
        const std::optional<std::string> key = readKey(keyFile);
        // AES knows only these three key lengths, so a wrong file is reported at start-up and not
        // on the first request.
        if (!key || (key->size() != 16 && key->size() != 24 && key->size() != 32)) {
            std::fprintf(stderr, "web-host: %s holds no key of 16, 24 or 32 bytes\n", keyFile.string().c_str());
            return commandLineErrorStatus;
        }
        options.check.key = *key;
    }
    std::string error;
    // Opened before the host exists, because WebHost takes ownership of the connection and hands
    // it on to the account code.
    std::unique_ptr<LobbyDatabase> database = LobbyDatabase::Open(db, error);
    if (!database) {
        std::fprintf(stderr, "web-host: cannot open %s: %s\n", db.string().c_str(), error.c_str());
        return 1;
    }
    platform::stopOnInterrupt();
    // Writing to a connection that the client has closed would otherwise end the whole process.
    std::signal(SIGPIPE, SIG_IGN);
    // The options are copied, not moved, because the listen address is printed below.
    WebHost host(std::move(database), options);
    if (!host.Start(error)) {
        std::fprintf(stderr, "web-host: %s\n", error.c_str());
        return 1;
    }
    // The first line of standard output names the ports, so that a test can start us on port 0; the
    // plain HTTP address comes last.
    if (host.HttpsPort() != 0) std::printf("web host on https %s:%d, ", options.listen.c_str(), host.HttpsPort());
    else std::printf("web host on ");
    std::printf("http %s:%d\n", options.listen.c_str(), host.HttpPort());
    // Output to a pipe is buffered, so without the flush a waiting reader would not see the line
    // while the program blocks below.
    std::fflush(stdout);
    // The servers answer on their own threads; the main thread only waits here.
    platform::waitForStopRequest();
    host.Stop();
    return 0;
}
