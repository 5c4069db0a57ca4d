/*
 * Brings the bundles in the persistent folder up to the server's manifest.
 * CheckAssetBundlesManifestHash reads the local manifests, fetches the server's CRC list and
 * manifest one after the other, and queues in bundlenames what neither local copy satisfies.
 * DownloadNextAssetBundle then takes the entry at bundleInt; Finish verifies the file, moves it
 * into place and raises a flag, and Update acts on that flag by starting the next one. The new
 * manifest is written after the last bundle, so an interrupted run is noticed next time. Request
 * callbacks hold a weak guard on `alive` and do nothing once the object is gone.
 */
#include "startup/ContentUpdate.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/LocalizationManager.h"
#include "platform/assets/BundleFormat.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/crypto/Crypto.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace {

using platform::assets::Hash128;
namespace fs = std::filesystem;

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // An empty file gives an empty string, which callers can tell from the nullopt of a file that
    // would not open.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Only a view: the string must outlive the span, and a temporary must not be passed.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The views point into `text`, which must stay alive. Blank rows in the middle are kept, because
// dropping one would shift the name and number pairs of the CRC list; only trailing ones go.
// "a\r\n\r\nb\n\n" gives "a", "" and "b".
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        out.push_back(trimRight(text.substr(0, end)));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

// A bundle name from the server becomes a path under the persistent folder: one to four plain pieces
// split at "/", none empty, "." or "..", so no name reaches outside that folder.
bool splitName(const std::string& name, std::vector<std::string>& pieces) {
    pieces.clear();
    std::string_view rest = name;
    while (true) {
        const std::size_t slash = rest.find('/');
        const std::string_view piece = rest.substr(0, slash);
        // "ui/main.ab" gives two pieces, while "/a", "a//b" and "a/" each produce an empty piece
        // and are refused.
        if (piece.empty() || piece == "." || piece == ".." || piece.find('\\') != std::string_view::npos)
            return false;
        pieces.emplace_back(piece);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    // A name that is too deep also fails, but only after `pieces` was filled, so callers must go
    // by the result.
    return pieces.size() <= 4;
}

// The callers divide whole numbers, so the decimal is always 0 and the value is rounded down.
std::string oneDecimal(std::int64_t n) { return std::to_string(n) + ".0"; }

} // namespace

ContentUpdate::ContentUpdate(AssetBundleLoader& bundles, ContentUpdateSettings options, platform::net::HttpClient& client)
    : loader(bundles), settings(std::move(options)), http(client) {}

ContentUpdate::~ContentUpdate() {
    *alive = false;
    // The callbacks capture `this`, so a request still under way is cancelled. An id of 0 means
    // that none is.
    if (inFlight != 0) http.cancel(inFlight);
}

std::string ContentUpdate::errorMsg() const {
    // Returns a copy made under the lock, so a SetError on another thread cannot change the text
    // while it is read.
    const std::lock_guard lock(errorLock);
    return errorText;
}

void ContentUpdate::SetError(std::string message) {
    const std::lock_guard lock(errorLock);
    errorText = std::move(message);
}

std::string ContentUpdate::ServerPath(const std::string& file) const {
    // No slash is put after download_url, so the setting has to end with one. With "host/",
    // version "1.2" and platform "Android", the file "a.ab" becomes "host/1.2/Android/a.ab".
    return settings.download_url + serverAppVer + "/" + settings.platformName + "/" + file;
}

// Accepts two layouts. A comma in the first row means the comma-separated list, which CrcList
// parses; otherwise the rows alternate between a name and its decimal CRC. An unreadable list
// gives an empty map, and Verify then refuses the bundles for want of a CRC.
std::map<std::string, std::uint32_t> ContentUpdate::ParseServerCrc(std::string_view text) {
    std::map<std::string, std::uint32_t> out;
    const std::vector<std::string_view> rows = lines(text);
    if (!rows.empty() && rows.front().find(',') != std::string_view::npos) {
        if (const auto list = platform::assets::CrcList::parse(text, "server crc list")) out = list->crcs;
        return out;
    }
    // A name without a number after it at the end of the list is ignored.
    for (std::size_t i = 0; i + 1 < rows.size(); i += 2) {
        const std::string_view number = rows[i + 1];
        std::uint32_t crc = 0;
        const auto parsed = std::from_chars(number.data(), number.data() + number.size(), crc);
        // The whole row must be a number that fits 32 bits, so "12x" and 4294967296 are both
        // logged and skipped without losing the other pairs.
        if (rows[i].empty() || parsed.ec != std::errc() || parsed.ptr != number.data() + number.size()) {
            platform::log("crc list: no CRC for " + std::string(rows[i]) + ": " + std::string(number));
            continue;
        }
        out[std::string(rows[i])] = crc;
    }
    return out;
}

// A missing or unparsable manifest leaves `into` as it was. The caller has cleared it, so no
// bundle then counts as listed there and the missing ones are downloaded again.
void ContentUpdate::ReadManifest(const std::string& path, std::map<std::string, Hash128>& into,
                                 std::string_view exists, std::string_view missing) {
    const auto text = readFile(path);
    if (!text) {
        platform::log(missing);
        return;
    }
    platform::log(exists);
    if (const auto manifest = platform::assets::BundleManifest::parse(*text, path)) into = manifest->hashes;
}

// Reports through `done`, with false as soon as either request fails. The queue is filled only
// after both answers are in, so downloads must not start before done(true).
void ContentUpdate::CheckAssetBundlesManifestHash(std::function<void(bool ok)> done) {
    loader.dic_streaming_ab_hash.clear();
    loader.dic_persistent_ab_hash.clear();
    loader.dic_server_ab_hash.clear();
    bundlenames.clear();
    const std::string manifestName(platform::assets::manifestFileName);
    persistent_manifest_path = loader.persistentPlatformPath + "/" + manifestName;
    streaming_manifest_path = (platform::files::streamingAssetsPath() / manifestName).string();
    ReadManifest(streaming_manifest_path, loader.dic_streaming_ab_hash, "Exists streaming manifest",
                 "No streaming manifest");
    ReadManifest(persistent_manifest_path, loader.dic_persistent_ab_hash, "Exists persistent manifest",
                 "No persistent manifest");

    platform::net::HttpRequest crcRequest;
    crcRequest.url = ServerPath(std::string(platform::assets::crcListFileName));
    const std::weak_ptr<bool> guard = alive;
    inFlight = http.send(std::move(crcRequest), [this, guard, done](const platform::net::HttpResponse& crcs) {
        // The guard has to be tested before any member is touched, since `this` may be gone when
        // the answer arrives.
        if (guard.expired()) return;
        inFlight = 0;
        if (!crcs.ok()) {
            platform::log("crc list: " + (crcs.error.empty() ? "HTTP " + std::to_string(crcs.status) : crcs.error));
            done(false);
            return;
        }
        loader.dic_server_ab_crc = ParseServerCrc(crcs.body);
        platform::net::HttpRequest manifest;
        manifest.url = ServerPath(std::string(platform::assets::manifestFileName));
        // The second request starts inside the first one's answer, so inFlight holds one id at a
        // time and the destructor needs to cancel only that one.
        inFlight = http.send(std::move(manifest), [this, guard, done](const platform::net::HttpResponse& reply) {
            if (guard.expired()) return;
            inFlight = 0;
            const auto parsed =
                reply.ok() ? platform::assets::BundleManifest::parse(reply.body, "server manifest") : std::nullopt;
            if (!parsed) {
                platform::log("server manifest: " +
                              (reply.ok() ? std::string("not a manifest")
                                          : reply.error.empty() ? "HTTP " + std::to_string(reply.status) : reply.error));
                done(false);
                return;
            }
            // The raw text is kept so that the file written at the end is exactly what the server
            // sent.
            manifestRequest = reply.body;
            loader.dic_server_ab_hash = parsed->hashes;
            CompareServerManifest();
            done(true);
        });
    });
}

// A bundle shipped with the app is enough when its file exists and the shipped manifest lists the
// server's hash. Anything else is looked for in the persistent folder.
void ContentUpdate::CompareServerManifest() {
    for (const auto& [name, hash] : loader.dic_server_ab_hash) {
        std::error_code ec;
        const bool shippedFile = fs::exists(loader.streamingFile(name), ec);
        const auto shipped = loader.dic_streaming_ab_hash.find(name);
        if (!shippedFile || shipped == loader.dic_streaming_ab_hash.end() || !(shipped->second == hash))
            ChechPersistentAB(name, hash);
    }
}

void ContentUpdate::ChechPersistentAB(const std::string& d, const Hash128& hash) {
    std::error_code ec;
    const auto listed = loader.dic_persistent_ab_hash.find(d);
    // The hash comes from the persistent manifest, not from the file's bytes. That manifest is
    // replaced only at the end of an update, so changed bundles fetched by an interrupted run
    // still carry their old hash here and are queued again.
    if (fs::exists(loader.persistentFile(d), ec) && listed != loader.dic_persistent_ab_hash.end() &&
        listed->second == hash)
        return;
    bundlenames.push_back(d);
    platform::log("add download:" + d);
}

// Serves as both the start and the continuation of the queue. When bundleInt has passed the last
// entry, or the queue is empty, it writes the manifest and reports completion.
void ContentUpdate::DownloadNextAssetBundle() {
    const int index = bundleInt.load();
    if (index >= 0 && static_cast<std::size_t>(index) < bundlenames.size()) {
        const std::string& name = bundlenames[static_cast<std::size_t>(index)];
        // The app package lies directly under download_url, while bundles lie under the version
        // and platform folders.
        const std::string address = name == settings.apk ? settings.download_url + name : ServerPath(name);
        DownloadApkAsync(address, loader.persistentPlatformPath, name);
        return;
    }
    platform::log("download assetbundle complete");
    // A failed write does not hold up completion; the old manifest stays, so the next check queues
    // the changed bundles again.
    if (!WriteFile(persistent_manifest_path, manifestRequest))
        platform::log("cannot write the persistent manifest " + persistent_manifest_path);
    onAllDownloaded();
}

void ContentUpdate::DownloadApkAsync(std::string _url, const std::string& path, const std::string& name) {
    // Address, folder and file name are kept in members because the overload without arguments
    // reads them, which lets the same download be started again.
    url = std::move(_url);
    std::vector<std::string> pieces;
    installPath.clear();
    bundleName.clear();
    if (splitName(name, pieces)) {
        // All pieces but the last become folders: "ui/main.ab" is installed as main.ab in the ui
        // folder under `path`.
        fs::path folder = path;
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) folder /= pieces[i];
        installPath = folder.string();
        bundleName = pieces.back();
    }
    SetError("");
    downState = DownloadState::DOWNLOADING;
    // An empty bundleName means that splitName refused the name. The state ends as FAILED and no
    // request is sent.
    if (bundleName.empty()) {
        SetError("Begin Create Exception!Message:bad file name " + name);
        downState = DownloadState::FAILED;
        platform::log(errorMsg() + ":" + name);
        return;
    }
    DownloadApkAsync();
}

void ContentUpdate::DownloadApkAsync() {
    if (url.empty() || installPath.empty() || bundleName.empty()) return;
    std::error_code ec;
    fs::create_directories(installPath, ec);
    fullpath = (fs::path(installPath) / bundleName).string();
    platform::log("full path is " + fullpath);
    rate = 0.0F;
    downState = DownloadState::DOWNLOADING;
    // A length of 1 stands in until the server gives a size, so the progress starts at 0 without
    // dividing by zero.
    length = 1;
    curr = 0;
    if (ec) {
        SetError("Begin Create Exception!Message:" + ec.message());
        downState = DownloadState::FAILED;
        platform::log(errorMsg() + ":" + bundleName);
        return;
    }
    // The data goes to a neighbour of the final file, so an unfinished download never stands under
    // the real name and the later rename stays within one folder.
    fs::path partial = fullpath + ".download";
    platform::net::HttpRequest request;
    request.url = url;
    request.timeoutMs = settings.timeoutMs;
    request.downloadTo = partial;
    const std::weak_ptr<bool> guard = alive;
    inFlight = http.send(
        std::move(request),
        [this, guard, partial](const platform::net::HttpResponse& response) {
            if (!guard.expired()) Finish(response, partial);
        },
        [this, guard](std::uint64_t received, std::uint64_t total) {
            if (guard.expired()) return;
            curr = static_cast<std::int64_t>(received);
            // A total of 0 means the size is not known, and the previous length is kept.
            if (total > 0) length = static_cast<std::int64_t>(total);
        });
}

// Success is an empty `why`, so the caller must pass in an empty string. The entry at bundleInt
// decides which rules apply, so the index may move on only after this check.
bool ContentUpdate::Verify(const fs::path& partial, std::string& why) const {
    const auto bytes = readFile(partial);
    if (!bytes) {
        why = "cannot read " + partial.string();
        return false;
    }
    const std::string& name = bundlenames.at(static_cast<std::size_t>(bundleInt.load()));
    if (name == settings.apk) {
        const std::string digest = platform::crypto::toHex(platform::crypto::sha256(bytesOf(*bytes)));
        std::string wanted = settings.apkSha256;
        std::transform(wanted.begin(), wanted.end(), wanted.begin(), [](unsigned char c) { return std::tolower(c); });
        // A package without a configured digest is refused, not let through unchecked.
        if (wanted.empty() || digest != wanted) why = "SHA-256 " + digest + " is not the published digest";
        return why.empty();
    }
    std::optional<std::uint32_t> crc;
    if (const auto it = loader.dic_server_ab_crc.find(name); it != loader.dic_server_ab_crc.end()) crc = it->second;
    // The checks form a chain and the first failure gives the reason: a CRC must be listed, the
    // bundle must read whole with that CRC, and its content hash must equal the server manifest's.
    if (!crc) why = "no CRC in the server list";
    else if (!platform::assets::readBundle(bytesOf(*bytes), name, crc)) why = "not a whole bundle of CRC " + std::to_string(*crc);
    else if (const auto it = loader.dic_server_ab_hash.find(name);
             it == loader.dic_server_ab_hash.end() || !(Hash128::of(bytesOf(*bytes)) == it->second))
        why = "content hash differs from the server manifest";
    return why.empty();
}

void ContentUpdate::Finish(const platform::net::HttpResponse& response, const fs::path& partial) {
    inFlight = 0;
    // A download already marked as failed stays so, and a late answer cannot turn it into a
    // finished one.
    if (downState == DownloadState::FAILED) return;
    std::error_code ec;
    if (!response.ok()) {
        const std::string message = response.error.empty() ? "HTTP " + std::to_string(response.status) : response.error;
        // An answer that began (a success status or bytes received) broke while its body was read.
        const bool began = (response.status >= 200 && response.status < 300) || curr > 0;
        SetError(began ? "ReadCallBack exception!Message:" + message : "ResponseCallback exception!\nMessage:" + message);
        fs::remove(partial, ec);
        downState = DownloadState::FAILED;
        platform::log(errorMsg() + ":" + bundleName);
        return;
    }
    platform::log("download end");
    std::string why;
    // The rename happens only after verification. Either `why` or `ec` then tells what failed, and
    // both end in the same clean-up.
    if (Verify(partial, why)) fs::rename(partial, fullpath, ec);
    if (!why.empty() || ec) {
        // The message is built before the remove below, which would overwrite `ec`.
        SetError("ReadCallBack exception!Message:" + (why.empty() ? ec.message() : why));
        fs::remove(partial, ec);
        downState = DownloadState::FAILED;
        platform::log(errorMsg() + ":" + bundleName);
        return;
    }
    downState = DownloadState::FINISHED;
    if (bundlenames.at(static_cast<std::size_t>(bundleInt.load())) == settings.apk) {
        // Nothing is installed or started from here; the flag leaves that to Update. The index
        // stays on the package.
        isApkDownload = true;
    } else {
        // The index moves before the flag is raised; the other way round, Update could start the
        // same bundle again.
        ++bundleInt;
        isBundleDownloadEnd = true;
    }
}

// The address contains serverAppVer, so that has to be set first. On success the body is stored as
// received for the battle code; on failure resVer keeps its old value.
void ContentUpdate::GetServerResVer(std::function<void(bool ok)> done) {
    platform::net::HttpRequest request;
    request.url = ServerPath("ResVersion.txt");
    const std::weak_ptr<bool> guard = alive;
    inFlight = http.send(std::move(request), [this, guard, done](const platform::net::HttpResponse& reply) {
        if (guard.expired()) return;
        inFlight = 0;
        if (!reply.ok()) {
            platform::log("resource version: " +
                          (reply.error.empty() ? "HTTP " + std::to_string(reply.status) : reply.error));
            done(false);
            return;
        }
        platform::log("resource version " + reply.body);
        BattlePlayersInfo::Instance()->resVer = reply.body;
        done(true);
    });
}

void ContentUpdate::ShowUpdateBox_AssetBundle() {
    // A text missing from the table gives an empty tip, not an error.
    update_tip = LocalizationManager::GetLocalText(LocalizationLanguage::chs, 10006).value_or("");
    update_speed_shown = true;
}

void ContentUpdate::ShowUpdateBox_APK() {
    update_tip = LocalizationManager::GetLocalText(LocalizationLanguage::chs, 10005).value_or("");
}

std::string ContentUpdate::SizeText(std::int64_t received, std::int64_t total) {
    // The total picks the unit for both numbers. 1572864 of 10485760 bytes gives "1.0 mb / 10.0
    // mb", and 2048 of 512000 gives "2.0 kb / 500.0 kb".
    const std::int64_t kb = total / 1024, ckb = received / 1024;
    if (kb >= 1024) return oneDecimal(ckb / 1024) + " mb / " + oneDecimal(kb / 1024) + " mb";
    return oneDecimal(ckb) + " kb / " + oneDecimal(kb) + " kb";
}

void ContentUpdate::Update() {
    if (!isLoading) {
        const std::int64_t total = std::max<std::int64_t>(length.load(), 1);
        LoadingFill = static_cast<float>(curr.load()) / static_cast<float>(total);
        const std::size_t count = bundlenames.size();
        // The count shown starts at 1 and is capped at the queue length: with three bundles, index
        // 0 shows "1 / 3" and index 3 still shows "3 / 3". An empty queue shows "0 / 0".
        const std::size_t shown = std::min(static_cast<std::size_t>(std::max(bundleInt.load(), 0)) + 1, count);
        update_speed = std::to_string(shown) + " / " + std::to_string(count) + " " + SizeText(curr, length);
    }
    // The exchange reads and clears the flag in one step, so each finished download is acted on
    // once.
    if (isApkDownload.exchange(false)) installApk(platform::files::persistentDataPath().string() + "/" +
                                                  settings.platformName + "/" + settings.apk);
    if (isBundleDownloadEnd.exchange(false)) DownloadNextAssetBundle();
}

// Writes to a temporary neighbour and renames it over the target, so a failed write leaves the old
// file as it was. A folder that cannot be created shows up as a stream that did not open.
bool ContentUpdate::WriteFile(const fs::path& path, std::string_view data) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    fs::path temporary = path;
    temporary += ".download";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // Flushing first brings errors from buffered data to light before the stream is tested.
        // The enclosing block then closes the file ahead of the rename.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, path, ec);
    if (!ec) return true;
    fs::remove(temporary, ec);
    return false;
}
