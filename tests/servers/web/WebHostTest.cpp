// The web host on loopback, over HTTP and HTTPS: the served texts and downloads, the signed account
// POSTs against the lobby's account store, and the refusal of requests that are not signed right.
#include "SelfSignedCertificate.h"
#include "WebHost.h"

#include "framework/core/Ciphers.h"
#include "platform/core/Log.h"
#include "platform/crypto/Crypto.h"
#include "platform/net/Http.h"
#include "support/TempFolder.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <optional>
#include <thread>

namespace {

// SetUp gives this to the host and StoredPasswordIs hashes with it again; if the two differed, no
// password would match its stored hash.
constexpr int testIterations = 1000;  // the hash is slow on purpose; the tests need only its shape

// Wall-clock time since the Unix epoch, because the host compares a post's time stamp with the
// current time; a steady clock has no such common origin.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// An ofstream does not create folders, so the missing parents are made first. Binary mode keeps
// the line ends as given, since the tests compare served bodies exactly.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A file that does not exist reads as an empty string. The refusal test relies on this when it
// checks that no code was delivered.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test gets its own folder, database and running host, so accounts, codes and cool-downs do
// not carry over from one test to the next. Requests go in through Post and Reply; their effects
// are read back from the code file, the database file and the captured log.
class WebHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteSelfSignedCertificate(folder.path / "cert.pem", folder.path / "key.pem"));
        writeFile(folder.path / "texts" / "board.txt", "今天维护。");
        writeFile(folder.path / "texts" / "1.2.3.update.txt", "新版本\n修正了问题。");
        writeFile(folder.path / "downloads" / "1.0.1" / "Android" / "crc.txt", "audio\n12345\n");
        // Lies beside the two served folders, not in them, so a path that climbs out of either
        // would find a real file to leak.
        writeFile(folder.path / "secret.txt", "not served");
        WebHostOptions options;
        // Port 0 lets the system pick a free port, so test runs do not collide. The clients must
        // therefore ask the started host for its ports.
        options.httpPort = 0;
        options.httpsPort = 0;
        options.certificate = folder.path / "cert.pem";
        options.privateKey = folder.path / "key.pem";
        options.texts = folder.path / "texts";
        options.downloads = folder.path / "downloads";
        // The same key that Post seals with; otherwise the host could not decipher the body.
        options.check.key = EncryptDecrypt::EncryptDecryptTool::key();
        options.accounts.codeFile = folder.path / "codes.txt";
        options.accounts.hashIterations = testIterations;
        std::string error;
        auto database = LobbyDatabase::Open(dbPath(), error);
        ASSERT_TRUE(database) << error;
        host = std::make_unique<WebHost>(std::move(database), options);
        ASSERT_TRUE(host->Start(error)) << error;
    }

    std::filesystem::path dbPath() const { return folder.path / "lobby.db"; }

    httplib::Client plain() { return httplib::Client("127.0.0.1", host->HttpPort()); }
    // The self-signed certificate is its own issuer, so naming it as the trusted CA lets
    // verification succeed. Verification stays on, which makes each HTTPS request also check that
    // the host presents this certificate for 127.0.0.1.
    std::unique_ptr<httplib::SSLClient> secure() {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", host->HttpsPort());
        client->set_ca_cert_path((folder.path / "cert.pem").c_str());
        client->enable_server_certificate_verification(true);
        return client;
    }

    // A POST as the client sends it, over HTTPS.
    httplib::Result Post(const std::string& path, const std::string& tag, const std::string& plainBody,
                         std::int64_t at = nowMs()) {
        // The tag goes into the signature but is not sent, so it has to be the one the host
        // expects for this path. A caller can pass an earlier time to make a stale post.
        const SealedPost sealed = SealPost(EncryptDecrypt::EncryptDecryptTool::key(), tag, plainBody, at);
        return secure()->Post(path.c_str(), {{"timestamps", sealed.timestamp}, {"sign", sealed.sign}}, sealed.body,
                              "application/json");
    }
    // A transport failure comes back as text, so a comparison with the expected reply fails and
    // prints the reason. The HTTP status is not looked at.
    std::string Reply(const std::string& path, const std::string& tag, const std::string& plainBody) {
        const httplib::Result result = Post(path, tag, plainBody);
        return result ? result->body : "no reply: " + httplib::to_string(result.error());
    }

    // The code last delivered to the code file for an account.
    std::string LastCode(const std::string& account) {
        // The file is read as pairs of account and code parted by white space. Later pairs
        // overwrite earlier ones, and an account without a code gives an empty string.
        std::istringstream lines(readFile(folder.path / "codes.txt"));
        std::string who, code, last;
        while (lines >> who >> code)
            if (who == account) last = code;
        return last;
    }

    // The JSON library escapes quotes and backslashes, so a password such as pw"with\quote reaches
    // the host unchanged.
    static std::string PasswordJson(const std::string& account, const std::string& pwd, const std::string& code) {
        return nlohmann::json{{"account", account}, {"pwd", pwd}, {"code", code}}.dump();
    }

    // Opens the database file a second time beside the host's own connection, so it sees what was
    // really stored. The hash is computed again from the password and the stored salt. An account
    // that is not found, or a database that does not open, also gives false.
    bool StoredPasswordIs(const std::string& account, const std::string& pwd) {
        std::string error;
        auto db = LobbyDatabase::Open(dbPath(), error);
        LobbyDatabase::StoredAccount stored;
        if (!db || db->FindAccount(account, stored, error) != LobbyDatabase::Found::yes) return false;
        return platform::crypto::pbkdf2Sha256(pwd, stored.salt, testIterations) == stored.hash;
    }

    // Members are destroyed in reverse order: the host goes first, while the log capture and the
    // folder with its database still exist.
    TempFolder folder{"web-host"};
    platform::LogCapture logs;
    std::unique_ptr<WebHost> host;
};

TEST_F(WebHostTest, ServesTheTextsOverHttpAndHttpsFromTheFolderOrTheirDefaults) {
    struct Case {
        std::string path;
        int status;
        std::string body;
    };
    // Only board.txt and 1.2.3.update.txt exist in the texts folder; the other texts answered with
    // 200 come from defaults. Since 1.0.0.update.txt has no file and still gets 200, the 404 for
    // ..%2Fsecret.update.txt shows that the name itself is refused, not merely that the file is
    // absent.
    const Case cases[] = {
        {"/server_status.txt", 200, "正常"},
        {"/AppVer/Android.txt", 200, "1.0.0"},
        {"/board.txt", 200, "今天维护。"},
        {"/agetips.txt", 200, "适龄提示\n本游戏适合12岁以上的玩家。"},
        {"/agreement.txt", 200, "用户协议\n请在注册前阅读并同意本协议。"},
        {"/1.2.3.update.txt", 200, "新版本\n修正了问题。"},
        {"/1.0.0.update.txt", 200, "更新日志\n本版本暂无更新说明。"},
        {"/secret.txt", 404, ""},
        {"/..%2Fsecret.update.txt", 404, ""},
        {"/download/1.0.1/Android/crc.txt", 200, "audio\n12345\n"},
        {"/download/../secret.txt", 404, ""},
        {"/download/1.0.1/Android/missing", 404, ""},
    };
    httplib::Client http = plain();
    const auto https = secure();
    for (const Case& c : cases) {
        const httplib::Result overHttp = http.Get(c.path.c_str());
        const httplib::Result overHttps = https->Get(c.path.c_str());
        for (const httplib::Result* result : {&overHttp, &overHttps}) {
            // Stops the test before the result is dereferenced, as a failed connection holds no
            // response.
            ASSERT_TRUE(*result) << c.path << ": " << httplib::to_string(result->error());
            EXPECT_EQ((*result)->status, c.status) << c.path;
            // The empty bodies in the 404 rows are placeholders and are not compared.
            if (c.status == 200) {
                EXPECT_EQ((*result)->body, c.body) << c.path;
            }
        }
    }
    // The texts are Chinese, so the reply has to name its character set for a client to decode
    // them properly.
    EXPECT_NE(http.Get("/board.txt")->get_header_value("Content-Type").find("utf-8"), std::string::npos);
}

TEST_F(WebHostTest, APasswordSetWithAVerificationCodeIsTheLobbyAccountsPassword) {
    const std::string account = "13812345678";
    EXPECT_EQ(Reply("/verification-code/", "verification-code", account), webtext::codeSent);
    const std::string code = LastCode(account);
    // A code that was not delivered would be empty and make the checks below meaningless, so the
    // test ends here.
    ASSERT_EQ(code.size(), 6u);
    // A second code within the cool-down is not sent; the first stays valid.
    EXPECT_EQ(Reply("/verification-code/", "verification-code", account), webtext::tooSoon);
    // Has to differ from the real code whatever that is: a real 000000 gives 111111, any other
    // gives 000000.
    const std::string wrongCode = code == "000000" ? "111111" : "000000";
    EXPECT_EQ(Reply("/update-password/", "update-password", PasswordJson(account, "pw\"with\\quote", wrongCode)),
              webtext::badCode);
    // Neither the wrong code before this nor the too short password here uses up the real code, as
    // the next request still succeeds with it.
    EXPECT_EQ(Reply("/update-password/", "update-password", PasswordJson(account, "short", code)), webtext::badPassword);
    EXPECT_EQ(Reply("/update-password/", "update-password", PasswordJson(account, "pw\"with\\quote", code)),
              webtext::success);
    EXPECT_TRUE(StoredPasswordIs(account, "pw\"with\\quote"));
    // A code sets one password.
    EXPECT_EQ(Reply("/update-password/", "update-password", PasswordJson(account, "another1", code)), webtext::badCode);
    // The word quote is the end of the password and has no character that needs escaping, so it
    // would show up in a log line whether the password was logged raw or as JSON.
    for (const std::string& line : logs.lines()) EXPECT_EQ(line.find("quote"), std::string::npos) << line;
    EXPECT_EQ(Reply("/verification-code/", "verification-code", "not an account"), webtext::badAccount);
    // The account is a number instead of a string, and pwd and code are absent.
    EXPECT_EQ(Reply("/update-password/", "update-password", "{\"account\":1}"), webtext::badRequest);
}

TEST_F(WebHostTest, RealNameNeedsTheAccountsPasswordAndAValidIdentityNumber) {
    const std::string account = "player@example.com";
    ASSERT_EQ(Reply("/verification-code/", "verification-code", account), webtext::codeSent);
    // Setting a password this way leaves an account with a UID in the database, which the forms
    // below need.
    ASSERT_EQ(Reply("/update-password/", "update-password", PasswordJson(account, "secret1", LastCode(account))),
              webtext::success);
    std::string error;
    LobbyDatabase::StoredAccount stored;
    ASSERT_EQ(LobbyDatabase::Open(dbPath(), error)->FindAccount(account, stored, error), LobbyDatabase::Found::yes);
    const std::string uid = std::to_string(stored.uid);
    // Builds a request from the four fields the cases vary; the command and the account stay the
    // same. The UID travels as a string.
    const auto form = [&](std::string u, std::string name, std::string id, std::string pwd) {
        return nlohmann::json{{"cmd", "check"}, {"uid", u}, {"name", name}, {"id", id}, {"account", account}, {"pwd", pwd}}
            .dump();
    };
    struct Case {
        std::string body;
        std::string_view reply;
    };
    // The 18th character is a check on the first 17: their weighted sum is 167, and 167 mod 11 is
    // 2, which stands for X. So the same number ending in 1 is refused, while a lower-case x is
    // accepted. The accepted form comes last, so the refusals run before any real name has been
    // taken.
    const Case cases[] = {
        {form(uid, "张三", "11010519491231002X", "wrong"), webtext::wrongLogin},
        {form("1", "张三", "11010519491231002X", "secret1"), webtext::wrongLogin},
        {form(uid, "", "11010519491231002X", "secret1"), webtext::emptyName},
        {form(uid, "张三", "110105194912310021", "secret1"), webtext::badId},
        {form(uid, "张三", "11010519491231002", "secret1"), webtext::badId},
        {form(uid, "张三", "1101051949123100A2", "secret1"), webtext::badId},
        {"[]", webtext::badRequest},
        {form(uid, "张三", "11010519491231002x", "secret1"), webtext::realNameOk},
    };
    for (const Case& c : cases) EXPECT_EQ(Reply("/real-name/", "real-name", c.body), c.reply) << c.body;
}

TEST_F(WebHostTest, RefusesPostsWithABadSignatureAnOldTimeStampOrABodyThatDoesNotDecipher) {
    const std::string key = EncryptDecrypt::EncryptDecryptTool::key();
    const SealedPost good = SealPost(key, "verification-code", "13900000000", nowMs());
    // Ten minutes old but correctly signed for that time, so only the age can refuse it.
    const SealedPost old = SealPost(key, "verification-code", "13900000000", nowMs() - 10 * 60 * 1000);
    const SealedPost otherTag = SealPost(key, "update-password", "13900000000", nowMs());
    // The signature does not depend on the cipher key, so this post passes the signature check and
    // fails only when deciphered.
    const SealedPost otherKey = SealPost(std::string(32, 'k'), "verification-code", "13900000000", nowMs());
    const std::string garbage = "bm90IGNpcGhlcg==";
    // Signed over tag, body and time stamp as a real post is, so the host gets as far as
    // deciphering the garbage.
    const std::string garbageSign = EncryptDecrypt::EncryptDecryptTool::GetSign("verification-code" + garbage + good.timestamp);
    struct Case {
        const char* what;
        std::string body, timestamp, sign, log;
    };
    // The expected reasons also fix the order of the checks. An absent time stamp is reported
    // although its signature would not match either, and an old stamp under another post's
    // signature counts as a bad signature, not as out of the window.
    const Case cases[] = {
        {"bad signature", good.body, good.timestamp, std::string(64, '0'), "bad signature"},
        {"signature of another tag", otherTag.body, otherTag.timestamp, otherTag.sign, "bad signature"},
        {"changed time stamp", good.body, old.timestamp, good.sign, "bad signature"},
        {"old time stamp", old.body, old.timestamp, old.sign, "time stamp out of window"},
        {"no time stamp", good.body, "", good.sign, "bad time stamp"},
        {"body does not decipher", garbage, good.timestamp, garbageSign, "body does not decipher"},
        {"another key", otherKey.body, otherKey.timestamp, otherKey.sign, "body does not decipher"},
    };
    httplib::Client http = plain();
    const auto https = secure();
    for (const Case& c : cases) {
        httplib::Headers headers{{"sign", c.sign}};
        // An empty stamp means the header is left out altogether, not sent with an empty value.
        if (!c.timestamp.empty()) headers.emplace("timestamps", c.timestamp);
        for (int i = 0; i < 2; ++i) {
            // Clearing before each request makes the single line expected below belong to that
            // request alone.
            logs.clear();
            const httplib::Result result = i == 0 ? http.Post("/verification-code/", headers, c.body, "application/json")
                                                  : https->Post("/verification-code/", headers, c.body, "application/json");
            ASSERT_TRUE(result) << c.what;
            // The status is the same for each refusal, so the log line is what tells the reasons
            // apart.
            EXPECT_EQ(result->status, 403) << c.what;
            ASSERT_EQ(logs.lines().size(), 1u) << c.what;
            EXPECT_EQ(logs.lines()[0], "web-host: refused /verification-code/: " + c.log) << c.what;
        }
    }
    EXPECT_EQ(readFile(folder.path / "codes.txt"), "");  // nothing refused sent a code
}

} // namespace

TEST_F(WebHostTest, TheGamesHttpClientReachesTheHostOverHttpsWhenItTrustsItsCertificate) {
    platform::net::HttpClient http;
    // Sends one request and drives the client until it answers. The reply arrives through the
    // callback while poll runs, so without the loop nothing would be received. It waits 500 times
    // 10 ms, about 5 seconds, and then turns silence into an error response.
    const auto get = [&](const std::filesystem::path& ca) {
        platform::net::HttpRequest request;
        request.url = "https://127.0.0.1:" + std::to_string(host->HttpsPort()) + "/board.txt";
        request.caCertificate = ca;
        std::optional<platform::net::HttpResponse> got;
        http.send(request, [&](const platform::net::HttpResponse& r) { got = r; });
        for (int i = 0; i < 500 && !got; ++i) {
            http.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!got) got.emplace().error = "no answer";
        return *got;
    };
    // Naming the host's own certificate as the CA makes the chain verify, as in secure().
    const platform::net::HttpResponse trusted = get(folder.path / "cert.pem");
    EXPECT_TRUE(trusted.ok()) << trusted.error;
    EXPECT_EQ(trusted.body, "今天维护。");
    // The system's certificates do not vouch for a self-signed one: refused, never read.
    const platform::net::HttpResponse untrusted = get({});
    EXPECT_FALSE(untrusted.ok());
    EXPECT_FALSE(untrusted.error.empty());
}
