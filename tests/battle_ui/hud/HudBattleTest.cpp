// A Solo battle with its interface: at every rendered frame the heads-up display shows what the
// battle's state says, read back by widget path.
#include "battle/BattleManager.h"
#include "battle/HeadlessBattle.h"
#include "battle/modes/BattleStatus.h"
#include "battle_ui/BattleView.h"
#include "battle_ui/hud/BloodBar.h"
#include "battle_ui/hud/CameraFollowHero.h"
#include "battle_ui/hud/ScoreBars.h"
#include "fighters/Hero.h"
#include "platform/core/Log.h"
#include "platform/ui/UiDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::UiDriver;

struct Seen {
    std::vector<float> health;  // each hero's share of health when the last frame began
    int frames = 0;
    int barsChecked = 0;
    bool presenter = false;
    bool numbers = false;  // a damage number was on the screen
};

// What the display shows against the battle, once a rendered frame has ended.
void check(BattleManager& bm, Seen& seen) {
    ++seen.frames;
    seen.presenter = seen.presenter || bm.Presenter() != nullptr;
    const std::string top = "Canvas/ScoreTimeBar/Bar_ScoreTime/";
    EXPECT_EQ(UiDriver::text(top + "CD"), battlestatus::ShowTime(bm));
    EXPECT_EQ(UiDriver::text(top + "Score/L_Bg/Left"), std::to_string(bm.LeftScore));
    EXPECT_EQ(UiDriver::text(top + "Score/R_Bg/Right"), std::to_string(bm.RightScore));
    // The bars are stepped as a rendered frame begins, before its logic frames: they show the
    // health of the frame's start.
    std::vector<float> health;
    for (std::size_t i = 0; i < bm.allHero.size(); ++i) {
        auto* hero = bm.allHero[i] ? bm.allHero[i]->getComponent<Hero>() : nullptr;
        ASSERT_TRUE(hero && hero->bloodbar);
        auto* bar = hero->bloodbar->getComponent<BloodBar_Hero>();
        ASSERT_TRUE(bar);
        health.push_back(hero->attribute.get(ATTR::HP) / hero->HPMax());
        if (!bar->sceneObject().isActiveInTree() || i >= seen.health.size()) continue;
        EXPECT_NEAR(bar->HP->fillAmount(), seen.health[i], 1e-5f) << "frame " << seen.frames << " hero " << i;
        ++seen.barsChecked;
    }
    seen.health = health;
    if (const auto* layer = platform::SceneObject::find("DamageNumberLayer"))
        seen.numbers = seen.numbers || layer->transform().childCount() > 0;
    const Unit* mine = bm.MyHero ? bm.MyHero->getComponent<Unit>() : nullptr;
    const auto* camera = bm.getComponent<CameraFollowHero>();
    if (mine && !mine->isDead && camera) {
        EXPECT_EQ(camera->followHero.get(), bm.MyHero.get());
    }
}

TEST(HudBattle, TheDisplayShowsTheBattleStateThroughASoloBattle) {
    headless::Options o;
    o.streamingAssets = fs::path(CLIENT_BINARY_DIR) / "StreamingAssets";
    o.moveSets = fs::path(CLIENT_SOURCE_DIR) / "content" / "heroes";
    o.withInterface = true;
    o.mode = GameMode::Solo;
    o.heroes = {UnitName::SwordMaster, UnitName::Spear};
    o.seed = 99;
    o.frames = 1500;
    o.randomInputs = 7;
    Seen seen;
    BattleManager* manager = nullptr;
    o.prepare = [&manager](BattleManager& bm) { manager = &bm; };
    // The frame time is asked before each rendered frame, after the previous one has ended.
    o.frameTime = [&] {
        if (manager && manager->frameNum > 0) check(*manager, seen);
        return 0.01667f;
    };
    platform::LogCapture quiet(true);
    auto result = headless::Run(o, [](const std::string&) {});
    ASSERT_TRUE(std::holds_alternative<headless::Result>(result)) << std::get<std::string>(result);
    EXPECT_TRUE(seen.presenter);
    EXPECT_TRUE(seen.numbers);
    EXPECT_GT(seen.frames, 100);
    EXPECT_GT(seen.barsChecked, seen.frames) << "both heroes' bars were on show most of the battle";
}

} // namespace
