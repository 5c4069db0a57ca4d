// The mail screen drawn under Xvfb from its template: two title rows, the selected one lit blue, the
// selected mail's coin icon and its collected mark.
#include "framework/core/UiFixture.h"

#include "framework/data/MailManager.h"
#include "framework/net/ByteStreamBuff.h"
#include "lobby/Layer_Mail.h"
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/ui/Graphics.h"
#include "platform/window/Window.h"
#include "support/ScreenPixels.h"

#include <string>

using namespace platform;

// Loads the texts, textures and fonts that the template draws with, and starts with an empty
// MailManager so that mails of an earlier test cannot add rows.
class MailScreenDrawTest : public UiTestWithPrefabs {
protected:
    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        ASSERT_TRUE(loadBundle("res/texts"));
        ASSERT_TRUE(loadBundle("res/textures"));
        ASSERT_TRUE(loadBundle("font"));
        *MailManager::Instance() = MailManager();
    }
    // Runs after a failed assertion too, so the window never stays open for the next test. The
    // widgets are taken down first, while it still exists.
    void TearDown() override {
        UiTestWithPrefabs::TearDown();
        window::close();
    }
};

TEST_F(MailScreenDrawTest, RowsTheSelectedMailItsRewardAndCollectedMark) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "mail screen", .width = 1280, .height = 720, .hidden = true}));
    // Kept equal to the window size, so that a widget's screen rectangle can be used directly as a
    // position in the screenshot.
    Application::setScreenSize(1280, 720);
    SceneObject* layer = AssetBundleLoader::Instance()->GetPrefab("Layer_Mail", &canvas->transform(), false);
    ASSERT_NE(layer, nullptr);
    frame();
    ByteStreamBuff list;
    // The message starts with the number of mails, which must match the calls to add below.
    list.Write_Int(2);
    // Writes one mail in the order the screen's callback reads it. The fields carry no names, so
    // swapping two of them would shift everything after.
    const auto add = [&](int mid, const char* title, const char* text, const char* reward, int num, int got) {
        list.Write_Int(mid);
        list.Write_UTF8String(title);
        list.Write_UTF8String(text);
        list.Write_UTF8String(reward);
        list.Write_Int(num);
        list.Write_UTF8String("2024-04-01");
        list.Write_UTF8String("2024-05-01");
        list.Write_Int(got);
    };
    // The first mail is the one shown in the detail part, so it carries both things checked there:
    // a coin reward and a collected flag of 1. The second, with 0, only supplies an unselected
    // row.
    add(1, "欢迎来到大厅", "这是见面礼，请收下。", "COIN", 500, 1);
    add(2, "维护补偿", "感谢耐心等待。", "GEM", 50, 0);
    // The bytes are taken in first and the screen is rebuilt from them afterwards; the frame that
    // follows lays out the new rows before the drawing.
    Layer_Mail::CallBack_GetMail(list.ToArray());
    layer->getComponent<Layer_Mail>()->RefreshMail();
    frame();
    render::drawFrame();
    const window::Pixels shot = window::readBackBuffer();
    (void)window::writePng(shot, std::string(CLIENT_BINARY_DIR) + "/lobby-mail.png");

    Transform& rows = UiDriver::find("Canvas/Layer_Mail/rect/list/Content")->transform();
    ASSERT_EQ(rows.childCount(), 2u);
    // No row was clicked: the first one is selected by the refresh itself. Both rows are read at
    // the same relative point and compared with each other, so no exact shade of blue is fixed.
    const Rgb lit = pixelOf(shot, &rows.child(0)->sceneObject(), 0.95f);
    const Rgb dark = pixelOf(shot, &rows.child(1)->sceneObject(), 0.95f);
    EXPECT_GT(lit.b, dark.b + 60) << "the selected row is lit blue";
    // The rows lie one under the other.
    EXPECT_GT(rows.child(0)->sceneObject().getComponent<RectTransform>()->screenRect().y,
              rows.child(1)->sceneObject().getComponent<RectTransform>()->screenRect().y + 50);
    // Strong red and green with little blue means gold; a white or grey spot would fail on the
    // blue limit.
    const Rgb coin = pixelOf(shot, UiDriver::find("Canvas/Layer_Mail/rect/detail/coin"));
    EXPECT_GT(coin.r, 200);
    EXPECT_GT(coin.g, 150);
    EXPECT_LT(coin.b, 80);
    const Rgb check = pixelOf(shot, UiDriver::find("Canvas/Layer_Mail/rect/detail/check"), 0.95f, 0.1f);
    EXPECT_GT(check.g, check.r + 60) << "the collected mark";
}
