#pragma once
// The small hero-picture widgets of the battle screen: the lane mode's overview of both camps
// (`Layer_MobaBattleInfo` with a `Bar_HeroMobaInfo` row per hero), the hero head of the rotation
// modes (`Head_Wheel_Hero`), the minimap's head icons (`UI_MobaMap`, each icon tagged with
// `HeadInMap`), and the flickering portrait (`UI_HideBoss`). Display only: they read the battle.
#include "framework/core/UnitName.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <memory>
#include <string>

class BattleManager;
class Hero;

using PanelObjectRef = platform::Ref<platform::SceneObject>;

// Sets its image's sprite by name when it is made: templates name their art this way.
class UI_SpriteImage : public platform::Component {
public:
    std::string spriteName;

protected:
    void onCreate() override;
};

class Bar_HeroMobaInfo : public platform::Component {
public:
    platform::Ref<platform::Text> playerName;
    PanelObjectRef root_head;
    PanelObjectRef root_equip;  // its children are the equipment slots, in slot order

    // The row of one hero: its player's name, its head and the items it bought, in buying order.
    void Set(const Hero& hero);
};

class Layer_MobaBattleInfo : public platform::Component {
public:
    platform::Ref<platform::Button> btn_back;
    platform::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    platform::Color blue{0.0f, 0.0f, 1.0f, 1.0f};
    platform::Ref<platform::Image> color_L, color_R;
    PanelObjectRef team_L, team_R;
    platform::Ref<BattleManager> bm;

protected:
    void onCreate() override;
    // A snapshot on each opening: the rows are rebuilt, nothing changes while it is open.
    void onEnable() override;

private:
    void colourHeaders();
    void rebuildRows();
};

class Head_Wheel_Hero : public platform::Component {
public:
    PanelObjectRef root;  // holds the hero icon
    PanelObjectRef dark;  // the knocked-out shade
    UnitName hero = UnitName::count;

    void ChangeHero(UnitName un);
    // The head's outline is its highlight.
    void Light();
    void Unlight();
    void Dark();
    [[nodiscard]] bool IsLit() const;

protected:
    void onCreate() override { Unlight(); }  // a head starts unlit
};

// Ties a minimap icon to the hero it stands for.
class HeadInMap : public platform::Component {
public:
    PanelObjectRef hero;
};

// The lane mode's minimap: one icon per head the lane rules keep, placed and shown as they say
// after each rendered frame's update.
class UI_MobaMap : public platform::Component {
public:
    PanelObjectRef area;  // the map's rectangle; icons sit at their map position inside it

    // Every icon made, placed and shown as the lane rules' heads say.
    void Refresh();

protected:
    void onLateFrame() override;

private:
    platform::SceneObject* iconAt(std::size_t i, const std::string& templateName, platform::SceneObject* hero);
};

// A portrait that flickers through the heroes on real frame time, one step each 0.1 s.
class UI_HideBoss : public platform::Component {
public:
    int hero = 0;  // the portrait shown; 15 (`count`) names no hero and shows the own sprite
    float dt = 0.0f;

    static constexpr float stepSeconds = 0.1f;
    // One rendered frame of `frameTime` real seconds.
    void Advance(float frameTime);

protected:
    void onCreate() override;
    void onFrame() override;

private:
    std::shared_ptr<platform::Sprite> ownSprite;
};
