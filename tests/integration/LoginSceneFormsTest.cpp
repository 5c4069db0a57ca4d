// The login scene's forms driven through their widgets, in-process, against a web host and a lobby
// server started here: the login box's account and password rules, the registration box with its
// verification-code cool-down (the code set on the web host then logs in on the lobby), and the
// real-name panel that a refused login opens, which logs in again once the web host accepts; in the
// lobby, the name creation layer of a player without a name.
#include "framework/assets/AssetBundleLoader.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/SocketManager.h"
#include "platform/assets/TemplateReader.h"
#include "platform/core/Files.h"
#include "platform/core/Scene.h"
#include "platform/secrets/CredentialStore.h"
#include "platform/ui/UiDriver.h"
#include "startup/LoginScene.h"
#include "startup/VersionCheck.h"
#include "support/GameFixture.h"
#include "support/LobbyClient.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

using platform::UiDriver;

namespace {

constexpr const char* box = "Canvas/MessageBoxOneButton";
constexpr const char* boxText = "Canvas/MessageBoxOneButton/bg/message";
constexpr const char* boxConfirm = "Canvas/MessageBoxOneButton/bg/confirm";
constexpr const char* phone = "Canvas/LoginBox/login_detail/login_phone";
constexpr const char* reg = "Canvas/RegisterBox/bg";

class LoginSceneFormsTest : public GameTest {
protected:
    void SetUp() override {
        ASSERT_NE(lobby.port, 0);
        ASSERT_NE(web.port, 0);
        platform::files::setPersistentDataPath(folder.path / "client");
        platform::CredentialStore::setUseSecretService(false);
        StartupSettings& s = StartupSettings::Current();
        s.webHttp = s.webHttps = "http://127.0.0.1:" + std::to_string(web.port);  // the host serves both on one port
        SocketManager::Instance().SetLobbyHost("127.0.0.1");
        SocketManager::Instance().Port = lobby.port;
        platform::assets::addBundleSceneSource();
        loginscene::Install();
        platform::Scenes::loadSceneNow("LoginScene");
        ASSERT_TRUE(until([] { return UiDriver::isActive("Canvas/LoginBox"); })) << "no login box";
        ASSERT_TRUE(until([] { return !UiDriver::isActive("Canvas/HealthAdvice"); }));  // its 2 s are up
    }

    // Runs frames until `done` holds, for at most `seconds` of real time.
    static bool until(const std::function<bool()>& done, double seconds = 15.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The text of the one-button box once it shows, then closes it.
    static std::string nextBox() {
        if (!until([] { return UiDriver::isActive(box); })) return "(no box)";
        const std::string text = UiDriver::text(boxText).value_or("");
        (void)UiDriver::click(boxConfirm);
        frame();
        return text;
    }
    static void retype(const std::string& field, const std::string& text) {
        if (platform::SceneObject* o = UiDriver::find(field))
            if (auto* f = o->getComponent<platform::InputField>()) f->setText(text);
    }
    static bool interactable(const std::string& button) {
        platform::SceneObject* o = UiDriver::find(button);
        auto* b = o ? o->getComponent<platform::Button>() : nullptr;
        return b && b->interactable;
    }

    TempFolder folder{"login-forms"};
    std::string db = (folder.path / "lobby.db").string();
    lobbytest::LobbyProcess lobby{db};
    ServerProcess web{"web-host", {"--db", db, "--code-file", (folder.path / "codes").string()}, "web host on"};
};

} // namespace

TEST_F(LoginSceneFormsTest, TheLoginBoxTestsTheAccountFirstAndThenThePasswordLength) {
    ASSERT_TRUE(UiDriver::click("Canvas/LoginBox/login_Method/btn_Phone"));
    frame();
    retype(std::string(phone) + "/account", "abc");
    retype(std::string(phone) + "/password", "123");
    EXPECT_EQ(UiDriver::text(std::string(phone) + "/tip"), "帐号或密码不能少于4位");
    EXPECT_FALSE(interactable(std::string(phone) + "/login"));

    struct Case { const char* account; std::string password; const char* shown; };
    const Case cases[] = {
        {"1380000000", "123456", "账号格式错误。"},            // 10 digits
        {"23800000000", "123456", "账号格式错误。"},
        {"abcd", std::string(21, 'p'), "账号格式错误。"},      // the account is tested first
        {"13800000000", std::string(21, 'p'), "密码必须小余20个字数"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        retype(std::string(phone) + "/account", c.account);
        retype(std::string(phone) + "/password", c.password);
        EXPECT_EQ(UiDriver::text(std::string(phone) + "/tip"), "");
        ASSERT_TRUE(UiDriver::click(std::string(phone) + "/login"));
        EXPECT_EQ(nextBox(), c.shown);
    }
}

TEST_F(LoginSceneFormsTest, ARegisteredPasswordLogsInAndTheCodeButtonWaitsAMinute) {
    const std::string account = "13800000007";
    ASSERT_TRUE(UiDriver::click("Canvas/LoginBox/login_Method/btn_Phone"));
    frame();
    ASSERT_TRUE(UiDriver::click(std::string(phone) + "/regist"));
    ASSERT_TRUE(until([] { return UiDriver::isActive("Canvas/RegisterBox"); }));
    frame();
    retype(std::string(reg) + "/account", "13800");  // 5 characters
    retype(std::string(reg) + "/password1", "secret");
    retype(std::string(reg) + "/password2", "secreT");
    EXPECT_EQ(UiDriver::text(std::string(reg) + "/alert3"), "密码输入不一致");
    retype(std::string(reg) + "/password2", "secret");
    EXPECT_EQ(UiDriver::text(std::string(reg) + "/alert3"), "");
    ASSERT_TRUE(UiDriver::click(std::string(reg) + "/toggle_agree"));  // on
    // Five characters: a field edit leaves it disabled, but the toggle's own test needs only four.
    retype(std::string(reg) + "/password1", "secret");
    EXPECT_TRUE(interactable(std::string(reg) + "/submit"));
    retype(std::string(reg) + "/password2", "secret ");
    retype(std::string(reg) + "/password2", "secret");
    EXPECT_FALSE(interactable(std::string(reg) + "/submit"));

    retype(std::string(reg) + "/account", "1380000000");  // not an account: no request
    ASSERT_TRUE(UiDriver::click(std::string(reg) + "/sendCode"));
    EXPECT_EQ(nextBox(), "账号格式错误。");
    retype(std::string(reg) + "/account", account);
    EXPECT_TRUE(interactable(std::string(reg) + "/submit"));
    ASSERT_TRUE(UiDriver::click(std::string(reg) + "/sendCode"));
    EXPECT_EQ(nextBox(), "验证码已发送。");
    EXPECT_EQ(UiDriver::text(std::string(reg) + "/sendCode/Text").value_or("").substr(0, 6), "等待");
    (void)UiDriver::click(std::string(reg) + "/sendCode");  // within the minute: nothing is sent
    (void)until([] { return false; }, 0.5);  // time for a request that should not go out
    std::string who, code, extra;
    {
        std::ifstream codes(folder.path / "codes");
        ASSERT_TRUE(codes >> who >> code);
        EXPECT_FALSE(codes >> extra >> extra) << "a second code was sent";
    }
    EXPECT_EQ(who, account);

    retype(std::string(reg) + "/verification_code", "12345");
    ASSERT_TRUE(UiDriver::click(std::string(reg) + "/submit"));
    EXPECT_EQ(nextBox(), "验证码是6位数字");
    retype(std::string(reg) + "/verification_code", code);
    ASSERT_TRUE(UiDriver::click(std::string(reg) + "/submit"));
    EXPECT_EQ(nextBox(), "成功。");
    EXPECT_FALSE(UiDriver::isActive("Canvas/RegisterBox"));
    // The cool-down goes on where it stopped when the box is shown again.
    ASSERT_TRUE(UiDriver::click(std::string(phone) + "/regist"));
    frame();
    EXPECT_EQ(UiDriver::text(std::string(reg) + "/sendCode/Text").value_or("").substr(0, 6), "等待");
    for (int i = 0; i < 62; ++i) frame(1.0f);
    EXPECT_EQ(UiDriver::text(std::string(reg) + "/sendCode/Text"), "发送验证码");
    ASSERT_TRUE(UiDriver::click(std::string(reg) + "/close"));

    retype(std::string(phone) + "/account", account);
    retype(std::string(phone) + "/password", "secret");
    ASSERT_TRUE(UiDriver::click(std::string(phone) + "/login"));
    EXPECT_TRUE(until([] {
        const platform::Scene* s = platform::Scenes::activeScene();
        return s && s->name() == "LobbyScene";
    }));
    EXPECT_EQ(PlayerInfo::Instance()->name, "");  // a new account has no name yet
}

TEST_F(LoginSceneFormsTest, ARealNameRefusalOpensThePanelWhichLogsInAgainOnceAccepted) {
    const std::string account = "a.b@mail.cn", password = "pass-word";
    std::int32_t uid = 0;
    {
        lobbytest::RawClient client(lobby.port);
        client.login(account, password);
        const auto reply = client.next(std::chrono::milliseconds(5000));
        ASSERT_TRUE(reply);
        ByteStreamBuff body(reply->_data);
        uid = body.Read_Int();
    }
    PlayerInfo& p = *PlayerInfo::Instance();
    p.loginMethod = LoginMethod::email;
    p.account = account;
    p.pwd = password;
    ByteStreamBuff refusal;
    refusal.Write_UTF8String("需要实名认证。");
    refusal.Write_Int(uid);
    LoginSceneCamera::CallBack_loginFailed(refusal.ToArray());
    frame();
    EXPECT_EQ(p.UID, uid);
    ASSERT_TRUE(UiDriver::isActive("Canvas/realName"));
    EXPECT_FALSE(UiDriver::isActive(box));

    const std::string panel = "Canvas/realName/bg";
    ASSERT_TRUE(UiDriver::click(panel + "/submit"));
    EXPECT_EQ(nextBox(), "姓名不能为空。");
    retype(panel + "/in_name", "张三");
    retype(panel + "/in_id", "44030119900101001");  // 17 characters
    ASSERT_TRUE(UiDriver::click(panel + "/submit"));
    EXPECT_EQ(nextBox(), "身份证号错误。");
    retype(panel + "/in_id", "11010519491231002x");
    EXPECT_EQ(UiDriver::text(panel + "/in_id"), "11010519491231002X");  // raised as typed
    ASSERT_TRUE(UiDriver::click(panel + "/submit"));
    EXPECT_EQ(nextBox(), "认证成功。");  // its button logs in again
    EXPECT_FALSE(UiDriver::isActive("Canvas/realName"));
    EXPECT_TRUE(until([] {
        const platform::Scene* s = platform::Scenes::activeScene();
        return s && s->name() == "LobbyScene";
    }));
}

TEST_F(LoginSceneFormsTest, APlayerWithoutANameCreatesOneInTheLobby) {
    ASSERT_TRUE(UiDriver::click("Canvas/LoginBox/login_Method/btn_Phone"));
    frame();
    retype(std::string(phone) + "/account", "13800000009");
    retype(std::string(phone) + "/password", "first-pass");
    ASSERT_TRUE(UiDriver::click(std::string(phone) + "/login"));
    ASSERT_TRUE(until([] {
        const platform::Scene* s = platform::Scenes::activeScene();
        return s && s->name() == "LobbyScene";
    }));
    EXPECT_EQ(PlayerInfo::Instance()->name, "");
    // The lobby shows its name-creation screen to a player without a name.
    frame();
    frame();
    ASSERT_TRUE(UiDriver::isActive("Canvas/Screens/Layer_CreateName"));
    const std::string bg = "Canvas/Screens/Layer_CreateName/bg";
    retype(bg + "/inputName", "勇*者");
    ASSERT_TRUE(UiDriver::click(bg + "/submit"));
    EXPECT_EQ(nextBox(), "不能含有星号。");
    retype(bg + "/inputName", "勇者");
    ASSERT_TRUE(UiDriver::click(bg + "/submit"));
    EXPECT_EQ(nextBox(), "创建名字成功");  // its button hides the layer and offers the basic tutorial
    EXPECT_EQ(PlayerInfo::Instance()->name, "勇者");
    EXPECT_FALSE(UiDriver::isActive("Canvas/Screens/Layer_CreateName"));
    ASSERT_TRUE(UiDriver::isActive("Canvas/MessageBoxTwoButton"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "请先完成基础教学");
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/cancel/Text"), "以后");
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/confirm/Text"), "好的");
}
