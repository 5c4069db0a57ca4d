// net-test-client: the network test panel on the command line. Each action does what its button does;
// between actions the main loop runs for --wait-ms so that replies reach the handlers.
//   net-test-client [--host HOST] [--port PORT] [--wait-ms N]
//                   [--binary-password TEXT] [--protobuf-password TEXT]
//                   [--dump-protobuf FILE] ACTION...
//   ACTION: connect | disconnect | post | binary | protobuf
// --dump-protobuf writes the body of message 8192 to FILE (for protoc --decode) and sends nothing.
#include "Client.h"

#include "framework/net/SocketManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: net-test-client [--host HOST] [--port PORT] [--wait-ms N] [--binary-password TEXT]\n"
                 "                       [--protobuf-password TEXT] [--dump-protobuf FILE]\n"
                 "                       connect|disconnect|post|binary|protobuf ...\n");
    return 2;
}

// Each action is the button of the same name.
const std::map<std::string, void (Client::*)()> buttons = {
    {"connect", &Client::OnButton_Connect},
    {"disconnect", &Client::OnButton_DisConnect},
    {"post", &Client::OnButton_PostEvent},
    {"binary", &Client::OnButton_Binary_SendMsg},
    {"protobuf", &Client::OnButton_ProtoBuff_SendMsg},
};

void runFor(long millis) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (std::chrono::steady_clock::now() < end) {
        platform::Engine::step(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1", dumpFile;
    long port = 1234, waitMs = 300;
    TestLogin login;
    std::vector<void (Client::*)()> actions;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--host" && hasValue) host = argv[++i];
        else if (arg == "--port" && hasValue) port = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--wait-ms" && hasValue) waitMs = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--binary-password" && hasValue) login.binaryPassword = argv[++i];
        else if (arg == "--protobuf-password" && hasValue) login.protobufPassword = argv[++i];
        else if (arg == "--dump-protobuf" && hasValue) dumpFile = argv[++i];
        else if (const auto button = buttons.find(arg); button != buttons.end()) actions.push_back(button->second);
        else return usage();
    }
    if (port <= 0 || port > 65535 || waitMs < 0 || waitMs > 60000) return usage();

    platform::Scenes::registerScene("NetTest", [](platform::Scene&) {});
    platform::Scenes::loadSceneNow("NetTest");
    SocketManager& sockets = SocketManager::Instance();
    sockets.SetLobbyHost(host);
    sockets.Port = int(port);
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
