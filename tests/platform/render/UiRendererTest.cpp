// The widgets drawn into a real window under Xvfb (Mesa's software renderer), checked the way a
// person looks at the screen: the dialog's Chinese text has glyph pixels inside its rectangle and
// none outside, different texts draw different glyphs, masks and scroll views clip, fills cut.
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/ui/Controls.h"
#include "platform/window/Window.h"
#include "support/CanvasFixture.h"
#include "support/WorldFixture.h"

#include <string>

using namespace platform;

namespace {

class UiRendererTest : public CanvasFixture<WorldTest> {
protected:
    // Opens the window (the screen becomes 1280 x 720), draws one frame and reads it back.
    window::Pixels drawn() {
        render::drawFrame();
        return window::readBackBuffer();
    }
    static Text* text(SceneObject* parent, std::string name, Vec2 pos, Vec2 size, std::string content, int fontSize) {
        Text* t = widget(parent, std::move(name), pos, size)->addComponent<Text>();
        t->setText(std::move(content));
        t->fontSize = fontSize;
        t->alignment = TextAnchor::middleCenter;
        return t;
    }
    static Image* image(SceneObject* parent, std::string name, Vec2 pos, Vec2 size, Color c) {
        Image* i = widget(parent, std::move(name), pos, size)->addComponent<Image>();
        i->color = c;
        return i;
    }
};

struct Count {
    int bright = 0;  // near white: text pixels
    int total = 0;
};

// Pixels of a screen rectangle (origin bottom left, as the layout gives it) that pass `test`.
template <class Test>
Count countIn(const window::Pixels& p, const Rect& r, Test test) {
    Count c;
    for (int y = std::max(int(r.y), 0); y < std::min(int(r.y + r.height), p.height); ++y)
        for (int x = std::max(int(r.x), 0); x < std::min(int(r.x + r.width), p.width); ++x) {
            ++c.total;
            if (test(p.at(x, p.height - 1 - y))) ++c.bright;
        }
    return c;
}

bool isWhite(const std::uint8_t* px) { return px[0] > 200 && px[1] > 200 && px[2] > 200; }
bool isRed(const std::uint8_t* px) { return px[0] > 200 && px[1] < 40 && px[2] < 40; }
bool isBackground(const std::uint8_t* px) { return px[0] < 10 && px[1] < 10 && px[2] < 10; }

Rect inset(const Rect& r, float by) { return {r.x + by, r.y + by, r.width - 2 * by, r.height - 2 * by}; }

} // namespace

TEST_F(UiRendererTest, ADialogShowsItsChineseTextInsideTheTextRectangle) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "ui test", .hidden = true}));
    Image* panel = image(canvas, "Dialog", {}, {900, 500}, {0.25f, 0.25f, 0.3f, 1.0f});
    Text* message = text(&panel->sceneObject(), "Message", {0, 80}, {800, 120}, "网络连接失败，请检查网络", 48);
    Image* button = image(&panel->sceneObject(), "Button_OK", {0, -140}, {240, 90}, {0.1f, 0.4f, 0.8f, 1.0f});
    text(&button->sceneObject(), "Text", {}, {240, 90}, "确定", 40);
    const window::Pixels frame = drawn();
    (void)window::writePng(frame, std::string(CLIENT_BINARY_DIR) + "/ui-dialog.png");

    const Rect textRect = message->rectTransform()->screenRect();
    const Count inText = countIn(frame, textRect, isWhite);
    // Twelve ideographs of 32 pixels cover a good part of their line, in both halves of it.
    EXPECT_GT(inText.bright, inText.total / 30) << "no glyph pixels in the text's rectangle";
    const Rect left{textRect.x, textRect.y, textRect.width / 2, textRect.height};
    const Rect right{textRect.x + textRect.width / 2, textRect.y, textRect.width / 2, textRect.height};
    EXPECT_GT(countIn(frame, left, isWhite).bright, inText.bright / 4);
    EXPECT_GT(countIn(frame, right, isWhite).bright, inText.bright / 4);
    // Between the message and the button the panel is plain.
    const Rect panelRect = panel->rectTransform()->screenRect();
    const Rect gap{panelRect.x + 20, button->rectTransform()->screenRect().max().y + 4, panelRect.width - 40,
                   textRect.y - button->rectTransform()->screenRect().max().y - 8};
    EXPECT_EQ(countIn(frame, gap, isWhite).bright, 0);
    // Outside the dialog: the cleared screen.
    const Rect below{0, 0, float(frame.width), panelRect.y - 2};
    const Count outside = countIn(frame, below, isBackground);
    EXPECT_EQ(outside.bright, outside.total);
}

TEST_F(UiRendererTest, DifferentTextsDrawDifferentGlyphs) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "ui test", .hidden = true}));
    Text* ok = text(canvas, "Ok", {-300, 0}, {400, 150}, "确定", 80);
    Text* cancel = text(canvas, "Cancel", {300, 0}, {400, 150}, "取消", 80);
    const window::Pixels frame = drawn();
    const Rect a = ok->rectTransform()->screenRect(), b = cancel->rectTransform()->screenRect();
    int differ = 0, lit = 0;
    for (int y = 0; y < int(a.height); ++y)
        for (int x = 0; x < int(a.width); ++x) {
            const bool pa = isWhite(frame.at(int(a.x) + x, frame.height - 1 - (int(a.y) + y)));
            const bool pb = isWhite(frame.at(int(b.x) + x, frame.height - 1 - (int(b.y) + y)));
            lit += pa ? 1 : 0;
            differ += pa != pb ? 1 : 0;
        }
    EXPECT_GT(lit, 200);
    EXPECT_GT(differ, lit / 3) << "the two texts drew the same shapes (missing glyphs?)";
}

TEST_F(UiRendererTest, MasksAndScrollViewportsClipTheirChildrenAndFillsCut) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "ui test", .hidden = true}));
    // A mask 300 wide whose child is 900 wide: red only inside the mask.
    SceneObject* masked = widget(canvas, "Masked", {-450, 200}, {300, 200});
    masked->addComponent<Mask>()->showMaskGraphic = false;
    image(masked, "Wide", {}, {900, 200}, {1, 0, 0, 1});
    // A scroll view's viewport clips too, without a mask.
    SceneObject* scroll = widget(canvas, "Scroll", {450, 200}, {300, 200});
    ScrollRect* sr = scroll->addComponent<ScrollRect>();
    SceneObject* viewport = widget(scroll, "Viewport", {}, {300, 200});
    sr->viewport = Ref<RectTransform>(viewport->getComponent<RectTransform>());
    image(viewport, "Content", {}, {900, 200}, {1, 0, 0, 1});
    // Half of a horizontal fill.
    Image* fill = image(canvas, "Fill", {0, -250}, {600, 100}, {1, 0, 0, 1});
    fill->type = Image::Type::filled;
    fill->fillMethod = Image::FillMethod::horizontal;
    fill->setFillAmount(0.5f);
    const window::Pixels frame = drawn();

    for (SceneObject* clip : {masked, viewport}) {
        const Rect r = clip->getComponent<RectTransform>()->screenRect();
        const Count inside = countIn(frame, inset(r, 2), isRed);
        EXPECT_EQ(inside.bright, inside.total) << clip->name();
        const Rect leftOf{r.x - r.width, r.y, r.width - 2, r.height};
        const Rect rightOf{r.x + r.width + 2, r.y, r.width, r.height};
        EXPECT_EQ(countIn(frame, inset(leftOf, 2), isRed).bright, 0) << clip->name();
        EXPECT_EQ(countIn(frame, inset(rightOf, 2), isRed).bright, 0) << clip->name();
    }
    const Rect f = fill->rectTransform()->screenRect();
    const Count shown = countIn(frame, inset({f.x, f.y, f.width / 2, f.height}, 2), isRed);
    EXPECT_EQ(shown.bright, shown.total);
    EXPECT_EQ(countIn(frame, inset({f.x + f.width / 2, f.y, f.width / 2, f.height}, 2), isRed).bright, 0);
}
