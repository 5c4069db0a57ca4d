/*
 * Runs the start of the login scene as one routine and supplies the plain web requests and the
 * bridge call it needs. Sequence awaits its steps in order: the server status, the version files
 * and their comparison, then the bundles, after which the login box appears. A refused status or
 * an older app ends it early with a message box, and the login box stays hidden. The steps pass
 * results through members such as isServerStatusOK and through the version texts in
 * BattlePlayersInfo. WebGet turns a failed request into nullopt, so a waiting step goes on after a
 * failure too.
 */
#include "startup/VersionCheck.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MessageBoxManager.h"
#include "platform/core/Application.h"
#include "platform/core/Camera.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "startup/LoginScene.h"

#include <charconv>
#include <cctype>
#include <cstdio>

using platform::Image;
using platform::SceneObject;
using platform::Text;

StartupSettings& StartupSettings::Current() {
    // Built with the header's defaults on the first call and shared from then on. The fields are
    // read anew for each request, so a change applies from the next one.
    static StartupSettings settings;
    return settings;
}

bool CallLoginBridge(std::string_view method, std::span<const std::string> arguments) {
    const BridgeAnswer answer = [](std::string_view name, std::string_view argument) {
        // The login driver is looked up when the answer comes, not when the call is made; if the
        // scene has none by then, the answer is dropped.
        if (LoginSceneCamera* login = LoginSceneCamera::Current()) login->BridgeAnswer(name, argument);
    };
    return CallBridge(StartupSettings::Current().bridge, answer, method, arguments);
}

void WebGet(const std::string& path, std::function<void(std::optional<std::string>)> done) {
    platform::net::HttpRequest request;
    request.url = StartupSettings::Current().webHttp + path;
    SendForText(std::move(request), path, std::move(done));
}

void ShowTitledText(const std::optional<std::string>& text, const std::string& button) {
    if (!text) {
        MessageBoxManager::OneButtonSetTextDelegate("错误或超时。", "确定");
        return;
    }
    // Only the first line feed divides the text: "A\nB\nC" gives the title "A" and the message
    // "B\nC".
    const std::size_t lf = text->find('\n');
    const std::string title = lf == std::string::npos ? std::string() : text->substr(0, lf);
    const std::string message = lf == std::string::npos ? *text : text->substr(lf + 1);
    MessageBoxManager::OneButtonSetTextDelegateBig(message, button, {}, title);
}

void SendForText(platform::net::HttpRequest request, const std::string& path,
                 std::function<void(std::optional<std::string>)> done) {
    // path and done are kept by value because the response comes after this function has returned.
    // path serves only the log line, as in "web host /agreement.txt: status 404".
    platform::net::HttpClient::shared().send(std::move(request), [path, done = std::move(done)](const platform::net::HttpResponse& r) {
        if (!r.ok()) {
            platform::log("web host " + path + ": " + (r.error.empty() ? "status " + std::to_string(r.status) : r.error));
            done(std::nullopt);
            return;
        }
        done(r.body);
    });
}

//-----------------------------------------------------------------------------
// Version comparison
//-----------------------------------------------------------------------------

namespace {

// Empty parts are kept, so positions stay true: "1..2" gives "1", "" and "2", and an empty text
// gives one empty part.
std::vector<std::string> splitDots(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

// A part as a decimal integer, white space around it allowed; anything else reads as 0.
long long partValue(const std::vector<std::string>& parts, std::size_t i) {
    if (i >= parts.size()) return 0;
    std::string_view s = parts[i];
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    long long value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Two tests are needed: ec catches an empty part or a number too large for long long, and end
    // catches trailing characters, as in "12a", where from_chars alone would report 12.
    if (ec != std::errc{} || end != s.data() + s.size()) return 0;
    return value;
}

} // namespace

// The first differing part among the first three decides, compared as numbers. Server "1.10.0"
// against local "1.9.3" ties on 1, then 9 < 10 gives 1, although as text "1.10.0" would sort
// first.
int VersionUpdater::CompareVersion(const std::string& serverAppVer, const std::string& localAppVer) {
    if (serverAppVer == localAppVer) return 0;
    const std::vector<std::string> server = splitDots(serverAppVer);
    const std::vector<std::string> local = splitDots(localAppVer);
    for (std::size_t i = 0; i < 3; ++i) {
        const long long s = partValue(server, i);
        const long long l = partValue(local, i);
        platform::log(" ser app is" + std::to_string(s) + " local app is" + std::to_string(l));
        if (s != l) return l < s ? 1 : 2;
    }
    // Reached when the texts differ but their first three numbers do not, as with "1.2" and
    // "1.2.0"; parts after the third are not looked at.
    return 2;
}

void VersionUpdater::ToPlatformUpdate() { CallLoginBridge("ToPlatformUpdate"); }

//-----------------------------------------------------------------------------
// The sequence
//-----------------------------------------------------------------------------

void VersionUpdater::onCreate() { AssetBundleLoader::Instance()->SetPlatform("Android"); }

void VersionUpdater::onFirstFrame() { startRoutine(Sequence()); }

platform::StepRoutine VersionUpdater::Sequence() {
    bundleInt = 0;
    bundlenames.clear();
    if (SceneObject* box = loginBox.get()) box->setActive(false);
    // The members themselves are prefixed, so this routine must run once per component; a second
    // run would look under "Android/Android/". It must also come before CheckAppVersion, which
    // reads resVertxt.
    resVertxt = "Android/" + resVertxt;
    crc = "Android/" + crc;
    AssetBundleLoader::Instance()->isAutoUpdate = true;
    std::printf("startup: server status\n");
    co_await ChechServerStatus();
    co_await platform::nextFrame();
    // ChechServerStatus has already shown its box, so nothing more is told here.
    if (!isServerStatusOK) {
        isFinished = true;
        co_return;
    }
    co_await CheckAppVersion();
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    std::printf("startup: version check local %s server %s result %d\n", bpi.localAppVer.c_str(),
                bpi.serverAppVer.c_str(), result_compareVersion);
    std::fflush(stdout);
    // Only result 1 stops the start. Both buttons lead away from the login, one by quitting and
    // one to the update page.
    if (result_compareVersion == 1) {
        platform::log("lower version");
        MessageBoxManager::TwoButtonSetTextDelegate(
            "请更新游戏。", "退出", "前往更新", [] { platform::Application::quit(); }, [] { ToPlatformUpdate(); });
        isFinished = true;
        co_return;
    }
    platform::log(result_compareVersion == 0 ? "same version" : "higher version");
    co_await LoadFromStreamingAssets();
}

platform::StepRoutine VersionUpdater::ChechServerStatus() {
    bool answered = false;
    std::optional<std::string> status;
    // answered is set for a failed request as well, with status left empty; otherwise the wait
    // below would not end.
    WebGet("/server_status.txt", [&answered, &status](std::optional<std::string> text) {
        status = std::move(text);
        answered = true;
    });
    co_await platform::waitUntil([&answered] { return answered; });
    // The whole body must equal this text. Even an added line feed makes it a refusal, and the
    // body is then shown to the player.
    if (status && *status == "正常") {
        isServerStatusOK = true;
        platform::log(*status);
        co_return;
    }
    isServerStatusOK = false;
    // No answer at all is told as such; a text from the host is shown as it stands.
    const std::string shown = status ? *status : "无法连接服务器。";
    std::printf("startup: server status refused\n");
    MessageBoxManager::OneButtonSetTextDelegate(shown, "确定", [] { platform::Application::quit(); });
}

// When the file cannot be read, the target keeps its former value and the start goes on.
void VersionUpdater::ReadStreamingText(const std::string& file, std::string& into) {
    const auto text = platform::files::readText(platform::files::streamingAssetsPath() / file);
    if (!text) {
        platform::log("cannot read " + file + " from the streaming assets");
        return;
    }
    platform::log(*text);
    into = *text;
}

platform::StepRoutine VersionUpdater::CheckAppVersion() {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    ReadStreamingText(appVertxt, bpi.localAppVer);
    co_await platform::nextFrame();
    ReadStreamingText(resVertxt, bpi.resVer);
    co_await platform::nextFrame();
    bool answered = false;
    WebGet("/AppVer/Android.txt", [&answered, &bpi](std::optional<std::string> text) {
        // Without an answer serverAppVer keeps what it held. If that is empty, its parts count as
        // 0, so a local version such as "1.2.0" is not held to be older and the start continues.
        if (text) bpi.serverAppVer = *text;
        answered = true;
    });
    co_await platform::waitUntil([&answered] { return answered; });
    if (Text* t = txt_ver.get()) t->setText(bpi.localAppVer);
    // The server's version goes first; swapped arguments would exchange the results 1 and 2 for
    // versions that differ in number.
    result_compareVersion = CompareVersion(bpi.serverAppVer, bpi.localAppVer);
}

platform::StepRoutine VersionUpdater::LoadFromStreamingAssets() {
    // From here onFrame moves the progress bar while the load below is awaited.
    isLoading = true;
    if (SceneObject* o = Loading.get()) o->setActive(true);
    if (Text* t = update_speed.get()) t->sceneObject().setActive(false);
    co_await AssetBundleLoader::Instance()->LoadAllAssetsFromStreaming();
    const AssetBundleLoader& loader = *AssetBundleLoader::Instance();
    // A first number below the second shows that bundles are missing; the sequence does not stop
    // for it and still opens the login box.
    std::printf("startup: bundles %d/%zu loaded\n", static_cast<int>(loader.dic_name_bundle.size()),
                loader.list_AssetNames.size());
    std::fflush(stdout);
    if (SceneObject* o = Loading.get()) o->setActive(false);
    if (SceneObject* box = loginBox.get()) box->setActive(true);
    isFinished = true;
    // The account is shown after the box has been activated, and only if the scene has a login
    // driver.
    if (LoginSceneCamera* login = LoginSceneCamera::Current()) login->ShowAccount();
}

void VersionUpdater::onFrame() {
    if (!isLoading) return;
    const AssetBundleLoader& loader = *AssetBundleLoader::Instance();
    // An empty list would mean a division by zero. The casts keep the fraction: 5 of 13 fills
    // about 0.38, where integer division would stay at 0 until the last bundle.
    if (Image* fill = LoadingFill.get(); fill && !loader.list_AssetNames.empty())
        fill->setFillAmount(static_cast<float>(loader.process) / static_cast<float>(loader.list_AssetNames.size()));
}
