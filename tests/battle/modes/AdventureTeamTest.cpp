// An adventure stage played by the computer: the team is one player's, so its computer player
// steers the hero in play only, and goes with the control when that hero falls.
#include "battle/BattleManager.h"
#include "battle/HeadlessBattle.h"
#include "fighters/Brain.h"
#include "fighters/Hero.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(AdventureTeam, TheComputerSteersOnlyTheHeroInPlayAndFollowsTheSwitch) {
    headless::Options o;
    o.mode = GameMode::Adventure;
    o.heroes = {UnitName::Boxer, UnitName::Assassin, UnitName::Alita};
    o.seed = 2;
    o.frames = 3000;
    o.computers = std::vector<int>{0, 1, 2};
    o.streamingAssets = fs::path(CLIENT_BINARY_DIR) / "StreamingAssets";
    o.moveSets = fs::path(CLIENT_SOURCE_DIR) / "content" / "heroes";
    int frames = 0, badFrames = 0;
    std::set<int> steered;  // team positions that had the brain
    o.prepare = [&](BattleManager& bm) {
        // The handler already installed is captured by value, because this local is gone by the
        // time the frames run. The new handler calls it first, so wrapping it does not lose its
        // work.
        auto inner = bm.onLogicFrame;
        bm.onLogicFrame = [&, inner](BattleManager& m) {
            if (inner) inner(m);
            // Frames before three heroes stand in allHero, and those after the end, stay out of
            // both counts.
            if (m.allHero.size() < 3 || m.isGameOver) return;
            int on = 0;
            bool onHidden = false;
            for (int i = 0; i < 3; ++i) {
                const Hero* h = m.allHero[static_cast<std::size_t>(i)]->getComponent<Hero>();
                const AI* brain = h ? h->getComponent<AI>() : nullptr;
                if (!brain || !brain->isAI) continue;
                ++on;
                onHidden = onHidden || h->isHide;
                steered.insert(i);
            }
            ++frames;
            // A frame without a brain is as bad as one with two, and so is a single brain on a
            // hidden hero.
            if (on != 1 || onHidden) ++badFrames;
        };
    };
    platform::LogCapture quiet(true);
    headless::Battle battle(o, [](const std::string&) {});
    ASSERT_EQ(battle.Start(), std::nullopt);
    while (battle.StepFrame()) {
    }
    ASSERT_TRUE(battle.outcome().has_value()) << "the stage ends";
    // Had no frame been counted, badFrames would be 0 as well and the next check would prove
    // nothing.
    ASSERT_GT(frames, 0);
    EXPECT_EQ(badFrames, 0) << "exactly one brain, on the hero in play";
    // The set holds positions, so a size of 2 means two different heroes were steered, not one
    // hero twice.
    EXPECT_GE(steered.size(), 2u) << "the brain went with the control";
}

} // namespace
