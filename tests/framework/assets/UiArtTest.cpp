// The interface art in the built texture bundle: every sprite the screens name by a game value is
// there, is a sprite, decodes, stays small, and the images meant to stretch carry their borders.
#include "framework/core/UnitName.h"
#include "framework/data/Equipment.h"
#include "framework/data/HeadManager.h"
#include "framework/rules/Element.h"
#include "platform/assets/AssetBundle.h"
#include "platform/render/AssetDecode.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using platform::assets::AssetBundle;

namespace {

// The path points into the build tree, so these tests look at what the build packed, not at the
// source images.
const std::filesystem::path textures = std::filesystem::path(CLIENT_BINARY_DIR) / "StreamingAssets/res/textures";

// Casts each index from 0 to N - 1 to E, so the enum must number its values from zero without
// gaps. A gap would ask for the name of a value that does not exist.
template <class E, int N>
void addNames(std::vector<std::string>& out, const char* prefix = "") {
    for (int i = 0; i < N; ++i) out.push_back(prefix + std::string(enumName(E(i))));
}

// The names screens build from game values, and the fixed names they use.
std::vector<std::string> namedSprites() {
    std::vector<std::string> names;
    addNames<eHeadName, int(eHeadName::count)>(names);
    addNames<eEmoji, int(eEmoji::count)>(names);
    addNames<Equipment, equipmentCount>(names, "moba_");
    addNames<Element, elementCount>(names, "element_");
    // Each unit contributes four names, its own name followed by "_0_0" to "_0_3". Only the last
    // number varies, with the colour; the middle zero is fixed.
    for (int u = 0; u < unitNameCount; ++u)
        for (int colour = 0; colour < 4; ++colour)
            names.push_back(std::string(toString(UnitName(u))) + "_0_" + std::to_string(colour));
    for (const char* fixed : {"coin", "gem", "ticket", "stone", "star-0", "star-1", "ping_green", "ping_yellow",
                              "ping_red", "kill_bar_1", "kill_bar_2", "JoystickActive", "JoystickNotActive",
                              "Joystick_Bg", "Joystick_Knob", "Button_CD"})
        names.emplace_back(fixed);
    return names;
}

// The two kill bars are also among the fixed names above, so they have to pass the size and pixel
// checks as well as the border checks.
const char* const nineSlices[] = {"Button_Normal", "Button_Pressed", "Button_Disabled", "BloodBar_Frame",
                                  "BloodBar_Fill", "EnergyBar_Fill", "ProgressBar_Frame", "ProgressBar_Fill",
                                  "Panel_Bg", "Panel_Frame", "Dialog_Bg", "Frame_Item", "kill_bar_1", "kill_bar_2"};

class UiArtTest : public GameTest {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, which is why the tests use
        // the bundle without testing it for null.
        bundle = AssetBundle::loadFromFile(textures);
        ASSERT_TRUE(bundle) << textures;
    }
    std::shared_ptr<AssetBundle> bundle;
};

TEST_F(UiArtTest, EverySpriteTheScreensNameIsASmallDecodableSprite) {
    for (const std::string& name : namedSprites()) {
        // The trace adds the sprite's name to every failure in this round. The ASSERT lines end
        // the whole test at the first sprite that is absent or does not decode, while the EXPECT
        // lines let the loop go on to the next name.
        SCOPED_TRACE(name);
        const auto asset = bundle->load<platform::assets::Sprite>(name);
        ASSERT_TRUE(asset) << "missing or not a sprite";
        // This limits the stored form to 24576 bytes. Four-byte pixels at the largest size allowed
        // below, 256 by 256, would take 262144 bytes, so a big sprite passes only if it is stored
        // compactly.
        EXPECT_LE(asset->bytes().size(), 24u * 1024u);
        const auto sprite = platform::render::spriteOf(asset);
        ASSERT_TRUE(sprite && sprite->texture);
        EXPECT_LE(std::max(sprite->texture->width, sprite->texture->height), 256);
        // Drawn, not a flat placeholder: some pixels see through, some are mostly opaque.
        int clear = 0, opaque = 0;
        // Pixels are four bytes in the order red, green, blue, alpha, so starting at 3 and
        // stepping by 4 visits the alpha bytes alone. Each comparison adds 0 or 1. Alpha from 1 to
        // 127 counts as neither clear nor opaque.
        for (std::size_t i = 3; i < sprite->texture->rgba.size(); i += 4) {
            clear += sprite->texture->rgba[i] == 0;
            opaque += sprite->texture->rgba[i] >= 128;
        }
        EXPECT_GT(clear, 0);
        EXPECT_GT(opaque, 0);
    }
}

TEST_F(UiArtTest, BackdropsFillAWideScreenAndCardsStretch) {
    struct Backdrop {
        const char* name;
        int width, height;
        // True for images that must have a top border, false for those that must not.
        bool sliced;
    };
    for (const Backdrop& b : {Backdrop{"Bg_Loading", 640, 360, false}, Backdrop{"Bg_Lobby", 640, 360, false},
                              Backdrop{"Loading_Earth", 128, 128, false}, Backdrop{"LoadingCard_Blue", 160, 224, true},
                              Backdrop{"LoadingCard_Red", 160, 224, true}}) {
        SCOPED_TRACE(b.name);
        const auto asset = bundle->load<platform::assets::Sprite>(b.name);
        ASSERT_TRUE(asset);
        EXPECT_LE(asset->bytes().size(), 32u * 1024u);
        const auto sprite = platform::render::spriteOf(asset);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->texture->width, b.width);
        EXPECT_EQ(sprite->texture->height, b.height);
        // Compares two truth values, so it fails both when a card lacks its top border and when a
        // plain backdrop has gained one.
        EXPECT_EQ(sprite->border.top > 0.0f, b.sliced);
    }
}

// The first test finds the item sprites with a plain load under the lower-case prefix. This one
// capitalises the prefix and passes true as the second argument, so both spellings must lead to a
// sprite.
TEST_F(UiArtTest, ItemLookUpIgnoresTheCaseOfItsPrefix) {
    // Screens ask for "Moba_" + name as well as "moba_" + name.
    EXPECT_TRUE(bundle->load<platform::assets::Sprite>("Moba_boots3_jump", true));
}

TEST_F(UiArtTest, StretchedImagesCarryBordersInsideTheirSize) {
    for (const char* name : nineSlices) {
        SCOPED_TRACE(name);
        const auto sprite = platform::render::spriteOf(bundle->load<platform::assets::Sprite>(name));
        ASSERT_TRUE(sprite);
        const auto& b = sprite->border;
        EXPECT_GT(b.left, 0.0f);
        EXPECT_GT(b.top, 0.0f);
        // Opposite borders must leave at least part of the image between them, or there would be
        // no middle to stretch. For a width of 32, borders of 16 and 16 fail, while 15 and 16 pass
        // with one pixel left.
        EXPECT_LT(b.left + b.right, float(sprite->texture->width));
        EXPECT_LT(b.bottom + b.top, float(sprite->texture->height));
    }
    // A portrait is drawn whole.
    const auto head = platform::render::spriteOf(bundle->load<platform::assets::Sprite>("Head_Spear_0"));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->border.left, 0.0f);
}

} // namespace
