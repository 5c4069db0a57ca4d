// Two offline battles stepped side by side in one process, each in a game world of its own, one
// rendered frame at a time: the same inputs give the same checksum at every frame (and the same as the
// battle run alone), different inputs give different battles.
#include "battle/HeadlessBattle.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <variant>

namespace {

namespace fs = std::filesystem;

constexpr int inputFrames = 1200;

// The ten-hero battle of the baseline runs: many heroes, agents and hits in every logic frame.
headless::Options moba(std::uint32_t inputs) {
    headless::Options o;
    o.streamingAssets = fs::path(CLIENT_BINARY_DIR) / "StreamingAssets";
    o.moveSets = fs::path(CLIENT_SOURCE_DIR) / "content" / "heroes";
    o.mode = GameMode::Moba;
    o.heroes = {UnitName::SwordMaster, UnitName::Hunter, UnitName::Captain, UnitName::Boxer, UnitName::Assassin,
                UnitName::Alita, UnitName::Monk, UnitName::Hulk, UnitName::Sickle, UnitName::Hammer};
    o.seed = 5;
    o.frames = inputFrames;
    o.randomInputs = inputs;
    return o;
}

void ignore(const std::string&) {}

// The checksums of one battle, one per rendered frame.
struct Trace {
    std::vector<std::int32_t> checksums;
    [[nodiscard]] std::size_t distinct() const { return std::set(checksums.begin(), checksums.end()).size(); }
};

} // namespace

TEST(SideBySide, TheSameInputsGiveTheSameChecksumAtEveryFrame) {
    const platform::LogCapture quiet(true);
    headless::Battle a(moba(9), ignore);
    headless::Battle b(moba(9), ignore);
    ASSERT_EQ(a.Start(), std::nullopt);
    ASSERT_EQ(b.Start(), std::nullopt);
    int rendered = 0;
    for (;;) {
        const bool steppedA = a.StepFrame();
        const bool steppedB = b.StepFrame();
        ASSERT_EQ(steppedA, steppedB) << "rendered frame " << rendered;
        if (!steppedA) break;
        ++rendered;
        ASSERT_EQ(a.InputFrame(), b.InputFrame()) << "rendered frame " << rendered;
        ASSERT_EQ(a.Checksum(), b.Checksum()) << "rendered frame " << rendered << ", input frame " << a.InputFrame();
    }
    ASSERT_EQ(a.error(), std::nullopt);
    EXPECT_GE(a.InputFrame(), inputFrames);

    // Neither disturbed the other: the same battle run alone ends on the same checksum.
    const auto alone = headless::Run(moba(9), ignore);
    ASSERT_TRUE(std::holds_alternative<headless::Result>(alone)) << std::get<std::string>(alone);
    EXPECT_EQ(std::get<headless::Result>(alone).finalChecksum, a.Checksum());
    const auto endA = a.Finish(0.0);
    const auto endB = b.Finish(0.0);
    ASSERT_TRUE(std::holds_alternative<headless::Result>(endA));
    ASSERT_TRUE(std::holds_alternative<headless::Result>(endB));
    EXPECT_EQ(std::get<headless::Result>(endA).finalChecksum, std::get<headless::Result>(endB).finalChecksum);
}

TEST(SideBySide, DifferentInputsDiverge) {
    const platform::LogCapture quiet(true);
    headless::Battle a(moba(9), ignore);
    headless::Battle b(moba(10), ignore);
    ASSERT_EQ(a.Start(), std::nullopt);
    ASSERT_EQ(b.Start(), std::nullopt);
    Trace ta, tb;
    int firstDifference = -1;
    for (int rendered = 0;; ++rendered) {
        const bool steppedA = a.StepFrame();
        const bool steppedB = b.StepFrame();
        if (!steppedA && !steppedB) break;
        if (steppedA) ta.checksums.push_back(a.Checksum());
        if (steppedB) tb.checksums.push_back(b.Checksum());
        if (firstDifference < 0 && steppedA && steppedB && ta.checksums.back() != tb.checksums.back())
            firstDifference = rendered;
    }
    ASSERT_EQ(a.error(), std::nullopt);
    ASSERT_EQ(b.error(), std::nullopt);
    EXPECT_GE(firstDifference, 0) << "the two battles never differed";
    // Both battles moved: neither checksum stayed what it was.
    EXPECT_GT(ta.distinct(), 1u);
    EXPECT_GT(tb.distinct(), 1u);
}
