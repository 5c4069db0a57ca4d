#pragma once
// The bars drawn on the screen above the fighting units and the ground circle under each hero. They
// read the units' attributes and never write them, so they play no part in the battle's checksum.
// A hero's bar is stepped by the battle once per rendered frame (OnUpdate); a plain unit's bar and
// the circle step themselves.
#include "battle_ui/hud/Widgets.h"
#include "battle/Unit.h"
#include "framework/core/MyBehaviour.h"
#include "platform/core/Math.h"

#include <string>

class Buff;
class ElementManager;
class Hero;
enum class Element;
enum class ReactionType;

namespace hud {
// One tick every `oneMark` of health up to `currHP`, along `width` pixels of a bar filled `fill`.
void RebuildTicks(platform::SceneObject* scaleMark, float fill, float width, float currHP, float oneMark);
// The anchor's screen point raised by `share` of the screen height, the widget put there.
void PlaceAbove(platform::SceneObject& widget, platform::Vec3 anchor, float share);
} // namespace hud

class BloodBar : public MyBehaviour {
public:
    hud::ObjectRef scaleMark;  // "HP_White/ScaleMark"
    float bloodWidth = 0.0f;
    platform::Ref<Unit> unit;  // a hero (a stand-in unit in tests)
    float CurrHP = 0.0f;
    hud::ImageRef HP;
    hud::ObjectRef root_buff, root_element;
    float OneMarkHP = 250.0f;

    void SetUnit(platform::SceneObject* hero);
    void SetColor(platform::Color c);
    void OnUpdate() override;
    void ShowBuffIcon(const Buff* debuff, bool isCreate);
    void RemoveAllBuffIcon();
    void AddElement(ElementManager* em, Element el, int c, ReactionType rt, int fromEndIndex);
    void RemoveAllElementIcon();
    void SetInvisible();
    void SetVisible();

protected:
    void onCreate() override;
    void onFirstFrame() override;
    // The health fill, its ticks and the bar's place.
    void StepHealth(Unit& hero);
};

class BloodBar_Hero : public BloodBar {
public:
    hud::TextRef playerName;
    hud::ImageRef expCircle;
    hud::ImageRef AM, AM_BG, AM_White;
    hud::ImageRef EN, EN_White;
    hud::ImageRef HP_White;
    hud::TextRef level, gemCnt;
    hud::ObjectRef buffBar, gem;
    hud::ImageRef enPoint1, enPoint2, enPoint3;
    hud::ImageRef Crown;
    hud::ObjectRef LevelRect, Flag;
    hud::ImageRef img_emoji;
    float dt_emoji = 0.0f;
    platform::Color orange1{1.0f, 0.6f, 0.0f, 1.0f};
    platform::Color orange2{1.0f, 0.6f, 0.0f, 0.5f};

    static constexpr float emojiSeconds = 2.0f;

    void OnUpdate() override;
    void SetPlayerName(const std::string& name);
    void ShowLevel();
    void ShowGem();
    void HideGem();
    void ShowCrown();
    void HideCrown();
    void ShowEmoji(int i);
    void ShowFlag(bool b);

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    void StepWhiteFills();
    void StepSpecialEnergy(float sen, int count);
};

// The plain bar of towers, chests and soldiers.
class BloodBar_Unit : public MyBehaviour {
public:
    hud::ObjectRef scaleMark;
    float bloodWidth = 0.0f;
    platform::Ref<Unit> unit;
    float CurrHP = 0.0f;
    hud::ImageRef HP, HP_White;
    float OneMarkHP = 500.0f;
    float offsetScale = 0.25f;

    void SetUnit(platform::SceneObject* obj, eUnitType type);
    void SetColor(platform::Color c);
    void SetInvisible();
    void SetVisible();
    // One rendered frame of `dt` real seconds.
    void Step(float dt);

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
};

// The ground circle under a hero.
class HeroCircle : public platform::Component {
public:
    hud::ObjectRef hero;
    void SetHero(platform::SceneObject* h);
    void Step();

protected:
    void onLateFrame() override;
};
