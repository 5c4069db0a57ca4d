/*
 * Chooses between a hero's root and its pelvis bone from the hero's name and current state.
 * Nothing is cached, so the answer can change from one frame to the next as the state does.
 * BodyAnchor and CameraX share the Hunter rule, and CameraX adds further states of its own.
 */
#include "battle_ui/hud/HeroAnchor.h"

#include "battle/Unit.h"
#include "platform/core/SceneObject.h"

using platform::SceneObject;
using platform::Vec3;

namespace hudanchor {

namespace {

[[nodiscard]] bool inState(const SceneObject& hero, HeroState s) {
    // A hero without a Unit counts as being in no state and is followed by its pelvis.
    Unit* u = hero.getComponent<Unit>();
    return u && u->isState(s);
}

} // namespace

bool IsHunterUltimate(const SceneObject& hero) { return hero.name() == "Hunter" && inState(hero, HeroState::ultimate); }

Vec3 Pelvis(const SceneObject& hero) {
    const platform::Transform* pelvis = hero.transform().find(pelvisPath);
    return pelvis ? pelvis->position() : hero.transform().position();
}

Vec3 BodyAnchor(const SceneObject& hero) {
    return IsHunterUltimate(hero) ? hero.transform().position() : Pelvis(hero);
}

float CameraX(const SceneObject& hero) {
    static constexpr HeroState rootStates[] = {HeroState::Hulk_ultimate, HeroState::hitF1, HeroState::hitB1,
                                               HeroState::hitF2,         HeroState::hitB2, HeroState::blockB};
    bool root = IsHunterUltimate(hero);
    for (HeroState s : rootStates) root = root || inState(hero, s);
    return root ? hero.transform().position().x : Pelvis(hero).x;
}

} // namespace hudanchor
