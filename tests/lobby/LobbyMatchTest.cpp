// The lobby's road into a battle against a fake lobby server on loopback: the start button's
// refusals, the search with its timer, cancelling, the found match handed to the battle server, the
// return to a running battle, playing offline, teams and their ready marks, invitations, and which
// handlers stay when the lobby is left.
#include "LobbyMatchFixture.h"

#include "platform/core/Preferences.h"
#include "framework/core/PlayerPrefsManager.h"
#include "lobby/Layer_GameMode.h"
#include "platform/core/Engine.h"
#include "platform/net/Socket.h"

using namespace platform;

namespace {

// Each text path is its box's path plus bg/message, so a renamed box has to be changed in both
// constants of its pair.
const char* boxOne = "Canvas/MessageBoxOneButton";
const char* boxOneText = "Canvas/MessageBoxOneButton/bg/message";
const char* boxTwo = "Canvas/MessageBoxTwoButton";
const char* boxTwoText = "Canvas/MessageBoxTwoButton/bg/message";

// Gives an empty string while the box is hidden, so comparing with a message also proves that the
// box is open. Closing only deactivates a box, and without this check a message left from an
// earlier step could pass for a new one.
std::string OneBoxText() { return UiDriver::isActive(boxOne) ? UiDriver::text(boxOneText).value_or("") : ""; }
// Hides both boxes without pressing their buttons, so no confirm or cancel action runs and no
// request goes out as a side effect. A box that cannot be found is skipped.
void CloseBoxes() {
    for (const char* path : {boxOne, boxTwo})
        if (SceneObject* o = UiDriver::find(path)) o->setActive(false);
}

} // namespace

// Every row puts the chosen mode and the team straight into the shared state, presses the real
// button and reads the box that opens. The two counts after the loop cover all rows together: not
// one of them may send a search or load the loading scene.
TEST_F(LobbyMatchTest, StartButtonRefusalsSendNothing) {
    struct Case {
        const char* what;
        // Written into selectGameMode as a plain number, which lets a row hold values a player
        // could not pick, such as -1 for no choice.
        int mode;
        int teamSize;  // 0: no team
        const char* box;
    };
    const Case cases[] = {
        {"no mode chosen", -1, 0, "请先选择游戏模式"},
        {"Solo in a team", 8, 2, "组队状态下不能进入该模式"},
        {"Adventure in a team", 25, 2, "组队状态下不能进入该模式"},
        {"Duo with a team of three", 15, 3, "组队状态下不能进入该模式"},
        {"a tutorial stored as the choice", 100, 0, "请更换模式。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three rows expect the same text, so a box left open by one row would let the next pass
        // without being refused.
        CloseBoxes();
        PlayerInfo::Instance()->selectGameMode = c.mode;
        // A size of 0 gives leader -1 and an empty list, which is how having no team is stored. A
        // size of 3 gives the ids myUid, myUid + 1 and myUid + 2. The ids alone are listed, since
        // this test adds no player entries for the mates.
        bpi().teamLeaderID = c.teamSize ? myUid : -1;
        bpi().list_TeamUIDs.clear();
        for (int i = 0; i < c.teamSize; ++i) bpi().list_TeamUIDs.push_back(myUid + i);
        ASSERT_TRUE(UiDriver::click("Canvas/button_GameStart"));
        EXPECT_EQ(OneBoxText(), c.box);
    }
    EXPECT_EQ(settledCount(eProtocal::findGame), 0);
    EXPECT_EQ(loadingLoads, 0);
}

// The accepted counterpart of the team refusals: two members fit Duo and the mate is ready, so one
// request leaves with the mode number as its whole content. The same number is kept in the
// preferences, and reading it with default -1 makes a missing entry fail.
TEST_F(LobbyMatchTest, DuoWithATeamOfTwoSearchesAndStoresTheMode) {
    PlayerInfo::Instance()->selectGameMode = static_cast<int>(GameMode::Duo);
    bpi().teamLeaderID = myUid;
    bpi().list_TeamUIDs = {myUid, 77};
    bpi().AddPlayer(entry(77, 1, ClientState::ClientState_Ready));
    ASSERT_TRUE(UiDriver::click("Canvas/button_GameStart"));
    const auto sent = requests(eProtocal::findGame);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], ints({15}));
    EXPECT_EQ(Preferences::getInt("GameMode", -1), 15);
}

// Member 77 is ready with 40 stars from the start, so member 78 alone decides each press. Idle
// gives the waiting toast, ready with 34 stars the locked toast, and 35 lets the search go out, so
// the limit of 35 is itself enough. The order of the toasts shows that readiness is reported
// first.
TEST_F(LobbyMatchTest, TeamMembersMustBeReadyAndHaveTheDifficultyUnlocked) {
    PlayerInfo::Instance()->selectGameMode = static_cast<int>(GameMode::PVE_4);
    bpi().teamLeaderID = myUid;
    bpi().list_TeamUIDs = {myUid, 77, 78};
    bpi().AddPlayer(entry(77, 1, ClientState::ClientState_Ready));
    bpi().GetPHIbyUID(77)->pve_locks = 40;
    bpi().AddPlayer(entry(78, 2, ClientState::ClientState_idle));
    ASSERT_TRUE(UiDriver::click("Canvas/button_GameStart"));
    bpi().GetPHIbyUID(78)->state = ClientState::ClientState_Ready;
    bpi().GetPHIbyUID(78)->pve_locks = 34;  // PVE_4 asks for 35 stars
    ASSERT_TRUE(UiDriver::click("Canvas/button_GameStart"));
    EXPECT_EQ(tips, (std::vector<std::string>{"等待队友准备就绪。", "队友未解锁该挑战难度。"}));
    EXPECT_EQ(settledCount(eProtocal::findGame), 0);

    // A member who is not the leader presses nothing: the search is the leader's.
    bpi().GetPHIbyUID(78)->pve_locks = 35;
    // Member 78 now meets both conditions, which leaves the leader flag as the sole reason for the
    // silence. Raising the flag again and pressing once sends the request.
    bpi().isLeader = false;
    LobbyMatch::SendFindGame(GameMode::PVE_4);
    EXPECT_EQ(settledCount(eProtocal::findGame), 0);
    bpi().isLeader = true;
    ASSERT_TRUE(UiDriver::click("Canvas/button_GameStart"));
    EXPECT_EQ(requests(eProtocal::findGame).size(), 1u);
}

// Follows a solo search through its states: asked for, running once the server answers with the
// waiting message, refused a second time, and cancelled. The search flag and the buttons change
// with the server's replies, so a press alone proves only that a request was sent.
TEST_F(LobbyMatchTest, SearchShowsTheTimerRefusesASecondStartAndCancels) {
    PlayerInfo::Instance()->selectGameMode = static_cast<int>(GameMode::Solo);
    ASSERT_TRUE(UiDriver::click("Canvas/button_GameStart"));
    ASSERT_EQ(requests(eProtocal::findGame).size(), 1u);
    // Before the server's waiting reply the search does not run yet: a second press asks again.
    ASSERT_TRUE(UiDriver::click("Canvas/button_GameStart"));
    // The count runs over the whole test, so 2 means the first press and this one. It is still 2
    // after the refused start further down.
    ASSERT_EQ(requests(eProtocal::findGame, 2).size(), 2u);

    // The reply carries the mode, and 8 becomes GameMode::Solo in the match state. From here the
    // cancel button stands in the place of start and ready.
    serve(eProtocal::findGameWaiting, ints({8}));
    EXPECT_TRUE(bpi().isSearchingGame);
    EXPECT_EQ(bpi().gameMode, GameMode::Solo);
    EXPECT_FALSE(shown(start));
    EXPECT_FALSE(shown(ready));
    EXPECT_TRUE(shown(cancel));
    // Sixty-five frames of one second each make 1 minute and 5 seconds, hence 01:05.
    for (int i = 0; i < 65; ++i) frame(1.0f);
    EXPECT_EQ(findTime->text(), "01:05");

    // A start while searching (called as the driver would) is refused, but the reliable UDP state is reset.
    sockets->dic_int_MSG[3] = {};
    LobbyMatch::SendFindGame(GameMode::Solo);
    EXPECT_EQ(OneBoxText(), "已经在匹配中...\n要重新匹配，请先取消");
    // The entry planted under 3 is gone although the start was refused, so the clearing comes
    // before the refusal. A granted return to a battle must do the opposite and keep such entries.
    EXPECT_TRUE(sockets->dic_int_MSG.empty());
    EXPECT_EQ(settledCount(eProtocal::findGame), 2);

    CloseBoxes();
    ASSERT_TRUE(UiDriver::click("Canvas/button_CancelStart"));
    EXPECT_EQ(requests(eProtocal::cancelFindGame).size(), 1u);
    // The press has only sent the request; it is this reply that ends the search and brings the
    // start button back.
    serve(eProtocal::cancelFindGameSuccessful);
    EXPECT_FALSE(bpi().isSearchingGame);
    EXPECT_TRUE(shown(start));
    EXPECT_FALSE(shown(cancel));
}

// The first half ends a team's search and looks at the mate, the second half presses cancel as an
// ordinary member.
TEST_F(LobbyMatchTest, CancelledSearchReturnsTeamMembersToIdleAndOnlyTheLeaderCancels) {
    bpi().teamLeaderID = myUid;
    bpi().list_TeamUIDs = {myUid, 77};
    bpi().AddPlayer(entry(77, 1, ClientState::ClientState_Ready));
    serve(eProtocal::findGameWaiting, ints({15}));
    serve(eProtocal::cancelFindGameSuccessful);
    EXPECT_EQ(bpi().GetPHIbyUID(77)->state, ClientState::ClientState_idle);
    // The exact list shows that one mark was changed, that of member 77, and that the player's own
    // id got none.
    EXPECT_EQ(readyMarks, (std::vector<std::pair<int, bool>>{{77, false}}));

    bpi().isLeader = false;
    // The finished search has hidden the button, so it is shown by hand to let the press reach its
    // handler and be refused there.
    cancel->sceneObject().setActive(true);
    ASSERT_TRUE(UiDriver::click("Canvas/button_CancelStart"));
    EXPECT_EQ(tips, std::vector<std::string>{"您不是队长"});
    EXPECT_EQ(settledCount(eProtocal::cancelFindGame), 0);
}

// Plays the battle server with a real UDP socket on loopback, so the test covers the whole step
// from the lobby's message to the first datagram. The socket is bound before the message is
// served; otherwise the datagram could be sent to a port where nobody listens.
TEST_F(LobbyMatchTest, FoundMatchConnectsToTheBattleServerWithTheRoomKey) {
    net::UdpSocket relay;
    std::string error;
    // Port 0 lets the system choose a free port, which is read back below and put into the
    // message. A fixed number could clash with another program.
    ASSERT_TRUE(relay.bind(net::Endpoint::loopback(0), error)) << error;
    const int relayPort = relay.localEndpoint().port;
    serve(eProtocal::findGameWaiting, ints({8}));

    // The fields carry no names, so they must be written in the order the handler reads them: room
    // key, address, port.
    ByteStreamBuff body;
    body.Write_Int(4321);
    body.Write_UTF8String("127.0.0.1");
    body.Write_Int(relayPort);
    serve(eProtocal::findGameSucceed, body.ToArray());
    EXPECT_FALSE(bpi().isSearchingGame);
    EXPECT_TRUE(bpi().isBattleOnline);
    EXPECT_EQ(bpi().roomKey, 4321);
    EXPECT_EQ(bpi().port, relayPort);
    // The log text has no space between the key and "ip is"; the expected string must match it as
    // it stands.
    EXPECT_TRUE(capture.contains("key is 4321ip is 127.0.0.1 port is " + std::to_string(relayPort)));

    // The reliable connect message reaches the battle server.
    std::array<std::uint8_t, 2048> datagram{};
    // The wait ends after two seconds, so a datagram that never comes fails the test and does not
    // hang it.
    const auto got = relay.receiveFrom(datagram, std::chrono::milliseconds(2000));
    ASSERT_EQ(got.status, net::ReceiveResult::Status::data);
    DataBuffer cut(2048);
    // Just the received bytes go into the buffer. The array is larger and filled with zeros, and
    // its tail must not be read as part of a frame.
    cut.AddUDPBuffer(std::span(datagram.data(), got.count));
    sSocketData frame;
    ASSERT_TRUE(cut.GetData(frame));
    EXPECT_EQ(frame._protocallType, eProtocal::battleRUDP);
}

// A return differs from a new match in three ways checked here: the message starts with the mode,
// before key, address and port; reliable messages still waiting stay in dic_int_MSG; and the first
// datagram is playerReturnGame where a new match sends battleRUDP.
TEST_F(LobbyMatchTest, GrantedReturnAsksTheBattleServerForTheRunningBattleKeepingTheNumbering) {
    net::UdpSocket relay;
    std::string error;
    ASSERT_TRUE(relay.bind(net::Endpoint::loopback(0), error)) << error;
    sockets->dic_int_MSG[3] = {};  // a reliable message still waiting for its acknowledgement
    // Set by hand so that the reply has something to clear; without it the check below would hold
    // from the start.
    bpi().isSearchingGame = true;
    ByteStreamBuff body;
    body.Write_Int(static_cast<int>(GameMode::Duo));
    body.Write_Int(77);
    body.Write_UTF8String("127.0.0.1");
    body.Write_Int(relay.localEndpoint().port);
    serve(eProtocal::returnGameSucceed, body.ToArray());
    EXPECT_FALSE(bpi().isSearchingGame);
    EXPECT_TRUE(bpi().isBattleOnline);
    EXPECT_EQ(bpi().gameMode, GameMode::Duo);
    EXPECT_EQ(bpi().roomKey, 77);
    EXPECT_TRUE(capture.contains("return game mode is Duo"));
    EXPECT_EQ(sockets->dic_int_MSG.count(3), 1u);

    std::array<std::uint8_t, 2048> datagram{};
    const auto got = relay.receiveFrom(datagram, std::chrono::milliseconds(2000));
    ASSERT_EQ(got.status, net::ReceiveResult::Status::data);
    DataBuffer cut(2048);
    cut.AddUDPBuffer(std::span(datagram.data(), got.count));
    sSocketData frame;
    ASSERT_TRUE(cut.GetData(frame));
    EXPECT_EQ(frame._protocallType, eProtocal::playerReturnGame);
}

// A port has 16 bits, so 65535 is the highest and 70000 cannot be one. The number is reported in
// the log and no UDP socket is opened, which the missing local port shows.
TEST_F(LobbyMatchTest, AFoundMatchWithAnImpossiblePortGoesNoFurther) {
    ByteStreamBuff body;
    body.Write_Int(4321);
    body.Write_UTF8String("127.0.0.1");
    body.Write_Int(70000);
    serve(eProtocal::findGameSucceed, body.ToArray());
    EXPECT_TRUE(capture.contains("battle server port out of range: 70000"));
    EXPECT_FALSE(sockets->UdpLocalPort().has_value());
}

// The offer is made when the match part is enabled. The flag is set after the fixture has already
// set that part up, so it is switched off and on again to look at the flag anew.
TEST_F(LobbyMatchTest, ReturnToARunningBattleIsOfferedAndItsFailureClearsTheFlag) {
    bpi().isLoginGamePlay = true;
    match->setEnabled(false);
    match->setEnabled(true);
    frame();
    EXPECT_EQ(OneBoxText(), "你有一场正在进行的游戏，是否返回？");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxOneButton/bg/confirm"));
    EXPECT_EQ(requests(eProtocal::returnPlayingGame).size(), 1u);

    // The battle has ended in the meantime: the flag has to go, or the next enabling would offer
    // the same return again.
    serve(eProtocal::returnGameFailed);
    EXPECT_FALSE(bpi().isLoginGamePlay);
    EXPECT_EQ(OneBoxText(), "比赛已经结束。");
}

// The order arrives during a running search, so the search must end first. The mode is kept, the
// battle is marked as not online, two player entries exist, and the loading scene follows within
// the next frame.
TEST_F(LobbyMatchTest, ServerOrderToPlayOfflineStartsTheChosenModeOffline) {
    PlayerInfo::Instance()->selectGameMode = static_cast<int>(GameMode::Solo);
    serve(eProtocal::findGameWaiting, ints({8}));
    serve(eProtocal::playOffline);
    EXPECT_FALSE(bpi().isSearchingGame);
    EXPECT_FALSE(bpi().isBattleOnline);
    EXPECT_EQ(bpi().gameMode, GameMode::Solo);
    EXPECT_EQ(bpi().dic_UID_PlayerHeroInfo.size(), 2u);
    frame();
    EXPECT_EQ(loadingLoads, 1);
}

// Both modes take effect at the press, which is why gameMode is compared inside the loop. The
// scene loads are counted after one common frame, one for each press.
TEST_F(LobbyMatchTest, AdventureAndTheLimitChallengeStartOfflineWithoutASearch) {
    for (GameMode mode : {GameMode::PVE_Solo_Limit, GameMode::Adventure}) {
        SCOPED_TRACE(static_cast<int>(mode));
        PlayerInfo::Instance()->selectGameMode = static_cast<int>(mode);
        ASSERT_TRUE(UiDriver::click("Canvas/button_GameStart"));
        EXPECT_EQ(bpi().gameMode, mode);
    }
    frame();
    EXPECT_EQ(loadingLoads, 2);
    EXPECT_EQ(settledCount(eProtocal::findGame), 0);
}

// The message by itself only opens the box; the way to the login scene goes through its confirm
// button, and the load is counted after a frame.
TEST_F(LobbyMatchTest, RepeatLoginLeadsToTheLoginScene) {
    serve(eProtocal::repeatLogin);
    EXPECT_EQ(OneBoxText(), "账号在其他设备登录");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxOneButton/bg/confirm"));
    frame();
    EXPECT_EQ(loginLoads, 1);
}

// Here the player is a member and 77 leads. A press only sends a request, and the state, the
// caption and the mark follow when the server sends the message back, so each half of the test is
// a press and then a reply.
TEST_F(LobbyMatchTest, ReadyButtonTogglesThroughTheServerAndItsCaptionFollows) {
    bpi().teamLeaderID = 77;
    bpi().isLeader = false;
    bpi().list_TeamUIDs = {77, myUid};
    bpi().pve_points = 23;
    bpi().AddPlayer(entry(77, 0, ClientState::ClientState_idle));
    bpi().AddPlayer(entry(myUid, 1, ClientState::ClientState_idle, "小明"));
    // A member has the ready button where a leader has start. The two are set by hand so that the
    // press finds an active button.
    ready->sceneObject().setActive(true);
    start->sceneObject().setActive(false);

    ASSERT_TRUE(UiDriver::click("Canvas/button_GetReady"));
    const auto readies = requests(eProtocal::teammateIsReady_new);
    ASSERT_EQ(readies.size(), 1u);
    EXPECT_EQ(readies[0], ints({23}));
    // The reply names the member first and then that member's stars, whereas the request carried
    // the stars alone.
    serve(eProtocal::teammateIsReady_new, ints({myUid, 23}));
    EXPECT_EQ(bpi().GetPHIbyUID(myUid)->state, ClientState::ClientState_Ready);
    EXPECT_EQ(UiDriver::text("Canvas/button_GetReady/Text"), "取消");

    ASSERT_TRUE(UiDriver::click("Canvas/button_GetReady"));
    EXPECT_EQ(requests(eProtocal::teammateCancelReady).size(), 1u);
    serve(eProtocal::teammateCancelReady, ints({myUid}));
    EXPECT_EQ(bpi().GetPHIbyUID(myUid)->state, ClientState::ClientState_idle);
    EXPECT_EQ(UiDriver::text("Canvas/button_GetReady/Text"), "准备");
    EXPECT_EQ(readyMarks, (std::vector<std::pair<int, bool>>{{myUid, true}, {myUid, false}}));

    // In a state other than idle or ready the press is ignored.
    bpi().GetPHIbyUID(myUid)->state = ClientState::ClientState_matching;
    ASSERT_TRUE(UiDriver::click("Canvas/button_GetReady"));
    // Both counts still hold the one request from the presses above, so the third press added
    // nothing.
    EXPECT_EQ(settledCount(eProtocal::teammateIsReady_new), 1);
    EXPECT_EQ(settledCount(eProtocal::teammateCancelReady), 1);
}

// An invitation carries the friend's id and nothing else, so the name in the box is looked up from
// it. Either answer sends the same id back, each under a protocol of its own.
TEST_F(LobbyMatchTest, InvitationIsAnsweredFromItsBoxAndIgnoredOutsideTheLobby) {
    serve(eProtocal::inviteFriend, ints({501}));
    EXPECT_EQ(UiDriver::text(boxTwoText), "小红邀请你一起游戏。");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    const auto accepted = requests(eProtocal::inviteFriendConfirm);
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0], ints({501}));

    serve(eProtocal::inviteFriend, ints({501}));
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/cancel"));
    const auto refused = requests(eProtocal::inviteFriendRefuse);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0], ints({501}));

    // A refusal from a friend is a toast; from anyone else nothing.
    serve(eProtocal::inviteFriendRefuse, ints({501}));
    serve(eProtocal::inviteFriendRefuse, ints({999}));
    EXPECT_EQ(tips, std::vector<std::string>{"小红拒绝了邀请。"});

    // In the battle scene the lobby is gone and so is the handler: the invitation is lost.
    CloseBoxes();
    // With the tag moved to another camera the main camera is no longer the lobby's, though the
    // lobby object still exists. Calling the handler directly therefore tests its own check and
    // not the removal of handlers on leaving.
    camera->setTag("Untagged");
    SceneObject* battleCamera = SceneObject::create("Battle Camera");
    battleCamera->setTag("MainCamera");
    battleCamera->addComponent<Camera>();
    LobbyMatch::CallBack_inviteFriend(ints({501}));
    EXPECT_FALSE(UiDriver::isActive(boxTwo));
}

// Every value and button starts in the state a member has, the opposite of what is expected at the
// end, so each check proves a real change. The leave button only sends the request; the reset is
// the work of the teamCancel reply.
TEST_F(LobbyMatchTest, TeamCancelResetsTheTeamAndTheLobbyButtons) {
    bpi().teamLeaderID = 77;
    bpi().isLeader = false;
    bpi().list_TeamUIDs = {77, myUid};
    bpi().AddPlayer(entry(77, 0, ClientState::ClientState_idle));
    start->sceneObject().setActive(false);
    ready->sceneObject().setActive(true);
    gameModeButton->setActive(false);
    rightInvite->setActive(false);

    ASSERT_TRUE(UiDriver::click("Canvas/leaveTeam"));
    EXPECT_EQ(requests(eProtocal::teamMemberLeft).size(), 1u);
    serve(eProtocal::teamCancel);
    EXPECT_TRUE(bpi().isLeader);
    EXPECT_EQ(bpi().teamLeaderID, -1);
    EXPECT_TRUE(bpi().list_TeamUIDs.empty());
    EXPECT_TRUE(bpi().dic_UID_PlayerHeroInfo.empty());
    EXPECT_TRUE(shown(start));
    EXPECT_FALSE(shown(ready));
    EXPECT_TRUE(gameModeButton->isActiveInTree());
    EXPECT_TRUE(rightInvite->isActiveInTree());
    EXPECT_FALSE(shown(leave));
    // The player's own model is shown anew once, as the team display it belonged to is gone.
    EXPECT_EQ(myModels, 1);
}

TEST_F(LobbyMatchTest, HeroReplyStoresThePlayersChoiceAndAsksForFriendsOnce) {
    // A static flag outlives a test, so one set earlier in the run would suppress the request that
    // is counted below.
    LobbyMatch::friendListRequested = false;
    LobbyMatch::SendChangeHeroAndSkin(UnitName::Hulk, 2, 3);
    const auto sent = requests(eProtocal::selectHero);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], ints({7, 2, 3}));

    // Two replies in a row: the second replaces the skin, and its last two numbers, 1 and 0, are
    // stored as "1_0". The model is shown anew for each reply, but the friend list is asked for
    // only with the first.
    serve(eProtocal::selectHero, ints({myUid, 7, 2, 3}));
    serve(eProtocal::selectHero, ints({myUid, 7, 1, 0}));
    EXPECT_EQ(PlayerInfo::Instance()->myPHI.HeroName, UnitName::Hulk);
    EXPECT_EQ(PlayerInfo::Instance()->myPHI.SkinCode, 1);
    EXPECT_EQ(PlayerPrefsManager::GetHeroSkin(UnitName::Hulk), "1_0");
    EXPECT_EQ(myModels, 2);
    EXPECT_EQ(requests(eProtocal::getFriendList).size(), 1u);
    EXPECT_EQ(settledCount(eProtocal::getFriendList), 1);

    // A hero number that is none is refused and stores nothing.
    serve(eProtocal::teamCancel);  // something handled, so the refused one below has been read
    // Sent through the peer, with the messages dispatched here until the log names the unknown
    // hero. The stored choice stays as it was, so the log line is the sign that the message has
    // been handled.
    peer.send(SocketDataToBytes(BytesToSocketData(eProtocal::selectHero, ints({myUid, 15, 0, 0}))));
    ASSERT_TRUE(pumpUntil([&] { return capture.contains("hero choice of an unknown hero 15"); },
                          [] { (void)MessageCenter::Instance()->DispatchMessages(); }));
    EXPECT_EQ(PlayerInfo::Instance()->myPHI.HeroName, UnitName::Hulk);
}

// A handler added to the lobby belongs in one of the two lists, depending on whether it may
// outlive the scene. The first list is checked before the camera goes as well; otherwise an id
// that was never registered would pass as removed.
TEST_F(LobbyMatchTest, LeavingTheLobbyRemovesItsEightHandlersAndKeepsTheOthers) {
    MessageCenter& mc = *MessageCenter::Instance();
    const eProtocal removed[] = {eProtocal::findGameWaiting, eProtocal::findGameSucceed, eProtocal::returnGameSucceed,
                                 eProtocal::cancelFindGameSuccessful, eProtocal::repeatLogin, eProtocal::playOffline,
                                 eProtocal::inviteFriend, eProtocal::inviteFriendRefuse};
    const eProtocal kept[] = {eProtocal::returnGameFailed, eProtocal::teamCancel, eProtocal::teammateIsReady_new,
                              eProtocal::teammateCancelReady, eProtocal::selectHero, eProtocal::leaveRoom,
                              eProtocal::inviteToRoom, eProtocal::changeRoomPos};
    for (eProtocal id : removed) EXPECT_TRUE(mc.HasObserver(id)) << static_cast<int>(id);
    // The frame after the destruction gives the components time to be torn down and to take their
    // handlers out.
    SceneObject::destroy(camera);
    frame();
    for (eProtocal id : removed) EXPECT_FALSE(mc.HasObserver(id)) << static_cast<int>(id);
    for (eProtocal id : kept) EXPECT_TRUE(mc.HasObserver(id)) << static_cast<int>(id);

    // Away from the lobby a kept handler does its part on the match state only.
    bpi().AddPlayer(entry(77, 1, ClientState::ClientState_idle));
    // The ready state and the 30 stars reach the player's entry, while no mark is drawn because
    // there is no lobby to draw it in.
    serve(eProtocal::teammateIsReady_new, ints({77, 30}));
    EXPECT_EQ(bpi().GetPHIbyUID(77)->state, ClientState::ClientState_Ready);
    EXPECT_EQ(bpi().GetPHIbyUID(77)->pve_locks, 30);
    EXPECT_TRUE(readyMarks.empty());
}
