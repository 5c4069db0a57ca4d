// The reliable exchange with the battle server: acknowledgements, the player-info block, the
// loading report, the return to a running battle and the result.
#include "OnlineFixture.h"

#include "framework/core/PlayerPrefsManager.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

using Reliable = OnlineFixture;

namespace {

// -100 marks a frame that does not decode as an acknowledgement, so it shows up in the compared
// lists instead of passing as a real number.
std::int32_t ackNumber(const sSocketData& f) {
    const auto ack = BattleMessages::DecodeClientAck(f._data);
    return ack ? ack->number : -100;
}

} // namespace

// The client takes just the message whose number equals recv_udp_number. A lower number is a
// repeat, acknowledged again but not handled; a higher one is dropped without an answer, so it has
// to be sent again.
TEST_F(Reliable, InOrderRepeatAndEarlyMessagesByTheSocketRule) {
    bpi().BattleRUDP(ReliableMsg(0, RUDP_Protocal::battlePre_gameStart, BattleMessages::GameStart{}));
    EXPECT_TRUE(bpi().isAllow);
    EXPECT_TRUE(log.contains("recv udp num is 0"));
    EXPECT_TRUE(log.contains("game start"));
    auto f = server.Receive();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->_protocallType, eProtocal::ack_battleRUDP);
    const auto ack = BattleMessages::DecodeClientAck(f->_data);
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->head, (BattleMessages::ClientHeader{4321, 7}));
    EXPECT_EQ(ack->number, 0);

    // Number 2 while 1 is expected: neither handled nor acknowledged; then a repeat of 0 and the
    // real 1 (an unknown sub-type still counts).
    bpi().isAllow = false;
    bpi().BattleRUDP(ReliableMsg(2, RUDP_Protocal::battlePre_gameStart, BattleMessages::GameStart{}));
    bpi().BattleRUDP(ReliableMsg(0, RUDP_Protocal::battlePre_gameStart, BattleMessages::GameStart{}));
    bpi().BattleRUDP(ReliableMsg(1, RUDP_Protocal::battlePre_playerInfo));
    bpi().BattleRUDP(ReliableMsg(2, RUDP_Protocal::battlePre_gameStart, BattleMessages::GameStart{}));
    std::vector<std::int32_t> acks;
    for (const auto& d : server.Drain()) acks.push_back(ackNumber(d));
    // Receive took the first acknowledgement of 0, so the 0 here answers the repeat. The early 2
    // left no trace: the one 2 at the end is for its second sending.
    EXPECT_EQ(acks, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_TRUE(bpi().isAllow);  // only the accepted 2
    EXPECT_EQ(sockets->recv_udp_number, 3);
}

// A reliable message stays in dic_int_MSG under its number until the server acknowledges it. The
// two sends get 0 and 1; 5 matches neither, and 0 removes just the first.
TEST_F(Reliable, AcknowledgementRemovesTheStoredMessageAndUnknownNumbersAreIgnored) {
    bpi().Send_RUDP_ConnectPVP_new();
    bpi().Send_RUDP_ConnectPVP_new();
    ASSERT_EQ(sockets->dic_int_MSG.size(), 2u);
    bpi().Ack_battleRUDP(BattleMessages::EncodeServerAck(5));
    EXPECT_EQ(sockets->dic_int_MSG.size(), 2u);
    bpi().Ack_battleRUDP(BattleMessages::EncodeServerAck(0));
    EXPECT_EQ(sockets->dic_int_MSG.size(), 1u);
    EXPECT_TRUE(sockets->dic_int_MSG.contains(1));
    bpi().Ack_battleRUDP(Bytes{1, 2});
    EXPECT_TRUE(log.contains("ack_battleRUDP dropped"));
}

TEST_F(Reliable, ConnectMessageCarriesNameHeroAndInfoText) {
    PlayerInfo& me = *PlayerInfo::Instance();
    me.name = "玩家一";
    me.lv = 9;
    me.vip = 2;
    // Hero and skin come from the stored preferences, name, level and VIP from PlayerInfo, and the
    // talent text from the match state; the message gathers all three.
    PlayerPrefsManager::SetInt(PlayerPrefsType::SelectHero, 4);
    PlayerPrefsManager::SetHeroSkin(UnitName::Spear, 1, 3);
    bpi().pve_add_point_string = "010000000000000";
    sockets->InitRUDP();
    bpi().Send_RUDP_ConnectPVP_new();
    const auto f = server.Receive();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->_protocallType, eProtocal::battleRUDP);
    const auto m = BattleMessages::DecodeClientReliable(f->_data);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->number, 0);
    EXPECT_EQ(m->subType, 5);
    const auto& c = std::get<BattleMessages::ConnectFields>(m->payload);
    EXPECT_EQ(c.PlayerName, "玩家一");
    EXPECT_EQ(c.HeroName, 4);
    // The first 20 characters are the level, the VIP level and the 15 talent digits, each followed
    // by a comma: 2 + 2 + 16.
    EXPECT_EQ(BattleMessages::FormatInfoText(c.info).substr(0, 20), "9,2,010000000000000,");
    EXPECT_EQ(c.info.hero_skin[static_cast<std::size_t>(UnitName::Spear)], "1_3");
    EXPECT_EQ(sockets->send_udp_number, 1);
}

// The block gives computer players no name or hero, and here they have the uids 0 and -1. Each
// client makes them up from a generator seeded with the room key, so all clients must draw in the
// same order to agree.
TEST_F(Reliable, PlayerInfoFillsTheRosterWithTheSameComputerPlayersOnEveryClient) {
    BattleMessages::PlayerInfoBlock b{.NoAIPlayersCount = 2, .PlayersCount = 4};
    b.entries.push_back({.UID = 7, .pos = 0, .rank = 1000, .PlayerName = "alice", .HeroName = 3});
    b.entries.push_back({.UID = 0, .pos = 1, .rank = 1500});
    b.entries.push_back({.UID = 8, .pos = 2, .rank = 1200, .PlayerName = "bob", .HeroName = 11});
    b.entries.push_back({.UID = -1, .pos = 3, .rank = 900});
    b.entries[0].info.lv = 12;
    b.entries[0].info.vip = 3;
    b.entries[2].info.lv = 20;
    b.entries[2].info.pveStr = "";
    b.entries[2].info.hero_skin[11] = "2_3";
    auto fill = [&] {
        bpi().GetPlayerInfo(b);
        std::vector<std::string> out;
        for (const auto& [uid, p] : bpi().dic_UID_PlayerHeroInfo)
            out.push_back(std::to_string(uid) + ":" + p.PlayerName + ":" + std::to_string(int(p.HeroName)) + ":" +
                          std::to_string(p.lv) + ":" + std::to_string(p.rank) + ":" + std::to_string(p.ColorCode));
        // A draw made after the roster is filled has to match too, which shows that both runs
        // leave the generator in the same state.
        out.push_back(std::to_string(platform::Random::range(0, 1000000)));
        return out;
    };
    const auto first = fill();
    EXPECT_EQ(fill(), first);  // seeded with the room key: same names, heroes and draws afterwards
    // Just the humans' positions, in the order in which an input frame lists their codes.
    EXPECT_EQ(bpi().list_frameHeroPos, (std::vector<int>{0, 2}));
    EXPECT_EQ(bpi().PlayersCount, 4);
    EXPECT_EQ(bpi().NoAIPlayersCount, 2);
    const PlayerHeroInfo* bob = bpi().GetPHIbyPos(2);
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->SkinCode, 2);
    EXPECT_EQ(bob->ColorCode, 3);
    EXPECT_EQ(bob->pveStr, "");
    EXPECT_EQ(bob->Camp, eCamp::rightCamp);
    EXPECT_EQ(bpi().GetPHIbyUID(7)->vip, 3);
    const PlayerHeroInfo* cpu = bpi().GetPHIbyPos(1);
    ASSERT_NE(cpu, nullptr);
    EXPECT_TRUE(cpu->isCpu);
    EXPECT_FALSE(cpu->PlayerName.empty());
    EXPECT_GE(cpu->lv, 1);  // the mean level 16, jittered by at most 5
    // 16 is the mean of the two human levels, (12 + 20) / 2; the computer players' entries do not
    // count toward it.
    EXPECT_NEAR(cpu->lv, 16, 5);
    EXPECT_EQ(PlayerInfo::Instance()->teamPos, 0);
}

// Bad values inside a block that decodes are replaced or shortened and the player still joins: a
// VIP level of 99 becomes 0, not the highest level. A block that does not decode is refused whole.
TEST_F(Reliable, PlayerInfoBoundsTextsAndRefusesBadBlocks) {
    BattleMessages::PlayerInfoBlock b = TwoPlayers();
    b.entries[0].info.vip = 99;                  // above the game's VIP levels
    b.entries[0].info.pveStr = "12";             // not a talent text
    b.entries[1].PlayerName = std::string(90, 'x');
    bpi().GetPlayerInfo(b);
    EXPECT_EQ(bpi().GetPHIbyUID(7)->vip, 0);
    EXPECT_EQ(bpi().GetPHIbyUID(7)->pveStr, "");
    EXPECT_LE(bpi().GetPHIbyUID(8)->PlayerName.size(), BattlePlayersInfo::maxNameBytes);

    // Bodies the codec refuses change nothing: a count beyond the bound, a short body.
    const Bytes good = BattleMessages::EncodePlayerInfoBlock(TwoPlayers());
    Bytes tooMany = good;
    tooMany[4] = 200;  // PlayersCount
    for (const Bytes& body : {tooMany, Bytes(good.begin(), good.end() - 3)}) {
        ByteStreamBuff head;
        // The header is written by hand with the number expected next, so the message gets past
        // the order rule and it is the body that is refused.
        head.Write_Int(static_cast<std::int32_t>(sockets->recv_udp_number));
        head.Write_Int(6);
        Bytes msg = head.ToArray();
        msg.insert(msg.end(), body.begin(), body.end());
        // A fresh capture for each body, so the line logged for the first cannot satisfy the check
        // for the second.
        platform::LogCapture lines(true);
        bpi().BattleRUDP(msg);
        EXPECT_TRUE(lines.contains("battleRUDP dropped"));
    }
    EXPECT_EQ(bpi().dic_UID_PlayerHeroInfo.size(), 2u);
    // A refused message does not use up its number, so a good one with number 0 can still be
    // taken.
    EXPECT_EQ(sockets->recv_udp_number, 0);
}

// isReturningGame is the gate: Send_UDP_ReturnGame opens it and the first block that decodes
// closes it, so answers before the request or after the first good one change nothing.
TEST_F(Reliable, ReturnInfoIsTakenOnlyWhileRejoining) {
    platform::Scenes::registerScene("LoadingScene", [](platform::Scene&) {});
    const Bytes block = BattleMessages::EncodePlayerInfoBlock(TwoPlayers());
    bpi().CallBack_returnGameInfo(block);
    EXPECT_TRUE(log.contains("returnGameInfo_new dropped"));
    EXPECT_TRUE(bpi().dic_UID_PlayerHeroInfo.empty());

    bpi().Send_UDP_ReturnGame();
    const auto sent = server.Receive();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->_protocallType, eProtocal::playerReturnGame);
    bpi().CallBack_returnGameInfo(Bytes(block.begin(), block.begin() + 6));  // short: still waiting
    EXPECT_TRUE(bpi().isReturningGame);
    bpi().CallBack_returnGameInfo(block);
    EXPECT_FALSE(bpi().isReturningGame);
    EXPECT_TRUE(bpi().isReturnOrReplayLoading);
    EXPECT_EQ(bpi().dic_UID_PlayerHeroInfo.size(), 2u);
    platform::Engine::step(0.016f);
    ASSERT_NE(platform::Scenes::activeScene(), nullptr);
    EXPECT_EQ(platform::Scenes::activeScene()->name(), "LoadingScene");
    // A second answer is not taken again.
    bpi().dic_UID_PlayerHeroInfo.clear();
    bpi().CallBack_returnGameInfo(block);
    EXPECT_TRUE(bpi().dic_UID_PlayerHeroInfo.empty());
}

TEST_F(Reliable, RoomCancelEndsTheOnlineMatch) {
    platform::Scenes::registerScene("LobbyScene", [](platform::Scene&) {});
    bpi().GameRoomCancel({});
    EXPECT_FALSE(bpi().isBattleOnline);
    platform::Engine::step(0.016f);
    EXPECT_EQ(platform::Scenes::activeScene()->name(), "LobbyScene");
}

TEST_F(Reliable, ResultOnlineIsReliableWithOutcomesByCamp) {
    bpi().GetPlayerInfo(TwoPlayers());
    PlayerHeroInfo& alice = *bpi().GetPHIbyUID(7);
    alice.kill = 5;
    alice.combo = 10;
    sockets->InitRUDP();
    bpi().SendGameResult(GameResult::rightWin, 65.9f);
    // Seconds are cut, not rounded: 65.9 gives 65, and the 32 of experience is half of that, cut
    // as well.
    EXPECT_EQ(bpi().gameTime, 65);
    EXPECT_EQ(bpi().GameEXP, 32);
    const auto f = server.Receive();
    ASSERT_TRUE(f);
    const auto m = BattleMessages::DecodeClientReliable(f->_data);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->subType, 4);
    const auto& r = std::get<BattleMessages::ResultFields>(m->payload);
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0].outcome, 0);  // left camp lost
    EXPECT_EQ(r.entries[1].outcome, 1);
    EXPECT_EQ(r.entries[0].score, 33);   // (1 + 1) / 6 of 100
    EXPECT_EQ(r.entries[1].score, 20);   // the floor
    EXPECT_EQ(r.scoreSum, 53);
    EXPECT_EQ(r.gameTime, 65);
    // No acknowledgement has come, so the result is still stored like any other reliable message.
    EXPECT_EQ(sockets->dic_int_MSG.size(), 1u);
}

