// The emoji box lists the owned emoji and sends the chosen one as input command 21; emoji numbers
// outside the six are refused alike by the box and by every client's executor.
#include "PanelsFixture.h"

#include "battle_ui/panels/Emoji.h"
#include "framework/data/HeadManager.h"

using platform::SceneObject;
using platform::UiDriver;

namespace {

void own(std::initializer_list<eEmoji> owned) {
    auto& table = HeadManager::Instance()->dic_emoji;
    for (auto& [e, item] : table) item.own = 0;
    for (eEmoji e : owned) table.try_emplace(e, 0, std::string(enumName(e)), 0).first->second.own = 1;
}

Button_Emoji* emojiButton(std::size_t i) {
    SceneObject* content = UiDriver::find("Canvas/Box_Emoji/box/content");
    if (!content || i >= content->transform().childCount()) return nullptr;
    return content->transform().child(i)->sceneObject().getComponent<Button_Emoji>();
}

} // namespace

TEST_F(PanelsTest, TheEmojiBoxListsTheOwnedEmojiInOrderAndSendsTheChosenOne) {
    own({eEmoji::Emoji_Sickle_2, eEmoji::Emoji_Boxer_1});
    ASSERT_NE(screen("Box_Emoji"), nullptr);
    EXPECT_FALSE(UiDriver::isActive("Canvas/Box_Emoji/box"));  // filled, then closed
    Box_Emoji* box = Box_Emoji::Find();
    ASSERT_NE(box, nullptr);

    EXPECT_TRUE(UiDriver::click("Canvas/Box_Emoji/btn_open"));
    EXPECT_TRUE(box->IsOpen());
    EXPECT_FALSE(UiDriver::isActive("Canvas/Box_Emoji/box/txt_none"));
    ASSERT_EQ(UiDriver::find("Canvas/Box_Emoji/box/content")->transform().childCount(), 2u);
    EXPECT_EQ(emojiButton(0)->emojiIndex, 2);
    EXPECT_EQ(emojiButton(1)->emojiIndex, 5);
    EXPECT_EQ(UiDriver::spriteName("Canvas/Box_Emoji/box/content/Button_Emoji"), "Emoji_Boxer_1");

    // Choosing closes the box and queues code 21 with the emoji's number; nothing else changes.
    EXPECT_TRUE(UiDriver::click("Canvas/Box_Emoji/box/content/Button_Emoji"));
    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(pendingCode(), 21 + 100 * 2);

    // A control's button opens it through Open(); the close button closes it.
    box->Open();
    EXPECT_TRUE(UiDriver::isActive("Canvas/Box_Emoji/box"));
    EXPECT_TRUE(UiDriver::click("Canvas/Box_Emoji/box/btn_close"));
    EXPECT_FALSE(box->IsOpen());
}

TEST_F(PanelsTest, APlayerWithoutEmojiSeesTheNoticeAndNoButtons) {
    own({});
    ASSERT_NE(screen("Box_Emoji"), nullptr);
    Box_Emoji::Find()->Open();
    EXPECT_TRUE(UiDriver::isActive("Canvas/Box_Emoji/box/txt_none"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/Box_Emoji/box/content"));
    EXPECT_EQ(UiDriver::find("Canvas/Box_Emoji/box/content")->transform().childCount(), 0u);
}

TEST_F(PanelsTest, EmojiNumbersOutsideTheSixAreRefusedOnEverySide) {
    own({eEmoji::Emoji_Spear_1});
    ASSERT_NE(screen("Box_Emoji"), nullptr);
    Button_Emoji* button = emojiButton(0);
    ASSERT_NE(button, nullptr);
    // The box takes only the six numbers: a bad one leaves the button as it was and sends nothing.
    for (int bad : {-1, 6, 36}) {
        button->SetEmoji(bad);
        EXPECT_EQ(button->emojiIndex, 0) << bad;
    }
    button->emojiIndex = 6;  // a button damaged after the fact still sends nothing
    button->SendEmoji();
    EXPECT_EQ(pendingCode(), 0);
    EXPECT_TRUE(log.contains("emoji 6 refused"));

    // Codes from peers and replays: every client decodes them alike and drops what no client writes.
    struct Case {
        int code;
        bool taken;
    };
    const Case cases[] = {{21, true}, {521, true}, {621, false}, {36121, false}, {65535, false}};
    for (const Case& c : cases) EXPECT_EQ(inputcode::decode(c.code).has_value(), c.taken) << c.code;
}
