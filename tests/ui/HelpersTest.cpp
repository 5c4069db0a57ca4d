#include "UiFixture.h"

#include "framework/core/AvoidPunctuation.h"
#include "framework/core/PlayerRank.h"

using namespace platform;

TEST(PlayerRankTest, TitlesByPoints) {
    const std::pair<int, const char*> cases[] = {{999, ""}, {1000, "青铜5"}, {1099, "青铜5"}, {1100, "青铜4"},
                                                 {1499, "青铜1"}, {1500, "白银5"}, {2250, "黄金3"}, {4499, "王牌1"},
                                                 {4500, "战神"}, {9000, "战神"}, {-20, ""}};
    for (auto [points, title] : cases) EXPECT_EQ(PlayerRank::GetRankString(points), title) << points;
}

TEST_F(UiTest, PunctuationStartingALineTakesThePreviousCharacterAlongAndSettles) {
    auto* o = widget(canvas, "t", {}, {100.0f, 100.0f});
    auto* t = o->addComponent<AvoidPunctuation>();
    t->fontSize = 20;                // five full-width characters per line
    t->setText("一二三四五，六七");  // the second line would start with "，"
    t->Refresh();
    EXPECT_EQ(t->text(), "一二三四 五，六七");
    const auto lines = t->lineInfos();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(utf8ToCodePoints(t->text())[std::size_t(lines[1].startCharIdx)], U'，');
    // Frames after that leave the text as it is, even where a space cannot help.
    t->setText("一二三四五，，，，，，");
    for (int i = 0; i < 5; ++i) t->Refresh();
    const std::string settled = t->text();
    t->Refresh();
    EXPECT_EQ(t->text(), settled);
    EXPECT_LE(settled.size(), std::string("一二三四五，，，，，，").size() + 2);
}
