/*
 * Answers the game's named platform calls on a desktop. CallBridge makes a bridge for one call and
 * drops it on return, so nothing is kept between calls; Call then chooses by method name and
 * argument count. False covers an unknown bridge class, an unknown method and a call this platform
 * cannot carry out.
 */
#include "startup/DesktopBridge.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

// POSIX leaves this declaration to the program; passing it on gives the opener the game's own
// environment.
extern char** environ;

namespace {

// Only web addresses go to the opener: it would also open local files and programs.
bool isWebAddress(std::string_view url) {
    // The length of 3 is needed because the literal starts with a NUL, which would otherwise end
    // it at once. A NUL inside the address would cut short the argument the opener gets.
    return (url.starts_with("http://") || url.starts_with("https://")) &&
           url.find_first_of(std::string_view("\0\n\r", 3)) == std::string_view::npos;
}

} // namespace

DesktopBridge::DesktopBridge(BridgeSettings s, BridgeAnswer a) : settings(std::move(s)), answer(std::move(a)) {}

bool DesktopBridge::OpenUpdatePage() {
    if (!isWebAddress(settings.updatePageUrl)) {
        platform::log("bridge: the update page is not a web address");
        return false;
    }
    std::vector<char*> argv{settings.opener.data(), settings.updatePageUrl.data(), nullptr};
    pid_t pid = 0;
    // The error comes back as the result, not in errno. Success means that the opener started, not
    // that the page is shown.
    const int error = posix_spawnp(&pid, settings.opener.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        platform::log("bridge: cannot start " + settings.opener + ": " + std::strerror(error));
        return false;
    }
    // The opener hands the page to the browser and ends; reap it without holding up the caller.
    std::thread([pid] {
        // The thread holds a copy of the pid alone, so it may outlive the bridge. A signal can
        // interrupt the wait, which is then repeated.
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
}

bool DesktopBridge::Call(std::string_view method, std::span<const std::string> arguments) {
    const bool noArguments = arguments.empty();
    if (method == "ToPlatformUpdate" && noArguments) return OpenUpdatePage();
    if (method == "SwitchLogin" && noArguments) return true;
    if ((method == "QQLogin" || method == "WXLogin") && noArguments) {
        platform::log(std::string("bridge: ") + (method == "QQLogin" ? "QQ" : "WeChat") +
                      " sign-in is not available on this platform");
        // The callback may be empty. WXLogin answers with "WX", QQLogin with "QQ".
        if (answer) answer("HideLogin", method == "QQLogin" ? "QQ" : "WX");
        return false;
    }
    if (method == "InstallAPK" && arguments.size() == 1) {
        platform::log("bridge: installing an update package is not available on this platform");
        return false;
    }
    platform::log("bridge: no method " + std::string(method) + " with " + std::to_string(arguments.size()) +
                  " arguments");
    return false;
}

std::unique_ptr<PlatformBridge> MakeBridge(const BridgeSettings& settings, BridgeAnswer answer) {
    if (settings.className == "DesktopBridge") return std::make_unique<DesktopBridge>(settings, std::move(answer));
    platform::log("bridge: no bridge class " + settings.className);
    return nullptr;
}

bool CallBridge(const BridgeSettings& settings, const BridgeAnswer& answer, std::string_view method,
                std::span<const std::string> arguments) {
    const std::unique_ptr<PlatformBridge> bridge = MakeBridge(settings, answer);
    return bridge && bridge->Call(method, arguments);
}
