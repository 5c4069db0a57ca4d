#pragma once
// A 1920 x 1080 battle screen without a battle: a main camera at (0, 0, -10) looking along +z (the
// world origin at the screen's centre), a canvas with the layers the heads-up display attaches to,
// the built prefab and texture bundles, and stand-in units whose attributes the test sets.
#include "battle/Unit.h"
#include "battle_ui/hud/ScreenPoint.h"
#include "platform/core/Application.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

// A unit with a fixed maximum of health and, when asked, a pose.
class StandIn : public Unit {
public:
    float hpMax = 1000.0f;
    HeroState pose = HeroState::idle;
    float HPMax() override { return hpMax; }
    bool isState(HeroState s) override { return s == pose; }
};

class HudFixture : public GameTest {
protected:
    void SetUp() override {
        platform::Application::setScreenSize(1920, 1080);
        ASSERT_TRUE(loadBundle("res/prefabs"));
        ASSERT_TRUE(loadBundle("res/textures"));
        platform::Scenes::setActiveScene(platform::Scenes::createScene("HudTest"));
        camera = platform::SceneObject::create("Main Camera");
        camera->setTag("MainCamera");
        camera->transform().setPosition({0.0f, 0.0f, -10.0f});
        camera->addComponent<platform::Camera>();
        canvas = platform::SceneObject::create("Canvas");
        canvas->addComponent<platform::RectTransform>();
        canvas->addComponent<platform::Canvas>();
        for (const char* name : {"BloodBarLayer", "DamageNumberLayer"}) {
            platform::SceneObject* layer = platform::SceneObject::create(name, canvas->transform());
            layer->addComponent<platform::RectTransform>()->stretch();
        }
    }
    // A stand-in unit at `at` with `hp` of `hpMax` health.
    static StandIn* unit(platform::Vec3 at, float hp = 1000.0f, float hpMax = 1000.0f) {
        platform::SceneObject* o = platform::SceneObject::create("Unit");
        o->transform().setPosition(at);
        auto* u = o->addComponent<StandIn>();
        u->hpMax = hpMax;
        u->attribute.set(ATTR::HP, hp);
        u->attribute.set(ATTR::HP_Max, hpMax);
        return u;
    }
    static void frame(float dt = 0.016f) { platform::Engine::step(dt); }
    // The widget's pivot on screen.
    static platform::Vec2 onScreen(const platform::SceneObject& o) { return hud::screenPositionOf(o); }

    platform::LogCapture log{true};
    platform::SceneObject* camera = nullptr;
    platform::SceneObject* canvas = nullptr;
};
