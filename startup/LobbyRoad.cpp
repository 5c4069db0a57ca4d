#include "startup/LobbyRoad.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/HeadlessBattle.h"
#include "battle_ui/result/Layer_GameResult.h"
#include "framework/data/PlayerInfo.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiDriver.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace lobbyroad {

namespace {

using platform::UiDriver;

constexpr const char* modeButton = "Canvas/BottomBar/Button_GameMode";
constexpr const char* startButton = "Canvas/BottomBar/Button_GameStart";
constexpr const char* optionButton = "Canvas/TopBar/Button_Option";
constexpr const char* pvpTab = "Canvas/Screens/Layer_GameMode/layer_mode/button_pvp";
constexpr const char* soloButton = "Canvas/Screens/Layer_GameMode/layer_mode/scrollview_pvp/Button_Solo";
constexpr const char* logoutButton = "Canvas/Screens/Layer_Option/bg/settingLayer/logout";
constexpr const char* confirmButton = "Canvas/MessageBoxTwoButton/bg/confirm";
constexpr const char* resultScreen = "Canvas/Layer_GameResult";
constexpr const char* oneBoxConfirm = "Canvas/MessageBoxOneButton/bg/confirm";
constexpr const char* twoBoxCancel = "Canvas/MessageBoxTwoButton/bg/cancel";
constexpr const char* createName = "Canvas/Screens/Layer_CreateName";
constexpr const char* nameField = "Canvas/Screens/Layer_CreateName/bg/inputName";
constexpr const char* nameSubmit = "Canvas/Screens/Layer_CreateName/bg/submit";

// How long each wait may last, in seconds of real time, before the road gives up.
constexpr float matchWait = 60.0f;
constexpr float battleWait = 600.0f;
constexpr float stepWait = 20.0f;
// The result screen's views are each given this long before their button is pressed, so that the
// count-ups have shown the values.
constexpr float resultViewTime = 1.5f;

enum class Stage { settle, chooseMode, pressStart, waitMatch, waitRoster, waitBattle, battle, result, backInLobby, logout, waitLogin, done };

void Say(const std::string& line) {
    std::printf("road: %s\n", line.c_str());
    std::fflush(stdout);
}

std::string SceneName() {
    const platform::Scene* scene = platform::Scenes::activeScene();
    return scene ? scene->name() : std::string();
}

std::string TextOf(const platform::Ref<platform::Text>& text) { return text ? text->text() : std::string("-"); }

const char* WinnerName(headless::Winner w) {
    switch (w) {
    case headless::Winner::left: return "left";
    case headless::Winner::right: return "right";
    case headless::Winner::draw: return "draw";
    case headless::Winner::none: break;
    }
    return "none";
}

class Road {
public:
    explicit Road(std::function<void(bool)> finished) : done(std::move(finished)) {}

    // One frame of the road; false once it is over.
    bool Step() {
        // The real clock: with a fixed step the engine's time runs ahead of it while the road waits
        // for the servers.
        const float now = std::chrono::duration<float>(std::chrono::steady_clock::now() - begun).count();
        if (stageStart < 0.0f) stageStart = now;
        const float inStage = now - stageStart;
        switch (stage) {
        case Stage::settle:
            return Settle(now, inStage);
        case Stage::chooseMode:
            if (inStage < 0.5f) return true;  // the lobby's first frames make its screens
            if (!UiDriver::isActive(soloButton)) {
                if (!UiDriver::isActive(modeButton) || !UiDriver::click(modeButton)) return Wait(inStage, stepWait, "no game-mode button");
                if (UiDriver::isActive(pvpTab)) (void)UiDriver::click(pvpTab);
                return true;
            }
            if (!UiDriver::click(soloButton)) return Stop("the Solo button cannot be pressed");
            Say("Solo chosen");
            return Next(Stage::pressStart, now);
        case Stage::pressStart:
            if (!UiDriver::isActive(startButton)) return Wait(inStage, stepWait, "no start button");
            if (!UiDriver::click(startButton)) return Stop("the start button cannot be pressed");
            Say("start pressed, finding a game");
            return Next(Stage::waitMatch, now);
        case Stage::waitMatch: {
            const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
            if (!bpi.isBattleOnline) return Wait(inStage, matchWait, "no match found");
            Say("match found: room " + std::to_string(bpi.roomKey) + " relay " + bpi.ip + ":" + std::to_string(bpi.port));
            return Next(Stage::waitRoster, now);
        }
        case Stage::waitRoster: {
            // The relay's roster, marked before the battle scene makes the heroes: every seat becomes
            // a computer seat, so every client of the room (each playing this road) runs the same
            // brains in its logic frames, and the replay records them so; a computer seat sends no
            // codes.
            BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
            if (BattleManager::Find()) return Stop("the battle started before its roster was seen");
            if (!bpi.GetPHIbyUID(PlayerInfo::Instance()->UID)) return Wait(inStage, stepWait, "no roster from the relay");
            for (auto& [uid, phi] : bpi.dic_UID_PlayerHeroInfo) {
                if (phi.isCpu) continue;
                phi.rank = 1000;
                phi.isCpu = true;
                phi.ai_Level = AI_Level::normal;
            }
            Say("roster of " + std::to_string(bpi.dic_UID_PlayerHeroInfo.size()) + " players, the local hero on autoplay");
            return Next(Stage::waitBattle, now);
        }
        case Stage::waitBattle: {
            BattleManager* bm = BattleManager::Find();
            if (!bm) return Wait(inStage, stepWait, "the battle did not start");
            battle = platform::Ref<BattleManager>(bm);
            bm->onChecksumFrame = [](int frame, std::int32_t c) {
                std::printf("%s\n", headless::ChecksumLine("frame ", frame, c).c_str());
                std::fflush(stdout);
            };
            Say("battle " + SceneName());
            return Next(Stage::battle, now);
        }
        case Stage::battle: {
            BattleManager* bm = battle.get();
            if (!bm) return Stop("the battle ended without its game over");
            if (!bm->isGameOver) return Wait(inStage, battleWait, "the battle did not end");
            if (bm->GameOverSlowFrameCount > 0) return true;
            std::printf("%s\n", headless::ChecksumLine("final frame ", bm->frameNum, bm->CheckSum()).c_str());
            const headless::Outcome o = headless::OutcomeOf(*bm);
            Say("battle over at frame " + std::to_string(bm->frameNum) + ": winner " + WinnerName(o.winner) + " score " +
                std::to_string(o.leftScore) + "-" + std::to_string(o.rightScore));
            return Next(Stage::result, now);
        }
        case Stage::result:
            return PassResult(now, inStage);
        case Stage::backInLobby:
            if (SceneName() != "LobbyScene") return Wait(inStage, stepWait, "the lobby did not come back");
            if (inStage < 1.0f) return true;
            Say("back in the lobby");
            return Next(Stage::logout, now);
        case Stage::logout:
            if (UiDriver::isActive(confirmButton)) {
                if (!UiDriver::click(confirmButton)) return Stop("the logout cannot be confirmed");
                Say("logout");
                return Next(Stage::waitLogin, now);
            }
            if (UiDriver::isActive(logoutButton)) {
                (void)UiDriver::click(logoutButton);
                return true;
            }
            if (UiDriver::isActive(optionButton)) (void)UiDriver::click(optionButton);
            return Wait(inStage, stepWait, "no logout button");
        case Stage::waitLogin:
            if (SceneName() != "LoginScene") return Wait(inStage, stepWait, "the login scene did not come back");
            Say("login scene");
            stage = Stage::done;
            done(true);
            return false;
        case Stage::done:
            return false;
        }
        return false;
    }

private:
    // What the lobby puts over itself first: the name creation of a new account (a name made from
    // the player's id), its message boxes, and the tutorial offer, which is put off.
    bool Settle(float now, float inStage) {
        if (inStage < 0.5f || now - lastPress < 0.5f) return true;
        if (UiDriver::isActive(oneBoxConfirm)) {
            (void)UiDriver::click(oneBoxConfirm);
            lastPress = now;
            return true;
        }
        if (UiDriver::isActive(twoBoxCancel)) {
            Say("tutorial put off");
            (void)UiDriver::click(twoBoxCancel);
            lastPress = now;
            return true;
        }
        if (UiDriver::isActive(createName)) {
            if (++nameTries > 5) return Stop("no name could be created");
            std::string name = "Road" + std::to_string(PlayerInfo::Instance()->UID);
            if (nameTries > 1) name += "_" + std::to_string(nameTries);
            if (platform::SceneObject* o = UiDriver::find(nameField))
                if (auto* field = o->getComponent<platform::InputField>()) field->setText(name);
            if (!UiDriver::click(nameSubmit)) return Stop("the name cannot be submitted");
            Say("name " + name + " asked for");
            lastPress = now;
            return true;
        }
        return Next(Stage::chooseMode, now);
    }

    // The result screen, passed through its buttons as a player would, each view shown a while;
    // the progress view's values are printed before its return button is pressed.
    bool PassResult(float now, float inStage) {
        if (SceneName() == "LobbyScene") return Next(Stage::backInLobby, now);
        if (!UiDriver::isActive(resultScreen)) return Wait(inStage, stepWait, "no result screen");
        if (now - lastPress < resultViewTime) return true;
        static constexpr const char* nextButtons[] = {
            "Canvas/Layer_GameResult/WinOrLoseLayer/Btn_NextResult",
            "Canvas/Layer_GameResult/ResultLayer/Btn_ShowRank",
        };
        for (const char* path : nextButtons)
            if (UiDriver::isActive(path)) {
                if (!shownResult) {
                    Say("result screen");
                    shownResult = true;
                }
                (void)UiDriver::click(path);
                lastPress = now;
                return true;
            }
        constexpr const char* back = "Canvas/Layer_GameResult/RankLayer/BackLobby1";
        constexpr const char* backAdventure = "Canvas/Layer_GameResult/Root_Adventure/BackLobby2";
        if (UiDriver::isActive(back)) {
            platform::SceneObject* screen = UiDriver::find(resultScreen);
            const Layer_GameResult* layer = screen ? screen->getComponent<Layer_GameResult>() : nullptr;
            if (layer)
                Say("game over values: rank " + TextOf(layer->rank) + " (" + TextOf(layer->rankPlus) + ") coin " +
                    TextOf(layer->coin) + " (" + TextOf(layer->coinPlus) + ") level " + TextOf(layer->lv) + " pass " +
                    TextOf(layer->passlv));
            (void)UiDriver::click(back);
            lastPress = now;
            return true;
        }
        if (UiDriver::isActive(backAdventure)) {
            (void)UiDriver::click(backAdventure);
            lastPress = now;
        }
        return true;
    }

    bool Next(Stage next, float now) {
        stage = next;
        stageStart = now;
        return true;
    }
    bool Wait(float inStage, float limit, const char* why) { return inStage < limit || Stop(why); }
    bool Stop(const std::string& why) {
        Say("stopped: " + why);
        stage = Stage::done;
        done(false);
        return false;
    }

    const std::chrono::steady_clock::time_point begun = std::chrono::steady_clock::now();
    Stage stage = Stage::settle;
    int nameTries = 0;
    float stageStart = -1.0f;
    float lastPress = -100.0f;
    bool shownResult = false;
    platform::Ref<BattleManager> battle;
    std::function<void(bool)> done;
};

} // namespace

void Start(std::function<void(bool reachedEnd)> done) {
    auto road = std::make_shared<Road>(std::move(done));
    platform::Engine::addFrameStartHook([road, running = true]() mutable {
        if (running) running = road->Step();
    });
}

} // namespace lobbyroad
