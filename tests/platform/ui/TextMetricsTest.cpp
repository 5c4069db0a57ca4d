#include "UiFixture.h"

using namespace platform;

namespace {
float widthOf(SceneObject* canvas, const std::string& s, int size) {
    auto* o = SceneObject::create("t", canvas->transform());
    o->addComponent<RectTransform>();
    auto* t = o->addComponent<Text>();
    t->fontSize = size;
    t->setText(s);
    return t->preferredWidth();
}
} // namespace

TEST_F(UiTest, PreferredWidthComesFromTheFontsAdvances) {
    auto font = Font::named("TTMeiHeiJ");
    ASSERT_NE(font, nullptr) << "the font package is missing";
    const float shortW = widthOf(canvas, "确定", 20);
    const float longW = widthOf(canvas, "比赛已经结束，返回大厅。", 20);
    EXPECT_GT(shortW, 0.0f);
    EXPECT_GT(longW, shortW);
    // The full-width glyphs of a CJK font advance by about one em.
    EXPECT_NEAR(shortW, 40.0f, 4.0f);
    // Scales with the size, and a line break measures the widest line only.
    EXPECT_NEAR(widthOf(canvas, "确定", 40), 2.0f * shortW, 2.0f);
    EXPECT_FLOAT_EQ(widthOf(canvas, "确定\n确", 20), shortW);
    // Latin glyphs are narrower than the Chinese ones.
    EXPECT_LT(widthOf(canvas, "ab", 20), shortW);
}

TEST_F(UiTest, LinesWrapAtTheRectangleWidth) {
    auto* o = widget(canvas, "t", {}, {100.0f, 100.0f});
    auto* t = o->addComponent<Text>();
    t->fontSize = 20;
    t->setText("一二三四五六七八九十");  // about 200 wide: three lines of at most five
    const auto lines = t->lineInfos();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].startCharIdx, 0);
    EXPECT_EQ(lines[1].startCharIdx, 5);
    t->wrap = false;
    EXPECT_EQ(t->lineInfos().size(), 1u);
}

TEST(Utf8, BrokenBytesBecomeReplacementCharacters) {
    EXPECT_EQ(utf8ToCodePoints("a\xE7\xA1"), (std::u32string{U'a', U'\uFFFD', U'\uFFFD'}));
    EXPECT_EQ(utf8ToCodePoints("\xFF" "b"), (std::u32string{U'\uFFFD', U'b'}));
    EXPECT_EQ(codePointsToUtf8(utf8ToCodePoints("确定 ok")), "确定 ok");
}
