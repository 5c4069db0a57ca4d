// The desktop bridge: the update page goes to the opener program as one argument, untouched by any
// shell; the calls the desktop cannot serve fail with a log line and the sign-ins hide their button.
#include "startup/DesktopBridge.h"

#include "platform/core/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A stand-in opener that writes its argument count and arguments, one a line, to `out`.
std::filesystem::path writeOpener(const std::filesystem::path& folder) {
    const std::filesystem::path opener = folder / "opener";
    // The script writes to out.tmp and then renames it to out. A rename within one folder is a
    // single step, so whoever waits for out never reads a half-written file.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << (folder / "out.tmp").string()
                          << "\"\nmv \"" << (folder / "out.tmp").string() << "\" \"" << (folder / "out").string()
                          << "\"\n";
    // Without the execute permission the bridge could not start the script.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    return opener;
}

// The opener runs as its own process and may finish after CallBridge has returned, so this polls
// for up to about 5 seconds. If the file never comes, the result is an empty string.
std::string waitForFile(const std::filesystem::path& file) {
    for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(DesktopBridge, OpensTheUpdatePageWithTheAddressAsOneArgument) {
    TempFolder folder("bridge");
    BridgeSettings settings;
    settings.opener = writeOpener(folder.path).string();
    // Holds an ampersand, a command substitution, a semicolon and spaces. A shell would split it
    // and run touch, which would leave the file ran behind.
    settings.updatePageUrl = "https://example.test/update?a=1&b=$(touch " + (folder.path / "ran").string() + "); x";
    EXPECT_TRUE(CallBridge(settings, {}, "ToPlatformUpdate"));
    // The leading 1 is the argument count: the spaces did not split the address.
    EXPECT_EQ(waitForFile(folder.path / "out"), "1\n" + settings.updatePageUrl + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder.path / "ran"));
}

TEST(DesktopBridge, RefusesWhatTheDesktopCannotDo) {
    platform::LogCapture logs;
    std::vector<std::pair<std::string, std::string>> answers;
    // The views are copied into strings, so the answers can be compared after the calls are over.
    const BridgeAnswer answer = [&](std::string_view method, std::string_view argument) {
        answers.emplace_back(method, argument);
    };
    BridgeSettings settings;
    settings.opener = "/nonexistent/opener";
    const std::string package[] = {"/data/Android/zuk.apk"};
    EXPECT_FALSE(CallBridge(settings, answer, "QQLogin"));
    EXPECT_FALSE(CallBridge(settings, answer, "WXLogin"));
    // With one argument the method is known but unavailable; the next call, with none, matches no
    // method. The log lines differ accordingly.
    EXPECT_FALSE(CallBridge(settings, answer, "InstallAPK", package));
    EXPECT_FALSE(CallBridge(settings, answer, "InstallAPK"));
    // Succeeds without a log line and answers twice, hiding the QQ button and then the WX one.
    EXPECT_TRUE(CallBridge(settings, answer, "SwitchLogin"));
    EXPECT_FALSE(CallBridge(settings, answer, "ToPlatformUpdate"));  // no such opener
    settings.opener = "xdg-open";
    // None of these may reach the opener: xdg-open would open a local file and take -h as an
    // option.
    for (const char* page : {"file:///etc/passwd", "-h", "javascript:x", ""}) {
        settings.updatePageUrl = page;
        EXPECT_FALSE(CallBridge(settings, answer, "ToPlatformUpdate")) << page;
    }
    settings.className = "NoSuchBridge";
    EXPECT_FALSE(CallBridge(settings, answer, "SwitchLogin"));
    const std::vector<std::pair<std::string, std::string>> hidden{{"HideLogin", "QQ"}, {"HideLogin", "WX"}};
    EXPECT_EQ(answers, hidden);
    // One line for each of the ten failed calls, in call order; the four identical lines come from
    // the page loop.
    const std::vector<std::string> expected{
        "bridge: QQ sign-in is not available on this platform",
        "bridge: WeChat sign-in is not available on this platform",
        "bridge: installing an update package is not available on this platform",
        "bridge: no method InstallAPK with 0 arguments",
        "bridge: cannot start /nonexistent/opener: No such file or directory",
        "bridge: the update page is not a web address",
        "bridge: the update page is not a web address",
        "bridge: the update page is not a web address",
        "bridge: the update page is not a web address",
        "bridge: no bridge class NoSuchBridge",
    };
    EXPECT_EQ(logs.lines(), expected);
}
