// Floating numbers: their text, path, fade and size over their one second of real time.
#include "battle_ui/hud/DamageNumber.h"
#include "battle_ui/hud/HudFixture.h"
#include "framework/assets/AssetBundleLoader.h"
#include "platform/ui/UiDriver.h"

#include <cmath>

namespace {

using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

// The world origin's anchor: the screen's centre raised by a tenth of its height.
constexpr Vec2 anchor{960.0f, 540.0f + 108.0f};

// Makes a number from a template and lets a test advance it in two ways: Step moves one number by
// a given time, while frame() runs the whole engine and so also covers its removal.
class DamageNumberTest : public HudFixture {
protected:
    // A number of `templ` played for `value` over a unit at the origin, side `direct`.
    DamageNumber* play(const char* templ, float value, int direct, Vec3 offset = {}) {
        SceneObject* node = AssetBundleLoader::Instance()->GetPrefab(templ);
        // Non-fatal because the function returns a value. A missing template gives null.
        EXPECT_TRUE(node) << templ;
        if (!node) return nullptr;
        // The component sits on the Text child. Its parent node is what gets placed on the screen,
        // and the text moves relative to that node.
        auto* dn = node->findChild("Text")->getComponent<DamageNumber>();
        dn->Play(value, &unit({0.0f, 0.0f, 0.0f})->sceneObject(), offset, direct);
        return dn;
    }
    static Vec2 textAt(const DamageNumber& dn) { return onScreen(dn.sceneObject()); }
};

TEST_F(DamageNumberTest, NumbersShowInTheirShortDecimalForm) {
    struct Case { float value; const char* shown; };
    // The fractions 12.5 and 1234.25 are exact in a float, so the expected text has no rounding in
    // it. Whole values show no decimal point.
    const Case cases[] = {{12.0f, "12"}, {150.0f, "150"}, {12.5f, "12.5"}, {0.0f, "0"}, {1234.25f, "1234.25"}};
    for (const Case& c : cases) {
        DamageNumber* dn = play("CoinNumberNode", c.value, 0, {0.0f, 150.0f, 0.0f});
        ASSERT_TRUE(dn);
        EXPECT_EQ(dn->getComponent<platform::Text>()->text(), c.shown);
    }
}

TEST_F(DamageNumberTest, PlayPutsTheNodeAtTheAnchorPlusTheOffsetUnderItsLayer) {
    // x and y of the offset are screen pixels. The large z checks that depth shifts neither of
    // them.
    DamageNumber* dn = play("DamageNumberNode", 30.0f, 1, {-7.0f, 5.0f, 99.0f});
    SceneObject* node = dn->transform().parent() ? &dn->transform().parent()->sceneObject() : nullptr;
    ASSERT_TRUE(node);
    EXPECT_EQ(node->transform().parent(), &SceneObject::find("DamageNumberLayer")->transform());
    EXPECT_NEAR(onScreen(*node).x, anchor.x - 7.0f, 1e-2f);
    EXPECT_NEAR(onScreen(*node).y, anchor.y + 5.0f, 1e-2f);
}

TEST_F(DamageNumberTest, AStraightNumberRisesAHundredPixelsInHalfASecondAndStays) {
    DamageNumber* dn = play("DamageNumberNode", 30.0f, 0);
    struct Step { float dt; float rise; float alpha; float scale; };
    // The rise runs at 200 pixels a second and stops at 100. Alpha is 1.5 minus the time, so it
    // stays at 1 or above for the first half second and visible fading starts after that. Scale
    // shrinks from 1.5 to 1 over the second.
    const Step steps[] = {{0.25f, 50.0f, 1.25f, 1.375f}, {0.25f, 100.0f, 1.0f, 1.25f}, {0.25f, 100.0f, 0.75f, 1.125f},
                          {0.25f, 100.0f, 0.5f, 1.0f}};
    // The steps add up on one number, so the rows describe 0.25, 0.5, 0.75 and 1 second.
    for (const Step& s : steps) {
        dn->Step(s.dt);
        EXPECT_NEAR(textAt(*dn).x, anchor.x, 1e-2f);
        EXPECT_NEAR(textAt(*dn).y, anchor.y + s.rise, 1e-2f);
        EXPECT_NEAR(dn->getComponent<platform::Text>()->color.a, s.alpha, 1e-5f);
        EXPECT_NEAR(dn->transform().localScale().x, s.scale, 1e-5f);
    }
}

TEST_F(DamageNumberTest, ASidewaysNumberArcsTwoHundredPixelsHighAndLandsThreeHundredToTheSide) {
    // The side's sign mirrors the path. Halfway through, the number is at its peak of 200 with 150
    // of its 300 pixels covered, and at one second it is back at the anchor's height.
    for (int side : {1, -1}) {
        DamageNumber* dn = play("DamageNumberNodeCrit", 30.0f, side);
        dn->Step(0.5f);
        EXPECT_NEAR(textAt(*dn).x, anchor.x + 150.0f * static_cast<float>(side), 1e-2f);
        EXPECT_NEAR(textAt(*dn).y, anchor.y + 200.0f, 1e-2f);
        dn->Step(0.5f);
        EXPECT_NEAR(textAt(*dn).x, anchor.x + 300.0f * static_cast<float>(side), 1e-2f);
        EXPECT_NEAR(textAt(*dn).y, anchor.y, 1e-2f);
        // The critical number's picture fades with its text.
        ASSERT_TRUE(dn->img);
        EXPECT_NEAR(dn->img->color.a, 0.5f, 1e-5f);
    }
}

TEST_F(DamageNumberTest, ANumberLivesOneSecondOfRealTimeAndStaysWhereItWasMade) {
    // With scaled time stopped, the number can age on real time alone.
    platform::Time::setTimeScale(0.0f);
    DamageNumber* dn = play("DamageNumberNode", 30.0f, 0);
    // A Ref tests false once its object is destroyed, so it can still be asked after the number is
    // gone, where a plain pointer would dangle.
    const platform::Ref<SceneObject> node(&dn->transform().parent()->sceneObject());
    for (int i = 0; i < 9; ++i) frame(0.1f);
    EXPECT_TRUE(node) << "nine tenths of a second in";
    // Moving the camera moves the anchor; the number keeps to its world point.
    camera->transform().setPosition({1.0f, 0.0f, -10.0f});
    // A short frame, to 0.95 seconds, so the camera's move takes effect while the number still
    // lives.
    frame(0.05f);
    ASSERT_TRUE(node);
    EXPECT_LT(textAt(*dn).x, anchor.x - 10.0f);
    // This passes one second. The further short frame lets the removal take effect before the
    // check.
    frame(0.1f);
    frame(0.016f);
    EXPECT_FALSE(node);
    platform::Time::setTimeScale(1.0f);
}

} // namespace
