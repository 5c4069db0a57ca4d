// The friend page and the chat log drawn under Xvfb from their templates: an online friend's row
// with its green invite button beside an offline one without; the player's own line in the green
// bubble on the right and a teammate's in the grey one on the left.
#include "SocialFixture.h"

#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/window/Window.h"
#include "support/ScreenPixels.h"

using namespace platform;

namespace {

// The frame is drawn and read back before the PNG is written. The write's result is discarded, so
// a picture that cannot be saved fails no test; the colour checks use the returned pixels.
window::Pixels shoot(const std::string& file) {
    render::drawFrame();
    window::Pixels shot = window::readBackBuffer();
    (void)window::writePng(shot, std::string(CLIENT_BINARY_DIR) + "/" + file);
    return shot;
}

} // namespace

class SocialScreensScreenshotTest : public SocialTest {
protected:
    // The base comes first: it builds the canvas and the lobby that the test draws.
    void SetUp() override {
        SocialTest::SetUp();
        ASSERT_TRUE(loadBundle("res/textures"));
        ASSERT_TRUE(loadBundle("font"));
    }
    // The window closes last, so the lobby's objects are torn down while it is still open.
    void TearDown() override {
        SocialTest::TearDown();
        window::close();
    }
};

TEST_F(SocialScreensScreenshotTest, FriendRowsAndChatBubbles) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "social screens", .width = 1280, .height = 720, .hidden = true}));
    // The layout gets the window's own size, so that a widget's screen rectangle and the captured
    // pixels agree.
    Application::setScreenSize(1280, 720);
    ByteStreamBuff list;
    list.Write_Int(2);
    // Each record is the two UIDs, relation 3 for friends, the online flag, the name and two more
    // numbers, the last being the level.
    for (const auto& [uid, name, online] : {std::tuple{11, "在线好友", 1}, std::tuple{12, "离线好友", 0}}) {
        list.Write_Int(42);
        list.Write_Int(uid);
        list.Write_Int(3);
        list.Write_Int(online);
        list.Write_UTF8String(name);
        list.Write_Int(1500);
        list.Write_Int(8);
    }
    deliver(eProtocal::friendListResult, list.ToArray());
    LobbySceneCamera::ShowScreen(lobby->layer_Friend.get(), "friend");
    for (int i = 0; i < 3; ++i) frame();
    const window::Pixels friends = shoot("lobby-friends.png");
    const auto list_ = rows("Canvas/Layer_Friend/layer_detail/layer_friend/content");
    ASSERT_EQ(list_.size(), 2u);
    // The sample lies halfway across and a tenth of the height in, away from the middle of the
    // button. With a red of 90, the green must exceed 130.
    const Rgb invite = pixelOf(friends, &list_[0]->transform().find("invite")->sceneObject(), 0.5f, 0.1f);
    EXPECT_GT(invite.g, invite.r + 40) << "the online friend's invite button is green";
    const Rgb noInvite = pixelOf(friends, &list_[1]->transform().find("invite")->sceneObject(), 0.5f, 0.1f);
    EXPECT_LT(noInvite.g, invite.g - 40) << "the offline friend's row has none";
    // Screen y grows upwards, so the first row, the online friend's, lies more than 40 above the
    // second.
    EXPECT_GT(list_[0]->getComponent<RectTransform>()->screenRect().y, list_[1]->getComponent<RectTransform>()->screenRect().y + 40);
    // Hidden so that it is not drawn along with the chat screen.
    lobby->layer_Friend->setActive(false);

    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // A line in this short form carries only its sender's UID, so both names must be known before
    // the lines arrive.
    for (const auto& [uid, name] : {std::pair{42, "我"}, std::pair{7, "队友"}}) {
        PlayerHeroInfo p;
        p.PlayerName = name;
        bpi.dic_UID_PlayerHeroInfo.put(uid, p);
    }
    // The teammate's line is delivered first, which makes it log[0] and the player's own log[1].
    for (const auto& [uid, text] : {std::pair{7, "中路集合，准备开团！"}, std::pair{42, "马上到"}}) {
        ByteStreamBuff b;
        b.Write_Int(uid);
        b.Write_UTF8String(text);
        deliver(eProtocal::chat, b.ToArray());
    }
    LobbySceneCamera::ShowScreen(lobby->layer_talk.get());
    for (int i = 0; i < 3; ++i) frame();
    const window::Pixels chat = shoot("lobby-chat.png");
    const auto log = rows("Canvas/Layer_Talk/layer_log/view/logContent");
    ASSERT_EQ(log.size(), 2u);
    const Rgb left = pixelOf(chat, &log[0]->transform().find("leftBG")->sceneObject(), 0.05f, 0.5f);
    const Rgb right = pixelOf(chat, &log[1]->transform().find("rightBG")->sceneObject(), 0.95f, 0.5f);
    EXPECT_GT(right.g, right.r + 40) << "the own line's bubble is green";
    EXPECT_LT(std::abs(left.r - left.b), 50) << "the teammate's bubble is grey";
    // Rows may share a left edge, hence the 1 of slack; the sides are told apart by the bubbles'
    // centres below.
    EXPECT_LT(log[0]->getComponent<RectTransform>()->screenRect().x + 0.0f,
              log[1]->getComponent<RectTransform>()->screenRect().x + 1.0f);
    const Rect leftRect = log[0]->transform().find("leftBG")->sceneObject().getComponent<RectTransform>()->screenRect();
    const Rect rightRect = log[1]->transform().find("rightBG")->sceneObject().getComponent<RectTransform>()->screenRect();
    EXPECT_LT(leftRect.x + leftRect.width / 2, rightRect.x + rightRect.width / 2) << "others left, own right";
}
