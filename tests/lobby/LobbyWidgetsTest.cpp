// The lobby's small widgets, and the back key's quit dialog of the game's session host.
#include "framework/core/UiFixture.h"

#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"
#include "lobby/LobbyWidgets.h"
#include "platform/input/Input.h"
#include "platform/ui/Controls.h"

using namespace platform;

class LobbyWidgets : public UiTestWithPrefabs {};

// SetColor tints the Image on the same object from a fixed palette. The widget gets its Image
// first, then the ButtonColor.
TEST_F(LobbyWidgets, ButtonColorTakesThePaletteAndKeepsItsColourOutsideIt) {
    auto* image = widget(canvas, "Button", {0, 0}, {100, 40})->addComponent<Image>();
    auto* tint = image->sceneObject().addComponent<ButtonColor>();
    struct Case { int value; Color expected; };
    // The order matters: 9 and -1 follow 8 because they must leave the half-transparent white that
    // 8 has set. Moved elsewhere in the table, they would need another expected colour.
    const Case cases[] = {
        {4, {0.5f, 0.5f, 0.5f, 1.0f}},   // "black" is a mid grey
        {1, {1.0f, 0.46f, 0.33f, 1.0f}},
        {8, {1.0f, 1.0f, 1.0f, 0.5f}},
        {9, {1.0f, 1.0f, 1.0f, 0.5f}},   // outside the palette: the white before stays
        {-1, {1.0f, 1.0f, 1.0f, 0.5f}},
        {0, {0.0f, 0.55f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        tint->SetColor(static_cast<eButtonColor>(c.value));
        EXPECT_EQ(image->color, c.expected) << c.value;
        // The requested number is kept even when it lies outside the palette and the image is not
        // repainted.
        EXPECT_EQ(static_cast<int>(tint->color), c.value);
    }
    // Without an image the colour is kept and nothing is tinted.
    auto* bare = widget(canvas, "Bare", {0, 0}, {10, 10})->addComponent<ButtonColor>();
    bare->SetColor(eButtonColor::golden);
    EXPECT_EQ(bare->_color, (Color{1.0f, 0.81f, 0.0f, 1.0f}));
}

// One click drives the whole group: pressing Tab2 must also switch off the dots and images of the
// other two tabs.
TEST_F(LobbyWidgets, BannerLightsThePressedTabAndItsBackHidesTheTarget) {
    SceneObject* screen = widget(canvas, "Screen", {0, 0}, {1920, 1080});
    SceneObject* bannerObject = widget(screen, "Banner", {-800, 0}, {300, 900});
    SceneObject* grid = widget(bannerObject, "Grid", {0, 0}, {300, 600});
    std::vector<Banner_Button*> tabs;
    for (int k = 0; k < 3; ++k) {
        Button* b = button(grid, "Tab" + std::to_string(k), {0, 200.0f - 200.0f * float(k)}, {280, 150});
        SceneObject* dot = widget(&b->sceneObject(), "Dot", {120, 50}, {20, 20});
        tabs.push_back(b->sceneObject().addComponent<Banner_Button>([dot](Banner_Button& t) { t.dot = dot; }));
    }
    Button* back = button(bannerObject, "Back", {0, 400}, {200, 80});
    // Only the grid and the back button are handed over. The target stays unset on purpose, so the
    // click on Back falls through to hiding Screen, the banner's parent.
    bannerObject->addComponent<Banner_Left>([&](Banner_Left& b) {
        b.grid = grid;
        b.back = &back->sceneObject();
    });
    ASSERT_TRUE(UiDriver::click("Canvas/Screen/Banner/Grid/Tab2"));
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(tabs[std::size_t(k)]->dot->isActive(), k == 2) << k;
        EXPECT_EQ(tabs[std::size_t(k)]->getComponent<Image>()->enabled(), k == 2) << k;
    }
    // No target set: the banner's parent is hidden.
    ASSERT_TRUE(UiDriver::click("Canvas/Screen/Banner/Back"));
    EXPECT_FALSE(screen->isActive());
}

// The two buttons find what to hide in different ways: Button_Back is given nothing and hides the
// panel it sits in, UI_Close hides the object in its go field, which can be anywhere on the
// canvas.
TEST_F(LobbyWidgets, BackAndCloseButtonsHideTheirObjects) {
    SceneObject* panel = widget(canvas, "Panel", {0, 0}, {800, 600});
    Button* back = button(panel, "Back", {-300, 250}, {100, 60});
    back->sceneObject().addComponent<Button_Back>();
    SceneObject* other = widget(canvas, "Other", {0, 0}, {100, 100});
    Button* close = button(canvas, "Close", {800, 450}, {100, 60});
    close->sceneObject().addComponent<UI_Close>([other](UI_Close& c) { c.go = other; });
    Engine::step(0.016f);
    ASSERT_TRUE(UiDriver::click("Canvas/Panel/Back"));
    EXPECT_FALSE(panel->isActive());
    ASSERT_TRUE(UiDriver::click("Canvas/Close"));
    EXPECT_FALSE(other->isActive());
}

// The offset moves by speed times seconds: 0.95 + 0.1 x 1 = 1.05, which wraps to 0.05. The width
// of the shown part must not change with it.
TEST_F(LobbyWidgets, EarthMoveWrapsPastOneOnRealTime) {
    auto* picture = widget(canvas, "Earth", {0, 0}, {100, 100})->addComponent<RawImage>();
    picture->uvRect = {0.95f, 0.0f, 1.0f, 1.0f};
    auto* move = picture->sceneObject().addComponent<UI_Earth_Move>([](UI_Earth_Move& m) { m.speed = 0.1f; });
    move->ri = picture;
    // The elapsed time is passed in directly, so the result does not depend on the engine's clock.
    move->Step(1.0f);
    EXPECT_NEAR(picture->uvRect.x, 0.05f, 1e-6f);
    EXPECT_EQ(picture->uvRect.width, 1.0f);
}

namespace {
// Takes the place of the real session host, so that confirming the dialog adds to a counter and
// the test process goes on.
struct QuitCounter : NetSessionHost {
    int quits = 0;
    void QuitApplication() override { ++quits; }
};
} // namespace

TEST_F(LobbyWidgets, BackKeyOpensOneQuitDialogWhoseConfirmationQuits) {
    auto host = std::make_shared<QuitCounter>();
    SocketManager::Instance().SetSessionHost(host);
    (void)MessageCenter::Instance();
    // Press and release each get their own engine step. Without the release, the second call would
    // look like a key still held down and not a new press.
    const auto pressBack = [] {
        input::Input::keyEvent(input::Key::Escape, true);
        Engine::step(0.016f);
        input::Input::keyEvent(input::Key::Escape, false);
        Engine::step(0.016f);
    };
    // The second press comes while the dialog is already up and must not stack another one on it.
    pressBack();
    pressBack();
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "确定要退出游戏吗？");
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/cancel/Text"), "取消");
    std::size_t dialogs = 0;
    // Counted by name over the canvas's direct children, since finding the dialog by its path
    // would not show whether there are two. Each match adds 1, the others 0.
    for (std::size_t i = 0; i < canvas->transform().childCount(); ++i)
        dialogs += canvas->transform().child(i)->sceneObject().name() == "MessageBoxTwoButton";
    EXPECT_EQ(dialogs, 1u);
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    EXPECT_EQ(host->quits, 1);
    // SocketManager outlives the test, so the counter is taken out again before later tests use
    // it.
    SocketManager::Instance().SetSessionHost(nullptr);
}
