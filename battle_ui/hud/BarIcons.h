#pragma once
// The icons in a hero bar's rows: one per debuff that involves the local hero, and one per element
// laid on the hero, each following what it stands for by itself once per rendered frame.
#include "battle_ui/hud/Widgets.h"
#include "platform/core/Component.h"

#include <memory>

class Buff;
class ElementManager;
enum class Element;

class UI_BloodBar_BuffIcon : public platform::Component {
public:
    std::weak_ptr<const Buff> debuff;
    hud::ImageRef circle, icon, bg;
    platform::Color white1{1.0f, 1.0f, 1.0f, 0.7f};
    platform::Color blue1{0.0f, 0.8f, 1.0f, 0.7f};
    platform::Color green1{0.0f, 1.0f, 0.0f, 0.7f};
    platform::Color red1{1.0f, 0.0f, 0.0f, 0.7f};

    void Step();

protected:
    void onFirstFrame() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    void resetCircle();
};

class UI_BloodBar_ElementIcon : public platform::Component {
public:
    hud::ImageRef img_circle, icon;
    Element element{};
    bool isReaction = false;
    float time_reaction = 0.5f;
    platform::Ref<ElementManager> elementManager;
    bool isSet = false;

    void Set(Element el, ElementManager* em);
    // One rendered frame of `dt` real seconds.
    void Step(float dt);

protected:
    void onFrame() override;
};
