/*
 * Puts hero portraits into a widget and checks which sprite, transparency and number of children
 * result. A change builds the portrait for a hero, skin and colour and drops the one before it, so
 * the tests let a frame pass before they count.
 */
#include "framework/core/UiFixture.h"

#include "lobby/HeroPortrait.h"
#include "platform/core/Log.h"

using namespace platform;

// The portraits come from the built "res/prefabs" and "res/textures" bundles, as in the game.
class HeroPortraitTest : public UiTestWithPrefabs {
protected:
    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        ASSERT_TRUE(loadBundle("res/textures"));
    }
};

TEST_F(HeroPortraitTest, PortraitShowsTheSkinColourAndReplacesTheLastOne) {
    EXPECT_EQ(ChangeHeroImg::SkinName(UnitName::Spear, 0, 3), "Spear_0_3");
    // `count` is the end marker of the heroes and no hero itself, so it has no skin name.
    EXPECT_EQ(ChangeHeroImg::SkinName(UnitName::count, 0, 0), "");
    auto* img = widget(canvas, "portrait", {0, 0}, {200, 200})->addComponent<ChangeHeroImg>();
    img->Change(UnitName::Spear, 1, 0, false);
    img->Change(UnitName::Spear, 0, 2, true);
    frame();
    ASSERT_EQ(img->transform().childCount(), 1u);
    EXPECT_EQ(UiDriver::spriteName("Canvas/portrait/Img_Spear_0/img"), "Spear_0_2");
    // The last argument of Change asks for the faded look, an alpha of 0.3.
    EXPECT_FLOAT_EQ(UiDriver::color("Canvas/portrait/Img_Spear_0/img")->a, 0.3f);

    LogCapture log;
    img->Change(static_cast<UnitName>(99), 0, 0, false);
    frame();
    // An unknown hero also clears the portrait shown before, so no wrong hero stays on screen.
    EXPECT_EQ(img->transform().childCount(), 0u);
    EXPECT_TRUE(log.contains("ChangeHeroImg: no hero 99"));
}
