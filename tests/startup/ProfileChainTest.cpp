// The profile chain's handlers on the shared records: each asks for the next record only while it is
// not filled yet, and what a server sends is kept within the records' own bounds.
#include "battle/BattlePlayersInfo.h"
#include "framework/data/AdventureManager.h"
#include "framework/data/HeadManager.h"
#include "framework/data/HeroStrength.h"
#include "framework/data/LobbySend.h"
#include "framework/data/MailManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "lobby/TaskManager.h"
#include "startup/ProfileChain.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

namespace {

Bytes text(const std::string& s) {
    ByteStreamBuff b;
    b.Write_UTF8String(s);
    return b.ToArray();
}

Bytes ints(std::initializer_list<std::int32_t> values) {
    ByteStreamBuff b;
    for (std::int32_t v : values) b.Write_Int(v);
    return b.ToArray();
}

class ProfileChainTest : public GameTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(loadBundle("res/texts"));
        SetLobbySender([this](int id, const std::vector<std::uint8_t>&) { sent.push_back(id); });
        SetLobbyConnector([] {});
        profilechain::ResetRecords();
    }
    void TearDown() override {
        SetLobbySender({});
        SetLobbyConnector({});
        GameTest::TearDown();
    }
    std::vector<int> sent;
};

} // namespace

TEST_F(ProfileChainTest, EachReplyAsksForTheNextRecordOnceInChainOrder) {
    profilechain::AskFriendList();
    profilechain::AskFriendList();  // the lobby asks once per login
    profilechain::OnFriendList(ints({0}));
    profilechain::CallBack_taskInfo([] {
        ByteStreamBuff b;
        for (int i = 0; i < 11; ++i) b.Write_Int(i == 10 ? 4 : 0);
        b.Write_UTF8String("010000000000000");
        return b.ToArray();
    }());
    profilechain::CallBack_itemInfo(text("1;000000000000000000;000;000;000000"));
    profilechain::CallBack_adventure_info(text("0000000000;;;;;;;"));
    EXPECT_EQ(sent, (std::vector<int>{10023, 10097, 10105, 10107, 10070}));
    EXPECT_EQ(PlayerInfo::Instance()->pve_solo_limit_level, 4);
    EXPECT_EQ(BattlePlayersInfo::Instance()->hero_locks[1], 1);
    EXPECT_EQ(BattlePlayersInfo::Instance()->pve_points, 1);  // the stars the talent page spends

    // A second login scene in the same run: friend, task and skin records start again, the
    // adventure state and the mail do not, so the chain stops after the item reply.
    sent.clear();
    profilechain::ResetRecords();
    profilechain::AskFriendList();
    profilechain::OnFriendList(ints({0}));
    profilechain::CallBack_taskInfo(ints({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    profilechain::CallBack_itemInfo(text("1;;;;"));
    EXPECT_EQ(sent, (std::vector<int>{10023, 10097, 10105}));
}

TEST_F(ProfileChainTest, ItemOwnershipIsBoundedByEachTable) {
    profilechain::CallBack_itemInfo(text("1101;" + std::string(19, '1') + ";11111;1;1111111"));
    const ProfileChainRecords& r = ProfileChainRecords::Current();
    EXPECT_EQ(r.skinOwn, (std::vector<int>{1, 1, 0, 1}));
    const HeadManager& heads = *HeadManager::Instance();
    int ownedHeads = 0;
    for (const auto& [name, head] : heads.dic_head) ownedHeads += head.own;
    EXPECT_EQ(ownedHeads, std::min<int>(19, static_cast<int>(heads.dic_head.size())));  // None and heads 1 to 18
    int ownedFrames = 0;
    for (const auto& [name, frame] : heads.dic_frame) ownedFrames += frame.own;
    EXPECT_LE(ownedFrames, 4);  // None and frames 1 to 3 only
    EXPECT_EQ(heads.dic_head.at(eHeadName::Head_None).own, 1);
}

TEST_F(ProfileChainTest, AdventureArraysTakeWhatTheyHoldAndIgnoreTheRest) {
    HeroStrength& s = *HeroStrength::Instance();
    std::string fifteen, sixty;
    for (int i = 0; i < 15; ++i) fifteen += (i ? "," : "") + std::to_string(i + 1);
    for (int i = 0; i < 60; ++i) sixty += (i ? "," : "") + std::to_string(7);
    profilechain::CallBack_adventure_info(text("3210000000;" + fifteen + ";" + sixty + ";x,2;" + fifteen + ";" + sixty + ";;5,6,7"));
    EXPECT_EQ(AdventureManager::Instance()->GetChapterLevelStar(1, 1), 3);
    EXPECT_EQ(AdventureManager::Instance()->GetChapterLevelStar(1, 3), 1);
    EXPECT_EQ(s.arr_hero_pieces[14], 15);
    EXPECT_EQ(s.arr_hero_stars[14], 7);  // sixty values for fifteen heroes: fifteen kept
    EXPECT_EQ(s.arr_hero_lv[1], 2);      // the value that is not a number is skipped
    EXPECT_EQ(s.arr_equipment_pieces[14], 15);
    EXPECT_EQ(s.arr_equipment_pieces[15], 0);  // fifteen values for fifty pieces of equipment
    EXPECT_EQ(s.arr_equipment_stars[49], 7);
    EXPECT_EQ(PlayerInfo::Instance()->piece_roll_count, 7);
}

TEST_F(ProfileChainTest, TheTaskListDrawsTheDaysTasksAndTheServersProgressMovesThem) {
    ByteStreamBuff list;
    for (std::int32_t v : {20270105, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0}) list.Write_Int(v);
    list.Write_UTF8String("000000000000000");
    profilechain::CallBack_taskInfo(list.ToArray());
    TaskManager& tasks = *TaskManager::Instance();
    ASSERT_EQ(tasks.tasks.size(), 4u) << "the reply draws the day's four tasks";
    EXPECT_EQ(tasks.tasks.at(TaskType::total).proccess, 5);

    // The server's progress after a battle: the hero task completed (counted for the result
    // screen), the total moved.
    profilechain::CallBack_updateTaskProccess(ints({0, Task::complete, 0, 7, 0, 0, 0, 0, 0}));
    EXPECT_EQ(tasks.tasks.at(TaskType::playHero).proccess, Task::complete);
    EXPECT_EQ(tasks.tasks.at(TaskType::total).proccess, 7);
    EXPECT_EQ(tasks.completeCountFromServer, 1);
}

TEST_F(ProfileChainTest, ChallengeRewardsComeOnceAndTeamAndRoomCountsAreBounded) {
    PlayerInfo& p = *PlayerInfo::Instance();
    p.coin = 0;
    TaskManager::Instance()->Challenge2 = 1;
    profilechain::CallBack_updateTaskProccess(ints({1, 2, 3, 4, 1, 1, 0, 0, 2}));
    EXPECT_EQ(p.coin, 100 + 200);  // challenge 2 was already done
    EXPECT_EQ(TaskManager::Instance()->Challenge5, 2);

    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    ByteStreamBuff room;
    for (std::int32_t v : {12, 8, 5, 3, 5}) room.Write_Int(v);
    room.Write_UTF8String("甲");
    for (std::int32_t v : {3, 1, 0, 3}) room.Write_Int(v);
    room.Write_Int(0);
    room.Write_Int(-1);
    profilechain::CallBack_roomInfo(room.ToArray());
    ASSERT_EQ(bpi.list_RoomUIDs, (std::vector<int>{5, 0, -1}));
    EXPECT_EQ(bpi.dic_UID_PlayerHeroInfo.find(5)->PlayerName, "甲");
    EXPECT_EQ(bpi.dic_UID_PlayerHeroInfo.find(0)->PlayerName, "机器人");
    EXPECT_EQ(bpi.dic_UID_PlayerHeroInfo.find(-1)->state, ClientState::ClientState_idle);
    EXPECT_EQ(bpi.roomMasterUID, 5);

    profilechain::CallBack_teamInfo(ints({9, 1000000}));  // a count no body can hold: refused
    profilechain::CallBack_teamInfo(ints({9, -1}));
    profilechain::CallBack_roomInfo(ints({1, 8, 5, 2, 7}));  // cut short: nothing changes
    EXPECT_EQ(bpi.list_RoomUIDs, (std::vector<int>{5, 0, -1}));
}
