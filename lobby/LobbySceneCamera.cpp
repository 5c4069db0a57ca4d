/*
 * Runs the lobby scene from its main camera. Enabling registers the message handlers; the first
 * frame makes the screens, wires the buttons, loads the tables and shows the player's hero or
 * team; after that each frame refreshes the top bar texts. Most buttons go through `ShowScreen`,
 * while matchmaking and team buttons are passed to the functions set in `Hooks()`. State that has
 * to outlast this scene, such as the toast queue, the search flag and the room number, lives in
 * singletons, so a new driver picks up where the last one stopped. `CreateScreens` has to come
 * before the steps of the first frame that touch a `layer_` field.
 */
#include "lobby/LobbySceneCamera.h"

#include "battle/BattleManager.h"
#include "battle/BattleReplay.h"
#include "battle/modes/BattleEnd.h"
#include "battle_ui/tutorial/ComboTrainer.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/ComboRewardSingleton.h"
#include "framework/data/GameModeManager.h"
#include "framework/data/HeroAttributeManager.h"
#include "framework/data/HeroInfoManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/SkinManager.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"
#include "lobby/ChatManager.h"
#include "lobby/FriendManager.h"
#include "lobby/Layer_Activity.h"
#include "lobby/Layer_Mail.h"
#include "lobby/LobbyMatch.h"
#include "lobby/LobbyScreenCalls.h"
#include "lobby/LobbyWidgets.h"
#include "lobby/TaskManager.h"
#include "lobby/Toast.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/net/Http.h"

#include <cstdio>

using namespace platform;

namespace {

// The oldest part of `text` up to its first line feed, and the rest.
std::pair<std::string, std::string> splitTitle(std::string_view text) {
    const std::size_t lf = text.find('\n');
    if (lf == std::string_view::npos) return {std::string(text), std::string()};
    return {std::string(text.substr(0, lf)), std::string(text.substr(lf + 1))};
}

void show(const LobbySceneCamera::ObjectRef& o, bool shown) {
    if (o) o->setActive(shown);
}
template <class W>
void show(const Ref<W>& w, bool shown) {
    // Switches the object that carries the widget, so whatever hangs below that object appears and
    // disappears with it.
    if (w) w->sceneObject().setActive(shown);
}

// `onFrame` calls this for several texts every frame; comparing first means a widget is only
// written when its text really changes.
void setText(const LobbySceneCamera::TextRef& t, const std::string& s) {
    if (t && t->text() != s) t->setText(s);
}

// A descendant of `root` named `name` (depth first, inactive ones too).
SceneObject* findNamed(Transform& root, std::string_view name) {
    // Each child is tested before its own descendants, and the first match ends the search. `root`
    // itself is never compared, so a screen that shares its tab's name is not returned.
    for (std::size_t i = 0; i < root.childCount(); ++i) {
        Transform* c = root.child(i);
        if (c->sceneObject().name() == name) return &c->sceneObject();
        if (SceneObject* deeper = findNamed(*c, name)) return deeper;
    }
    return nullptr;
}

// Loads one table; a broken or missing table is logged and the lobby goes on without it.
template <class Load>
void loadLogged(const char* table, Load&& load) {
    // Each table gets its own guard, so one that throws does not keep the following ones from
    // loading.
    try {
        load();
    } catch (const std::exception& e) {
        log(std::string("table ") + table + " not loaded: " + e.what());
    }
}

// Looks the box up by name when the button is pressed instead of holding a pointer to it, so a box
// that is already gone is simply not found.
void closeBigBox() {
    if (MessageBox* box = MessageBoxManager::GetMessageBox("MessageBoxOneButtonBig")) box->Close();
}

// Fetches `path` from the web host; `done` gets the body of a successful reply on the main thread.
void fetchFromWebHost(const std::string& path, std::function<void(const std::string&)> done) {
    net::HttpRequest request;
    request.url = LobbySceneCamera::webHost + path;
    // The reply comes after this function has returned, so the lambda owns its copies of `path`
    // and `done`. On failure `done` is not called at all: the log line gives the transport error,
    // or the HTTP status when there is no error text.
    net::HttpClient::shared().send(std::move(request), [path, done = std::move(done)](const net::HttpResponse& r) {
        if (!r.ok()) {
            log("web host " + path + " failed: " + (r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error));
            return;
        }
        done(r.body);
    });
}

} // namespace

// Read anew for each request, so a changed host applies from the next fetch on.
std::string LobbySceneCamera::webHost = "http://127.0.0.1:8080";

// ---------------------------------------------------------------------------------------------------
// [Lifecycle hooks]

LobbyDriverHooks& LobbySceneCamera::Hooks() {
    // One set for the whole program, made on first use and not tied to a driver: hooks that are
    // set once still stand for the next lobby. Each hook therefore receives the driver it is to
    // work on as its argument.
    static LobbyDriverHooks hooks;
    return hooks;
}

// Nothing is cached: the camera is asked on every call, so callers should test the result each
// time and not keep it across a scene change.
LobbySceneCamera* LobbySceneCamera::Current() {
    Camera* cam = Camera::main();
    return cam ? cam->getComponent<LobbySceneCamera>() : nullptr;
}

// The list only has an effect on handlers that were registered through `Observe`, since
// `onDisable` compares it with `observed`.
const std::vector<eProtocal>& LobbySceneCamera::RemovedWhenDisabled() {
    static const std::vector<eProtocal> ids = {
        eProtocal::findGameWaiting,    eProtocal::inviteFriend,  eProtocal::findGameSucceed,
        eProtocal::returnGameSucceed,  eProtocal::repeatLogin,   eProtocal::cancelFindGameSuccessful,
        eProtocal::inviteFriendRefuse, eProtocal::playOffline,
    };
    return ids;
}

void LobbySceneCamera::Observe(eProtocal protocal, Callback_NetMessage_Handle handler) {
    // The center gets a copy and `observed` keeps the handler itself, because removing it later
    // takes both the id and the handler.
    MessageCenter::Instance()->addObsever(protocal, handler);
    observed.emplace_back(protocal, std::move(handler));
}

void LobbySceneCamera::onCreate() {
    heroSize = 0.46f;
    // The store, hero selection and reward screens reach whichever lobby is current.
    LobbyScreenCalls& calls = LobbyScreenCalls::Get();
    // These callbacks capture nothing and look up the lobby when they run. They stay set after
    // this driver is gone, and then do nothing until another lobby is current.
    calls.RefreshPlayerInfo = [] {
        if (LobbySceneCamera* lobby = Current()) lobby->RefreshPlayerInfo();
    };
    calls.ShowMyHeroAgain = [] {
        if (LobbySceneCamera* lobby = Current()) {
            lobby->CreateMyHero();
            lobby->ShowHeroBar();
        }
    };
    calls.Button_Pass = [] {
        if (LobbySceneCamera* lobby = Current()) lobby->Button_Pass();
    };
    calls.ShowRollSkin = [] {
        if (LobbySceneCamera* lobby = Current()) ShowScreen(lobby->layer_rollSkin.get());
    };
    // `setFillAmount` in `RefreshPlayerInfo` only cuts the bar to length when the image is of the
    // filled type, so this is set here whatever the scene says.
    if (exp_bar) {
        exp_bar->type = Image::Type::filled;
        exp_bar->fillMethod = Image::FillMethod::horizontal;
    }
    // Goes straight to the task manager and not through `Current()`, so a battle can report its
    // task facts while no lobby is shown.
    BattleEndServices::Instance()->updateTask = [](const BattleTaskFacts& f) { TaskManager::Instance()->UpdateTask(f); };
    battlereplay::SetRefreshReplayList([] {
        if (LobbySceneCamera* lobby = Current()) lobby->RefreshReplay();
    });
}

void LobbySceneCamera::onEnable() {
    ShowReddot();
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // A search can still be running when the lobby is enabled again. The start time is set to now,
    // so the display counts from 00:00 again and not from the moment the search began.
    if (bpi.isSearchingGame) {
        findDeltaTime = std::chrono::system_clock::now();
        show(button_CancelStart, true);
        if (Hooks().ShowWaitingTime) Hooks().ShowWaitingTime(*this);
    }
    if (bpi.isLoginGamePlay && Hooks().gameIsPlaying) Hooks().gameIsPlaying(*this);
    RefreshPlayerInfo();

    // Bound to no owner: these handlers keep working in the loading and battle scenes, and a later
    // lobby's registration of the same ids is ignored while they stand.
    MessageCenter& mc = *MessageCenter::Instance();
    mc.addObsever(eProtocal::roomOver,
                  Callback_NetMessage_Handle("LobbySceneCamera::Callback_RoomOver", &Callback_RoomOver));
    BattlePlayersInfo::RegisterLobbyHandlers(mc);
    mc.addObsever(eProtocal::buySkin, Callback_NetMessage_Handle("SkinManager::Callback_buySkin", &SkinManager::Callback_buySkin));
    mc.addObsever(eProtocal::getMail, Callback_NetMessage_Handle("LobbySceneCamera::CallBack_GetMail", &Layer_Mail::CallBack_GetMail));
    FriendManager::RegisterLobbyHandlers(mc);
    ChatManager::RegisterLobbyHandlers(mc);
    activity::RegisterActivityHandlers(mc);
    // Last, so that the hook finds the driver's own handlers already registered.
    if (Hooks().registerHandlers) Hooks().registerHandlers(*this);
}

void LobbySceneCamera::onDisable() {
    MessageCenter& mc = *MessageCenter::Instance();
    const std::vector<eProtocal>& removed = RemovedWhenDisabled();
    // The predicate does the work as well as the test: for a listed id it takes the handler out of
    // the center and then drops the entry. Entries with other ids stay in `observed`, just as
    // their handlers stay registered.
    std::erase_if(observed, [&](const std::pair<eProtocal, Callback_NetMessage_Handle>& o) {
        if (std::find(removed.begin(), removed.end(), o.first) == removed.end()) return false;
        mc.removeObserver(o.first, o.second);
        return true;
    });
    if (Hooks().removeHandlers) Hooks().removeHandlers(*this);
}

void LobbySceneCamera::onFirstFrame() {
    // Comes first because the steps below use its results: the mail screen receives its button,
    // and `layer_createName` may be shown at the end.
    CreateScreens();
    if (auto* match = getComponent<LobbyMatch>()) match->JoinDriver(*this);
    if (auto* mail = layer_mail ? layer_mail->getComponent<Layer_Mail>() : nullptr; mail && button_mail)
        mail->mailButton = &button_mail->sceneObject();
    SocketManager::Instance().isLoginScene = false;  // keep-alive and the disconnect policy from now on
    HideHeroBar();
    // Wiring needs nothing but the scene's buttons; the actions read the `layer_` fields only when
    // a button is pressed.
    ButtonAddListener();
    show(btn_adventure, false);
    show(btn_rollPiece, false);
    // The game mode table has to be loaded before `onFrame` can turn the selected mode into its
    // name.
    LoadAllCSV();
    ShowAnti_addiction();
    // The stored setting is scaled by 0.4, so the default of 1.0 plays at 0.4 and a setting of 0.5
    // plays at 0.2.
    if (auto* music = getComponent<audio::AudioSource>())
        music->volume = PlayerPrefsManager::GetFloat(PlayerPrefsType::Music, 1.0f) * 0.4f;
    ShowGoldenPass();
    ShowPlayerName();

    PlayerInfo& me = *PlayerInfo::Instance();
    int hero = PlayerPrefsManager::GetInt(PlayerPrefsType::SelectHero, 0);
    // Checked before the cast, so that `HeroName` always holds one of the `unitNameCount` heroes.
    // Valid values run from 0 to `unitNameCount` - 1; a negative or larger one becomes 0.
    if (hero < 0 || hero >= unitNameCount) {
        log("stored hero " + std::to_string(hero) + " is no hero; SwordMaster shown");
        hero = 0;
    }
    me.myPHI.HeroName = static_cast<UnitName>(hero);
    me.myPHI.SkinCode = PlayerPrefsManager::GetInt(PlayerPrefsType::HeroSkin, 0);
    me.myPHI.ColorCode = PlayerPrefsManager::GetInt(PlayerPrefsType::HeroColor, 0);
    me.myPHI.PlayerName = me.name;
    SendChangeHeroAndSkin();

    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // A leader id of -1 means the player is in no team: only the own hero is made and there is
    // nothing to leave.
    if (bpi.teamLeaderID == -1) {
        CreateMyHero();
        show(leaveTeam, false);
    } else {
        ShowTeamHero();
    }
    // A room number of -1 means no room, and the two buttons stay as they are. In a room exactly
    // one of them is shown: start for the room's master, ready for everybody else.
    if (bpi.roomNum != -1) {
        const bool master = bpi.roomMasterUID == me.UID;
        show(button_GameStart, master);
        show(button_GetReady, !master);
    }
    bpi.isReplay = false;
    // The time scale is global, so a value set by an earlier scene would otherwise carry over into
    // the lobby.
    Time::setTimeScale(1.0f);
    // An empty name means the player has not chosen one yet, so the naming screen opens at once.
    if (me.name.empty()) show(layer_createName, true);
    if (Hooks().onFirstActive) Hooks().onFirstActive(*this);
}

void LobbySceneCamera::onFrame() {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    const PlayerInfo& me = *PlayerInfo::Instance();
    if (bpi.isSearchingGame) {
        // Uses the system clock, which can be set back while the search runs; `WaitingText` turns
        // a negative wait into 00:00.
        const auto waited = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now() - findDeltaTime);
        setText(findTime, WaitingText(waited));
    }
    // -1 means that no mode is selected and shows a localized text instead. A mode that the table
    // does not list, for instance because the table failed to load, leaves the button text empty.
    if (me.selectGameMode == -1) {
        setText(GameModeButtonText, LocalizationManager::GetMyLocalText(10029).value_or(""));
    } else {
        const auto& modes = GameModeManager::Instance()->dic_mode_info;
        const auto mode = modes.find(static_cast<GameMode>(me.selectGameMode));
        setText(GameModeButtonText, mode != modes.end() ? mode->second.gname : std::string());
    }
    setText(lv, LocalizationManager::GetLocalDynamicText(10146, std::to_string(me.lv)).value_or(""));
    setText(passLv, LocalizationManager::GetLocalDynamicText(10024, std::to_string(me.passlv)).value_or(""));
    const int online = Hooks().onlineFriendCount ? Hooks().onlineFriendCount() : 0;
    setText(onlineFriendCount, LocalizationManager::GetLocalDynamicText(10013, std::to_string(online)).value_or(""));
    // Takes unscaled time, so the hero models move at the same pace whatever the time scale is.
    StepHeroModels(Time::unscaledDeltaTime());
}

void LobbySceneCamera::LoadAllCSV() {
    loadLogged("chat", [] { ChatManager::Instance()->LoadCSV(); });
    loadLogged("gamemode", [] { GameModeManager::Instance()->LoadCSV(); });
    loadLogged("hero", [] { HeroInfoManager::Instance()->LoadCSV(); });
    loadLogged("attribute", [] { HeroAttributeManager::Instance()->LoadCSV(); });
    loadLogged("combo", [] { ComboManager::Instance()->LoadCSV(); });
    loadLogged("combo_reward", [] { ComboRewardSingleton::Instance()->LoadCSV(); });
    loadLogged("skin", [] { SkinManager::Instance()->LoadCSV(); });
}

// ---------------------------------------------------------------------------------------------------
// [Screens]

const std::vector<LobbySceneCamera::ScreenSlot>& LobbySceneCamera::ScreenTable() {
    using L = LobbySceneCamera;
    // Pairs a member pointer with a template name, so one loop can fill all these fields.
    // `friendPoint` and `layer_lobby` have no row and are therefore not made from a template. A
    // new screen needs both a field and a row here.
    static const std::vector<ScreenSlot> table = {
        {&L::layer_PlayerInfo, "Layer_PlayerInfo"},   {&L::layer_Friend, "Layer_Friend"},
        {&L::layer_Club, "Layer_Club"},               {&L::layer_PassTask, "Layer_PassTask"},
        {&L::layer_store, "Layer_Store"},             {&L::layer_gameMode, "Layer_GameMode"},
        {&L::layer_createName, "Layer_CreateName"},   {&L::layer_option, "Layer_Option"},
        {&L::layer_selectHero, "Layer_SelectHero"},   {&L::layer_rankingList, "Layer_RankingList"},
        {&L::layer_talk, "Layer_Talk"},               {&L::layer_treasure, "Layer_Treasure"},
        {&L::layer_mail, "Layer_Mail"},               {&L::layer_activity, "Layer_Activity"},
        {&L::layer_createRoom, "Layer_CreateRoom"},   {&L::layer_customRoom, "Layer_CustomRoom"},
        {&L::layer_rollSkin, "Layer_RollSkin"},       {&L::layer_adventure, "Layer_Adventure"},
        {&L::layer_rollPiece, "Layer_RollPiece"},
    };
    return table;
}

void LobbySceneCamera::CreateScreens() {
    if (screensMade) return;
    // Set before the parent is looked up, so a scene without a canvas is logged once and not tried
    // again.
    screensMade = true;
    SceneObject* parent = screensRoot ? screensRoot.get() : SceneObject::find("Canvas");
    if (!parent) {
        log("lobby: no Canvas for the screens");
        return;
    }
    const AssetBundlePtr& prefabs = AssetBundleLoader::Instance()->AB_prefabs;
    // The holder is inactive while the screens are made, so that no screen hears of its creation
    // before it is first shown.
    const bool wasActive = parent->isActive();
    parent->setActive(false);
    for (const ScreenSlot& slot : ScreenTable()) {
        ObjectRef& field = this->*slot.field;
        // A screen that the scene already provides wins over the template.
        if (field) continue;
        // Asked first, so a missing template ends in one clear log line and `GetPrefab` is not
        // called for it.
        if (!prefabs || !prefabs->find(slot.templateName)) {
            log("lobby: no screen template " + std::string(slot.templateName) + " yet");
            continue;
        }
        SceneObject* screen = AssetBundleLoader::Instance()->GetPrefab(slot.templateName, &parent->transform(), false);
        if (!screen) continue;
        // Has to happen before the parent is restored below; otherwise all the new screens would
        // appear at once.
        screen->setActive(false);
        field = screen;
    }
    // Puts back the state found at the start and does not simply activate, so a holder that was
    // inactive stays inactive.
    parent->setActive(wasActive);
}

void LobbySceneCamera::ShowScreen(SceneObject* screen, std::string_view tab) {
    if (!screen) return;
    screen->setActive(true);
    if (tab.empty()) return;
    // Takes the first descendant with that name, even an inactive one. If it carries no button,
    // the screen still opens, on whatever tab it shows by itself.
    SceneObject* tabObject = findNamed(screen->transform(), tab);
    if (auto* button = tabObject ? tabObject->getComponent<Button>() : nullptr) button->onClick.invoke();
}

void LobbySceneCamera::ButtonAddListener() {
    // The listeners hold this weak handle and not `this`, so a button pressed after the driver is
    // destroyed does nothing.
    const Ref<LobbySceneCamera> self(this);
    const auto wire = [&self](const ButtonRef& button, void (LobbySceneCamera::*action)()) {
        if (!button) return;
        button->onClick.addListener([self, action] {
            if (LobbySceneCamera* lobby = self.get()) (lobby->*action)();
        });
    };
    wire(button_treasure, &LobbySceneCamera::OnClick_RollSkin);
    wire(button_mail, &LobbySceneCamera::OnClick_Mail);
    wire(button_PlayerInfo, &LobbySceneCamera::OnClick_PlayerInfo);
    wire(button_SelectHero, &LobbySceneCamera::OnClick_SelectHero);
    wire(button_activity, &LobbySceneCamera::OnClick_Activity);
    wire(button_updateLog, &LobbySceneCamera::OnClick_UpdateLog);
    wire(btn_createRoom, &LobbySceneCamera::OnClick_createRoom);
    wire(button_GetReady, &LobbySceneCamera::OnClick_GetReady);
    wire(button_CancelStart, &LobbySceneCamera::OnClick_CancelStart);
    wire(button_GameStart, &LobbySceneCamera::OnClick_GameStart);
    wire(btn_adventure, &LobbySceneCamera::OnClick_Adventure);
    wire(btn_rollPiece, &LobbySceneCamera::OnClick_RollPiece);
}

const std::map<std::string, LobbySceneCamera::Action, std::less<>>& LobbySceneCamera::SceneActions() {
    using L = LobbySceneCamera;
    // `std::less<>` lets callers look up a name given as a `string_view` or a literal without
    // building a string. The keys have to match the names used in the scene's content exactly.
    static const std::map<std::string, Action, std::less<>> actions = {
        {"OnClick_Treasure", &L::OnClick_Treasure},
        {"Button_Task", &L::Button_Task},
        {"Button_Pass", &L::Button_Pass},
        {"Button_VIP", &L::Button_VIP},
        {"Button_Store", &L::Button_Store},
        {"Button_Option", &L::Button_Option},
        {"Button_Club", &L::Button_Club},
        {"Button_OnClick_Invite_Friend", &L::Button_OnClick_Invite_Friend},
        {"Button_Talk", &L::Button_Talk},
        {"Button_GameMode", &L::Button_GameMode},
        {"Button_LeaveTeam", &L::Button_LeaveTeam},
        {"Button_Rank", &L::Button_Rank},
        {"Button_Replay", &L::Button_Replay},
        {"Button_Board", &L::Button_Board},
    };
    return actions;
}

void LobbySceneCamera::OnClick_RollSkin() { ShowScreen(layer_rollSkin.get()); }
void LobbySceneCamera::OnClick_Mail() { ShowScreen(layer_mail.get()); }
void LobbySceneCamera::OnClick_PlayerInfo() { ShowScreen(layer_PlayerInfo.get(), "battle"); }
// Hides the hero bar and the resource bar while a hero is chosen. The hero bar returns through the
// `ShowMyHeroAgain` callback set in `onCreate`.
void LobbySceneCamera::OnClick_SelectHero() {
    ShowScreen(layer_selectHero.get());
    HideHeroBar();
    show(resourceBar, false);
}
void LobbySceneCamera::OnClick_Activity() { activity::OpenActivity("btn_7day"); }
void LobbySceneCamera::OnClick_createRoom() { ShowScreen(layer_createRoom.get()); }
// This and the other hook buttons do nothing while their hook is unset.
void LobbySceneCamera::OnClick_GetReady() {
    if (Hooks().OnClick_GetReady) Hooks().OnClick_GetReady(*this);
}
void LobbySceneCamera::OnClick_CancelStart() {
    if (Hooks().OnClick_CancelStart) Hooks().OnClick_CancelStart(*this);
}
void LobbySceneCamera::OnClick_GameStart() {
    if (Hooks().OnClick_GameStart) Hooks().OnClick_GameStart(*this);
}
void LobbySceneCamera::OnClick_Adventure() { ShowScreen(layer_adventure.get()); }
void LobbySceneCamera::OnClick_RollPiece() { ShowScreen(layer_rollPiece.get()); }
void LobbySceneCamera::OnClick_Treasure() { ShowScreen(layer_treasure.get()); }
void LobbySceneCamera::Button_Task() { ShowScreen(layer_PassTask.get(), "challenge"); }
void LobbySceneCamera::Button_Pass() { ShowScreen(layer_PassTask.get(), "pass"); }
void LobbySceneCamera::Button_VIP() { ShowScreen(layer_store.get(), "vip"); }
void LobbySceneCamera::Button_Store() { ShowScreen(layer_store.get(), "vip"); }
void LobbySceneCamera::Button_Option() { ShowScreen(layer_option.get(), "setting"); }
void LobbySceneCamera::Button_Club() { ShowScreen(layer_Club.get()); }
void LobbySceneCamera::Button_OnClick_Invite_Friend() { ShowScreen(layer_Friend.get(), "friend"); }
void LobbySceneCamera::Button_GameMode() { ShowScreen(layer_gameMode.get()); }
void LobbySceneCamera::Button_LeaveTeam() {
    if (Hooks().Button_LeaveTeam) Hooks().Button_LeaveTeam(*this);
}
void LobbySceneCamera::Button_Rank() { ShowScreen(layer_rankingList.get(), "btn_personal"); }
void LobbySceneCamera::Button_Replay() {
    log("Button_Replay");
    ShowScreen(layer_PlayerInfo.get(), "replay");
}
void LobbySceneCamera::SelectHero(UnitName hero) { Preferences::setInt("SelectHero", static_cast<int>(hero)); }
void LobbySceneCamera::InvitingFriend(const std::string&, int) { show(layer_Friend, false); }

void LobbySceneCamera::OnClick_UpdateLog() {
    // Written before the request is sent, so the log counts as read even if the fetch fails.
    // `ShowReddot` reads the same key.
    Preferences::setInt(UpdateLogKey(), 1);
    // The path carries the app version: version "1.2" asks for "/1.2.update.txt". The first line
    // of the reply becomes the title of the box.
    fetchFromWebHost("/" + BattlePlayersInfo::Instance()->localAppVer + ".update.txt", [](const std::string& body) {
        const auto [title, message] = splitTitle(body);
        MessageBoxManager::OneButtonSetTextDelegateBig(message, LocalizationManager::Confirm(), closeBigBox, title);
    });
}

void LobbySceneCamera::Button_Board() {
    log("Button_Board");
    fetchFromWebHost("/board.txt", [](const std::string& body) {
        MessageBoxManager::OneButtonSetTextDelegate(body, LocalizationManager::Confirm());
    });
}

// ---------------------------------------------------------------------------------------------------
// [Toasts]

void LobbySceneCamera::AddTip(const std::string& text) {
    BattlePlayersInfo::Instance()->tips.push_back(text);
    // Starts the queue only when no toast hangs under `tips_root`. With "A" and then "B" added to
    // an empty queue, "A" is shown at once, and "B" waits for `ShowNextTip` as long as the toast
    // of "A" is there.
    if (tips_root && tips_root->transform().childCount() == 0) SetTip();
}

void LobbySceneCamera::SetTip() {
    std::deque<std::string>& tips = BattlePlayersInfo::Instance()->tips;
    // Without a `tips_root` nothing is taken out, so the texts wait in the singleton's queue for a
    // lobby that can show them.
    if (tips.empty() || !tips_root) return;
    // Moved out before the pop, because the front element is destroyed by it.
    const std::string text = std::move(tips.front());
    tips.pop_front();
    AutoTips::Set(tips_root->transform(), text);
}

void LobbySceneCamera::ShowNextTip() {
    if (!BattlePlayersInfo::Instance()->tips.empty()) SetTip();
}

// ---------------------------------------------------------------------------------------------------
// [Top bar]

void LobbySceneCamera::RefreshPlayerInfo() {
    const PlayerInfo& me = *PlayerInfo::Instance();
    // Level 100 shows a full bar whatever the experience is. Below that a level takes 1000 points,
    // so 250 points fill a quarter.
    if (exp_bar) exp_bar->setFillAmount(me.passlv == 100 ? 1.0f : static_cast<float>(me.passExp) / 1000.0f);
    if (vip_icon) vip_icon->color = me.vip > 0 ? Color{1, 1, 1, 1} : Color{0.5f, 0.5f, 0.5f, 1};
}

void LobbySceneCamera::ShowGoldenPass() {
    // Returns without undoing anything, so a pass that ends while the lobby is shown keeps the
    // yellow bar until the scene is made again.
    if (PlayerInfo::Instance()->gpass <= 0) return;
    show(blue_pass, false);
    if (exp_bar) exp_bar->color = {1.0f, 0.92156863f, 0.015686275f, 1.0f};
}

void LobbySceneCamera::ShowPlayerName() { setText(playerName, PlayerInfo::Instance()->name); }

// With the version in the key, a new version starts with an unset key, so the red dot shows again
// after an update. Version "1.2" gives "1.2updateLog".
std::string LobbySceneCamera::UpdateLogKey() { return BattlePlayersInfo::Instance()->localAppVer + "updateLog"; }
std::string LobbySceneCamera::ActivityKey() { return BattlePlayersInfo::Instance()->localAppVer + "activity"; }

void LobbySceneCamera::ShowReddot() {
    const auto dot = [](const ButtonRef& button, const std::string& key) {
        if (!button) return;
        // A missing key reads as 0 and shows the dot; once 1 is stored, the next call hides it.
        // Buttons without a "Reddot" child are skipped.
        if (SceneObject* reddot = button->sceneObject().findChild("Reddot"))
            reddot->setActive(Preferences::getInt(key, 0) == 0);
    };
    dot(button_activity, ActivityKey());
    dot(button_updateLog, UpdateLogKey());
}

void LobbySceneCamera::ShowAnti_addiction() {
    PlayerInfo& me = *PlayerInfo::Instance();
    // The flag sits in the `PlayerInfo` singleton, so coming back to the lobby does not show the
    // notice again. It is set before the text is looked up; a missing text is thus logged once and
    // not tried again.
    if (me.playerAge == PlayerAge::adult || me.isShowAnti_addiction) return;
    me.isShowAnti_addiction = true;
    const auto table = AssetBundleLoader::Instance()->GetText("anti_addiction");
    if (!table) {
        log("no text anti_addiction");
        return;
    }
    const auto [title, message] = splitTitle(table->text());
    MessageBox* box = MessageBoxManager::OneButtonSetTextDelegateBig(message, std::string("确定"), closeBigBox, title);
    if (box && box->message) box->message->fontSize = 28;
}

void LobbySceneCamera::RefreshReplay() {
    if (refreshReplayList) refreshReplayList();
}

std::string LobbySceneCamera::WaitingText(std::chrono::seconds elapsed) {
    // Negative waits count as 0. 125 seconds give "02:05"; 3725 seconds give "02:05" too, because
    // the minutes start again at 0 after each hour. Both parts stay below 60, so the text is
    // always five characters and fits the buffer with its terminator.
    const long long s = std::max<long long>(0, elapsed.count());
    char text[8];
    std::snprintf(text, sizeof text, "%02lld:%02lld", (s / 60) % 60, s % 60);
    return text;
}

// ---------------------------------------------------------------------------------------------------
// [Messages]

void LobbySceneCamera::Callback_RoomOver(const Bytes& /*msg*/) {
    BattleManager* bm = BattleManager::Find();
    // Without a battle there is nothing to end. Setting `isGameOver` first also means that a
    // repeated message does not open a second dialog.
    if (!bm || bm->isGameOver) return;
    bm->isGameOver = true;
    MessageBoxManager::OneButtonSetTextDelegate("比赛已经结束，返回大厅。", std::string("确定"),
                                                [] { Scenes::loadScene("LobbyScene"); });
}

void LobbySceneCamera::SendChangeHeroAndSkin() {
    // The hook takes over the whole request; the plain one below must not follow it, or the
    // selection would be sent twice.
    if (Hooks().SendChangeHeroAndSkin) {
        Hooks().SendChangeHeroAndSkin(*this);
        return;
    }
    ByteStreamBuff body;
    // The values carry no names in the body, so their order is the format: hero, skin, colour.
    body.Write_Int(PlayerPrefsManager::GetInt(PlayerPrefsType::SelectHero, 0));
    body.Write_Int(PlayerPrefsManager::GetInt(PlayerPrefsType::HeroSkin, 0));
    body.Write_Int(PlayerPrefsManager::GetInt(PlayerPrefsType::HeroColor, 0));
    SocketManager::Instance().SendMsg(eProtocal::selectHero, body);
    body.Close();
}
