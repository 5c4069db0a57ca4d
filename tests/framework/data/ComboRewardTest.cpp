// Kept apart from the records fixture: the match state in its headers has a combo reward type of its
// own.
#include "framework/assets/AssetBundleLoader.h"
#include "framework/data/ComboRewardSingleton.h"
#include "support/GameFixture.h"
#include "platform/assets/AssetBundle.h"
#include "platform/core/Files.h"

#include <gtest/gtest.h>

#include <filesystem>

using ComboRewards = GameTest;

TEST_F(ComboRewards, AreReadFromTheirTable) {
    ASSERT_TRUE(loadBundle("res/texts"));

    ComboRewardSingleton& c = *ComboRewardSingleton::Instance();
    c.LoadCSV();
    ASSERT_EQ(c.dic_reward.size(), 12u);
    EXPECT_EQ(c.dic_reward.at(AD_Combo_Reward::dmg2).rname, "dmg2");
    EXPECT_EQ(c.dic_reward.at(AD_Combo_Reward::dmg2).req, 20);
    EXPECT_EQ(c.dic_reward.at(AD_Combo_Reward::spd3).lv, 1);
    c.LoadCSV();  // read again on each lobby start: still one record per reward
    EXPECT_EQ(c.dic_reward.size(), 12u);
}
