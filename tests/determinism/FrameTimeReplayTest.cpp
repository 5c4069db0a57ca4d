// An offline battle whose rendered frames take random times (1 ms to 100 ms) prints the same checksum
// lines as its recorded replay played back under other random frame times, also when units are made
// in the middle of the battle and draw from the shared generator on their first frame.
#include "battle/BattleManager.h"
#include "battle/BattleModeRules.h"
#include "battle/HeadlessBattle.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Draws once on its first frame and moves the first hero's energy by the draw, so the checksum shows
// when that first frame came.
class FirstFrameDraw : public platform::Component {
protected:
    void onFirstFrame() override {
        BattleManager* bm = BattleManager::Find();
        const float d = static_cast<float>(platform::Random::range(0, 100));
        if (!bm || bm->allHero.empty() || !bm->allHero[0]) return;
        if (Unit* u = bm->allHero[0]->getComponent<Unit>()) u->attribute.set(ATTR::EN, u->attribute.get(ATTR::EN) + d);
    }
};

// A mode rule that draws in every logic frame and makes a FirstFrameDraw every 41 logic frames.
class CreatingRules : public BattleModeRules {
public:
    void FrameRules(BattleManager& bm) override {
        (void)platform::Random::range(0, 1000);
        if (++logicFrames % 41 != 0) return;
        platform::SceneObject::create("FirstFrameDraw")->addComponent<FirstFrameDraw>();
        bm.isCreateNeedNextUpdate = true;
    }

private:
    int logicFrames = 0;
};

// Rendered-frame times from 1 ms to 100 ms drawn from `seed`; 0 gives the fixed step.
std::function<float()> frameTimes(std::uint32_t seed) {
    if (seed == 0) return {};
    auto gen = std::make_shared<std::mt19937>(seed);
    return [gen] { return 0.001f * static_cast<float>(1u + (*gen)() % 100u); };
}

std::vector<std::string> run(headless::Options o, std::uint32_t frameSeed) {
    o.streamingAssets = fs::path(CLIENT_BINARY_DIR) / "StreamingAssets";
    o.moveSets = fs::path(CLIENT_SOURCE_DIR) / "content" / "heroes";
    o.frameTime = frameTimes(frameSeed);
    o.prepare = [](BattleManager& bm) { bm.SetRules(std::make_shared<CreatingRules>()); };
    std::vector<std::string> lines;
    platform::LogCapture quiet(true);
    auto result = headless::Run(o, [&](const std::string& l) { lines.push_back(l); });
    if (auto* error = std::get_if<std::string>(&result)) ADD_FAILURE() << *error;
    return lines;
}

TEST(FrameTimeReplay, AHeadlessBattleReadsItsSceneWithoutWidgets) {
    headless::Options o;
    o.streamingAssets = fs::path(CLIENT_BINARY_DIR) / "StreamingAssets";
    o.moveSets = fs::path(CLIENT_SOURCE_DIR) / "content" / "heroes";
    o.frames = 3;
    o.randomInputs = 1;
    bool checked = false;
    o.prepare = [&checked](BattleManager& bm) {
        checked = true;
        EXPECT_EQ(bm.Presenter(), nullptr);
        const platform::SceneObject* canvas = platform::SceneObject::find("Canvas");
        ASSERT_NE(canvas, nullptr);  // the objects are there, their widgets are not
        EXPECT_EQ(canvas->getComponentInChildren<platform::Text>(true), nullptr);
        EXPECT_EQ(canvas->getComponentInChildren<platform::Button>(true), nullptr);
    };
    platform::LogCapture quiet(true);
    auto result = headless::Run(o, [](const std::string&) {});
    EXPECT_TRUE(std::holds_alternative<headless::Result>(result));
    EXPECT_TRUE(checked);
}

TEST(FrameTimeReplay, RandomFrameTimesAndMidBattleCreationsReplayTheSame) {
    TempFolder tmp("frametime");
    const struct { GameMode mode; std::vector<UnitName> heroes; int seed; std::uint32_t inputs; } battles[] = {
        {GameMode::Solo, {UnitName::SwordMaster, UnitName::Spear}, 99, 7},
        {GameMode::Standard, {UnitName::Fencer, UnitName::Monk, UnitName::Viking, UnitName::Assassin}, 1, 3},
        // The first wave of a PvE stage comes mid-battle, 15 s in.
        {GameMode::PVE_1, {UnitName::SwordMaster, UnitName::Spear, UnitName::Boxer}, 7, 5},
        // The lane map: barracks make soldiers and towers and soldiers fire bullets mid-battle.
        {GameMode::Moba,
         {UnitName::SwordMaster, UnitName::Spear, UnitName::Hunter, UnitName::Boxer, UnitName::Monk, UnitName::Hulk,
          UnitName::Tachi, UnitName::Viking, UnitName::Fencer, UnitName::Captain},
         5,
         9},
    };
    for (const auto& b : battles) {
        headless::Options offline;
        offline.mode = b.mode;
        offline.heroes = b.heroes;
        offline.seed = b.seed;
        offline.frames = 900;
        offline.randomInputs = b.inputs;
        offline.record = tmp.path / (std::to_string(b.seed) + ".rpy");
        const std::vector<std::string> recorded = run(offline, 11);
        ASSERT_GT(recorded.size(), 20u);
        std::set<std::string> sums;
        for (const std::string& l : recorded) sums.insert(l.substr(l.rfind(' ') + 1));
        EXPECT_GT(sums.size(), recorded.size() / 2) << "the checksums move as the battle goes on";

        headless::Options replay;
        replay.replay = offline.record;
        for (const std::uint32_t frameSeed : {23u, 0u}) EXPECT_EQ(run(replay, frameSeed), recorded) << b.seed;
    }
}

} // namespace
