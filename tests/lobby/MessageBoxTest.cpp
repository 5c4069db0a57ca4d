/*
 * Opens MessageBoxManager's dialogs on a canvas, presses their buttons through UiDriver and checks
 * what the user would see, which action ran and whether the box is still open. Widgets are found
 * by path from "Canvas", so a renamed or moved child in a template breaks these tests even if the
 * manager is unchanged. Actions are lambdas that raise local counters, which separates a press
 * that ran nothing from one that ran an old action. A template's object is reused between calls,
 * so later calls in a test start from the state left by earlier ones. The last tests cover the
 * lobby tips, the button tints and the font setter.
 */
#include "framework/core/UiFixture.h"

#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/core/MyColor.h"
#include "lobby/LobbyWidgets.h"
#include "platform/assets/AssetBundle.h"
#include "platform/core/Files.h"

using namespace platform;

// The dialogs come from the built "res/prefabs" bundle, as in the game.
using MessageBoxTest = UiTestWithPrefabs;

// Labels and actions are passed cancel first, then confirm. Swapping either pair would still
// compile, so the texts and both counters are checked apart.
TEST_F(MessageBoxTest, TwoButtonDialogReadsBackAndRunsTheActionOfItsButtonOnce) {
    int confirmed = 0, cancelled = 0;
    MessageBox* box = MessageBoxManager::TwoButtonSetTextDelegate(
        "是否花费100钻石购买？", "取消", "购买", [&] { ++cancelled; }, [&] { ++confirmed; }, "gem");
    // Stops here on null, because the later comparison of again with box would also pass if both
    // calls had failed.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "是否花费100钻石购买？");
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/confirm/Text"), "购买");
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/cancel/Text"), "取消");
    EXPECT_TRUE(UiDriver::isActive("Canvas/MessageBoxTwoButton/bg/confirm/gem"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/MessageBoxTwoButton/bg/confirm/coin"));

    EXPECT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(UiDriver::isActive("Canvas/MessageBoxTwoButton"));  // closed after the action

    // The same dialog again: the new caller's actions replace the old ones; icons add up until "".
    int second = 0;
    // This call names only "coin", yet gem stays lit from the first call, since an icon name
    // switches one icon on without clearing the others.
    MessageBox* again = MessageBoxManager::TwoButtonSetTextDelegate("再来", "否", "是", {}, [&] { ++second; }, "coin");
    EXPECT_EQ(again, box);
    EXPECT_TRUE(UiDriver::isActive("Canvas/MessageBoxTwoButton/bg/confirm/gem"));
    EXPECT_TRUE(UiDriver::isActive("Canvas/MessageBoxTwoButton/bg/confirm/coin"));
    EXPECT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    EXPECT_EQ(second, 1);
    // Still 1 after two presses of the same button: the second press ran only the second caller's
    // action.
    EXPECT_EQ(confirmed, 1);
    MessageBoxManager::TwoButtonSetTextDelegate("x", "否", "是", {}, {}, "");
    EXPECT_FALSE(UiDriver::isActive("Canvas/MessageBoxTwoButton/bg/confirm/gem"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/MessageBoxTwoButton/bg/confirm/coin"));
    // A cancel without an action only closes the box.
    EXPECT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/cancel"));
    // The first caller's cancel action was replaced by an empty one, so this press must not raise
    // its counter.
    EXPECT_EQ(cancelled, 0);
    EXPECT_FALSE(UiDriver::isActive("Canvas/MessageBoxTwoButton"));
    EXPECT_EQ(canvas->transform().childCount(), 1u);  // one object per template, reused
}

// Unlike the small dialog, this one leaves closing to the caller when it is given actions, so both
// buttons can be pressed one after the other on the same open box.
TEST_F(MessageBoxTest, LargeTwoButtonDialogKeepsItselfOpenForItsActions) {
    int ok = 0, no = 0;
    MessageBoxManager::TwoButtonSetTextDelegateBig("长消息", "稍后", std::string("更新"), [&] { ++no; }, [&] { ++ok; },
                                                   "版本更新");
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButtonBig/bg/title"), "版本更新");
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButtonBig/bg/cancel/Text"), "稍后");
    EXPECT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButtonBig/bg/cancel"));
    // This press can only succeed if the cancel press before it left the box open.
    EXPECT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButtonBig/bg/confirm"));
    EXPECT_EQ(no, 1);
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(UiDriver::isActive("Canvas/MessageBoxTwoButtonBig"));
    // The confirm label is optional: without one the button is hidden, even though the call before
    // had shown it on the same object.
    MessageBoxManager::TwoButtonSetTextDelegateBig("m", "c", std::nullopt, {}, {}, "t");
    EXPECT_FALSE(UiDriver::isActive("Canvas/MessageBoxTwoButtonBig/bg/confirm"));
}

TEST_F(MessageBoxTest, OneButtonDialogs) {
    // Without a button label there is no button: the box stays until code closes it.
    MessageBox* box = MessageBoxManager::OneButtonSetTextDelegate("连接中");
    EXPECT_FALSE(UiDriver::isActive("Canvas/MessageBoxOneButton/bg/confirm"));
    box->Close();
    EXPECT_FALSE(UiDriver::isActive("Canvas/MessageBoxOneButton"));

    int roomOver = 0;
    // The closed box is opened again by the next call, and the label brings back the button that
    // the first call had hidden.
    MessageBoxManager::OneButtonSetTextDelegate("比赛已经结束，返回大厅。", std::string("确定"), [&] { ++roomOver; });
    EXPECT_TRUE(UiDriver::click("Canvas/MessageBoxOneButton/bg/confirm"));
    EXPECT_EQ(roomOver, 1);
    EXPECT_FALSE(UiDriver::isActive("Canvas/MessageBoxOneButton"));

    // Large: an action does not close the box; the next call without one closes and runs nothing old.
    int big = 0;
    MessageBoxManager::OneButtonSetTextDelegateBig("公告", std::string("知道了"), [&] { ++big; }, "公告标题");
    EXPECT_TRUE(UiDriver::click("Canvas/MessageBoxOneButtonBig/bg/confirm"));
    EXPECT_TRUE(UiDriver::isActive("Canvas/MessageBoxOneButtonBig"));
    MessageBoxManager::OneButtonSetTextDelegateBig("公告", std::string("知道了"), {}, "公告标题");
    EXPECT_TRUE(UiDriver::click("Canvas/MessageBoxOneButtonBig/bg/confirm"));
    // The count stays at 1 because the empty action of the second call replaced the first one,
    // which would otherwise have made it 2.
    EXPECT_EQ(big, 1);
    EXPECT_FALSE(UiDriver::isActive("Canvas/MessageBoxOneButtonBig"));
}

TEST_F(MessageBoxTest, TheDialogCoversTheScreenBelowIt) {
    int below = 0;
    // The button is as large as the screen and is created before the dialog, so the dialog is
    // drawn over it and takes the click.
    button(canvas, "Behind", {}, {1920.0f, 1080.0f})->onClick.addListener([&] { ++below; });
    MessageBoxManager::OneButtonSetTextDelegate("m", std::string("确定"));
    EXPECT_FALSE(UiDriver::click("Canvas/Behind"));
    // The listener is checked as well as the click's result, so a press that got through but was
    // reported as missed would still fail.
    EXPECT_EQ(below, 0);
}

TEST_F(MessageBoxTest, ADialogIsPlacedUnderTheCanvasAtItsOrigin) {
    // No action is given, as only the placing under the canvas and the title matter here.
    MessageBox* box = MessageBoxManager::OneButtonSetTextDelegateBig("m", std::string("确定"), {}, "t");
    ASSERT_NE(box, nullptr);
    Transform& t = box->transform();
    EXPECT_EQ(t.parent(), &canvas->transform());
    EXPECT_EQ(t.localPosition().x, 0.0f);
    EXPECT_EQ(t.localPosition().y, 0.0f);
    EXPECT_EQ(t.localScale().x, 1.0f);
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButtonBig/bg/title"), "t");
    // The dimmer fills the canvas.
    const Rect r = box->getComponent<RectTransform>()->screenRect();
    EXPECT_EQ(r.width, 1920.0f);
    EXPECT_EQ(r.height, 1080.0f);
}

// The missing template is tried while the canvas still exists; in the other order both calls would
// fail for want of a canvas and the template's name would not be tested.
TEST_F(MessageBoxTest, WithoutCanvasOrTemplateNothingIsShownAndTheReasonIsLogged) {
    LogCapture capture;
    EXPECT_EQ(MessageBoxManager::GetMessageBox("NoSuchDialog"), nullptr);
    EXPECT_TRUE(capture.contains("NoSuchDialog"));
    // Destroyed at once, so the very next call already finds no canvas. The fixture's pointer must
    // not be used after this.
    SceneObject::destroyAtOnce(canvas);
    EXPECT_EQ(MessageBoxManager::OneButtonSetTextDelegate("m"), nullptr);
    EXPECT_TRUE(capture.contains("no Canvas"));
}

TEST_F(MessageBoxTest, LobbyTipsAndButtonColours) {
    auto* layer = widget(canvas, "layer_gameMode", {}, {1920.0f, 1080.0f});
    // The tip is shown under the transform passed in, so the text is looked up below the layer and
    // not directly below the canvas.
    AutoTips::Set(layer->transform(), "天赋点已重置");
    EXPECT_EQ(UiDriver::text("Canvas/layer_gameMode/Bar_LobbyTips/Text"), "天赋点已重置");

    auto* b = widget(canvas, "b", {}, {10.0f, 10.0f});
    auto* image = b->addComponent<Image>();
    auto* tint = b->addComponent<ButtonColor>();
    tint->SetColor(eButtonColor::black);
    // The black tint is a half grey, 0.5 in each channel, and not pure black.
    EXPECT_EQ(image->color, (Color{0.5f, 0.5f, 0.5f, 1.0f}));
    tint->SetColor(eButtonColor::blue);
    EXPECT_EQ(image->color, (Color{0.0f, 0.55f, 1.0f, 1.0f}));
}

TEST_F(MessageBoxTest, FontSetterTakesTheFontOfTheFontBundle) {
    // The bundle has to be loaded before the step below, in which MyFont looks for its font.
    ASSERT_TRUE(AssetBundleLoader::Instance()->ParticleSceneLoadBundle("font"));
    auto* o = widget(canvas, "label", {}, {100.0f, 40.0f});
    auto* text = o->addComponent<Text>();
    o->addComponent<MyFont>();
    // Capturing starts before the step so that a complaint from MyFont during it is not missed.
    LogCapture capture;
    Engine::step(0.016f);
    ASSERT_NE(text->font, nullptr);
    EXPECT_EQ(text->font->name(), "TTMeiHeiJ");
    EXPECT_FALSE(capture.contains("font not in the bundle"));
}
