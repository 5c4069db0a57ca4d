// Custom rooms against a fake lobby server on loopback: the create-room screen, the room view and
// its seats by mode, the room's start checks, hero and ready replies in the room, swaps,
// invitations to a room, and leaving.
#include "LobbyMatchFixture.h"

#include "framework/data/GameModeManager.h"
#include "lobby/Layer_CreateRoom.h"

using namespace platform;

namespace {

// Puts a room into the shared BattlePlayersInfo, shows it, and then works from both ends: clicks
// are checked by the requests that reach the fake server, and served replies by what the seats and
// buttons show. enterRoom has to fill the seats before the view is shown, and it can be called
// again within a test to replace the room. The request lists add up over a test, so later counts
// include earlier requests.
const char* room = "Canvas/Layer_CustomRoom";
// Gives the path of a seat bar or of a part in it: seat("L1", "root/crown") is
// Canvas/Layer_CustomRoom/L1/root/crown. Without a part no slash is added at the end.
std::string seat(const char* bar, std::string_view part = {}) {
    std::string p = std::string(room) + "/" + bar;
    if (!part.empty()) p += "/" + std::string(part);
    return p;
}

} // namespace

class RoomScreensTest : public LobbyMatchTest {
protected:
    void SetUp() override {
        LobbyMatchTest::SetUp();
        GameModeManager::Instance()->LoadCSV();
    }
    // The room info as the server's room-info handler leaves it: seats by position, then the view.
    void enterRoom(GameMode mode, std::vector<PlayerHeroInfo> seats, int master) {
        bpi().roomNum = 1234;
        bpi().gameMode = mode;
        bpi().roomMasterUID = master;
        // Both the match and the list of UIDs are emptied, so a second call in the same test does
        // not keep occupants of the former room.
        bpi().ClearMatch();
        bpi().list_RoomUIDs.clear();
        for (PlayerHeroInfo& p : seats) {
            // The UID is read before the entry is moved into AddPlayer; after the move its content
            // can no longer be relied on.
            bpi().list_RoomUIDs.push_back(p.UID);
            bpi().AddPlayer(std::move(p));
        }
        match->ShowCustomRoom();
    }
    // Computer seats get negative UIDs, a different one for each seat of a room, so that a lookup
    // by UID cannot mix them up with each other or with a human.
    static PlayerHeroInfo cpu(int uid, int pos) {
        PlayerHeroInfo p = entry(uid, pos, ClientState::ClientState_idle, "");
        return p;
    }
};

TEST_F(RoomScreensTest, CreateRoomScreenSendsTheChosenModeOrTheTypedNumber) {
    createRoom->setActive(true);
    frame();
    // Opened on the create page with the rotation duel chosen.
    EXPECT_TRUE(UiDriver::isActive("Canvas/Layer_CreateRoom/layer_create"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_CreateRoom/layer_enter"));
    EXPECT_EQ(UiDriver::color("Canvas/Layer_CreateRoom/layer_create/grid/btn_solo_wheel/Text"), (Color{1, 1, 1, 1}));
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_CreateRoom/layer_create/create"));
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_CreateRoom/layer_create/grid/duo"));
    // Choosing another mode turns the text of the former choice from white back to black.
    EXPECT_EQ(UiDriver::color("Canvas/Layer_CreateRoom/layer_create/grid/btn_solo_wheel/Text"), (Color{0, 0, 0, 1}));
    EXPECT_EQ(UiDriver::color("Canvas/Layer_CreateRoom/layer_create/grid/btn_solo_wheel"), (Color{1, 1, 1, 1}));
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_CreateRoom/layer_create/create"));
    // Two requests in the order of the clicks: the mode chosen at opening, then duo.
    EXPECT_EQ(requests(eProtocal::createRoom, 2), (std::vector<Bytes>{ints({21}), ints({15})}));

    ASSERT_TRUE(UiDriver::click("Canvas/Layer_CreateRoom/banner_enter"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_CreateRoom/layer_create"));
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_CreateRoom/layer_enter/enter"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), "房间号不能为空。");
    // The box is hidden by hand, so the next message read must come from a box opened again.
    UiDriver::find("Canvas/MessageBoxOneButton")->setActive(false);
    ASSERT_TRUE(UiDriver::type("Canvas/Layer_CreateRoom/layer_enter/roomNum", "12a"));
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_CreateRoom/layer_enter/enter"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), "房间号只能是数字。");
    UiDriver::find("Canvas/MessageBoxOneButton")->setActive(false);
    // Emptied first, so that nothing of "12a" is left in front of the number typed next.
    createRoom->getComponent<Layer_CreateRoom>()->roomNum->setText("");
    ASSERT_TRUE(UiDriver::type("Canvas/Layer_CreateRoom/layer_enter/roomNum", "1234"));
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_CreateRoom/layer_enter/enter"));
    // A single request in the list also shows that the empty and the mistyped number were stopped
    // on the client.
    EXPECT_EQ(requests(eProtocal::enterRoom), std::vector<Bytes>{ints({1234})});
}

TEST_F(RoomScreensTest, SeatsFollowTheRoomsMode) {
    struct Case { GameMode mode; std::vector<const char*> shown, hidden; };
    // Two, one and three seats a side. The order matters: the duel has to hide L2 and R2, which
    // duo had just shown, and the last mode has to bring them back.
    const Case cases[] = {
        {GameMode::Duo, {"L1", "L2", "R1", "R2"}, {"L3", "R3"}},
        {GameMode::Solo_Wheel, {"L1", "R1"}, {"L2", "R2", "L3", "R3"}},
        {GameMode::Moba, {"L1", "L2", "L3", "R1", "R2", "R3"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        enterRoom(c.mode, {entry(myUid, 0, ClientState::ClientState_idle, "小明"), entry(77, 1, ClientState::ClientState_Ready)}, myUid);
        for (const char* bar : c.shown) EXPECT_TRUE(UiDriver::isActive(seat(bar))) << bar;
        for (const char* bar : c.hidden) EXPECT_FALSE(UiDriver::isActive(seat(bar))) << bar;
    }
    // These texts belong to the last case of the loop.
    EXPECT_EQ(UiDriver::text(std::string(room) + "/roomNum"), "房间号 1234");
    EXPECT_EQ(UiDriver::text(std::string(room) + "/gameMode"), "古战场");
    // While a room is shown, the lobby's own mode button, create button and hero bar give way to
    // it.
    EXPECT_FALSE(gameModeButton->isActiveInTree());
    EXPECT_FALSE(createRoomButton->isActiveInTree());
    EXPECT_FALSE(myHeroBar->isActiveInTree());
}

TEST_F(RoomScreensTest, DuoSeatsShowMasterOccupantsAndComputerSeats) {
    // In duo, positions 0 and 1 are L1 and L2, and 2 and 3 are R1 and R2. In a one-a-side room
    // position 1 is R1 instead.
    enterRoom(GameMode::Duo,
              {entry(myUid, 0, ClientState::ClientState_idle, "小明"), entry(77, 1, ClientState::ClientState_Ready, "阿强"),
               cpu(-1, 2), entry(78, 3, ClientState::ClientState_idle, "阿花")},
              myUid);
    // Seat 0 is the player, the room master: crown, no change button, no ready mark.
    EXPECT_TRUE(UiDriver::isActive(seat("L1", "root/crown")));
    EXPECT_FALSE(UiDriver::isActive(seat("L1", "root/change")));
    EXPECT_FALSE(UiDriver::isActive(seat("L1", "root/ready")));
    // Seat 1 is the second left bar, ready.
    EXPECT_EQ(UiDriver::text(seat("L2", "root/playerName")), "阿强");
    EXPECT_TRUE(UiDriver::isActive(seat("L2", "root/ready")));
    EXPECT_TRUE(UiDriver::isActive(seat("L2", "root/change")));
    EXPECT_FALSE(UiDriver::isActive(seat("L2", "root/crown")));
    // Seat 2 is a computer seat on the right: the invite button instead of an occupant.
    EXPECT_FALSE(UiDriver::isActive(seat("R1", "root")));
    EXPECT_TRUE(UiDriver::isActive(seat("R1", "invite")));
    ASSERT_TRUE(UiDriver::click(seat("R1", "invite")));
    // The invite button of a computer seat opens the friend screen; it sends nothing to this
    // seat's negative UID.
    EXPECT_EQ(friendScreens, 1);
    EXPECT_EQ(UiDriver::text(seat("R2", "root/playerName")), "阿花");
    // The shown skin is named by hero, skin and colour.
    EXPECT_EQ(UiDriver::find(seat("L2"))->getComponent<Bar_CustomRoomHero>()->shownSkin, "Spear_0_1");

    // A room of a mode with no seats shows its number and name and keeps the seats as they were.
    enterRoom(GameMode::PVE_1, {entry(myUid, 0, ClientState::ClientState_idle, "小明")}, myUid);
    EXPECT_EQ(UiDriver::text(std::string(room) + "/gameMode"), "闯关1");
    // UID 77 is no longer in the room data, so this name can only be left over from the room
    // before.
    EXPECT_EQ(UiDriver::text(seat("L2", "root/playerName")), "阿强");
}

TEST_F(RoomScreensTest, StartingTheRoomCountsHumansReadinessAndComputerSeats) {
    // One human and three computer seats: the seats are filled, but only humans count towards the
    // two players needed.
    enterRoom(GameMode::Duo, {entry(myUid, 0, ClientState::ClientState_idle, "小明"), cpu(-1, 1), cpu(-2, 2), cpu(-3, 3)}, myUid);
    ASSERT_TRUE(UiDriver::click("Canvas/button_GameStart"));
    EXPECT_EQ(tips, std::vector<std::string>{"不能少于两位玩家。"});

    // Now there are two humans, and the check moves on to readiness. The master is idle as well,
    // but only the other member is waited for.
    enterRoom(GameMode::Duo,
              {entry(myUid, 0, ClientState::ClientState_idle, "小明"), entry(77, 1, ClientState::ClientState_idle),
               cpu(-1, 2), cpu(-2, 3)},
              myUid);
    ASSERT_TRUE(UiDriver::click("Canvas/button_GameStart"));
    EXPECT_EQ(tips.back(), "等待队友准备就绪。");
    // Checked besides the tip, because a refused start must not reach the server.
    EXPECT_EQ(settledCount(eProtocal::startMyGame), 0);

    // The member's ready reply marks its seat; then computer seats are offered to fill.
    serve(eProtocal::teammateIsReady_new, ints({77, 0}));
    EXPECT_TRUE(UiDriver::isActive(seat("L2", "root/ready")));
    ASSERT_TRUE(UiDriver::click("Canvas/button_GameStart"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "空位是否用人机代替？");
    // The question alone sends nothing; the request goes out only after the confirm click.
    EXPECT_EQ(settledCount(eProtocal::startMyGame), 0);
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    EXPECT_EQ(requests(eProtocal::startMyGame).size(), 1u);

    // Both places are held by humans and the member is ready, so the start is sent without the
    // question about computer players.
    enterRoom(GameMode::Solo, {entry(myUid, 0, ClientState::ClientState_idle, "小明"), entry(77, 1, ClientState::ClientState_Ready)}, myUid);
    ASSERT_TRUE(UiDriver::click("Canvas/button_GameStart"));
    // Two in all: the confirmed duo start from above and this one.
    EXPECT_EQ(requests(eProtocal::startMyGame, 2).size(), 2u);
}

TEST_F(RoomScreensTest, HeroReplyInARoomUpdatesOnlyTheSeatPicture) {
    enterRoom(GameMode::Duo, {entry(myUid, 0, ClientState::ClientState_idle, "小明"), entry(77, 1, ClientState::ClientState_idle)}, 77);
    // Switched off by hand, so the check below proves that the hero reply turns it on again.
    resourceBar->setActive(false);
    // The values are the player's UID, the hero, the skin and the colour: 9, 0, 2 shows as
    // Hammer_0_2. The other seat has to keep its Spear_0_1.
    serve(eProtocal::selectHero, ints({myUid, 9, 0, 2}));
    EXPECT_EQ(UiDriver::find(seat("L1"))->getComponent<Bar_CustomRoomHero>()->shownSkin, "Hammer_0_2");
    EXPECT_EQ(UiDriver::find(seat("L2"))->getComponent<Bar_CustomRoomHero>()->shownSkin, "Spear_0_1");
    EXPECT_TRUE(resourceBar->isActiveInTree());
    EXPECT_EQ(myModels, 0);  // no lobby model in a room

    serve(eProtocal::selectHero, ints({77, 4, 0, 3}));
    EXPECT_EQ(UiDriver::find(seat("L2"))->getComponent<Bar_CustomRoomHero>()->shownSkin, "Assassin_0_3");
    // A reply for another member changes the stored hero as well as the picture on the seat.
    EXPECT_EQ(bpi().GetPHIbyUID(77)->HeroName, UnitName::Assassin);
}

TEST_F(RoomScreensTest, SwapsAndRoomInvitationsAreAnsweredFromTheirBoxes) {
    enterRoom(GameMode::Solo, {entry(myUid, 0, ClientState::ClientState_idle, "小明"), entry(77, 1, ClientState::ClientState_idle, "阿强")}, myUid);
    ASSERT_TRUE(UiDriver::click(seat("R1", "root/change")));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "是否交换位置？");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    // The request carries the UID of the player on the clicked seat, not the player's own.
    EXPECT_EQ(requests(eProtocal::changeRoomPos), std::vector<Bytes>{ints({77})});

    // The same message arriving from the server names the player who asks, and the box looks up
    // that name in the room. Confirming answers with the same UID.
    serve(eProtocal::changeRoomPos, ints({77}));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "阿强想和你交换位置？");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    EXPECT_EQ(requests(eProtocal::confirmChangeRoomPos), std::vector<Bytes>{ints({77})});

    // The inviter's UID comes first, then the room number; confirming enters room 4321 directly.
    serve(eProtocal::inviteToRoom, ints({501, 4321}));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "小红邀请你加入房间。");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    EXPECT_EQ(requests(eProtocal::enterRoom), std::vector<Bytes>{ints({4321})});

    // From inside a room, invitations go as room invitations.
    LobbyMatch::Invite(600);
    // -1 means being in no room. The same call that sent 600 a room invitation now sends 601 an
    // ordinary friend invitation.
    bpi().roomNum = -1;
    LobbyMatch::Invite(601);
    EXPECT_EQ(requests(eProtocal::inviteToRoom), std::vector<Bytes>{ints({600})});
    EXPECT_EQ(requests(eProtocal::inviteFriend), std::vector<Bytes>{ints({601})});
}

TEST_F(RoomScreensTest, LeavingARoomRestoresTheLobby) {
    enterRoom(GameMode::Solo, {entry(myUid, 0, ClientState::ClientState_Ready, "小明"), entry(77, 1, ClientState::ClientState_idle)}, 77);
    // The buttons are put by hand into the state of a member who is ready, so that the checks at
    // the end show each of them being set back.
    start->sceneObject().setActive(false);
    ready->sceneObject().setActive(true);
    UiDriver::find("Canvas/button_GetReady/Text")->getComponent<Text>()->setText("取消");
    ASSERT_TRUE(UiDriver::click(std::string(room) + "/leave"));
    EXPECT_EQ(requests(eProtocal::leaveRoom).size(), 1u);

    // The click only asks to leave. The room data, the view and the buttons are checked after the
    // server's reply has been handled.
    serve(eProtocal::leaveRoom);
    EXPECT_EQ(bpi().roomNum, -1);
    EXPECT_TRUE(bpi().list_RoomUIDs.empty());
    // The player's own entry outlives the room, but its ready state must not be carried into the
    // next one.
    EXPECT_EQ(bpi().GetPHIbyUID(myUid)->state, ClientState::ClientState_idle);
    EXPECT_FALSE(customRoom->isActiveInTree());
    EXPECT_TRUE(gameModeButton->isActiveInTree());
    EXPECT_TRUE(createRoomButton->isActiveInTree());
    EXPECT_TRUE(shown(start));
    EXPECT_FALSE(shown(ready));
    EXPECT_EQ(UiDriver::text("Canvas/button_GetReady/Text"), "准备");
    // Back in the lobby the player's model is shown again, once.
    EXPECT_EQ(myModels, 1);
}
