#pragma once
// A 1920 x 1080 screen-space canvas named "Canvas" in a scene of its own, with helpers to add widgets,
// on top of a fixture that gives the test its world (the engine's, or the game's). Platform headers only.
#include "platform/core/Application.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/UiDriver.h"

#include <string>

template <class Base>
class CanvasFixture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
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
