/*
 * Plays one whole solo game through the lobby's own buttons with nobody at the controls, from the
 * first lobby frame to the logout. Start hooks a Road into the engine's frame start, and
 * Road::Step then does at most a small piece of work per frame, chosen by the current stage. Next
 * enters another stage and restarts its clock, Wait polls until a time limit, and Stop ends the
 * road as failed; success is reported when the login scene is back. What the screens show is
 * printed as "road:" lines, while the battle's checksums get lines of their own.
 */
#include "startup/LobbyRoad.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/HeadlessBattle.h"
#include "battle_ui/ControllerInput.h"
#include "battle_ui/result/Layer_GameResult.h"
#include "framework/data/PlayerInfo.h"
#include "lobby/Layer_PlayerInfo.h"
#include "lobby/Layer_Task.h"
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
constexpr const char* profileButton = "Canvas/LeftButtons/Button_PlayerInfo";
constexpr const char* profileScreen = "Canvas/Screens/Layer_PlayerInfo";
constexpr const char* profileReplayTab = "Canvas/Screens/Layer_PlayerInfo/bg/replay";
constexpr const char* profileBattleTab = "Canvas/Screens/Layer_PlayerInfo/bg/battle";
constexpr const char* statistics = "Canvas/Screens/Layer_PlayerInfo/bg/layer_battleInfo";
constexpr const char* taskButton = "Canvas/RightButtons/Button_Task";
constexpr const char* taskScreen = "Canvas/Screens/Layer_PassTask";
constexpr const char* taskTab = "Canvas/Screens/Layer_PassTask/tabs/task";
constexpr const char* taskList = "Canvas/Screens/Layer_PassTask/pages/layer_task";
constexpr const char* taskBack = "Canvas/Screens/Layer_PassTask/back";

// How long each wait may last, in seconds of real time, before the road gives up.
constexpr float matchWait = 60.0f;
constexpr float battleWait = 600.0f;
constexpr float stepWait = 20.0f;
// The result screen's views are each given this long before their button is pressed, so that the
// count-ups have shown the values.
constexpr float resultViewTime = 1.5f;
// The profile screen asks the server for the statistics when it opens; its answer is given this long.
constexpr float statisticsWait = 1.0f;

// The stages are passed in the order listed, without a way back; a stop jumps straight to done.
enum class Stage {
    settle, lookBefore, chooseMode, pressStart, waitMatch, waitRoster, waitBattle, battle, result, backInLobby,
    lookAfter, logout, waitLogin, done
};

void Say(const std::string& line) {
    std::printf("road: %s\n", line.c_str());
    // A piped stdout is buffered in blocks, so without the flush a reader following the road would
    // get its lines late.
    std::fflush(stdout);
}

std::string SceneName() {
    const platform::Scene* scene = platform::Scenes::activeScene();
    return scene ? scene->name() : std::string();
}

// The dash marks a missing label; a label that exists but is empty prints as nothing.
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

// The profile's statistics and the day's tasks as their screens show them.
std::string ProfileLine() {
    platform::SceneObject* o = UiDriver::find(statistics);
    // These are the labels' present texts, not the stored data, so the page must have been shown
    // again after the server's answer before this is called; Look sees to that.
    const Layer_BattleInfo* info = o ? o->getComponent<Layer_BattleInfo>() : nullptr;
    if (!info) return "no statistics page";
    return "battles " + TextOf(info->all) + " win percent " + TextOf(info->winpercent) + " rank " + TextOf(info->rank);
}

std::string TasksLine() {
    platform::SceneObject* o = UiDriver::find(taskList);
    const Layer_Task* tasks = o ? o->getComponent<Layer_Task>() : nullptr;
    platform::SceneObject* rows = tasks ? tasks->content.get() : nullptr;
    // "no task list" means that the page or its content is missing, "none" that the list is there
    // but holds no task row.
    if (!rows) return "no task list";
    std::string line;
    for (std::size_t i = 0; i < rows->transform().childCount(); ++i) {
        const platform::Transform* row = rows->transform().child(i);
        const Bar_TaskItem* bar = row ? row->sceneObject().getComponent<Bar_TaskItem>() : nullptr;
        // Children without the row component are passed over. Two rows reading "Win" with "0/1"
        // and "Play" with "2/3" give "Win 0/1; Play 2/3".
        if (!bar) continue;
        if (!line.empty()) line += "; ";
        line += TextOf(bar->info) + " " + TextOf(bar->proccess);
    }
    return line.empty() ? "none" : line;
}

// One run of the road and all it remembers between frames. Its times are seconds since the object
// was made, and it serves for a single run, as nothing leads out of the done stage.
class Road {
public:
    Road(Options given, std::function<void(bool)> finished) : options(std::move(given)), done(std::move(finished)) {}

    // One frame of the road; false once it is over.
    bool Step() {
        // The real clock: with a fixed step the engine's time runs ahead of it while the road waits
        // for the servers.
        const float now = std::chrono::duration<float>(std::chrono::steady_clock::now() - begun).count();
        // The first stage's clock starts with the first step rather than with construction, so
        // time spent before the first frame does not count against it. Later stages get their
        // start from Next.
        if (stageStart < 0.0f) stageStart = now;
        const float inStage = now - stageStart;
        switch (stage) {
        case Stage::settle:
            return Settle(now, inStage);
        case Stage::lookBefore:
            return Look(now, inStage, Stage::chooseMode);
        case Stage::chooseMode:
            if (inStage < 0.5f) return true;  // the lobby's first frames make its screens
            // Checked from the goal backwards: press Solo if it is visible, else the tab that
            // holds it, else the button that opens the screen. With one press a frame, the first
            // may open the screen, the next press the tab and a third choose Solo.
            if (!UiDriver::isActive(soloButton)) {
                // The screen opens on the tab of the last search: the player-versus-player tab is pressed.
                if (UiDriver::isActive(pvpTab)) {
                    (void)UiDriver::click(pvpTab);
                    // The time limit is tested after the press too, so a tab that never brings up
                    // the Solo button ends the road after 20 seconds.
                    return Wait(inStage, stepWait, "no Solo button");
                }
                if (!UiDriver::isActive(modeButton) || !UiDriver::click(modeButton)) return Wait(inStage, stepWait, "no game-mode button");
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
            // This check comes first: once a battle exists, marking the seats would be too late
            // for its heroes, so the road stops rather than go on with a mixed roster.
            if (BattleManager::Find()) return Stop("the battle started before its roster was seen");
            // The local player's entry is taken as the sign that the roster has come. It also
            // guards the lookup below, which uses the entry without a further check.
            if (!bpi.GetPHIbyUID(PlayerInfo::Instance()->UID)) return Wait(inStage, stepWait, "no roster from the relay");
            const std::string roster = "roster of " + std::to_string(bpi.dic_UID_PlayerHeroInfo.size()) +
                                       " players, the local hero " +
                                       std::string(enumName(bpi.GetPHIbyUID(PlayerInfo::Instance()->UID)->HeroName));
            if (options.inputs) {
                // Scripted: the seats stay as the relay gave them; the local one takes the file's codes.
                Say(roster + " on scripted inputs");
                return Next(Stage::waitBattle, now);
            }
            for (auto& [uid, phi] : bpi.dic_UID_PlayerHeroInfo) {
                // Seats that are computer seats already keep their rank and level. The others all
                // get the same fixed values, because clients that computed with different ones
                // would drift apart.
                if (phi.isCpu) continue;
                phi.rank = 1000;
                phi.isCpu = true;
                phi.ai_Level = AI_Level::normal;
            }
            Say(roster + " on autoplay");
            return Next(Stage::waitBattle, now);
        }
        case Stage::waitBattle: {
            BattleManager* bm = BattleManager::Find();
            if (!bm) return Wait(inStage, stepWait, "the battle did not start");
            // Kept as a reference so that the battle stage can notice when the manager has gone.
            battle = platform::Ref<BattleManager>(bm);
            // The callback captures nothing of the road, so the manager may still call it after
            // the road is over.
            bm->onChecksumFrame = [](int frame, std::int32_t c) {
                std::printf("%s\n", headless::ChecksumLine("frame ", frame, c).c_str());
                std::fflush(stdout);
            };
            Say("battle " + SceneName());
            return Next(Stage::battle, now);
        }
        case Stage::battle: {
            BattleManager* bm = battle.get();
            // A manager that disappears before its game over was seen leaves no outcome to report,
            // so this counts as a failure.
            if (!bm) return Stop("the battle ended without its game over");
            if (!bm->isGameOver) {
                SendScripted(*bm);
                return Wait(inStage, battleWait, "the battle did not end");
            }
            // The final checksum and frame number are held back until this count has run down, so
            // that they are taken after those frames and not in the middle of them.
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
            // The stage's clock started when the lobby scene was first seen, so this gives its
            // screens a second to come up before their buttons are looked for.
            if (inStage < 1.0f) return true;
            Say("back in the lobby");
            return Next(Stage::lookAfter, now);
        case Stage::lookAfter:
            return Look(now, inStage, Stage::logout);
        case Stage::logout:
            // Again the goal comes first: the confirmation box, then the logout button, then the
            // option button that leads to it. Each frame presses the furthest one that is visible,
            // so no record of earlier presses is needed.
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
            // The stage is set before the callback runs, so the road already counts as over if the
            // callback leads to another step.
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
        // The first half second lets the lobby put up its boxes; the second condition gives each
        // press the same time to show its effect before the screen is read again.
        if (inStage < 0.5f || now - lastPress < 0.5f) return true;
        // Message boxes go before the name layer because they report on it. After a created name,
        // confirming this box hides the layer and brings up the tutorial offer, which the next
        // check puts off; only then is the lobby clear.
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
            // Each submit counts as a try, since a refusal shows itself only as a message box. For
            // the id 42 the names are "Road42", "Road42_2" and so on to "Road42_5"; a sixth try
            // stops the road.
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
        return Next(Stage::lookBefore, now);
    }

    // The profile's statistics page (opened, its answer awaited, then its tab shown again so that it
    // shows the answer) and the pass screen's task page, each closed once read.
    bool Look(float now, float inStage, Stage then) {
        // Spaces the steps after a press. With the profile opened at 10.0 seconds, the replay tab
        // is pressed at 11.0 at the earliest, the battle tab at 11.3, and the page is read at
        // 11.6.
        if (now - lastPress < 0.3f) return true;
        // Presses and moves on in one go, so a step that pressed its button is not run again. A
        // button that cannot be pressed ends the road, and the false from Stop is passed up to
        // Step.
        const auto press = [&](const char* path) {
            if (!UiDriver::click(path)) return Stop(std::string("cannot press ") + path);
            lastPress = now;
            ++lookStep;
            return true;
        };
        switch (lookStep) {
        case 0:
            if (!UiDriver::isActive(profileButton)) return Wait(inStage, stepWait, "no profile button");
            return press(profileButton);
        case 1:
            if (now - lastPress < statisticsWait) return true;
            return press(profileReplayTab);
        case 2:
            return press(profileBattleTab);
        case 3:
            Say("profile: " + ProfileLine());
            // The screen is hidden directly instead of through a button. No press is recorded, so
            // the next step may follow in the next frame.
            if (platform::SceneObject* screen = UiDriver::find(profileScreen)) screen->setActive(false);
            ++lookStep;
            return true;
        case 4:
            if (!UiDriver::isActive(taskButton)) return Wait(inStage, stepWait, "no task button");
            return press(taskButton);
        case 5:
            if (!UiDriver::isActive(taskTab)) return Wait(inStage, stepWait, "no task tab");
            return press(taskTab);
        case 6:
            Say("tasks: " + TasksLine());
            // The list is read before this press closes the screen it stands on.
            return press(taskBack);
        default:
            if (UiDriver::isActive(taskScreen)) return Wait(inStage, stepWait, "the task list stays open");
            // Look runs twice, before and after the game. Without the reset the second run would
            // start here at the end and read nothing.
            lookStep = 0;
            return Next(then, now);
        }
    }

    // The scripted code of each new input frame, written into the controls' slots as the widgets
    // write them; the controls send it this frame.
    void SendScripted(BattleManager& bm) {
        // Several drawn frames can fall on one battle frame; the comparison lets each battle frame
        // take its code once.
        if (!options.inputs || bm.frameNum == lastInputFrame) return;
        lastInputFrame = bm.frameNum;
        // The battle frame number is the index: three codes serve frames 0, 1 and 2, and from
        // frame 3 on nothing is written.
        if (bm.frameNum < 0 || static_cast<std::size_t>(bm.frameNum) >= options.inputs->size()) return;
        auto* controls = bm.getComponent<ControllerInput>();
        if (!controls) return;
        const int code = (*options.inputs)[static_cast<std::size_t>(bm.frameNum)];
        // The release code is a signal of its own and must be caught before the split below, which
        // would treat it as an argument and a command.
        if (code == inputcode::releaseCode) {
            controls->slots.releaseJoy = true;
            return;
        }
        controls->slots.FrontCode = inputcode::argumentOf(code);
        controls->slots.BackCode = inputcode::commandOf(code);
    }

    // The result screen, passed through its buttons as a player would, each view shown a while;
    // the progress view's values are printed before its return button is pressed.
    bool PassResult(float now, float inStage) {
        // Tested before the result screen, which is gone once the lobby is back; the other order
        // would wait for it and then stop the road.
        if (SceneName() == "LobbyScene") return Next(Stage::backInLobby, now);
        if (!UiDriver::isActive(resultScreen)) return Wait(inStage, stepWait, "no result screen");
        if (now - lastPress < resultViewTime) return true;
        static constexpr const char* nextButtons[] = {
            "Canvas/Layer_GameResult/WinOrLoseLayer/Btn_NextResult",
            "Canvas/Layer_GameResult/ResultLayer/Btn_ShowRank",
        };
        for (const char* path : nextButtons)
            if (UiDriver::isActive(path)) {
                // Both views pass through here, but the line is printed for the first one only.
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
            // The labels are read before the press below, because that press leads away from the
            // screen that holds them.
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
        // The adventure result has its own root and return button, and no values are printed for
        // it.
        if (UiDriver::isActive(backAdventure)) {
            (void)UiDriver::click(backAdventure);
            lastPress = now;
        }
        return true;
    }

    // Returns true so that a stage can change and keep the road running in one statement. The new
    // stage's clock starts at this step's time reading.
    bool Next(Stage next, float now) {
        stage = next;
        stageStart = now;
        return true;
    }
    // True while time is left; at the limit it stops the road and hands on its false. With a limit
    // of 20, a stage at 19.9 seconds goes on and one at 20.0 ends with the reason given.
    bool Wait(float inStage, float limit, const char* why) { return inStage < limit || Stop(why); }
    bool Stop(const std::string& why) {
        Say("stopped: " + why);
        // As on success, the stage changes before the callback. A later step then returns false
        // without calling it again, so the caller hears of one ending.
        stage = Stage::done;
        done(false);
        return false;
    }

    const Options options;
    const std::chrono::steady_clock::time_point begun = std::chrono::steady_clock::now();
    Stage stage = Stage::settle;
    int nameTries = 0;
    int lookStep = 0;
    // No frame has been served yet, so frame 0 counts as new.
    int lastInputFrame = -1;
    float stageStart = -1.0f;
    // Far enough in the past that no pause after a press holds up the first one.
    float lastPress = -100.0f;
    bool shownResult = false;
    platform::Ref<BattleManager> battle;
    std::function<void(bool)> done;
};

} // namespace

void Start(Options options, std::function<void(bool reachedEnd)> done) {
    // Shared because the hook is the road's only owner after Start returns, and a stored callable
    // may be copied; the copies must all step the same road.
    auto road = std::make_shared<Road>(std::move(options), std::move(done));
    platform::Engine::addFrameStartHook([road, running = true]() mutable {
        // The hook is not removed at the end. Once Step returns false the flag turns it into an
        // empty call.
        if (running) running = road->Step();
    });
}

} // namespace lobbyroad
