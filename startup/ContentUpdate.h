#pragma once
// The content-update downloader: brings the asset bundles up to the server's app version from the
// download host and fetches the app update package. It compares the shipped, persistent and server
// manifests, lists the bundles to fetch, then fetches them strictly one at a time, in list order.
//
// Every file is received under a temporary name beside its target ("<file>.download") and renamed into
// place only when it checks: a bundle must be a whole bundle whose CRC is the server list's and whose
// content hash is the server manifest's; the update package must have the published SHA-256 digest.
// A failed or refused download leaves nothing under the target's name and stops the chain; calling
// DownloadNextAssetBundle again restarts the same file from its first byte.
//
// HTTP completions and progress arrive through the HTTP client's poll() on the owner's thread; the
// counters and flags the per-frame work reads are atomic all the same.
#include "platform/assets/Manifest.h"
#include "platform/net/Http.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class AssetBundleLoader;

enum class DownloadState : int { DOWNLOADING = 0, FINISHED = 1, FAILED = 2 };

struct ContentUpdateSettings {
    std::string download_url = "http://127.0.0.1:8080/download/";  // the download host, ending in "/"
    std::string apk = "zuk.apk";                                     // the update package's file name
    std::string platformName = "Android";
    // The update package's SHA-256 digest (hex) as published for the version over an authenticated
    // channel; empty: no package is ever installed.
    std::string apkSha256;
    long timeoutMs = 600000;  // one whole file
};

class ContentUpdate {
public:
    explicit ContentUpdate(AssetBundleLoader& bundles, ContentUpdateSettings options = {},
                           platform::net::HttpClient& client = platform::net::HttpClient::shared());
    ~ContentUpdate();
    ContentUpdate(const ContentUpdate&) = delete;
    ContentUpdate& operator=(const ContentUpdate&) = delete;

    // Fills the loader's hash and CRC tables and `bundlenames` from the shipped and persistent
    // manifests and the server's CRC list and manifest; `done` gets false when a server file failed.
    void CheckAssetBundlesManifestHash(std::function<void(bool ok)> done);
    void ChechPersistentAB(const std::string& d, const platform::assets::Hash128& hash);
    // Starts the download of bundlenames[bundleInt]; when all are done writes the server manifest as
    // the persistent one and runs `onAllDownloaded` (the caller loads the bundles again).
    void DownloadNextAssetBundle();
    void DownloadApkAsync(std::string _url, const std::string& path, const std::string& name);
    void DownloadApkAsync();
    // The per-frame work: the progress texts while downloading, then the two flags.
    void Update();
    // Asks the download host for the resource version text; on success it becomes
    // BattlePlayersInfo::resVer. `done` gets whether it came.
    void GetServerResVer(std::function<void(bool ok)> done);
    // The update box's tip: the content download (shows the counter) or the new app version.
    void ShowUpdateBox_AssetBundle();
    void ShowUpdateBox_APK();
    // Writes `data` to a temporary file beside `path` and renames it over `path`; false on failure.
    static bool WriteFile(const std::filesystem::path& path, std::string_view data);

    // "<ckb> kb / <kb> kb", or in mb from 1024 kb on, each number with one decimal.
    [[nodiscard]] static std::string SizeText(std::int64_t received, std::int64_t total);
    // The server's CRC list: lines alternating a name and its decimal CRC-32 (an odd last line is
    // ignored), or the bundler's "<name>,<crc>" lines.
    [[nodiscard]] static std::map<std::string, std::uint32_t> ParseServerCrc(std::string_view text);

    [[nodiscard]] std::string errorMsg() const;
    [[nodiscard]] DownloadState state() const noexcept { return downState.load(); }

    std::string serverAppVer;  // the version folder on the download host
    std::vector<std::string> bundlenames;
    std::atomic<int> bundleInt{0};
    std::string url, installPath, bundleName, fullpath;
    std::atomic<std::int64_t> length{1}, curr{0};
    float rate = 0.0F;
    std::atomic<DownloadState> downState{DownloadState::FINISHED};
    std::string manifestRequest;  // the server manifest's bytes
    std::atomic<bool> isApkDownload{false}, isBundleDownloadEnd{false};
    std::string persistent_manifest_path, streaming_manifest_path;
    bool isLoading = true;  // the caller clears it while bundles download
    std::string update_speed, update_tip;
    bool update_speed_shown = false;
    float LoadingFill = 0.0F;

    std::function<void()> onAllDownloaded = [] {};
    // Hands a downloaded, verified update package to the installer (the platform bridge's InstallAPK).
    std::function<void(const std::string& path)> installApk = [](const std::string&) {};

private:
    void SetError(std::string message);
    void Finish(const platform::net::HttpResponse& response, const std::filesystem::path& partial);
    [[nodiscard]] bool Verify(const std::filesystem::path& partial, std::string& why) const;
    [[nodiscard]] std::string ServerPath(const std::string& file) const;
    void ReadManifest(const std::string& path, std::map<std::string, platform::assets::Hash128>& into,
                      std::string_view exists, std::string_view missing);
    void CompareServerManifest();

    AssetBundleLoader& loader;
    ContentUpdateSettings settings;
    platform::net::HttpClient& http;
    mutable std::mutex errorLock;
    std::string errorText;
    platform::net::HttpRequestId inFlight = 0;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
