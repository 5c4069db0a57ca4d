// The content-update downloader against a download host on loopback: the local web host serving a
// newer version folder made of the test's own bundles, and a tiny server that drops the connection in
// the middle of a bundle.
#include "WebHost.h"
#include "battle/BattlePlayersInfo.h"
#include "framework/assets/AssetBundleLoader.h"
#include "platform/assets/BundleFormat.h"
#include "platform/assets/Manifest.h"
#include "platform/core/Files.h"
#include "platform/crypto/Crypto.h"
#include "startup/ContentUpdate.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;
using platform::assets::Hash128;

// The folder name under downloads and the serverAppVer given to the updater are both taken from
// here, so the files the tests publish lie where the updater asks for them.
const std::string version = "1.0.2";

// Bundle names such as "res/texts" contain a slash, so the parent folders are made first. The
// stream is a temporary that closes at the end of the statement, so the bytes can be read or
// served as soon as this returns.
void writeFile(const fs::path& path, std::string_view text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Binary mode keeps the bytes comparable with what was hashed. A file that cannot be opened reads
// as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// `size` is a minimum for the payload, not for the whole bundle: "texts v2" with 300000 gives the
// 8 text bytes and 299992 dots, while 0 leaves the text as it is. Equal arguments must give equal
// bytes, because SetUp hashes one "texts v1" bundle and writes another to disk.
std::string makeBundle(const std::string& text, std::size_t size = 0) {
    platform::assets::AssetEntry entry{"note", platform::assets::AssetKind::Text, {}};
    entry.payload.assign(text.begin(), text.end());
    entry.payload.resize(std::max(size, entry.payload.size()), '.');
    const auto bytes = platform::assets::writeBundle(std::span(&entry, 1));
    return {bytes.begin(), bytes.end()};
}

class ContentUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::files::setPersistentDataPath(folder.path / "persistent");
        platform::files::setStreamingAssetsPath(folder.path / "streaming");
        // The platform name is also the folder name in serverFolder() and persistent(), so the
        // three have to agree.
        loader.SetPlatform("Android");
        // The shipped copy of "audio" is the server's; "res/texts" shipped an older copy;
        // "scene/lobbyscene" ships nowhere.
        Publish("audio", makeBundle("audio v1"), true);
        Publish("res/texts", makeBundle("texts v2", 300000), false);
        Publish("scene/lobbyscene", makeBundle("lobby v2", 200000), false);
        // The shipped manifest gets the hash of v1 while the server's lists v2; this difference is
        // what makes "res/texts" due for download.
        shipped.hashes["res/texts"] = Hash128::of(platform::crypto::asBytes(makeBundle("texts v1")));
        writeFile(folder.path / "streaming" / "res/texts", makeBundle("texts v1"));
        // This comes last because it serializes the manifests and CRCs as they stand; a Publish
        // after it would not reach the lists on disk.
        WriteServerLists();
    }
    void TearDown() override {
        // These paths are set outside the fixture and would otherwise carry over into the next
        // test.
        platform::files::setPersistentDataPath({});
        platform::files::setStreamingAssetsPath({});
    }

    // Puts a bundle on the server and records its hash and CRC in memory only; WriteServerLists
    // makes them visible to the updater. The hash covers the file's bytes, while the CRC is the
    // one readBundle reports for the bundle.
    void Publish(const std::string& name, const std::string& bytes, bool alsoShipped) {
        writeFile(serverFolder() / name, bytes);
        server.hashes[name] = Hash128::of(platform::crypto::asBytes(bytes));
        crcs.crcs[name] = platform::assets::readBundle(platform::crypto::asBytes(bytes), name, {}).value().crc;
        if (!alsoShipped) return;
        writeFile(folder.path / "streaming" / name, bytes);
        shipped.hashes[name] = server.hashes[name];
    }
    void WriteServerLists() {
        writeFile(serverFolder() / "bundles.manifest", server.serialize());
        writeFile(folder.path / "streaming" / "bundles.manifest", shipped.serialize());
        std::string alternating;
        // Each entry takes two lines, the name and then the number, as in "audio  \n12\n". The two
        // blanks after the name are part of the test: the parser has to trim them, or the names
        // would not match the manifest's.
        for (const auto& [name, crc] : crcs.crcs) alternating += name + "  \n" + std::to_string(crc) + "\n";
        writeFile(serverFolder() / "crc.txt", alternating);
    }
    fs::path serverFolder() const { return folder.path / "downloads" / version / "Android"; }
    fs::path persistent(const std::string& name) const { return folder.path / "persistent" / "Android" / name; }

    // An ASSERT here only leaves this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void StartWebHost() {
        WebHostOptions options;
        options.httpPort = 0;
        options.httpsPort = 0;
        options.downloads = folder.path / "downloads";
        std::string error;
        auto database = LobbyDatabase::Open(folder.path / "lobby.db", error);
        ASSERT_TRUE(database) << error;
        host = std::make_unique<WebHost>(std::move(database), options);
        ASSERT_TRUE(host->Start(error)) << error;
        // Port 0 lets the system choose a free port, so the address can be built only once Start
        // has succeeded.
        settings.download_url = "http://127.0.0.1:" + std::to_string(host->HttpPort()) + "/download/";
    }

    // Needs a live `http`. The callback only ever raises allDone, so a test that finishes one
    // chain and starts another has to clear it in between.
    std::unique_ptr<ContentUpdate> MakeUpdate() {
        auto update = std::make_unique<ContentUpdate>(loader, settings, *http);
        update->serverAppVer = version;
        update->onAllDownloaded = [this] { allDone = true; };
        return update;
    }
    // The optional tells "no answer yet" from "answered no". Both end as false here: a timeout
    // through Pump, a refusal through the value, which is read only when Pump has seen one.
    bool Check(ContentUpdate& update) {
        std::optional<bool> result;
        update.isLoading = true;
        update.CheckAssetBundlesManifestHash([&](bool ok) { result = ok; });
        return Pump(update, [&] { return result.has_value(); }) && *result;
    }
    // Runs frames until `until` holds; false after a generous bound so that a fault cannot hang the suite.
    template <class Until>
    bool Pump(ContentUpdate& update, Until until) {
        // 4000 turns with a 5 ms pause each make a limit of at least 20 seconds.
        for (int frame = 0; frame < 4000; ++frame) {
            // The counter is read before the poll: a local download can end within one poll, and
            // reading after it would skip the step that was showing while it ran.
            update.Update();
            // Searching from index 4 skips the blanks inside "1 / 3" and cuts at the one after the
            // total. This relies on a finished count of one digit: "10 / 12" would be cut to "10
            // /". An empty text stays empty and is recorded as "".
            counters.insert(update.update_speed.substr(0, update.update_speed.find(' ', 4)));
            http->poll();
            if (until()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // True only when the whole chain completes; a failure or a timeout gives false. On a retry,
    // DownloadNextAssetBundle must have taken the state out of FAILED before Pump first tests it,
    // or the wait would end at once.
    bool RunChain(ContentUpdate& update) {
        update.isLoading = false;
        update.DownloadNextAssetBundle();
        return Pump(update, [&] { return allDone || update.state() == DownloadState::FAILED; }) && allDone;
    }

    // Declared first and so destroyed last, after the host whose database lies in it.
    TempFolder folder{"content-update"};
    AssetBundleLoader loader;
    ContentUpdateSettings settings;
    std::unique_ptr<WebHost> host;
    // Made after the host and gone before it, so that its kept-alive connections never hold a
    // stopping server.
    std::unique_ptr<platform::net::HttpClient> http = std::make_unique<platform::net::HttpClient>();
    platform::assets::BundleManifest server, shipped;
    platform::assets::CrcList crcs;
    std::set<std::string> counters;
    bool allDone = false;
};

TEST(ContentUpdateTexts, SizesAndCrcListsReadAsTheHostWritesThem) {
    // Sizes are cut to whole units before printing: 3500000 bytes are about 3.34 mb and show as
    // 3.0, and 500000 bytes are about 488.3 kb and show as 488.0.
    EXPECT_EQ(ContentUpdate::SizeText(3500000, 3500000), "3.0 mb / 3.0 mb");
    EXPECT_EQ(ContentUpdate::SizeText(500000, 500000), "488.0 kb / 488.0 kb");
    EXPECT_EQ(ContentUpdate::SizeText(0, 1), "0.0 kb / 0.0 kb");
    const std::map<std::string, std::uint32_t> odd{{"audio", 12}, {"font", 4294967295U}};
    // Carriage returns and blanks are trimmed, the largest 32-bit value is kept, and the last
    // name, which has no number after it, is dropped.
    EXPECT_EQ(ContentUpdate::ParseServerCrc("audio \r\n12\nfont\n4294967295\nres/texts\n"), odd);
    // An unreadable number costs only its own pair; "font" after it is still read.
    EXPECT_EQ(ContentUpdate::ParseServerCrc("audio\nnot a number\nfont\n4294967295\n").size(), 1U);
    EXPECT_EQ(ContentUpdate::ParseServerCrc("audio,12\nfont,4294967295\n"), odd);
}

TEST_F(ContentUpdateTest, AFullUpdateFetchesWhatDiffersChecksItAndCountsEachFile) {
    ASSERT_NO_FATAL_FAILURE(StartWebHost());
    // The persistent folder already holds the server's lobby scene, listed with its hash.
    writeFile(persistent("scene/lobbyscene"), readFile(serverFolder() / "scene/lobbyscene"));
    platform::assets::BundleManifest persistentManifest;
    persistentManifest.hashes["scene/lobbyscene"] = server.hashes["scene/lobbyscene"];
    writeFile(persistent("bundles.manifest"), persistentManifest.serialize());
    auto update = MakeUpdate();
    ASSERT_TRUE(Check(*update));
    EXPECT_EQ(update->bundlenames, std::vector<std::string>{"res/texts"});
    EXPECT_EQ(loader.dic_server_ab_crc, crcs.crcs);

    // The persistent manifest still lists this bundle with the right hash, so the second check
    // finds it only by noticing that the file itself is gone.
    fs::remove(persistent("scene/lobbyscene"));
    ASSERT_TRUE(Check(*update));
    ASSERT_EQ(update->bundlenames, (std::vector<std::string>{"res/texts", "scene/lobbyscene"}));
    update->bundlenames.push_back("res/texts");  // three files, so the counter passes every step
    ASSERT_TRUE(RunChain(*update)) << update->errorMsg();
    // Pump updates before it polls, so the text is refreshed once more after the poll that ended
    // the chain.
    update->Update();
    // The "" entry comes from frames in which update_speed was still empty; Check pumps through
    // the same recorder.
    EXPECT_EQ(counters, (std::set<std::string>{"", "1 / 3", "2 / 3", "3 / 3"}));
    EXPECT_EQ(update->update_speed.substr(0, 5), "3 / 3");
    EXPECT_EQ(readFile(persistent("res/texts")), readFile(serverFolder() / "res/texts"));
    EXPECT_EQ(readFile(persistent("scene/lobbyscene")), readFile(serverFolder() / "scene/lobbyscene"));
    EXPECT_EQ(readFile(persistent("bundles.manifest")), server.serialize());
    EXPECT_FALSE(fs::exists(persistent("res/texts.download")));

    writeFile(serverFolder() / "ResVersion.txt", "7");
    std::optional<bool> came;
    update->GetServerResVer([&](bool ok) { came = ok; });
    ASSERT_TRUE(Pump(*update, [&] { return came.has_value(); }));
    EXPECT_TRUE(*came);
    EXPECT_EQ(BattlePlayersInfo::Instance()->resVer, "7");
}

TEST_F(ContentUpdateTest, AWrongCrcIsRefusedAndLeavesNothingInPlace) {
    // Flipping the lowest bit guarantees a different CRC while the manifest hash stays right, so
    // the check passes and the mismatch shows only after the download.
    crcs.crcs["res/texts"] ^= 1U;
    WriteServerLists();
    ASSERT_NO_FATAL_FAILURE(StartWebHost());
    auto update = MakeUpdate();
    ASSERT_TRUE(Check(*update));
    EXPECT_FALSE(RunChain(*update));
    EXPECT_EQ(update->state(), DownloadState::FAILED);
    // The position stays on the file that failed.
    EXPECT_EQ(update->bundleInt, 0);
    EXPECT_NE(update->errorMsg().find("CRC"), std::string::npos) << update->errorMsg();
    EXPECT_FALSE(fs::exists(persistent("res/texts")));
    EXPECT_FALSE(fs::exists(persistent("res/texts.download")));
    EXPECT_FALSE(fs::exists(persistent("scene/lobbyscene")));  // the chain stopped
    EXPECT_FALSE(fs::exists(persistent("bundles.manifest")));
}

TEST_F(ContentUpdateTest, ADroppedConnectionLeavesNoBundleAndARetryCompletes) {
    // Atomic because the server's threads read it while the test thread changes it.
    std::atomic<bool> drop{true};
    httplib::Server tiny;
    tiny.Get(R"(/download/(.+))", [&](const httplib::Request& request, httplib::Response& response) {
        const std::string body = readFile(folder.path / "downloads" / request.matches[1].str());
        const bool cut = drop && request.matches[1].str().ends_with("res/texts");
        // The full length is announced even when the body will be cut. The body is captured by
        // value since the provider runs after this handler has returned.
        response.set_content_provider(body.size(), "application/octet-stream",
                                      [body, cut](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          // The first call, at offset 0, sends half, say 150000 of
                                          // 300000 bytes; the next one has a positive offset and
                                          // aborts.
                                          if (cut && offset > 0) return false;  // closes mid-body
                                          const std::size_t chunk = cut ? body.size() / 2 : body.size() - offset;
                                          return sink.write(body.data() + offset, chunk);
                                      });
    });
    const int port = tiny.bind_to_any_port("127.0.0.1");
    std::jthread serving([&] { tiny.listen_after_bind(); });
    while (!tiny.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    settings.download_url = "http://127.0.0.1:" + std::to_string(port) + "/download/";

    auto update = MakeUpdate();
    ASSERT_TRUE(Check(*update));
    EXPECT_FALSE(RunChain(*update));
    EXPECT_EQ(update->state(), DownloadState::FAILED);
    EXPECT_NE(update->errorMsg().find("ReadCallBack exception!"), std::string::npos) << update->errorMsg();
    EXPECT_FALSE(fs::exists(persistent("res/texts")));
    EXPECT_FALSE(fs::exists(persistent("res/texts.download")));

    drop = false;
    // The same updater goes on with the list it already has, without a new check.
    ASSERT_TRUE(RunChain(*update)) << update->errorMsg();
    EXPECT_EQ(readFile(persistent("res/texts")), readFile(serverFolder() / "res/texts"));
    EXPECT_EQ(readFile(persistent("scene/lobbyscene")), readFile(serverFolder() / "scene/lobbyscene"));
    // The updater goes before the client it refers to, and the client before the server stops, so
    // no kept-alive connection holds it up. Stopping ends the listen call that `serving` joins on.
    update.reset();
    http.reset();
    tiny.stop();
}

TEST_F(ContentUpdateTest, TheUpdatePackageIsHandedOverOnlyWithThePublishedDigest) {
    const std::string package = "package bytes";
    writeFile(folder.path / "downloads" / "zuk.apk", package);
    // The refused round runs first: the accepted one leaves the package in the persistent folder,
    // where it would break the check that nothing was kept.
    for (const bool published : {false, true}) {
        settings.apkSha256 = published ? platform::crypto::toHex(platform::crypto::sha256(platform::crypto::asBytes(package)))
                                       : std::string(64, '0');
        ASSERT_NO_FATAL_FAILURE(StartWebHost());
        auto update = MakeUpdate();
        std::string installed;
        update->installApk = [&](const std::string& path) { installed = path; };
        update->bundlenames = {"zuk.apk"};
        update->DownloadNextAssetBundle();
        // Waits for any end of the download, since one round is meant to be refused.
        ASSERT_TRUE(Pump(*update, [&] { return update->state() != DownloadState::DOWNLOADING; }));
        update->Update();
        EXPECT_EQ(fs::exists(persistent("zuk.apk")), published);
        EXPECT_EQ(installed.empty(), !published);
        if (published) {
            EXPECT_EQ(fs::path(installed), persistent("zuk.apk"));
        }
        EXPECT_FALSE(fs::exists(persistent("zuk.apk.download")));
        update.reset();
        // The next round's MakeUpdate needs a client, and replacing the old one closes its
        // connections before the host goes.
        http = std::make_unique<platform::net::HttpClient>();
        host.reset();
    }
}

} // namespace
