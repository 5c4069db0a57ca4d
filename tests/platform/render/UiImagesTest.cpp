// Images through the batched 2D renderer under Xvfb: a sliced (nine-slice) image keeps its corners
// at their size however it stretches, and the screen blur behind translucent backgrounds holds the
// drawn picture, blurred.
#include "platform/core/Camera.h"
#include "platform/render/Presentation.h"
#include "platform/render/UiRenderer.h"
#include "platform/render/UnderXvfb.h"
#include "platform/ui/Graphics.h"
#include "platform/window/Window.h"
#include "support/CanvasFixture.h"
#include "support/WorldFixture.h"

#include <cstdlib>
#include <memory>

using namespace platform;

namespace {

using UiImagesTest = CanvasFixture<WorldTest>;

// 90 x 90 pixels: red corners of 30, green edges, a blue middle; borders of 30 on every side.
std::shared_ptr<Sprite> ninePatch() {
    auto t = std::make_shared<Texture2D>();
    t->width = t->height = 90;
    t->rgba.resize(90 * 90 * 4);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 90; ++x) {
            const int edges = (x < 30 || x >= 60 ? 1 : 0) + (y < 30 || y >= 60 ? 1 : 0);
            const std::uint8_t px[4] = {std::uint8_t(edges == 2 ? 255 : 0), std::uint8_t(edges == 1 ? 255 : 0),
                                        std::uint8_t(edges == 0 ? 255 : 0), 255};
            std::copy(px, px + 4, t->rgba.begin() + (y * 90 + x) * 4);
        }
    auto s = Sprite::create(t, {0.5f, 0.5f}, "NinePatch");
    s->border = {30.0f, 30.0f, 30.0f, 30.0f};
    return s;
}

// The colour at (x, y) from the rectangle's bottom left corner, in screen pixels (origin bottom left).
enum class Hue { red, green, blue, other };
Hue hueAt(const window::Pixels& p, const Rect& r, float x, float y) {
    const std::uint8_t* px = p.at(int(r.x + x), p.height - 1 - int(r.y + y));
    if (px[0] > 200 && px[1] < 60 && px[2] < 60) return Hue::red;
    if (px[1] > 200 && px[0] < 60 && px[2] < 60) return Hue::green;
    if (px[2] > 200 && px[0] < 60 && px[1] < 60) return Hue::blue;
    return Hue::other;
}

} // namespace

TEST_F(UiImagesTest, ASlicedImageKeepsItsCornersAtTheirSize) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "ui test", .hidden = true}));
    scaler->uiScaleMode = CanvasScaler::ScaleMode::constantPixelSize;  // one canvas unit, one pixel
    const std::shared_ptr<Sprite> patch = ninePatch();
    auto make = [&](const char* name, Vec2 at, Image::Type type) {
        Image* i = widget(canvas, name, at, {400, 300})->addComponent<Image>();
        i->sprite = patch;
        i->type = type;
        return i->rectTransform()->screenRect();
    };
    const Rect sliced = make("Sliced", {-250, 0}, Image::Type::sliced);
    const Rect simple = make("Simple", {250, 0}, Image::Type::simple);
    render::drawFrame();
    const window::Pixels frame = window::readBackBuffer();
    (void)window::writePng(frame, std::string(CLIENT_BINARY_DIR) + "/ui-sliced.png");

    const float w = sliced.width, h = sliced.height;
    // Each corner: red within its 30 pixels, and not beyond them (texels blend a few pixels at a seam).
    for (const Vec2 corner : {Vec2{0, 0}, Vec2{w - 30, 0}, Vec2{0, h - 30}, Vec2{w - 30, h - 30}}) {
        SCOPED_TRACE(testing::Message() << corner.x << "," << corner.y);
        EXPECT_EQ(hueAt(frame, sliced, corner.x + 15, corner.y + 15), Hue::red);
        EXPECT_EQ(hueAt(frame, sliced, corner.x + 3, corner.y + 26), Hue::red);
    }
    EXPECT_NE(hueAt(frame, sliced, 36, 36), Hue::red);
    EXPECT_EQ(hueAt(frame, sliced, 50, 15), Hue::green) << "the bottom edge starts after the corner";
    EXPECT_EQ(hueAt(frame, sliced, w / 2, 15), Hue::green);
    EXPECT_EQ(hueAt(frame, sliced, 15, h / 2), Hue::green);
    EXPECT_EQ(hueAt(frame, sliced, w - 15, h / 2), Hue::green);
    EXPECT_EQ(hueAt(frame, sliced, 50, 50), Hue::blue) << "the middle fills all but the borders";
    EXPECT_EQ(hueAt(frame, sliced, w / 2, h / 2), Hue::blue);
    // Stretched whole, the corners grow with the image.
    EXPECT_EQ(hueAt(frame, simple, 60, 60), Hue::red);
    EXPECT_EQ(hueAt(frame, simple, simple.width / 2, simple.height / 2), Hue::blue);
}

TEST_F(UiImagesTest, TheScreenBlurHoldsTheSceneDrawnBeforeTheWidgets) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "ui test", .hidden = true}));
    SceneObject* cam = SceneObject::create("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>()->backgroundColor = {0.8f, 0.2f, 0.1f, 1.0f};
    auto* blur = cam->addComponent<ScreenBlur>();
    // A white panel over the scene: not in the blur, which is taken before the widgets.
    widget(canvas, "Panel", {}, {960, 540})->addComponent<Image>()->color = Color::white();
    render::drawFrame();
    const std::shared_ptr<Texture2D> t = blur->blurredScreen();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 1280 / 4);
    EXPECT_EQ(t->height, 720 / 4);
    const std::uint8_t* middle = &t->rgba[(std::size_t(t->height / 2) * std::size_t(t->width) + std::size_t(t->width / 2)) * 4];
    EXPECT_NEAR(middle[0], 204, 3);
    EXPECT_NEAR(middle[1], 51, 3);
    EXPECT_NEAR(middle[2], 26, 3);
    blur->setEnabled(false);
    render::drawFrame();
    EXPECT_EQ(blur->blurredScreen(), t) << "a disabled blur is left as it was";
}

TEST(BlurredPicture, IsAQuarterOfTheSizeSoftensEdgesAndRefusesPixelsThatDoNotFillIt) {
    std::vector<std::uint8_t> halves(64 * 32 * 4, 255);
    for (std::size_t y = 0; y < 32; ++y)
        for (std::size_t x = 32; x < 64; ++x)
            for (std::size_t k = 0; k < 3; ++k) halves[(y * 64 + x) * 4 + k] = 0;
    const auto soft = render::blurredPicture(halves, 64, 32);
    ASSERT_NE(soft, nullptr);
    auto red = [&](std::size_t x) { return int(soft->rgba[(4 * 16 + x) * 4]); };
    EXPECT_EQ(red(0), 255);
    EXPECT_EQ(red(15), 0);
    EXPECT_GT(red(8), 40);
    EXPECT_LT(red(7), 215);
    EXPECT_GT(red(7), red(8)) << "white to black across the seam";
    const std::vector<std::uint8_t> grey(64 * 32 * 4, 128);
    const auto t = render::blurredPicture(grey, 64, 32);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 16);
    EXPECT_EQ(t->height, 8);
    EXPECT_EQ(t->rgba[0], 128);
    EXPECT_EQ(t->rgba[3], 255);
    EXPECT_EQ(render::blurredPicture(grey, 65, 32), nullptr);
    EXPECT_EQ(render::blurredPicture(grey, 0, 32), nullptr);
}
