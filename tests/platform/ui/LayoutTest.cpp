/*
 * Checks the arithmetic that turns anchors, pivots, offsets and scales into rectangles, from the
 * canvas scale down to grid cells. Screen rectangles are in pixels with the origin at the bottom
 * left; local ones are in canvas units around the pivot. The results are read straight after a
 * change, with no frame drawn between, and only the grid needs an explicit layout call.
 */
#include "UiFixture.h"

using namespace platform;

TEST_F(UiTest, CanvasScalerMatchesWidthHeightOrBlend) {
    struct Case { int w, h; float match; float scale; };
    // Match 0 follows the width, 1 the height, both against 1920 x 1080. The blend is geometric:
    // 3840 x 1080 has ratios 2 and 1, and halfway gives the square root of 2, not 1.5.
    const Case cases[] = {
        {1920, 1080, 0.0f, 1.0f}, {960, 540, 0.0f, 0.5f}, {2340, 1080, 1.0f, 1.0f},
        {2340, 1080, 0.0f, 2340.0f / 1920.0f}, {3840, 1080, 0.5f, 1.41421356f},
    };
    for (const Case& c : cases) {
        Application::setScreenSize(c.w, c.h);
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->getComponent<Canvas>()->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h;
    }
}

TEST_F(UiTest, ScreenRectanglesFollowAnchorsPivotAndScale) {
    Application::setScreenSize(960, 540);  // canvas scale 0.5: the canvas is 1920 x 1080 units
    auto* panel = widget(canvas, "Panel", {100.0f, 0.0f}, {400.0f, 200.0f});
    const Rect pr = panel->getComponent<RectTransform>()->screenRect();
    // The left edge is 960 + 100 - 200 = 860 units, or 430 pixels at scale 0.5.
    EXPECT_EQ(pr, (Rect{(960.0f + 100.0f - 200.0f) * 0.5f, (540.0f - 100.0f) * 0.5f, 200.0f, 100.0f}));

    // Stretched child with a 10-unit inset, and a corner child anchored at the parent's top right.
    auto* fill = widget(panel, "Fill", {}, {-20.0f, -20.0f});
    auto* frt = fill->getComponent<RectTransform>();
    frt->anchorMin = {0.0f, 0.0f};
    frt->anchorMax = {1.0f, 1.0f};
    // With stretched anchors the size is added to the parent's: 400 - 20 = 380 wide, so the left
    // edge lies 190 from the centred pivot.
    EXPECT_EQ(frt->rect(), (Rect{-190.0f, -90.0f, 380.0f, 180.0f}));
    EXPECT_EQ(frt->screenRect(), (Rect{pr.x + 5.0f, pr.y + 5.0f, 190.0f, 90.0f}));

    auto* corner = widget(panel, "Corner", {}, {40.0f, 40.0f});
    auto* crt = corner->getComponent<RectTransform>();
    crt->anchorMin = crt->anchorMax = {1.0f, 1.0f};
    crt->pivot = {1.0f, 1.0f};
    corner->transform().setLocalScale({2.0f, 2.0f, 1.0f});
    // Both scales apply: 40 units x 2 x 0.5 = 40 pixels. The pivot keeps the top right corner in
    // place, so the growth goes left and down.
    EXPECT_EQ(crt->screenRect(), (Rect{pr.x + pr.width - 40.0f, pr.y + pr.height - 40.0f, 40.0f, 40.0f}));

    Vec2 local;
    ASSERT_TRUE(screenPointToLocalPointInRectangle(*panel->getComponent<RectTransform>(), pr.center(), nullptr, local));
    EXPECT_EQ(local, (Vec2{0.0f, 0.0f}));
    ASSERT_TRUE(screenPointToLocalPointInRectangle(*panel->getComponent<RectTransform>(), pr.min(), nullptr, local));
    EXPECT_EQ(local, (Vec2{-200.0f, -100.0f}));
}

TEST_F(UiTest, GridLayoutPlacesActiveChildrenRowByRow) {
    auto* grid = widget(canvas, "Grid", {}, {300.0f, 300.0f});
    auto* layout = grid->addComponent<GridLayoutGroup>();
    layout->cellSize = {100.0f, 50.0f};
    layout->spacing = {10.0f, 5.0f};
    layout->constraint = GridLayoutGroup::Constraint::fixedColumnCount;
    layout->constraintCount = 2;
    auto* a = widget(grid, "a", {}, {});
    auto* hidden = widget(grid, "hidden", {}, {});
    hidden->setActive(false);
    auto* b = widget(grid, "b", {}, {});
    auto* c = widget(grid, "c", {}, {});
    layout->layout();
    EXPECT_EQ(a->getComponent<RectTransform>()->anchoredPosition, (Vec2{50.0f, -25.0f}));
    EXPECT_EQ(b->getComponent<RectTransform>()->anchoredPosition, (Vec2{160.0f, -25.0f}));
    // Positions are cell centres, y falling from the top: 50 + 100 + 10 = 160 across, -25 - 50 - 5
    // = -80 down. If the hidden child took a cell, b would start the second row.
    EXPECT_EQ(c->getComponent<RectTransform>()->anchoredPosition, (Vec2{50.0f, -80.0f}));
}
