// A lane battle of ten computer heroes, five a side, run headless to the mode's end; its recorded
// replay prints the same lines.
// It runs in the optimized build only: under the address sanitizer the whole 1,200 s battle and its
// replay took over ten minutes, the longest test of the suite, and the sanitizer adds nothing that
// the lane tests it still runs do not reach: the map's towers, barracks, neutral points, soldiers,
// bosses, income and its end (LaneRulesTest) and a lane battle with its screens (LaneBattleTest).
#include "battle/BattleManager.h"
#include "battle/HeadlessBattle.h"
#include "battle/Tower.h"
#include "platform/core/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;

headless::Options laneOptions() {
    headless::Options o;
    o.mode = GameMode::Moba;
    o.heroes = {UnitName::SwordMaster, UnitName::Spear,  UnitName::Hunter, UnitName::Boxer,  UnitName::Monk,
                UnitName::Hulk,        UnitName::Tachi,  UnitName::Viking, UnitName::Fencer, UnitName::Captain};
    o.seed = 5;
    o.frames = 25000;  // past the 1,200 s limit: the battle's own end stops it
    o.computers = std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    o.streamingAssets = fs::path(CLIENT_BINARY_DIR) / "StreamingAssets";
    o.moveSets = fs::path(CLIENT_SOURCE_DIR) / "content" / "heroes";
    return o;
}

// The address sanitizer's build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif

TEST(LaneBattle, TenComputerHeroesPlayToTheEndAndTheReplayPrintsTheSameLines) {
    if (underAddressSanitizer) GTEST_SKIP() << "a whole-battle test of the optimized build";
    TempFolder tmp("lane");
    headless::Options o = laneOptions();
    o.record = tmp.path / "lane.rpy";
    std::vector<Tower*> towers;
    o.prepare = [&towers](BattleManager& m) {
        (void)m;
        for (const char* n : {"BaseTower_Left", "BaseTower_Right", "Tower_L_Up_1", "Tower_L_Up_2", "Tower_L_Down_1",
                              "Tower_L_Down_2", "Tower_R_Up_1", "Tower_R_Up_2", "Tower_R_Down_1", "Tower_R_Down_2"})
            if (auto* t = platform::SceneObject::find(n)) towers.push_back(t->getComponent<Tower>());
    };
    std::vector<std::string> lines;
    platform::LogCapture quiet(true);
    headless::Battle battle(o, [&](const std::string& l) { lines.push_back(l); });
    ASSERT_EQ(battle.Start(), std::nullopt);
    while (battle.StepFrame()) {
    }
    ASSERT_TRUE(battle.outcome().has_value()) << "the lane rules end the battle";
    EXPECT_LE(battle.outcome()->frame, 24100 + 2) << "within the countdown and the 1,200 s limit";
    int fallen = 0;
    for (const Tower* t : towers) fallen += t && t->isDead ? 1 : 0;
    std::printf("lane battle: ended at input frame %d, %d of 10 towers fallen\n", battle.outcome()->frame, fallen);
    ASSERT_TRUE(std::holds_alternative<headless::Result>(battle.Finish(0.0)));
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[lines.size() - 11].rfind("result frame ", 0), 0u) << lines[lines.size() - 11];

    headless::Options replay = laneOptions();
    replay.replay = o.record;
    std::vector<std::string> replayed;
    auto result = headless::Run(replay, [&](const std::string& l) { replayed.push_back(l); });
    ASSERT_TRUE(std::holds_alternative<headless::Result>(result));
    EXPECT_EQ(lines, replayed);
}

} // namespace
