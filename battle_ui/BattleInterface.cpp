#include "battle_ui/BattleInterface.h"

void BloodBar_Unit::SetUnit(Unit* u, eUnitType type) {
    unit = u;
    kind = type;
    if (u) u->bloodbar = &sceneObject();
}

void HeroCircle::onLateFrame() {
    if (auto* h = hero.get()) {
        const platform::Vec3 p = h->transform().position();
        transform().setPosition(platform::Vec3{p.x, 0.01f, p.z});
    }
}

void CameraFollowHero::onLateFrame() {
    if (auto* t = target.get()) transform().setPosition(t->transform().position() + offset);
}
