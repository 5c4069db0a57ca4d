// The interface art drawn through the batched 2D renderer under Xvfb: the lobby backdrop fills the
// screen, a panel stretched as a nine-slice keeps its small rounded corners, a portrait shows the
// hero's face, and a health bar's light fill takes the camp tint.
#include "platform/assets/AssetBundle.h"
#include "platform/render/AssetDecode.h"
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/ui/Graphics.h"
#include "platform/window/Window.h"
#include "support/CanvasFixture.h"
#include "support/WorldFixture.h"

#include <filesystem>
#include <memory>

using namespace platform;

namespace {

using UiArtDrawTest = CanvasFixture<WorldTest>;

struct Rgb {
    int r, g, b;
};

// The pixel at (x, y) from the rectangle's bottom left corner (screen origin bottom left).
Rgb at(const window::Pixels& p, const Rect& r, float x, float y) {
    const std::uint8_t* px = p.at(int(r.x + x), p.height - 1 - int(r.y + y));
    return {px[0], px[1], px[2]};
}

} // namespace

TEST_F(UiArtDrawTest, BackdropPanelPortraitAndBarDrawAsDrawn) {
    RUN_UNDER_XVFB();
    const auto bundle = assets::AssetBundle::loadFromFile(std::filesystem::path(CLIENT_BINARY_DIR) /
                                                          "StreamingAssets/res/textures");
    ASSERT_TRUE(bundle);
    auto sprite = [&](const char* name) { return render::spriteOf(bundle->load<assets::Sprite>(name)); };
    ASSERT_TRUE(window::open({.title = "ui art test", .hidden = true}));
    scaler->uiScaleMode = CanvasScaler::ScaleMode::constantPixelSize;  // one canvas unit, one pixel
    auto image = [&](const char* name, Vec2 pos, Vec2 size, Image::Type type) {
        Image* i = widget(canvas, name, pos, size)->addComponent<Image>();
        i->sprite = sprite(name);
        i->type = type;
        return i;
    };
    Image* backdrop = image("Bg_Lobby", {}, {1280, 720}, Image::Type::simple);
    Image* panel = image("Panel_Bg", {-250, 0}, {600, 420}, Image::Type::sliced);
    Image* head = image("Head_Spear_0", {-250, 60}, {192, 192}, Image::Type::simple);
    Image* bar = image("BloodBar_Fill", {-250, -150}, {400, 30}, Image::Type::sliced);
    bar->color = {0.9f, 0.2f, 0.2f, 1.0f};
    ASSERT_TRUE(backdrop->sprite && panel->sprite && head->sprite && bar->sprite);
    render::drawFrame();
    const window::Pixels frame = window::readBackBuffer();
    (void)window::writePng(frame, std::string(CLIENT_BINARY_DIR) + "/ui-art.png");

    const Rect screen = backdrop->rectTransform()->screenRect();
    const Rgb sky = at(frame, screen, 40, screen.height - 10), grass = at(frame, screen, 40, 30);
    EXPECT_GT(sky.b, sky.r + 40) << "the sky at the top is blue";
    EXPECT_GT(grass.g, grass.r + 20) << "the hill at the bottom is green";
    EXPECT_GT(grass.g, grass.b);

    // The panel's corners stay at their drawn size: 20 pixels in from a corner is already panel (a
    // whole-image stretch would round the corner ten times as wide and show the backdrop there).
    const Rect p = panel->rectTransform()->screenRect();
    for (const Vec2 corner : {Vec2{20, 20}, Vec2{p.width - 20, 20}, Vec2{20, p.height - 20}, Vec2{p.width - 20, p.height - 20}}) {
        const Rgb c = at(frame, p, corner.x, corner.y);
        SCOPED_TRACE(testing::Message() << corner.x << "," << corner.y << ": " << c.r << " " << c.g << " " << c.b);
        EXPECT_LT(c.r + c.g + c.b, 300) << "dark panel";
        EXPECT_GT(c.b, c.r);
    }
    const Rgb outside = at(frame, p, 1, 1);
    EXPECT_GT(outside.r + outside.g + outside.b, 200) << "the rounded corner shows the backdrop";

    const Rect h = head->rectTransform()->screenRect();
    const Rgb face = at(frame, h, h.width / 2 + 28, h.height / 2);  // a cheek, beside the eyes
    EXPECT_NEAR(face.r, 245, 20);
    EXPECT_NEAR(face.g, 204, 25);
    EXPECT_NEAR(face.b, 168, 30);

    const Rect b = bar->rectTransform()->screenRect();
    const Rgb fill = at(frame, b, b.width / 2, b.height / 3);
    EXPECT_GT(fill.r, 150);
    EXPECT_LT(fill.g, 80) << "the light fill takes the red tint";
}
