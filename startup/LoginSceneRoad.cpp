/*
 * Drives the login by polling: a hook at the start of each frame hands a stage to Step, which
 * looks at the active scene and the UI, then either returns to look again on the next frame or
 * acts once and moves the stage on. The stage lives in the hook's closure, so it carries over
 * between frames without a global. When it reaches done, Start picks what follows: the battle
 * road, quitting, or leaving the client running.
 */
#include "startup/LoginSceneRoad.h"

#include "framework/data/MailManager.h"
#include "framework/data/PlayerInfo.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Preferences.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/secrets/CredentialStore.h"
#include "platform/ui/UiDriver.h"
#include "startup/LobbyRoad.h"
#include "startup/LoginScene.h"
#include "startup/ProfileChain.h"
#include "startup/VersionCheck.h"

#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <utility>

namespace loginroad {

namespace {

constexpr const char* methodPanel = "Canvas/LoginBox/login_Method";
constexpr const char* phoneButton = "Canvas/LoginBox/login_Method/btn_Phone";
constexpr const char* accountField = "Canvas/LoginBox/login_detail/login_phone/account";
constexpr const char* passwordField = "Canvas/LoginBox/login_detail/login_phone/password";
constexpr const char* loginButton = "Canvas/LoginBox/login_detail/login_phone/login";

constexpr const char* localAccountKey = "LocalRoadAccount";
constexpr const char* localPasswordKey = "LocalRoadPassword";

enum class Stage { loginBox, waitingForLobby, inLobby, done };

// Flushed after each line because stdout is block-buffered when it goes to a file or pipe, and
// progress would otherwise show up late.
void Say(const std::string& line) {
    std::printf("road: %s\n", line.c_str());
    std::fflush(stdout);
}

// A new local account: a mobile-number form the login accepts and a long random password.
std::pair<std::string, std::string> NewLocalAccount() {
    std::random_device device;
    std::mt19937_64 random(device());
    std::string account = "19";
    for (int i = 0; i < 9; ++i) account += static_cast<char>('0' + random() % 10);
    // Lacks l, o, I, O, 0 and 1, which are easily misread for one another; 56 characters remain.
    static constexpr std::string_view letters = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string password;
    for (int i = 0; i < 16; ++i) password += letters[random() % letters.size()];
    return {account, password};
}

// A return that leaves the stage unchanged means "not yet": the same case runs again on the next
// frame. One call handles one stage at most.
void Step(Stage& stage) {
    switch (stage) {
    case Stage::loginBox: {
        LoginSceneCamera* login = LoginSceneCamera::Current();
        VersionUpdater* updater = login ? login->Updater() : nullptr;
        if (!updater || !updater->isFinished) return;
        // The updater has finished but the box is not showing, so waiting longer is pointless.
        // Going straight to done skips inLobby, which is how Start tells this ending from a filled
        // profile.
        if (!updater->loginBox || !updater->loginBox->isActiveInTree()) {
            Say("stopped before the login box");
            stage = Stage::done;
            return;
        }
        if (platform::UiDriver::isActive("Canvas/HealthAdvice")) return;  // it covers the box for its 2 s
        if (platform::UiDriver::isActive(methodPanel)) (void)platform::UiDriver::click(phoneButton);
        // The road's own account, kept like a player's: the account text as a preference, the
        // password in the credential store.
        std::string account = platform::Preferences::getString(localAccountKey, "");
        // A missing password becomes an empty one, so losing either half of the pair leads to a
        // new account.
        std::string password = platform::CredentialStore::load(localPasswordKey).value_or("");
        if (account.empty() || password.empty()) {
            std::tie(account, password) = NewLocalAccount();
            platform::Preferences::setString(localAccountKey, account);
            // A failed store is only reported; this run still logs in with the pair it holds in
            // memory.
            if (!platform::CredentialStore::store(localPasswordKey, password)) Say("the local password is not kept");
            Say("new local account");
        } else {
            Say("local account");
        }
        for (const auto& [path, value] : {std::pair{accountField, account}, std::pair{passwordField, password}})
            if (platform::SceneObject* o = platform::UiDriver::find(path))
                if (auto* field = o->getComponent<platform::InputField>()) field->setText(value);
        (void)platform::UiDriver::click(loginButton);
        // Set right after the click, so the request goes out once; from here the road watches for
        // the scene change instead of the reply.
        stage = Stage::waitingForLobby;
        return;
    }
    case Stage::waitingForLobby: {
        const platform::Scene* scene = platform::Scenes::activeScene();
        if (!scene || scene->name() != "LobbyScene") return;
        Say("lobby");
        // The lobby asks for the friend list once per login; asking again changes nothing.
        profilechain::AskFriendList();
        stage = Stage::inLobby;
        return;
    }
    case Stage::inLobby:
        // The mail is the last link of the profile chain, started by CallBack_adventure_info, so
        // its flag stands for the whole chain.
        if (!MailManager::Instance()->isInit) return;
        Say("profile filled for player " + std::to_string(PlayerInfo::Instance()->UID));
        stage = Stage::done;
        return;
    case Stage::done:
        return;
    }
}

} // namespace

void Start(bool quitWhenDone, bool onToBattle, lobbyroad::Options road) {
    platform::Engine::addFrameStartHook([stage = Stage::loginBox, quitWhenDone, onToBattle, road]() mutable {
        if (stage == Stage::done) return;
        // Read before Step, which overwrites the stage: done reached from inLobby means a filled
        // profile, done reached from loginBox means an early stop.
        const bool wasInLobby = stage == Stage::inLobby;
        Step(stage);
        if (stage != Stage::done) return;
        if (onToBattle && wasInLobby) {
            lobbyroad::Start(road, [quitWhenDone](bool) {
                if (quitWhenDone) platform::Application::quit();
            });
            return;
        }
        // Also reached when a battle was wanted but the road stopped early. With both flags false
        // the client keeps running and the hook returns at once on later frames.
        if (quitWhenDone || onToBattle) platform::Application::quit();
    });
}

} // namespace loginroad
