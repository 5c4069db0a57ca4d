/*
 * Plays the hero tutorial in a real solo battle and checks its combo bar from outside, through the
 * title, the icons and the index of the shown combo. Three of the tests start the battle with a
 * script, wait a few frames until the bar exists, then step frames until the bar reaches the state
 * they look for. The scripted player and the buttons are the two ways the tests drive it. The last
 * test needs no battle and checks the table the combos are read into.
 */
#include "TutorialFixture.h"

#include "battle_ui/tutorial/ComboTrainer.h"
#include "fighters/Hero.h"

namespace {

using ComboTrainer = TutorialBattle;

// Null while there is no tutorial or its bar has not been made, so a test waits for it before
// dereferencing. The pointer is borrowed from the tutorial.
HeroTutorial_Bar* Bar() { return Tutorial::Find() ? Tutorial::Find()->heroTutorial_bar.get() : nullptr; }

// The texts are copied out in list order, so a whole combo is compared in one assertion.
std::vector<std::string> IconTexts(const HeroTutorial_Bar& bar) {
    std::vector<std::string> out;
    for (const auto& icon : bar.iconList) out.push_back(icon->text->text());
    return out;
}

// Runs the button's handlers within the call, without pointer input, so a test can check the bar
// straight after it with no frame in between.
void Click(const platform::Ref<platform::Button>& b) { b->onClick.invoke(); }

// The trainer from its first combo: the tokens in the buttons' glyphs, a finished combo leading to
// the next, a wrong move flashing the expected token red and starting the combo again without
// putting the heroes back.
TEST_F(ComboTrainer, CombosTrainedInOrderAndAWrongMoveStartsAgain) {
    const std::string script = R"(
trainer A until:a A until:aa A until:aaa A token:-1 token:0
trainer A until:a A until:aa until:idle token:0        # the chain stops after AA
trainer A until:a A until:aa B token:-1 token:0
)";
    ASSERT_TRUE(Start(GameMode::HeroTutor, script));
    ASSERT_TRUE(RunUntil([] { return Bar() != nullptr; }, 10));
    HeroTutorial_Bar& bar = *Bar();
    EXPECT_EQ(bar.title->text(), "连招1");
    // Each glyph spells the whole chain up to its token, starting at two presses: four presses of
    // A give three icons, and A A B gives two.
    EXPECT_EQ(IconTexts(bar), (std::vector<std::string>{"轻轻", "轻轻轻", "轻轻轻轻"}));
    for (int b = 0; b < buttonNameCount; ++b) EXPECT_TRUE(player->IsShown(static_cast<ButtonName>(b)));
    EXPECT_FALSE(tutorial().Bar()->sceneObject().isActive()) << "no lesson texts in the hero tutorial";

    // The index counts from 0 and the title from 1, so index 1 goes with the title ending in 2.
    ASSERT_TRUE(RunUntil([&] { return bar.PostureComboBarInt == 1; }, 60 * 20)) << ::testing::PrintToString(player->played);
    EXPECT_EQ(bar.title->text(), "连招2");
    EXPECT_EQ(IconTexts(bar), (std::vector<std::string>{"轻轻", "轻轻重"}));
    // The red is sampled inside the predicate, before each frame, because it has passed by the
    // time the third combo is shown. The second flag starts true and proves something only
    // together with the first.
    bool sawRed = false, firstStayedGreen = true;
    ASSERT_TRUE(RunUntil([&] {
        using C = HeroTutorial_Icon::IconColor;
        // The size is tested first because the list changes with the combo and may have no second
        // icon.
        if (bar.iconList.size() == 2 && bar.iconList[1]->shownColor == C::red) {
            sawRed = true;
            firstStayedGreen = firstStayedGreen && bar.iconList[0]->shownColor == C::green;
        }
        return bar.PostureComboBarInt == 2;
    }, 60 * 30)) << ::testing::PrintToString(player->played);
    EXPECT_TRUE(sawRed);
    EXPECT_TRUE(firstStayedGreen) << "only the expected token turns red";
    EXPECT_EQ(player->played, (std::vector<std::string>{"trainer line 2", "trainer line 3", "trainer line 4"}));
    EXPECT_EQ(bar.title->text(), "连招3");
    EXPECT_EQ(tutorial().Player()->attribute.get(ATTR::SENCount), 3.0f) << "the charges stay full";
}

// The buttons: previous and next stop at the first and the last combo, and a demonstration performs
// the shown combo with the controls hidden, then returns to training on the same combo.
TEST_F(ComboTrainer, ButtonsStepThroughCombosAndTheDemonstrationReturnsToTheSameCombo) {
    ASSERT_TRUE(Start(GameMode::HeroTutor, ""));
    ASSERT_TRUE(RunUntil([] { return Bar() != nullptr; }, 10));
    HeroTutorial_Bar& bar = *Bar();
    const int combos = static_cast<int>(bar.Combos().size());
    // With a single combo, the later step back to combos - 2 would have no valid index, and a
    // blocked next button could not be told from one at its end.
    ASSERT_GE(combos, 2);
    Click(bar.btn_last);
    EXPECT_EQ(bar.PostureComboBarInt, 0) << "nothing before combo 1";
    // Two clicks more than there are combos: with six combos, five of the eight clicks move the
    // bar and three must do nothing.
    for (int i = 0; i < combos + 2; ++i) Click(bar.btn_next);
    EXPECT_EQ(bar.PostureComboBarInt, combos - 1) << "nothing after the last";
    EXPECT_EQ(bar.title->text(), "连招" + std::to_string(combos));
    // This button goes back one combo; it does not jump to the last.
    Click(bar.btn_last);
    EXPECT_EQ(bar.PostureComboBarInt, combos - 2);
    while (bar.PostureComboBarInt > 0) Click(bar.btn_last);
    // A condition that never holds makes RunUntil step exactly ten frames.
    RunUntil([] { return false; }, 10);

    BattleView* view = BattleView::Find();
    Click(bar.btn_show);
    EXPECT_TRUE(bar.isShowHow);
    EXPECT_TRUE(bar.showhow->isActive());
    Click(bar.btn_next);
    Click(bar.btn_show);
    EXPECT_EQ(bar.PostureComboBarInt, 0) << "no button acts during a demonstration";
    RunUntil([] { return false; }, 5);
    EXPECT_FALSE(view->Controller->isActive()) << "the controls are hidden during a demonstration";
    // The waits follow the order of the demonstration: the token index becomes -1 when the combo
    // is done, then the flag clears, and the index is back at 0 for training.
    ASSERT_TRUE(RunUntil([&] { return bar.listInt == -1; }, 60 * 10)) << "the trainer performs the combo";
    ASSERT_TRUE(RunUntil([&] { return !bar.isShowHow; }, 60 * 5));
    EXPECT_EQ(bar.PostureComboBarInt, 0);
    EXPECT_EQ(bar.title->text(), "连招1");
    EXPECT_FALSE(bar.showhow->isActive());
    EXPECT_TRUE(view->Controller->isActive());
    EXPECT_EQ(bar.listInt, 0);
}

// After the last combo of the hero the next finished combo is combo 1 again.
TEST_F(ComboTrainer, TheLastFinishedComboLeadsBackToTheFirst) {
    ASSERT_TRUE(Start(GameMode::HeroTutor, "trainer click:next click:next click:next click:next click:next U token:-1 token:0\n"));
    ASSERT_TRUE(RunUntil([] { return Bar() != nullptr; }, 10));
    HeroTutorial_Bar& bar = *Bar();
    // The script's five clicks reach the last combo, index 5, only if there are exactly six.
    ASSERT_EQ(bar.Combos().size(), 6u);
    ASSERT_TRUE(RunUntil([&] { return bar.PostureComboBarInt == 5; }, 60));
    EXPECT_EQ(IconTexts(bar), (std::vector<std::string>{"大"}));
    ASSERT_TRUE(RunUntil([&] { return bar.listInt == -1; }, 60 * 10)) << "the ultimate ends the combo";
    ASSERT_TRUE(RunUntil([&] { return bar.PostureComboBarInt == 0; }, 60 * 5));
    EXPECT_EQ(bar.title->text(), "连招1");
}

TEST_F(ComboTrainer, TheComboTableListsEachHerosCombosInOrder) {
    headless::StartEngine(std::filesystem::path(CLIENT_SOURCE_DIR) / "content" / "heroes");
    // LoadBundles returns an error when it fails, so an empty result is success.
    ASSERT_FALSE(headless::LoadBundles(builtBundles(), {"res/texts"}));
    ComboManager& combos = *ComboManager::Instance();
    // A planted entry shows that loading replaces a hero's list: if it only appended, this entry
    // would still be at the front.
    combos.dic_heroComboList[UnitName::Spear] = {"stale"};
    combos.LoadCSV();
    ASSERT_EQ(combos.dic_heroComboList.size(), static_cast<std::size_t>(unitNameCount)) << "every hero has a combo";
    EXPECT_NE(combos.dic_heroComboList[UnitName::Spear].front(), "stale");
}

} // namespace
