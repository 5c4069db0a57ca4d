#pragma once
// Floating numbers: a damage or coin number rises or arcs away from the world point where it was
// made, grows smaller and fades, all on real time, and removes its node after one second. The
// number is a template ("DamageNumberNode", "DamageNumberNodeCrit", "CoinNumberNode") whose child
// "Text" carries this component. Also the small text components the battle's templates drive.
#include "battle_ui/hud/Widgets.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>

class DamageNumber : public platform::Component {
public:
    platform::Color c = platform::Color::white();
    hud::ImageRef img;
    int direction = 0;
    platform::Vec3 initPos{};
    float dt = 1.0f;

    static constexpr float anchorRaise = 0.1f;

    void Play(float damage, platform::SceneObject* go, platform::Vec3 rp, int direct);
    // One rendered frame of `realDt` seconds.
    void Step(float realDt);

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    [[nodiscard]] platform::SceneObject* root() const;
};

// A text that an animation of its template ends; it stands at a world point's screen point.
class UIAutoDestroy : public platform::Component {
public:
    hud::TextRef text;
    platform::Vec3 initPos{};
    float offsetY = 0.0f;

    virtual void Evnet_Complete();
    virtual void OnUpdate();

protected:
    void onCreate() override;
};

// The "back attack" text: 300 pixels above its point once it moves, 200 where it starts.
class BackAttackText : public UIAutoDestroy {
public:
    void Play(platform::Vec3 pos);
};

// The two buttons of a rebirth prompt.
class RebornMessageBox : public platform::Component {
public:
    void ShowChangeHeroLayer();
    void RebornHero();
};
