/*
 * Records a small battle to disk and plays it back through the game's singletons. The fixture
 * fills BattlePlayersInfo with a computer player at position 0, the human UID 31 at position 1 and
 * forty frames. RecordGame turns that state into a file, and ReplayGame loads the file back into
 * the same singleton. What one step sets there, such as a new resVer, is what the next step sees.
 */
#include "battle/BattlePlayersInfo.h"
#include "battle/BattleReplay.h"
#include "battle/ReplayManager.h"
#include "framework/data/PlayerInfo.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/PreferencesFolder.h"

#include "support/GameFixture.h"

#include <gtest/gtest.h>

namespace {

class ReplayFlow : public GameTest {
protected:
    void SetUp() override {
        PlayerInfo::Instance()->UID = 31;
        BattlePlayersInfo& b = bpi();
        b.localAppVer = "2.0";
        b.resVer = "11";
        b.gameMode = GameMode::Solo;
        b.roomKey = 808;
        b.PlayersCount = 2;
        b.NoAIPlayersCount = 1;
        PlayerHeroInfo me;
        me.UID = 31;
        me.pos = 1;
        me.HeroName = UnitName::Alita;
        PlayerHeroInfo ai;
        ai.UID = 0;
        ai.pos = 0;
        ai.isCpu = true;
        b.AddPlayer(ai);
        b.AddPlayer(me);
        b.AddListFrameHeroPos();
        // One code per frame, in line with NoAIPlayersCount of 1: frame 0 holds 0, frames 1 to 39
        // hold 2.
        for (int f = 0; f < 40; ++f) b.AddFrameData(f, {f == 0 ? 0 : 2});
    }
    static BattlePlayersInfo& bpi() { return *BattlePlayersInfo::Instance(); }
    PreferencesFolder prefs;
    platform::LogCapture log{true};
};

TEST_F(ReplayFlow, RecordedBattlePlaysBackAsAReplay) {
    const auto path = battlereplay::RecordGame();
    ASSERT_TRUE(path);
    // Without the old instance, the room key, frames and positions below can only come from the
    // file. The two versions must be set again because ReplayGame compares them with the recorded
    // ones.
    BattlePlayersInfo::ReleaseInstance();
    bpi().localAppVer = "2.0";
    bpi().resVer = "11";
    // Starts at the wrong position, so the last check shows that the replay moves it to 1.
    PlayerInfo::Instance()->teamPos = 0;
    ASSERT_TRUE(battlereplay::ReplayGame(*path));
    EXPECT_TRUE(bpi().isReplay);
    EXPECT_TRUE(bpi().isReturnOrReplayLoading);
    EXPECT_EQ(bpi().roomKey, 808);
    EXPECT_EQ(bpi().Dic_Frame_Data.size(), 40u);
    EXPECT_EQ(bpi().list_frameHeroPos, std::vector<int>{1});
    EXPECT_EQ(PlayerInfo::Instance()->teamPos, 1);
}

TEST_F(ReplayFlow, NothingIsRecordedInReplaysAndAdventures) {
    bpi().isReplay = true;
    EXPECT_FALSE(battlereplay::RecordGame());
    bpi().isReplay = false;
    bpi().gameMode = GameMode::Adventure;
    EXPECT_FALSE(battlereplay::RecordGame());
    EXPECT_TRUE(ReplayManager::Instance()->GetAllReplays(31).empty());
}

TEST_F(ReplayFlow, DamagedOrOtherVersionFilesStartNothing) {
    const auto path = battlereplay::RecordGame();
    ASSERT_TRUE(path);
    // The file was recorded under "11", so it now counts as another version's.
    bpi().resVer = "12";
    EXPECT_FALSE(battlereplay::ReplayGame(*path));
    EXPECT_FALSE(bpi().isReplay);
    battlereplay::AutoDeleteOldReplay(*path);
    EXPECT_FALSE(std::filesystem::exists(*path));
    EXPECT_FALSE(battlereplay::ReplayGame(*path));
    EXPECT_TRUE(log.contains("Cannot open Replay."));
}

} // namespace
