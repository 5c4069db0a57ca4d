#pragma once
// The bridge to the phone platform's side of the app: sign-in through QQ and WeChat, the platform's
// update page and the package installer. The client makes a new bridge object for every call and
// calls one method by name with text arguments; the platform answers by calling named methods of the
// login scene's camera component, each with one text argument, through `BridgeAnswer`.
//
// Methods: "QQLogin", "WXLogin", "SwitchLogin", "ToPlatformUpdate" (no arguments) and "InstallAPK"
// (the path of a downloaded, verified update package). Answers: "QQLogin"(unionID),
// "WXLogin"(unionID), "ShowNickName"(userName), "ShowLogin"("QQ" or "WX"), "HideLogin"("QQ" or "WX").
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

using BridgeAnswer = std::function<void(std::string_view method, std::string_view argument)>;

class PlatformBridge {
public:
    virtual ~PlatformBridge() = default;
    // False when the method is unknown, its arguments are wrong, or the platform cannot do it.
    virtual bool Call(std::string_view method, std::span<const std::string> arguments) = 0;
};

struct BridgeSettings {
    std::string className = "DesktopBridge";  // the bridge class the client makes
    // The desktop's stand-ins: the update page and the program that opens it (found on PATH).
    std::string updatePageUrl = "http://127.0.0.1:8080/board.txt";
    std::string opener = "xdg-open";
};

// A new bridge object of the configured class; nullptr (and a log line) for an unknown class.
[[nodiscard]] std::unique_ptr<PlatformBridge> MakeBridge(const BridgeSettings& settings, BridgeAnswer answer);

// One call on a new bridge object, as the client makes them.
bool CallBridge(const BridgeSettings& settings, const BridgeAnswer& answer, std::string_view method,
                std::span<const std::string> arguments = {});
