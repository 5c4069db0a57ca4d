// The effect helpers read from data: the shader fix-up components change nothing, the colour
// adjustment is the camera's post-effect, and the self-destruction takes the topmost of three.
#include "battle/Effects.h"
#include "platform/assets/TemplateReader.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "support/GameFixture.h"

#include <memory>

namespace {

using platform::SceneObject;

class EffectsTest : public GameTest {};

} // namespace

TEST_F(EffectsTest, ShaderFixUpsDoNothingAndTheColourAdjustmentIsThePostEffect) {
    const auto t = platform::assets::readTemplate(R"({
        "name": "Camera",
        "components": [
            {"type": "ColorAdjustEffect", "fields": {"brightness": 1.5, "contrast": 0.8, "saturation": 0.5}},
            {"type": "RecoverMapShader"}, {"type": "RecoverParticleShader"}, {"type": "ReloadShader"},
            {"type": "PEDestoryTimed"}
        ]})", "test");
    ASSERT_NE(t, nullptr);
    SceneObject* camera = t->instantiate();
    const auto* effect = camera->getComponent<platform::render::PostEffect>();
    ASSERT_NE(effect, nullptr) << "found by the scene renderer as a post-effect";
    EXPECT_EQ(effect->brightness, 1.5f);
    EXPECT_EQ(effect->contrast, 0.8f);
    EXPECT_EQ(effect->saturation, 0.5f);
    RecoverShader::Recover(camera);
    frame();
    EXPECT_EQ(camera->componentCount(), 5u);
    EXPECT_TRUE(camera->isActive());
}

TEST_F(EffectsTest, TheEffectsTopIsItselfItsParentOrItsGrandparent) {
    SceneObject* a = SceneObject::create("A");
    SceneObject* b = SceneObject::create("B", a->transform());
    SceneObject* c = SceneObject::create("C", b->transform());
    SceneObject* d = SceneObject::create("D", c->transform());
    EXPECT_EQ(&effectTop(*a), a);
    EXPECT_EQ(&effectTop(*b), a);
    EXPECT_EQ(&effectTop(*c), a);
    EXPECT_EQ(&effectTop(*d), b);
}

// The battle holds the engine's time scale at 0: a hit flash still plays out on real frame time
// and removes itself, so flashes do not pile up over a long battle.
TEST_F(EffectsTest, AFreeEffectEndsAndGoesWhileTheTimeScaleIsZero) {
    const auto t = platform::assets::readTemplate(R"({
        "name": "Flash",
        "components": [
            {"type": "ParticleSystem", "fields": {"duration": 0.3, "startLifetime": 0.2, "burst": 1}},
            {"type": "ParticleDestruct"}
        ]})", "test");
    ASSERT_NE(t, nullptr);
    platform::Time::setTimeScale(0.0f);
    platform::Ref<SceneObject> flash(t->instantiate());
    for (int i = 0; i < 10; ++i) frame(0.016f);
    EXPECT_TRUE(flash) << "still playing after 0.16 s";
    for (int i = 0; i < 20; ++i) frame(0.016f);
    EXPECT_FALSE(flash) << "removed once its 0.3 s have played";
    platform::Time::setTimeScale(1.0f);
}
