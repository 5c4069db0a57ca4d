#pragma once
// The start of the login scene: is the service open, is the app current, then the thirteen shipped
// bundles, then the login box. `VersionUpdater` runs the sequence once per login scene; the
// health-advice notice is shown once per process run.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StepRoutine.h"
#include "platform/net/Http.h"
#include "platform/ui/Graphics.h"
#include "startup/PlatformBridge.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Where the client finds the web host and the bridge class. The plain HTTP base serves the texts,
// the HTTPS base takes the account POSTs; both end without "/".
struct StartupSettings {
    std::string webHttp = "http://127.0.0.1:8080";
    std::string webHttps = "https://127.0.0.1:8443";
    std::string webCa;  // a PEM certificate the account requests trust (the local host's); empty: the system's
    BridgeSettings bridge;
    long postTimeoutMs = 5000;

    static StartupSettings& Current();
};

// One call on a new bridge object whose answers go to the login scene's driver, if there is one.
bool CallLoginBridge(std::string_view method, std::span<const std::string> arguments = {});

// A plain GET of `path` on the web host; `done` gets the body, or nullopt (logged) when no good
// answer came. Completes on the main thread.
void WebGet(const std::string& path, std::function<void(std::optional<std::string>)> done);
// Sends `request` on the game's HTTP client; `done` as for WebGet.
void SendForText(platform::net::HttpRequest request, const std::string& path,
                 std::function<void(std::optional<std::string>)> done);
// A served text of a title line, a line feed and the message, in the big box ("错误或超时。" when
// none came; a text without a line feed is all message).
void ShowTitledText(const std::optional<std::string>& text, const std::string& button);

class VersionUpdater : public platform::Component {
public:
    platform::Ref<platform::SceneObject> loginBox;
    platform::Ref<platform::SceneObject> Loading;
    platform::Ref<platform::Image> LoadingFill;
    platform::Ref<platform::Text> update_tip;
    platform::Ref<platform::Text> update_speed;
    platform::Ref<platform::Text> txt_ver;

    std::string appVertxt = "AppVersion.txt";
    std::string resVertxt = "ResVersion.txt";
    std::string crc = "crc.txt";
    bool isServerStatusOK = false;
    int result_compareVersion = -1;
    bool isLoading = false;
    bool isFinished = false;  // the login box is up (or the sequence ended in a box)
    // Bundles that failed to load, for the content-update path (which this sequence does not start).
    std::vector<std::string> bundlenames;
    int bundleInt = 0;

    // 0 same text, 1 the app is older than the server's, 2 not older. Parts that are not numbers
    // count as 0; missing parts as well.
    [[nodiscard]] static int CompareVersion(const std::string& serverAppVer, const std::string& localAppVer);
    // Opens the platform's update page.
    static void ToPlatformUpdate();

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    platform::StepRoutine Sequence();
    platform::StepRoutine ChechServerStatus();
    platform::StepRoutine CheckAppVersion();
    platform::StepRoutine LoadFromStreamingAssets();
    void ReadStreamingText(const std::string& file, std::string& into);
};
