/*
 * Runs the login screen up to the switch to the lobby. Creation wires the widgets, enabling
 * subscribes the reply handlers and picks a panel, and a login puts account and password into the
 * PlayerInfo singleton, whose LoginServer sends the request. The answer returns through
 * MessageCenter to static handlers, which fill the same singleton and load the next scene. Having
 * no instance, those handlers reach their data through singletons, two static text fields and the
 * component on the main camera. The loginscene functions at the end supply the component types and
 * the scene builder that loading "LoginScene" relies on.
 */
#include "startup/LoginScene.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/core/MyTimer.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/TemplateReader.h"
#include "platform/core/Camera.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Scene.h"
#include "platform/secrets/CredentialStore.h"
#include "startup/CreateName.h"
#include "startup/ProfileChain.h"
#include "startup/RealName.h"
#include "startup/RegisterBox.h"
#include "startup/VersionCheck.h"

#include <cstdio>
#include <regex>

using platform::SceneObject;

// The texts of the latest phone or e-mail request. They are static because the reply handler that
// saves them has no instance, and they keep what was sent even if the fields are edited while the
// reply is on its way.
std::string LoginSceneCamera::lastAccountText;
std::string LoginSceneCamera::lastPasswordText;

namespace {

// The remembered texts of the two fields at the last accepted login: the account as a plain
// preference, the password only in the credential store.
constexpr const char* accountEntry = "account";
constexpr const char* passwordEntry = "password";

// A reference that resolves to null is skipped, so callers pass scene fields without checking them
// first.
void SetShown(const platform::Ref<SceneObject>& o, bool shown) {
    if (SceneObject* object = o.get()) object->setActive(shown);
}

// Reads the profile fields of a login reply; false (logged) when the body is cut short.
bool ReadProfile(const Bytes& msg, bool withName) {
    // Fields go straight into the shared profile as they are read. A body that ends early has
    // therefore already replaced the fields before the break, and callers must stop on false.
    PlayerInfo& p = *PlayerInfo::Instance();
    try {
        ByteStreamBuff in(msg);
        // The order of the reads is the layout of the message and cannot be rearranged. The full
        // form holds 19 integers and the name; without a name the level and experience are absent
        // too, which leaves 17 integers.
        p.UID = in.Read_Int();
        p.gem = in.Read_Int();
        p.coin = in.Read_Int();
        p.rank = in.Read_Int();
        p.cid = in.Read_Int();
        if (withName) p.name = in.Read_UTF8String();
        p.rmb = in.Read_Int();
        p.vip = in.Read_Int();
        if (withName) {
            p.lv = in.Read_Int();
            p.exp = in.Read_Int();
        }
        p.passlv = in.Read_Int();
        p.passExp = in.Read_Int();
        p.gpass = in.Read_Int();
        p.stone = in.Read_Int();
        p.chest = in.Read_Int();
        p.ticket = in.Read_Int();
        p.SetHead(in.Read_Int());
        const std::int32_t age = in.Read_Int();
        // The range is tested before the value is used as an enum: 0 to 3 are taken as they are,
        // while -1 or 4 becomes adult. Reading goes on either way, because the head frame and bar
        // background still follow.
        p.playerAge = age >= 0 && age <= 3 ? static_cast<PlayerAge>(age) : PlayerAge::adult;
        if (age < 0 || age > 3) platform::log("login reply: age " + std::to_string(age) + " unknown, kept adult");
        p.SetHeadFrame(in.Read_Int());
        p.SetBarBg(in.Read_Int());
    } catch (const CodecError& e) {
        platform::log(std::string("login reply not read: ") + e.what());
        return false;
    }
    return true;
}

// Takes a plain function pointer, so only static members fit and a subscription holds no pointer
// to the scene's component. The name becomes, for example, "LoginSceneCamera::loginRepeat".
Callback_NetMessage_Handle Handler(const char* name, void (*fn)(const Bytes&)) {
    return Callback_NetMessage_Handle(std::string("LoginSceneCamera::") + name, fn);
}

} // namespace

//-----------------------------------------------------------------------------
// Account classification
//-----------------------------------------------------------------------------

bool CheckAccount::IsChinaPhoneNumber(const std::string& str) {
    // A 1 and exactly ten more digits, 11 characters in all; a country prefix, a space or a
    // twelfth digit fails. The pattern is static so that it is compiled once, at the first call.
    static const std::regex phone(R"(^1\d{10}$)", std::regex::ECMAScript | std::regex::icase);
    return std::regex_match(str, phone);
}

bool CheckAccount::IsEmailAddress(const std::string& str) {
    // Before the @, a dot, dash or underscore must stand singly between letters or digits: x.y
    // passes, x..y does not. The last part of the domain needs at least two letters.
    static const std::regex email(
        R"(^[A-Za-z0-9](([_\.\-]?[a-zA-Z0-9]+)*)@([A-Za-z0-9]+)(([\.\-]?[a-zA-Z0-9]+)*)\.([A-Za-z]{2,})$)",
        std::regex::ECMAScript | std::regex::icase);
    // The pattern backtracks on long inputs; no account of the forms it accepts is this long.
    return str.size() <= 256 && std::regex_match(str, email);
}

// The two forms cannot overlap, since an e-mail address needs an @ and a phone number is digits
// only. LoginEvent refuses the result none before anything is sent.
LoginMethod CheckAccount::IsAccountValid(const std::string& str) {
    if (IsChinaPhoneNumber(str)) return LoginMethod::phone;
    if (IsEmailAddress(str)) return LoginMethod::email;
    return LoginMethod::none;
}

//-----------------------------------------------------------------------------
// The driver
//-----------------------------------------------------------------------------

LoginSceneCamera* LoginSceneCamera::Current() {
    // Null when there is no main camera or it carries no login component, as when a reply arrives
    // in another scene. Callers must test the result.
    platform::Camera* camera = platform::Camera::main();
    return camera ? camera->sceneObject().getComponent<LoginSceneCamera>() : nullptr;
}

VersionUpdater* LoginSceneCamera::Updater() const {
    SceneObject* o = versionUpdater.get();
    return o ? o->getComponent<VersionUpdater>() : nullptr;
}

// Points at the updater component's own list, not a copy, so it must not be kept beyond that
// component's life. Null without an updater.
std::vector<std::string>* LoginSceneCamera::UpdaterBundleNames() {
    VersionUpdater* updater = Updater();
    return updater ? &updater->bundlenames : nullptr;
}

SceneObject* LoginSceneCamera::ButtonObject(const platform::Ref<platform::Button>& b) const {
    platform::Button* button = b.get();
    return button ? &button->sceneObject() : nullptr;
}

void LoginSceneCamera::onCreate() {
    SetShown(realName, false);
    // This drops the observers of every message, so it has to come before onEnable adds the login
    // handlers; run later, it would leave the replies unheard.
    MessageCenter::Instance()->RemoveAll();
    profilechain::ResetRecords();
    // The listeners keep a reference and resolve it at each event instead of capturing the bare
    // pointer, so an event that finds the component gone does nothing.
    const platform::Ref<LoginSceneCamera> self(this);
    const auto wire = [self](const platform::Ref<platform::Button>& b, void (LoginSceneCamera::*op)()) {
        if (platform::Button* button = b.get())
            button->onClick.addListener([self, op] {
                if (LoginSceneCamera* me = self.get()) (me->*op)();
            });
    };
    wire(login, &LoginSceneCamera::LoginEvent);
    wire(regist, &LoginSceneCamera::ShowRegisterBox);
    wire(btn_QQ, &LoginSceneCamera::OnClick_QQ);
    wire(btn_WX, &LoginSceneCamera::OnClick_WX);
    // Phone and e-mail open the same panel. Which of the two it is gets decided from the typed
    // account when LoginEvent classifies it.
    wire(btn_Phone, &LoginSceneCamera::OnClick_PhoneEmail);
    wire(btn_email, &LoginSceneCamera::OnClick_PhoneEmail);
    wire(btn_SwitchMethod, &LoginSceneCamera::OnClick_SwitchMethod);
    wire(btn_QQWXLogin, &LoginSceneCamera::OnClick_QQWXLogin);
    wire(btn_AgeTips, &LoginSceneCamera::Button_OnClick_AgeTips);
    // Both fields share one listener, because the login button depends on the two texts together.
    for (const auto* field : {&account, &password})
        if (platform::InputField* f = field->get())
            f->onValueChanged.addListener([self](const std::string&) {
                if (LoginSceneCamera* me = self.get()) me->InputEvent();
            });
}

void LoginSceneCamera::onFirstFrame() {
    SocketManager::Instance().isLoginScene = true;
    AssetBundleLoader::Instance()->UnloadMyBundles();
    platform::assets::AssetBundle::unloadAllAssetBundles(true);
    // The scene is also entered again after a session, so the search and battle state left by that
    // session is put back to its starting values.
    MyTimer::waitingTime = 0.0f;
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    bpi.isSearchingGame = false;
    bpi.isLoginGamePlay = false;
    bpi.isLeader = true;
    // The flag records that the advice has been shown. The first visit finds it false, shows the
    // advice for two seconds and raises it; later visits hide the advice at once.
    if (bpi.isShowHealthAdvice) {
        SetShown(HealthAdvice, false);
    } else {
        SetShown(HealthAdvice, true);
        bpi.isShowHealthAdvice = true;
        const platform::Ref<LoginSceneCamera> self(this);
        invoke([self] { if (LoginSceneCamera* me = self.get()) me->HideHealthAdvice(); }, 2.0f);
    }
}

void LoginSceneCamera::onDestroy() {
    // Leaving the login scene: from now on the lobby connection is kept alive.
    SocketManager::Instance().isLoginScene = false;
}

void LoginSceneCamera::onEnable() {
    // CallBack_loginFailed raises this flag when a refusal arrives outside the login scene and
    // then loads this one, so the player learns here why the scene changed.
    if (SocketManager::Instance().isLostServer) MessageBoxManager::OneButtonSetTextDelegate("与服务器断开连接", "确定");
    MessageCenter& center = *MessageCenter::Instance();
    center.addObsever(eProtocal::loginSucceed, Handler("CallBack_loginSuccessful", &CallBack_loginSuccessful));
    center.addObsever(eProtocal::loginGameIsPlaying, Handler("CallBack_loginGameIsPlaying", &CallBack_loginGameIsPlaying));
    center.addObsever(eProtocal::loginFailed, Handler("CallBack_loginFailed", &CallBack_loginFailed));
    center.addObsever(eProtocal::loginSuccessfulNoName, Handler("loginSuccessfulNoName", &loginSuccessfulNoName));
    center.addObsever(eProtocal::loginRepeat, Handler("loginRepeat", &loginRepeat));
    profilechain::RegisterHandlers(center);
    ShowMethodOrDetail();
}

// Opens the panel for the remembered method. With 0 or 1 it is the typed account; with 2 or 3 the
// stored nickname and account are restored, so that OnClick_QQWXLogin can log in without asking
// the bridge again; with -1 it is the list of methods. A stored 4 changes nothing, since the range
// is checked before the cast.
void LoginSceneCamera::ShowMethodOrDetail() {
    PlayerInfo& p = *PlayerInfo::Instance();
    const int method = PlayerPrefsManager::GetInt(PlayerPrefsType::LoginMethod, -1);
    if (method < -1 || method > 3) return;  // neither panel is chosen; the scene's own state stays
    p.loginMethod = static_cast<LoginMethod>(method);
    if (method == 0 || method == 1) {
        OnClick_PhoneEmail();
    } else if (method == 2 || method == 3) {
        if (platform::Text* t = txt_qqwx_uname.get()) t->setText(PlayerPrefsManager::GetString(PlayerPrefsType::NickName, ""));
        ShowQQWXLogin(PlayerPrefsManager::GetString(PlayerPrefsType::LoginAccount, "0"));
    } else {
        ShowMethod();
    }
}

// The method list and the detail panel are switched as a pair, so that one replaces the other;
// HideMethod is the reverse.
void LoginSceneCamera::ShowMethod() {
    SetShown(login_Method, true);
    SetShown(login_detail, false);
}

void LoginSceneCamera::HideMethod() {
    SetShown(login_Method, false);
    SetShown(login_detail, true);
}

// The detail side has two forms, typed account and QQ/WX, and turning one on must turn the other
// off. ShowQQWXLogin is the counterpart.
void LoginSceneCamera::OnClick_PhoneEmail() {
    HideMethod();
    SetShown(login_QQWX, false);
    SetShown(login_phone, true);
}

// Judges both fields at each edit of either. An 11-digit account with a 3-character password shows
// the tip and disables the button; a fourth character clears the tip and enables it. A missing
// field counts as empty and so as too short.
void LoginSceneCamera::InputEvent() {
    const std::string a = account ? account->text() : std::string();
    const std::string p = password ? password->text() : std::string();
    const bool tooShort = loginscene::CharCount(a) < 4 || loginscene::CharCount(p) < 4;
    if (platform::Text* t = tip.get()) t->setText(tooShort ? "帐号或密码不能少于4位" : "");
    if (platform::Button* b = login.get()) b->interactable = !tooShort;
}

// Both texts must be present, or neither is filled in and the button stays disabled until
// InputEvent finds enough typed. A password missing from the credential store counts as empty.
void LoginSceneCamera::ShowAccount() {
    const std::string storedAccount = platform::Preferences::getString(accountEntry, "");
    const std::string storedPassword = platform::CredentialStore::load(passwordEntry).value_or("");
    platform::Button* b = login.get();
    if (storedAccount.empty() || storedPassword.empty()) {
        if (b) b->interactable = false;
        return;
    }
    if (b) b->interactable = true;
    if (platform::InputField* f = account.get()) f->setText(storedAccount);
    if (platform::InputField* f = password.get()) f->setText(storedPassword);
}

// The checks come before anything is stored, so a refused input leaves the profile and the last
// accepted-for-sending texts as they were.
void LoginSceneCamera::LoginEvent() {
    const std::string a = account ? account->text() : std::string();
    const std::string p = password ? password->text() : std::string();
    const LoginMethod method = CheckAccount::IsAccountValid(a);
    if (method == LoginMethod::none) {
        MessageBoxManager::OneButtonSetTextDelegate("账号格式错误。", "确定");
        return;
    }
    // Counted in characters: 20 pass, 21 are refused. The lower limit of 4 is not tested here;
    // InputEvent enforces it by disabling the button.
    if (loginscene::CharCount(p) > 20) {
        MessageBoxManager::OneButtonSetTextDelegate("密码必须小余20个字数", "确定");
        return;
    }
    // LoginServer takes no arguments and works from this singleton, so the values must be in place
    // before the call. The static copies are set here too, ready for the reply.
    PlayerInfo& info = *PlayerInfo::Instance();
    info.loginMethod = method;
    info.account = a;
    info.pwd = p;
    lastAccountText = a;
    lastPasswordText = p;
    // Only the kind of account is printed, so neither the account nor the password reaches the
    // output.
    std::printf("login: request for %s\n", method == LoginMethod::phone ? "a phone account" : "an e-mail account");
    std::fflush(stdout);
    info.LoginServer();
}

// The bridge's results come in through BridgeAnswer, where the answers "QQLogin" and "WXLogin"
// carry the union ID.
void LoginSceneCamera::OnClick_QQ() { CallLoginBridge("QQLogin"); }
void LoginSceneCamera::OnClick_WX() { CallLoginBridge("WXLogin"); }

void LoginSceneCamera::OnClick_SwitchMethod() {
    // Storing -1 makes the next visit start at the method list instead of returning to the
    // remembered account.
    PlayerPrefsManager::SetInt(PlayerPrefsType::LoginMethod, -1);
    ShowMethod();
    CallLoginBridge("SwitchLogin");
}

// Nothing is checked here: this button belongs to the QQ/WX panel, and ShowQQWXLogin has put the
// account and password into PlayerInfo by the time it opens that panel.
void LoginSceneCamera::OnClick_QQWXLogin() { PlayerInfo::Instance()->LoginServer(); }

// The union ID takes the place of the account. The password becomes the fixed text "0", which also
// replaces one left by an earlier phone or e-mail login.
void LoginSceneCamera::ShowQQWXLogin(const std::string& unionID) {
    PlayerInfo& p = *PlayerInfo::Instance();
    p.account = unionID;
    p.pwd = "0";
    HideMethod();
    SetShown(login_QQWX, true);
    SetShown(login_phone, false);
}

void LoginSceneCamera::QQLogin(const std::string& unionID) {
    PlayerInfo::Instance()->loginMethod = LoginMethod::qq;
    ShowQQWXLogin(unionID);
}

void LoginSceneCamera::WXLogin(const std::string& unionID) {
    PlayerInfo::Instance()->loginMethod = LoginMethod::wx;
    ShowQQWXLogin(unionID);
}

void LoginSceneCamera::ShowNickName(const std::string& userName) {
    if (platform::Text* t = txt_qqwx_uname.get()) t->setText(userName);
    // Kept so that ShowMethodOrDetail can show the name at the next visit, before any bridge
    // answer.
    PlayerPrefsManager::SetString(PlayerPrefsType::NickName, userName);
}

void LoginSceneCamera::ShowLogin(const std::string& str) {
    if (str == "QQ") { if (SceneObject* o = ButtonObject(btn_QQ)) o->setActive(true); }
    else if (str == "WX") { if (SceneObject* o = ButtonObject(btn_WX)) o->setActive(true); }
}

void LoginSceneCamera::HideLogin(const std::string& str) {
    if (str == "QQ") { if (SceneObject* o = ButtonObject(btn_QQ)) o->setActive(false); }
    else if (str == "WX") { if (SceneObject* o = ButtonObject(btn_WX)) o->setActive(false); }
}

// The meaning of the argument depends on the method: a union ID for the two logins, the name to
// display for ShowNickName, and "QQ" or "WX" for the last two, which ignore other values.
void LoginSceneCamera::BridgeAnswer(std::string_view method, std::string_view argument) {
    const std::string arg(argument);
    if (method == "QQLogin") QQLogin(arg);
    else if (method == "WXLogin") WXLogin(arg);
    else if (method == "ShowNickName") ShowNickName(arg);
    else if (method == "ShowLogin") ShowLogin(arg);
    else if (method == "HideLogin") HideLogin(arg);
    else platform::log("login scene: no bridge answer " + std::string(method));
}

void LoginSceneCamera::ShowRegisterBox() {
    SceneObject* canvas = SceneObject::find("Canvas");
    if (!canvas) return;
    SceneObject* box = nullptr;
    platform::Transform& root = canvas->transform();
    // HideRegisterBox only deactivates the box, so an earlier one is looked for among the canvas's
    // direct children and reused. One already being destroyed is passed over, since it would
    // vanish after being shown.
    for (std::size_t i = 0; i < root.childCount(); ++i)
        if (SceneObject& child = root.child(i)->sceneObject(); child.name() == "RegisterBox" && !child.isBeingDestroyed())
            box = &child;
    if (!box) {
        box = AssetBundleLoader::Instance()->GetPrefab("RegisterBox");
        if (!box) return;  // logged by the loader
        // The search above goes by this name, so a new box must carry it or the next press would
        // create a second one.
        box->setName("RegisterBox");
        box->transform().setParent(&root, false);
        box->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
        box->transform().setLocalScale({1.0f, 1.0f, 1.0f});
        // Below the scene's dialogs, so that the box's own messages show over it.
        for (std::size_t i = 0; i < root.childCount(); ++i)
            if (root.child(i)->sceneObject().name().starts_with("MessageBox")) {
                // Taking the index of the first dialog pushes that dialog behind it in the order:
                // with children background, MessageBox, RegisterBox the box moves from 2 to 1 and
                // the dialog to 2. Without a dialog the box stays last.
                box->transform().setSiblingIndex(static_cast<int>(i));
                break;
            }
    }
    box->setActive(true);
}

void LoginSceneCamera::HideRegisterBox() {
    if (SceneObject* box = SceneObject::find("Canvas/RegisterBox")) box->setActive(false);
}

void LoginSceneCamera::Button_OnClick_AgeTips() {
    // The callback captures nothing, so it does not depend on this component still existing when
    // the text arrives.
    WebGet("/agetips.txt", [](std::optional<std::string> text) { ShowTitledText(text, LocalizationManager::Confirm()); });
}

void LoginSceneCamera::HideHealthAdvice() { SetShown(HealthAdvice, false); }

//-----------------------------------------------------------------------------
// Login replies
//-----------------------------------------------------------------------------

void LoginSceneCamera::CallBack_loginSuccessful(const Bytes& msg) { loginGame(msg); }

// The body has the same layout as that of an ordinary acceptance, so both share loginGame and
// differ in the flag alone.
void LoginSceneCamera::CallBack_loginGameIsPlaying(const Bytes& msg) {
    BattlePlayersInfo::Instance()->isLoginGamePlay = true;
    loginGame(msg);
}

void LoginSceneCamera::loginGame(const Bytes& msg) {
    SocketManager::Instance().bReconnect = true;
    BattlePlayersInfo::Instance()->Reset();
    // An unreadable profile ends the login here: nothing is remembered and no scene is loaded.
    if (!ReadProfile(msg, true)) return;
    PlayerInfo::Instance()->selectGameMode = -1;
    platform::Preferences::setString(accountEntry, lastAccountText);
    // An empty password is not stored, so a QQ or WX login in a fresh run leaves the saved one
    // alone. A failed save is logged and does not stop the login.
    if (!lastPasswordText.empty() && !platform::CredentialStore::store(passwordEntry, lastPasswordText))
        platform::log("password not saved: no protected store");
    std::printf("login: accepted, player %d\n", PlayerInfo::Instance()->UID);
    std::fflush(stdout);
    platform::Camera* camera = platform::Camera::main();
    // An acceptance can also arrive during a battle, recognised by the BattleManager on the main
    // camera. Outside a battle the lobby is loaded; in a battle it is loaded only when that battle
    // is online, so an offline one is not interrupted.
    const bool inBattle = camera && camera->sceneObject().getComponent<BattleManager>();
    if (!inBattle || BattlePlayersInfo::Instance()->isBattleOnline) platform::Scenes::loadScene("LobbyScene");
}

// The acceptance for an account that has no name yet, with the shorter body. The name is emptied
// so that one from an earlier login does not linger, and unlike loginGame this always goes to the
// lobby.
void LoginSceneCamera::loginSuccessfulNoName(const Bytes& msg) {
    SocketManager::Instance().bReconnect = true;
    if (!ReadProfile(msg, false)) return;
    PlayerInfo& p = *PlayerInfo::Instance();
    p.name = "";
    p.selectGameMode = -1;
    std::printf("login: accepted, player %d has no name yet\n", p.UID);
    std::fflush(stdout);
    platform::Scenes::loadScene("LobbyScene");
}

// Takes back the bReconnect that an acceptance sets; the scene and the profile stay as they are.
void LoginSceneCamera::loginRepeat(const Bytes&) { SocketManager::Instance().bReconnect = false; }

void LoginSceneCamera::CallBack_loginFailed(const Bytes& msg) {
    platform::log("登录失败");
    std::string text;
    std::optional<std::int32_t> uid;
    try {
        ByteStreamBuff in(msg);
        text = in.Read_UTF8String();
        // This exact text marks a refusal for missing real-name verification, and only then is a
        // player ID read after it. The comparison must match the server's wording, or the refusal
        // would appear as an ordinary message.
        if (text == "需要实名认证。") uid = in.Read_Int();
    } catch (const CodecError& e) {
        platform::log(std::string("login refusal not read: ") + e.what());
        // If the text was read and only the ID is missing, the text is kept and shown as a plain
        // message, because uid is still unset.
        if (text.empty()) text = "登录失败";
    }
    std::printf("login: refused\n");
    std::fflush(stdout);
    if (uid) {
        // The ID is stored although the login failed, so that it is in the profile while the
        // real-name panel is open. Outside the login scene there is no panel to show.
        PlayerInfo::Instance()->UID = *uid;
        if (LoginSceneCamera* scene = Current()) SetShown(scene->realName, true);
    } else {
        MessageBoxManager::OneButtonSetTextDelegate(text, "确定");
    }
    const platform::Scene* active = platform::Scenes::activeScene();
    // A refusal that arrives elsewhere sends the player back to the login scene, and the flag must
    // be set first because onEnable reads it there. In the login scene itself the message is
    // enough.
    if (!active || active->name() != "LoginScene") {
        SocketManager::Instance().isLostServer = true;
        platform::Scenes::loadScene("LoginScene");
    }
}

//-----------------------------------------------------------------------------
// Component types and the scene
//-----------------------------------------------------------------------------

namespace loginscene {

// Counts UTF-8 code points by skipping continuation bytes, those of the form 10xxxxxx. "中a" is the
// bytes E4 B8 AD 61: E4 and 61 count, B8 and AD do not, which gives 2.
std::size_t CharCount(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// The strings are the names under which scene data reaches the members, so they must stay as they
// are even if a member is renamed. The types must be defined before the scene is built.
void RegisterTypes() {
    using platform::assets::ComponentRegistry;
    ComponentRegistry::define<LoginSceneCamera>("LoginSceneCamera")
        .field("account", &LoginSceneCamera::account)
        .field("password", &LoginSceneCamera::password)
        .field("regist", &LoginSceneCamera::regist)
        .field("login", &LoginSceneCamera::login)
        .field("tip", &LoginSceneCamera::tip)
        .field("txt_qqwx_uname", &LoginSceneCamera::txt_qqwx_uname)
        .field("HealthAdvice", &LoginSceneCamera::HealthAdvice)
        .field("realName", &LoginSceneCamera::realName)
        .field("versionUpdater", &LoginSceneCamera::versionUpdater)
        .field("btn_QQ", &LoginSceneCamera::btn_QQ)
        .field("btn_WX", &LoginSceneCamera::btn_WX)
        .field("btn_Phone", &LoginSceneCamera::btn_Phone)
        .field("btn_email", &LoginSceneCamera::btn_email)
        .field("btn_SwitchMethod", &LoginSceneCamera::btn_SwitchMethod)
        .field("btn_QQWXLogin", &LoginSceneCamera::btn_QQWXLogin)
        .field("btn_AgeTips", &LoginSceneCamera::btn_AgeTips)
        .field("login_Method", &LoginSceneCamera::login_Method)
        .field("login_detail", &LoginSceneCamera::login_detail)
        .field("login_phone", &LoginSceneCamera::login_phone)
        .field("login_QQWX", &LoginSceneCamera::login_QQWX);
    ComponentRegistry::define<VersionUpdater>("VersionUpdater")
        .field("loginBox", &VersionUpdater::loginBox)
        .field("Loading", &VersionUpdater::Loading)
        .field("LoadingFill", &VersionUpdater::LoadingFill)
        .field("update_tip", &VersionUpdater::update_tip)
        .field("update_speed", &VersionUpdater::update_speed)
        .field("txt_ver", &VersionUpdater::txt_ver);
    registerbox::RegisterTypes();
    realname::RegisterTypes();
    createname::RegisterTypes();
}

void Install() {
    // Registering reads nothing; the builder runs when the scene is loaded. A missing bundle or
    // entry is logged and leaves the scene without its objects.
    platform::Scenes::registerScene("LoginScene", [](platform::Scene& scene) {
        const std::filesystem::path file = platform::files::streamingAssetsPath() / "scene/loginscene";
        const auto bundle = platform::assets::AssetBundle::loadFromFile(file);
        if (!bundle) {
            platform::log("bundle scene/loginscene is not load");
            return;
        }
        const platform::assets::AssetEntry* entry = bundle->find("LoginScene");
        if (entry && entry->kind == platform::assets::AssetKind::Scene) {
            const std::string text(entry->payload.begin(), entry->payload.end());
            try {
                // The lookup refers to the local bundle and is good only while this builder runs.
                // A read error is caught here, so the bundle is still unloaded below.
                platform::assets::buildScene(scene, text, bundle->origin(),
                                             [&bundle](std::string_view n) { return bundle->templateText(n); });
            } catch (const platform::assets::ReadError& e) {
                platform::log(std::string("scene not built: ") + e.what());
            }
        } else {
            platform::log("no scene LoginScene in scene/loginscene");
        }
        // The scene is read; its bundle goes, so that the next visit reads it afresh.
        bundle->unload(false);
    });
}

} // namespace loginscene
