#pragma once
// A battle screen without a battle: the main camera with the input slots the controls write, the
// "Canvas" of the battle scenes with its "Controller" object, the built "res/prefabs" bundle and a
// preferences folder of the test's own. The control layer and the editor are made from their templates.
#include "framework/core/UiFixture.h"
#include "support/PreferencesFolder.h"

#include "battle_ui/ControllerInput.h"
#include "battle_ui/controls/ControllerLayer.h"
#include "battle_ui/controls/Layer_SettingControl.h"
#include "platform/core/Camera.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

#include <string>

class ControlsTest : public UiTestWithPrefabs {
protected:
    static constexpr std::string_view layerPath = "Canvas/Controller/ControllerLayer/";
    static constexpr std::string_view editorPath = "Canvas/Layer_SettingControl/";

    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        platform::input::Input::reset();
        camera = platform::SceneObject::create("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<platform::Camera>();
        input = camera->addComponent<ControllerInput>();
    }

    // The battle's control layer, made as the battle's view makes it.
    ControllerLayer* hostLayer() {
        platform::SceneObject* controller = widget(canvas, "Controller", {}, {});
        controller->getComponent<platform::RectTransform>()->stretch();
        return ControllerLayer::Host(*controller);
    }

    [[nodiscard]] inputcode::InputSlots& slots() const { return input->slots; }

    static std::string at(std::string_view base, std::string_view child) { return std::string(base) + std::string(child); }
    static platform::RectTransform* rectAt(const std::string& path) {
        platform::SceneObject* o = platform::UiDriver::find(path);
        return o ? o->getComponent<platform::RectTransform>() : nullptr;
    }
    // The screen point of a widget's pivot.
    static platform::Vec2 screenOf(const std::string& path) { return rectAt(path)->screenPivot(); }
    static platform::Vec2 anchored(const std::string& path) { return rectAt(path)->anchoredPosition; }
    static float scaleOf(const std::string& path) {
        return platform::UiDriver::find(path)->transform().localScale().x;
    }

    PreferencesFolder prefs;
    platform::SceneObject* camera = nullptr;
    ControllerInput* input = nullptr;
};
