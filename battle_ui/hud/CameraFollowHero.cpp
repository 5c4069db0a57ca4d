#include "battle_ui/hud/CameraFollowHero.h"

#include "battle/BattleManager.h"
#include "battle_ui/hud/HeroAnchor.h"
#include "platform/core/Camera.h"
#include "platform/core/Time.h"

using platform::SceneObject;

namespace {

// Bit k of the vertical shake's mask: up on even steps of 0.05 s, down on odd ones.
constexpr int verticalMask = 0x155;
constexpr float zoomOffset = 0.12f;
// The step of a shake whose time has run out.
constexpr int shakeOver = -2;

[[nodiscard]] bool lives(const SceneObject* hero) {
    const Unit* u = hero ? hero->getComponent<Unit>() : nullptr;
    return u && !u->isDead;
}

} // namespace

void CameraFollowHero::onCreate() {
    bm = getComponent<BattleManager>();
    transform().setRotation(platform::Quat::angleAxis(pitchRadians * platform::rad2Deg, platform::Vec3::right()));
}

void CameraFollowHero::onFirstFrame() {
    // Added by hand before the manager, the camera finds it only now.
    if (!bm) bm = getComponent<BattleManager>();
    CameraView();
    if (BattleManager* m = bm.get()) followHero = m->MyHero.get();
}

void CameraFollowHero::CameraView() {
    view = 15.0f;
    y = 12.0f;
    z = -20.0f;
}

void CameraFollowHero::onFrame() { StepShake(platform::Time::unscaledDeltaTime()); }

void CameraFollowHero::onLateFrame() { FollowStep(); }

// The shake's step k: the time left in twentieths of a second, or shakeOver once it has run out.
// Frame times do not sum exactly, so a shake of four 0.05 s frames can leave a sliver of time that
// would show a fifth offset; a step that runs the time out ends the shake instead.
int CameraFollowHero::shakeStep(float& left, float dt) {
    if (!(left > 0.0f)) return shakeOver;
    left -= dt;
    if (left < 0.0f) return shakeOver;
    return static_cast<int>(left * 20.0f);
}

void CameraFollowHero::StepShake(float dt) {
    const int k = shakeStep(shakeTime, dt);
    if (k == shakeOver) shakeY = 0.0f;
    else if (k >= 0 && k <= 9) shakeY = ((verticalMask >> k) & 1) ? shake_Y : -shake_Y;
    const int kz = shakeStep(shakeZoomTime, dt);
    if (kz == shakeOver) shakeZoom = 0.0f;
    else if (kz >= 0 && kz <= 13) shakeZoom = kz % 2 == 0 ? -zoomOffset : zoomOffset;
}

SceneObject* CameraFollowHero::ChooseTarget() {
    BattleManager* m = bm.get();
    SceneObject* mine = m ? m->MyHero.get() : nullptr;
    if (!mine) return followHero.get();
    if (lives(mine)) return mine;
    const Unit* unit = mine->getComponent<Unit>();
    const ObjectList* camp = nullptr;
    if (unit && unit->camp == eCamp::leftCamp) camp = &m->leftCampHero;
    if (unit && unit->camp == eCamp::rightCamp) camp = &m->rightCampHero;
    if (camp)
        for (const ObjectRef& ref : *camp)
            if (SceneObject* mate = ref.get(); mate && mate != mine && lives(mate)) return mate;
    return followHero.get();
}

void CameraFollowHero::FollowStep() {
    if (!followHero) return;
    followHero = ChooseTarget();
    SceneObject* hero = followHero.get();
    if (!hero) return;
    x = hudanchor::CameraX(*hero);
    transform().setPosition(platform::Vec3{x, y + shakeY, hero->transform().position().z + z});
    if (auto* camera = getComponent<platform::Camera>()) camera->fieldOfView = view + shakeZoom;
}
