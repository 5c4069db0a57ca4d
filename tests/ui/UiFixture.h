#pragma once
// A loaded scene with a 1920 x 1080 screen-space canvas named "Canvas" and helpers to add widgets.
#include "support/GameFixture.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Log.h"
#include "platform/ui/UiDriver.h"

#include "framework/assets/AssetBundleLoader.h"
#include "platform/assets/AssetBundle.h"
#include "platform/core/Files.h"

#include <filesystem>

#include <gtest/gtest.h>

class UiTest : public GameTest {
protected:
    void SetUp() override {
        platform::Application::setScreenSize(1920, 1080);
        platform::Scenes::createScene("UiTest");
        canvas = platform::SceneObject::create("Canvas");
        canvas->addComponent<platform::RectTransform>();
        canvas->addComponent<platform::Canvas>();
        scaler = canvas->addComponent<platform::CanvasScaler>();
    }
    // A widget object under `parent` centred at `pos` (from the parent's centre) with `size`.
    static platform::SceneObject* widget(platform::SceneObject* parent, std::string name, platform::Vec2 pos,
                                         platform::Vec2 size) {
        auto* o = platform::SceneObject::create(std::move(name), parent->transform());
        auto* rt = o->addComponent<platform::RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return o;
    }
    // A widget with an image to hit and a button on it.
    static platform::Button* button(platform::SceneObject* parent, std::string name, platform::Vec2 pos,
                                    platform::Vec2 size) {
        auto* o = widget(parent, std::move(name), pos, size);
        o->addComponent<platform::Image>();
        return o->addComponent<platform::Button>();
    }

    platform::SceneObject* canvas = nullptr;
    platform::CanvasScaler* scaler = nullptr;
};

// The same canvas, with the built "res/prefabs" bundle loaded, as the game has it.
class UiTestWithPrefabs : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(loadBundle("res/prefabs"));
    }
};
