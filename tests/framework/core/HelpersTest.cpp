/*
 * Runs the small interface helpers on widgets under a test canvas, with Engine::step standing in
 * for frames. Where a helper acts on activation, the test usually switches its object off, adds
 * and sets the component, then switches it on, so that the helper sees its final fields and
 * neighbours. Work that helpers do per frame, and delayed destruction, shows only after a step.
 * The rank titles and the template reading need no widgets and run without the fixture.
 */
#include "UiFixture.h"

#include "framework/core/AvoidPunctuation.h"
#include "framework/core/PlayerRank.h"

using namespace platform;

TEST(PlayerRankTest, TitlesByPoints) {
    // From 1000 points a tier spans 500 points and has five steps of 100, numbered down from 5 to
    // 1. For 2250, 1250 points above the start is two whole tiers plus 250, so it is the third
    // tier, two steps below 5, which gives 3. Below 1000 the title is empty, and from 4500 there
    // is one title without steps.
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
    // The space goes in before the fifth character. That character no longer fits on the first
    // line, so it wraps and the comma follows it instead of starting the second line.
    EXPECT_EQ(t->text(), "一二三四 五，六七");
    const auto lines = t->lineInfos();
    // Fatal, because the next check reads the second line and would index past the end if the text
    // had not wrapped.
    ASSERT_GE(lines.size(), 2u);
    // The line's start index counts characters, not bytes, so the text is split into code points
    // before it is indexed.
    EXPECT_NE(utf8ToCodePoints(t->text())[std::size_t(lines[1].startCharIdx)], U'，');
    // Frames after that leave the text as it is, even where a space cannot help.
    t->setText("一二三四五，，，，，，");
    // In a run of commas another comma can start a line whichever character moves. Five refreshes
    // give the text time to settle, and the sixth must then change nothing.
    for (int i = 0; i < 5; ++i) t->Refresh();
    const std::string settled = t->text();
    t->Refresh();
    EXPECT_EQ(t->text(), settled);
    // Allows at most two added bytes, that is two spaces, so a helper that put in one more space
    // each frame would fail here.
    EXPECT_LE(settled.size(), std::string("一二三四五，，，，，，").size() + 2);
}

// -------------------------------------------------------------------------------------------------
// Components that screens attach to their widgets.

#include "framework/core/InterfaceHelpers.h"
#include "framework/core/MyColor.h"
#include "framework/core/MyTranslucentImage.h"
#include "platform/assets/TemplateReader.h"
#include "platform/core/Camera.h"
#include "platform/ui/Controls.h"

TEST_F(UiTest, PaletteColoursTintTheImageAndAnUnknownValueKeepsTheLastColour) {
    auto* o = widget(canvas, "bar", {}, {10.0f, 10.0f});
    auto* image = o->addComponent<Image>();
    auto* c = o->addComponent<MyColor>();
    const std::pair<int, Color> cases[] = {{0, {1.0f, 1.0f, 1.0f, 0.15f}},  {1, {0.0f, 0.0f, 0.0f, 0.15f}},
                                           {2, {0.0f, 0.38f, 0.72f, 0.71f}}, {3, {0.2f, 0.2f, 0.2f, 0.75f}},
                                           {4, {0.2f, 0.2f, 0.2f, 1.0f}},    {5, {0.0f, 0.5f, 0.9f, 1.0f}}};
    for (const auto& [value, colour] : cases) {
        c->SetColor(eColor(value));
        EXPECT_EQ(image->color, colour) << value;
    }
    // White is set behind the helper's back, so the checks below prove that an unknown value
    // paints the last colour again and does not merely leave the image alone.
    image->color = Color::white();
    c->SetColor(eColor(7));  // outside the palette: keeps the last colour
    EXPECT_EQ(c->_color, (Color{0.0f, 0.5f, 0.9f, 1.0f}));
    EXPECT_EQ(image->color, c->_color);
    // Values below the palette are treated like those above it.
    c->SetColor(eColor(-1));
    EXPECT_EQ(image->color, (Color{0.0f, 0.5f, 0.9f, 1.0f}));
}

TEST_F(UiTest, GridCellsFitTheColumnsAcrossTheWidth) {
    struct Case { bool autoWidth; int column; int offset; float want; };
    // Each cell gets the width divided by the columns, less the offset when isAutoWidth is set:
    // 960 / 3 - 10 = 310, and 960 / 1 - 10 = 950. Without the flag the offset plays no part, so
    // 960 / 3 = 320.
    const Case cases[] = {{true, 3, 10, 310.0f}, {false, 3, 10, 320.0f}, {true, 1, 10, 950.0f}};
    for (const Case& k : cases) {
        auto* o = widget(canvas, "grid", {}, {960.0f, 200.0f});
        auto* grid = o->addComponent<GridLayoutGroup>();
        // Activation is what triggers the fitting, so the object stays off until the three fields
        // are set. Otherwise the helper would work with its defaults.
        o->setActive(false);
        auto* fit = o->addComponent<AutoCellSize>();
        fit->isAutoWidth = k.autoWidth;
        fit->column = k.column;
        fit->offset = k.offset;
        o->setActive(true);
        EXPECT_EQ(grid->cellSize.x, k.want) << k.column << " " << k.autoWidth;
        EXPECT_EQ(grid->cellSize.y, 100.0f);  // the height stays
        // Removed without waiting for a frame, so the next case starts without this grid on the
        // canvas.
        SceneObject::destroyAtOnce(o);
    }
}

TEST_F(UiTest, GridWithNoColumnsKeepsItsCellsAndSaysWhy) {
    auto* o = widget(canvas, "grid", {}, {960.0f, 200.0f});
    auto* grid = o->addComponent<GridLayoutGroup>();
    o->setActive(false);
    o->addComponent<AutoCellSize>()->column = 0;
    // The capture has to exist before activation, since that is when the message is logged.
    LogCapture capture;
    o->setActive(true);
    // With zero columns there is no width to divide by, so the cell keeps the 100 it had before.
    EXPECT_EQ(grid->cellSize.x, 100.0f);
    EXPECT_TRUE(capture.contains("column 0"));
}

TEST_F(UiTest, CanvasMatchesHeightOnScreensTwiceAsWideAsHigh) {
    // The switch to matching height comes at a ratio of exactly 2: 2000 by 1000 already counts,
    // while 1999 by 1000, at 1.999, still matches width.
    const std::tuple<int, int, float> cases[] = {
        {2340, 1080, 1.0f}, {1920, 1080, 0.0f}, {2000, 1000, 1.0f}, {1999, 1000, 0.0f}};
    for (auto [w, h, match] : cases) {
        Application::setScreenSize(w, h);
        auto* fit = canvas->addComponent<AutoCanvasScaler>();
        Engine::step(0.016f);
        EXPECT_EQ(scaler->matchWidthOrHeight, match) << w << "x" << h;
        // Destruction waits for the end of the frame, so the step after it is needed. Without it
        // the old helper would still be on the canvas when the next case adds its own.
        SceneObject::destroy(fit);
        Engine::step(0.016f);
    }
}

TEST_F(UiTest, TranslucentBackgroundIsGreyWithoutABlurAndACopyOfTheBlurWithOne) {
    auto* plain = widget(canvas, "plain", {}, {10.0f, 10.0f});
    // This half must run before the camera below exists, because it checks the plain grey used
    // when there is no blurred screen to show.
    plain->setActive(false);
    auto* light = plain->addComponent<MyTranslucentImage>();
    plain->setActive(true);
    EXPECT_EQ(light->color, (Color{0.8f, 0.8f, 0.8f, 1.0f}));
    EXPECT_EQ(light->overrideSprite, nullptr);

    auto* cam = SceneObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>();
    auto blurred = Texture2D::solid("screen", 8, 4, 0x336699FFu);
    // The blurred picture is in place before the second widget is activated, so that widget can
    // take it up on activation.
    cam->addComponent<ScreenBlur>()->setBlurredScreen(blurred);
    auto* dark = widget(canvas, "dark", {}, {10.0f, 10.0f});
    dark->setActive(false);
    // The presence of this component makes the image dark: isDark is set on activation and the
    // tint is 0.25 instead of 0.8.
    dark->addComponent<DarkTranslucentImage>();
    auto* image = dark->addComponent<MyTranslucentImage>();
    dark->setActive(true);
    EXPECT_TRUE(image->isDark);
    EXPECT_EQ(image->color, (Color{0.25f, 0.25f, 0.25f, 1.0f}));
    ASSERT_NE(image->overrideSprite, nullptr);
    const Sprite& s = *image->overrideSprite;
    EXPECT_EQ(s.texture->width, 8);
    EXPECT_EQ(s.texture->height, 4);
    EXPECT_EQ(s.pivot.x, 0.5f);
    EXPECT_NE(s.texture, blurred);  // a copy: the next blur leaves this background as it is
    // The copy is a separate texture with the same pixels.
    EXPECT_EQ(s.texture->rgba, blurred->rgba);
}

TEST_F(UiTest, RawImageScrollsDiagonallyOnTheRealClock) {
    auto* o = widget(canvas, "bg", {}, {10.0f, 10.0f});
    auto* raw = o->addComponent<RawImage>();
    raw->uvRect = {0.0f, 0.0f, 2.0f, 3.0f};
    o->addComponent<RawImageScroll>();
    for (int i = 0; i < 10; ++i) Engine::step(0.1f);
    // Of the ten steps only nine move the picture. At a speed of 0.1 per second that is 0.09,
    // which the tolerance of 0.011 around 0.1 lets through.
    EXPECT_NEAR(raw->uvRect.x, -0.1f, 0.011f);  // the first frame only takes the widget
    // Equal offsets on both axes make the movement diagonal; the width and height, which set the
    // tiling, must stay as they were.
    EXPECT_NEAR(raw->uvRect.y, raw->uvRect.x, 1e-6f);
    EXPECT_EQ(raw->uvRect.width, 2.0f);
    EXPECT_EQ(raw->uvRect.height, 3.0f);
}

TEST_F(UiTest, ChildrenAreDestroyedAtOnceOrAtTheEndOfTheFrame) {
    auto* list = widget(canvas, "list", {}, {10.0f, 10.0f});
    for (int i = 0; i < 3; ++i) widget(list, "item" + std::to_string(i), {}, {1.0f, 1.0f});
    // No step follows, so the children must be gone by the time the call returns.
    MyStaticFunction::DestroyChildImmediate(list->transform());
    EXPECT_EQ(list->transform().childCount(), 0u);

    for (int i = 0; i < 3; ++i) widget(list, "item" + std::to_string(i), {}, {1.0f, 1.0f});
    MyStaticFunction::DestroyChild_NotImmediate(list->transform());
    // Children that are still attached after the delayed call must already be marked; the step
    // below then removes them.
    for (std::size_t i = 0; i < list->transform().childCount(); ++i)
        EXPECT_TRUE(list->transform().child(i)->sceneObject().isBeingDestroyed());
    Engine::step(0.016f);
    EXPECT_EQ(list->transform().childCount(), 0u);
}

TEST_F(UiTest, BackButtonsHideTheirScreenOrGoToTheLobby) {
    auto* screen = widget(canvas, "Layer_Mail", {}, {1920.0f, 1080.0f});
    button(screen, "back", {}, {100.0f, 100.0f})->sceneObject().addComponent<Button_ReturnLayer>();
    // A frame passes before the click so that the new button is up and running when the driver
    // looks for it by its path.
    Engine::step(0.016f);
    EXPECT_TRUE(UiDriver::click("Canvas/Layer_Mail/back"));
    // Only the screen that holds the button is hidden; the canvas above it stays active.
    EXPECT_FALSE(screen->isActive());
    EXPECT_TRUE(canvas->isActive());

    bool lobbyBuilt = false;
    // The builder only sets a flag, which is enough to tell that the lobby scene was requested and
    // built.
    Scenes::registerScene("LobbyScene", [&](Scene&) { lobbyBuilt = true; });
    button(canvas, "home", {}, {100.0f, 100.0f})->sceneObject().addComponent<Button_ReturnLobby>();
    Engine::step(0.016f);
    EXPECT_TRUE(UiDriver::click("Canvas/home"));
    // The scene need not be built within the click itself, so the test allows up to three frames
    // and stops as soon as the flag is set.
    for (int i = 0; i < 3 && !lobbyBuilt; ++i) Engine::step(0.016f);
    EXPECT_TRUE(lobbyBuilt);
}

TEST(InterfaceHelpersInContent, TemplatesNameTheHelpersAndTheirFields) {
    // The number 2 for the colour has to arrive as an enum value, and the two-number arrays as
    // vectors. The last three components have no fields; they are listed so that the reader meets
    // their names too.
    const auto t = assets::readTemplate(R"({"name": "Layer", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [960, 200]}},
        {"type": "Image"}, {"type": "MyColor", "fields": {"color": 2}},
        {"type": "GridLayoutGroup", "fields": {"cellSize": [50, 60]}},
        {"type": "AutoCellSize", "fields": {"column": 4, "offset": 0, "isAutoWidth": true}},
        {"type": "MyFont"}, {"type": "RawImageScroll"}, {"type": "ImportShaders"}]})",
                                        "test");
    ASSERT_NE(t, nullptr);
    const SceneObject& root = t->root();
    ASSERT_NE(root.getComponent<MyColor>(), nullptr);
    EXPECT_EQ(root.getComponent<MyColor>()->color, eColor::blue1);
    EXPECT_EQ(root.getComponent<AutoCellSize>()->column, 4);
    // The height is compared as written in the template. The root is only read here, not activated
    // in a scene by this test.
    EXPECT_EQ(root.getComponent<GridLayoutGroup>()->cellSize.y, 60.0f);
    EXPECT_EQ(root.getComponent<RectTransform>()->sizeDelta.x, 960.0f);
}
