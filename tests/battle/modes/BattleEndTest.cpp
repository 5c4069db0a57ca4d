// The end of a battle: the outcome fixed once for the local player's camp, the result sent and the
// replay recorded only outside replays, the adventure's stars; and the lobby's game over and sync
// error, sent byte for byte by a lobby peer on loopback.
#include "battle/BattleFixture.h"
#include "battle/modes/BattleEnd.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/LoopbackPeer.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"

namespace {

// With a maximum of 100, a unit's health reads directly as a percentage.
class HpUnit : public Unit {
public:
    float HPMax() override { return 100.0f; }
};

} // namespace

// Puts recorders in place of the two services that would send the result and save the replay, so a
// test can tell what was sent and how often. The services are shared by the whole process, which
// is why they are set again for each test.
class BattleEndTest : public BattleFixture {
protected:
    void SetUp() override {
        BattleFixture::SetUp();
        // Cleared here and not just at construction, because some tests call SetUp again for each
        // case.
        sent.clear();
        recorded = 0;
        BattleEndServices& s = *BattleEndServices::Instance();
        s.sendResult = [this](GameResult r, float) { sent.push_back(r); };
        s.recordReplay = [this] { ++recorded; };
    }
    void addLeftHero(float hp) {
        auto* u = platform::SceneObject::create("hero")->addComponent<HpUnit>();
        u->attribute.set(ATTR::HP, hp);
        bm->leftCampHero.emplace_back(&u->sceneObject());
    }
    std::vector<GameResult> sent;
    int recorded = 0;
};

// The result names the winning camp and is the same for both players; the text depends on the
// local camp. The three texts mean victory, defeat and draw, so 3 to 1 is a left win that reads as
// a defeat for the right camp.
TEST_F(BattleEndTest, TheOutcomeIsTheLocalCampsAndEqualScoresAreADraw) {
    struct Case {
        int left, right;
        eCamp mine;
        const char* text;
        GameResult result;
    };
    const Case cases[] = {
        {3, 1, eCamp::leftCamp, "胜利", GameResult::leftWin},  {3, 1, eCamp::rightCamp, "失败", GameResult::leftWin},
        {0, 3, eCamp::leftCamp, "失败", GameResult::rightWin}, {0, 3, eCamp::rightCamp, "胜利", GameResult::rightWin},
        {3, 3, eCamp::leftCamp, "平局", GameResult::draw},     {3, 3, eCamp::rightCamp, "平局", GameResult::draw},
    };
    for (const Case& c : cases) {
        // An ended battle ignores further ends, so each case needs a fresh one.
        SetUp();
        bpi().gameMode = GameMode::Solo;
        bm->LeftScore = c.left;
        bm->RightScore = c.right;
        bm->MyHeroCamp = c.mine;
        bpi().isLoginGamePlay = true;
        battleend::GameOverResult(*bm);
        EXPECT_TRUE(bm->isGameOver);
        EXPECT_EQ(bpi().winOrLose, c.text) << c.left << "-" << c.right;
        EXPECT_EQ(sent, std::vector<GameResult>{c.result});
        EXPECT_EQ(recorded, 1);
        EXPECT_FALSE(bpi().isLoginGamePlay);
        // A second end is ignored: the first call decided.
        bm->LeftScore = 9;
        // Between them, the two calls would change any of the outcomes if they were heard: this
        // one names the right camp, and the next would find the left camp ahead with 9.
        battleend::MobaCampWinGameOverResult(*bm, eCamp::rightCamp);
        battleend::GameOverResult(*bm);
        EXPECT_EQ(bm->gameResult, c.result);
        EXPECT_EQ(sent.size(), 1u);
    }
}

TEST_F(BattleEndTest, ALaneBaseFallingWinsForItsCampWhateverTheKills) {
    bpi().gameMode = GameMode::Moba;
    bm->LeftScore = 12;
    bm->RightScore = 2;
    bm->MyHeroCamp = eCamp::rightCamp;
    // The second argument is the camp that wins, not the one whose base fell. The score of 12 to 2
    // for the left camp would give the opposite result if it were consulted.
    battleend::MobaCampWinGameOverResult(*bm, eCamp::rightCamp);
    EXPECT_EQ(bpi().winOrLose, "胜利");
    EXPECT_EQ(bm->gameResult, GameResult::rightWin);
    EXPECT_EQ(sent, std::vector<GameResult>{GameResult::rightWin});
}

TEST_F(BattleEndTest, AReplayEndsAlikeButSendsAndRecordsNothing) {
    bpi().gameMode = GameMode::Solo;
    bpi().isReplay = true;
    bm->LeftScore = 3;
    battleend::GameOverResult(*bm);
    EXPECT_EQ(bpi().winOrLose, "胜利");
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(recorded, 0);
}

TEST_F(BattleEndTest, AnAdventureVictoryEarnsStarsForTimeAndHealthAndRecordsNoReplay) {
    struct Case {
        float timeLeft;
        std::vector<float> hp;
        int stars;
    };
    // One star is for the victory, one for the time and one for health. Exactly 20 s left is not
    // enough for the time star, while 25 is. Health needs 80 % from each hero and not on average:
    // 100 and 79 average 89.5 and still miss the star.
    const Case cases[] = {{25.0f, {80.0f, 100.0f}, 3}, {20.0f, {90.0f}, 2}, {25.0f, {100.0f, 79.0f}, 2}, {5.0f, {10.0f}, 1}};
    for (const Case& c : cases) {
        SetUp();
        bpi().gameMode = GameMode::Adventure;
        for (float hp : c.hp) addLeftHero(hp);
        bm->battleCDTime = c.timeLeft;
        bm->LeftScore = 1;
        battleend::GameOverResult(*bm);
        EXPECT_EQ(bpi().adventure_stars, c.stars) << c.timeLeft << " s left";
        EXPECT_EQ(sent, std::vector<GameResult>{GameResult::leftWin});
        EXPECT_EQ(recorded, 0);
    }
}

TEST_F(BattleEndTest, GameOverMovesTheProfileAndAShortBodyChangesNothing) {
    PlayerInfo& me = *PlayerInfo::Instance();
    me.rank = 1000;
    me.passlv = 3;
    me.passExp = 900;
    me.lv = 5;
    me.exp = 40;
    me.coin = 100;
    ByteStreamBuff b;
    // The body is six 4-byte integers, in order: rank, pass level, pass experience, level,
    // experience and coins. That makes 24 bytes, so dropping one gives the 23 in the log.
    for (std::int32_t v : {1025, 3, 950, 5, 90, 180}) b.Write_Int(v);
    Bytes shortBody = b.ToArray();
    shortBody.pop_back();
    battleend::CallBack_gameOver(shortBody);
    EXPECT_EQ(me.rank, 1000);
    EXPECT_TRUE(log.contains("game over body of 23 bytes"));
    battleend::CallBack_gameOver(b.ToArray());
    // The gains are new minus old values: 1025 - 1000, 950 - 900, 90 - 40 and 180 - 100. They also
    // show that the short body left the old values alone, since otherwise some differences would
    // be 0.
    EXPECT_EQ(me.rankPlus, 25);
    EXPECT_EQ(me.passExpPlus, 50);
    EXPECT_EQ(me.expPlus, 50);
    EXPECT_EQ(me.coinPlus, 80);
    EXPECT_EQ(me.coin, 180);
    EXPECT_EQ(me.passExp, 950);
}

// The lobby peer sends 10013 and then 10067 as they travel: a 4-byte length that counts the 6-byte
// header, the 2-byte id, then the body. The battle manager's handlers are registered when it is
// enabled.
TEST_F(BattleEndTest, TheLobbysGameOverAndSyncErrorReachTheBattleOverTheWire) {
    // The test takes the whole path: bytes from the peer, the socket, the message centre's queue,
    // and the handler that changes the profile or the battle.
    LoopbackPeer peer;
    SocketManager& sockets = SocketManager::Instance();
    sockets.SetLobbyHost("127.0.0.1");
    sockets.Port = peer.port;
    MessageCenter& center = *MessageCenter::Instance();
    bm->sceneObject().setActive(false);  // enabled again with the dispatcher there
    bm->sceneObject().setActive(true);
    ASSERT_TRUE(center.HasObserver(eProtocal::gameOver));
    ASSERT_TRUE(center.HasObserver(eProtocal::gameSynError));
    sockets.Connect();
    // The peer must have accepted the connection before it sends. There is nothing to dispatch
    // yet, so the step between polls is empty.
    ASSERT_TRUE(pumpUntil([&] { return peer.accepted() > 0; }, [] {}));

    PlayerInfo& me = *PlayerInfo::Instance();
    me.passlv = 3;
    me.passExp = 900;
    me.coin = 50;
    bpi().isLoginGamePlay = true;
    // The length is 6 bytes of header and 24 of body. Numbers travel with the low byte first:
    // 0x1D, 0x27 is 0x271D, or 10013, and 0x10, 0x04 is 0x0410, or 1040.
    peer.send({30, 0, 0, 0, 0x1D, 0x27,  // 30 bytes, 10013
               0x10, 0x04, 0, 0,         // rank 1040
               4, 0, 0, 0,               // pass level 4
               200, 0, 0, 0,             // pass experience 200
               6, 0, 0, 0,               // level 6
               0x2C, 0x01, 0, 0,         // experience 300
               0xF4, 0x01, 0, 0});       // coins 500
    // Received messages reach their handlers in center.Update, so it has to run between the polls.
    ASSERT_TRUE(pumpUntil([&] { return me.coin == 500; }, [&] { center.Update(); }));
    EXPECT_EQ(me.passExpPlus, 300);  // one level of 1000 and 200 more, from 900
    EXPECT_EQ(me.coinPlus, 450);
    EXPECT_EQ(me.rank, 1040);
    EXPECT_EQ(me.lv, 6);
    EXPECT_EQ(me.exp, 300);
    EXPECT_FALSE(bpi().isLoginGamePlay);
    // The lobby's game over message changes the profile and clears the login flag, but it does not
    // end the battle; the sync error below does.
    EXPECT_FALSE(bm->isGameOver);

    peer.send({6, 0, 0, 0, 0x53, 0x27});  // 10067, no body
    ASSERT_TRUE(pumpUntil([&] { return bm->isGameOver; }, [&] { center.Update(); }));
    EXPECT_EQ(bm->gameResult, GameResult::noResult);
    EXPECT_TRUE(sent.empty()) << "a sync error sends no result";
    sockets.Close();

    // Disabling the manager must take its handlers away again, or the message centre would keep
    // calling into a battle that is gone.
    bm->sceneObject().setActive(false);
    EXPECT_FALSE(center.HasObserver(eProtocal::gameOver));
    EXPECT_FALSE(center.HasObserver(eProtocal::gameSynError));
}
