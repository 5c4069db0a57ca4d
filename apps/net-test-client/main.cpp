// net-test-client: the network test panel on the command line. Each action does what its button does;
// between actions the main loop runs for --wait-ms so that replies reach the handlers.
//   net-test-client [--host HOST] [--port PORT] [--wait-ms N]
//                   [--binary-password TEXT] [--protobuf-password TEXT]
//                   [--dump-protobuf FILE] ACTION...
//   ACTION: connect | disconnect | post | binary | protobuf
// --dump-protobuf writes the body of message 8192 to FILE (for protoc --decode) and sends nothing.
#include "Client.h"

#include "framework/core/CommandLine.h"
#include "framework/net/SocketManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each action is the button of the same name.
const std::map<std::string, void (Client::*)()> buttons = {
    {"connect", &Client::OnButton_Connect},
    {"disconnect", &Client::OnButton_DisConnect},
    {"post", &Client::OnButton_PostEvent},
    {"binary", &Client::OnButton_Binary_SendMsg},
    {"protobuf", &Client::OnButton_ProtoBuff_SendMsg},
};

void runFor(int millis) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (std::chrono::steady_clock::now() < end) {
        platform::Engine::step(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1", dumpFile;
    int port = 1234, waitMs = 300;
    TestLogin login;
    std::vector<std::string> actionNames;
    CLI::App app{"net-test-client: the network test panel on the command line; each action is its button"};
    app.add_option("--host", host, "the lobby host")->capture_default_str();
    app.add_option("--port", port, "its TCP port")->capture_default_str()->check(PortRange(1));
    app.add_option("--wait-ms", waitMs, "how long the main loop runs after each action")
        ->capture_default_str()->check(CLI::Range(0, 60000));
    app.add_option("--binary-password", login.binaryPassword, "the password of the binary login");
    app.add_option("--protobuf-password", login.protobufPassword, "the password of the protobuf login");
    app.add_option("--dump-protobuf", dumpFile, "write the body of message 8192 to FILE and send nothing");
    std::vector<std::string> known;
    for (const auto& [name, button] : buttons) known.push_back(name);
    app.add_option("actions", actionNames, "connect, disconnect, post, binary or protobuf, in order")
        ->check(CLI::IsMember(known));
    if (const std::optional<int> status = ParseCommandLine(app, argc, argv)) return *status;
    std::vector<void (Client::*)()> actions;
    for (const std::string& name : actionNames) actions.push_back(buttons.at(name));

    platform::Scenes::registerScene("NetTest", [](platform::Scene&) {});
    platform::Scenes::loadSceneNow("NetTest");
    SocketManager& sockets = SocketManager::Instance();
    sockets.SetLobbyHost(host);
    sockets.Port = port;
    Client* client = platform::SceneObject::create("BtnRoot")->addComponent<Client>(login);
    (void)MessageCenter::Instance();

    if (!dumpFile.empty()) {
        const Bytes body = client->ProtobufLoginBody();
        const bool ok = platform::files::writeAtomically(dumpFile, std::string(body.begin(), body.end()));
        platform::Engine::shutdown();
        return ok ? 0 : 1;
    }
    for (const auto action : actions) {
        (client->*action)();
        runFor(waitMs);
    }
    platform::Engine::shutdown();
    return 0;
}
