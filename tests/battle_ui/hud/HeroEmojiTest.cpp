// An emoji command of a lane battle: the sender's blood bar shows its sprite for two seconds.
#include "support/LaneBattleFixture.h"

#include "battle/ControllerSystem.h"
#include "battle/InputCommand.h"
#include "battle_ui/hud/BloodBar.h"
#include "battle_ui/hud/HudView.h"
#include "framework/core/EnumNameTable.h"
#include "framework/data/HeadManager.h"

#include <algorithm>
#include <string>
#include <vector>

// Sends an emoji command through the same entry point as other input commands and follows it to
// the local hero's blood bar. The command must write its log line, show the image with the
// matching sprite, and leave it up for two seconds of stepped battle frames.
TEST_F(LaneBattleTest, AnEmojiCommandShowsItsSpriteOnTheSendersBarForTwoSeconds) {
    ControllerSystem* cs = ControllerSystem::Find();
    ASSERT_NE(cs, nullptr);
    BloodBar_Hero* bar = hud::HeroBarOf(*bm->MyHero.get());
    ASSERT_NE(bar, nullptr);
    platform::Image* image = bar->img_emoji.get();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->sceneObject().isActive());

    // Emptied first, so the line found below comes from this command.
    quiet.clear();
    ProcessInputCommand(inputcode::encode(static_cast<int>(eInput::battle_emoji), 3), 0, *cs);
    const std::vector<std::string> lines = quiet.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string("emoji:3")), lines.end());
    EXPECT_TRUE(image->sceneObject().isActive());
    ASSERT_NE(image->sprite, nullptr);
    EXPECT_EQ(image->sprite->name, enumName(eEmoji::Emoji_Boxer_2));

    // The number of fixed steps in one second. The checks fall at about 1.5 and 2.5 seconds, half
    // a second either side of the limit, so rounding cannot decide them.
    const int frames = static_cast<int>(1.0f / MyTimer::fixedDeltaTime);
    step(frames + frames / 2);
    EXPECT_TRUE(image->sceneObject().isActive()) << "still shown after 1.5 s";
    step(frames);
    EXPECT_FALSE(image->sceneObject().isActive()) << "hidden after 2 s";
}
