/*
 * Steps a shot through attack, life and movement, in that order, so targets are tested at the
 * place reached on the step before. A step that ends the shot only sets isHit and hitPos; the
 * object stays until HitAndDestroy reads hitPos for the impact effect and destroys it.
 */
#include "fighters/Projectile.h"

#include "battle/BattleManager.h"
#include "battle/Effects.h"
#include "battle/SoundSource.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "framework/core/PlayerPrefsManager.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"

#include <cmath>

namespace {

// With the default lifeTime of 1000 the shot moves on 31 steps (1000 - 31 * 33 = -23) and ends at
// the start of the 32nd.
constexpr int lifePerStep = 33;

} // namespace

void Projectile::SetProjectileScale(float f) {
    // f multiplies the scale the object has at the moment, while projectileScale keeps only the
    // last factor.
    projectileScale = f;
    transform().setLocalScale(transform().localScale() * f);
}

std::pair<float, float> Projectile::GetAttackRangeX() const {
    const float x = transform().position().x;
    return {x - 0.5f, x + 0.5f};
}

void Projectile::OnUpdate() {
    if (isHit) return;
    if (BattleManager* bm = BattleManager::Find()) {
        // A copy: a hit may kill and the list may change under the loop.
        const ObjectList units = bm->allUnit;
        // isHit is not tested inside the loop, so one step can hit several overlapping units.
        for (std::size_t i = units.size(); i-- > 0;) {
            Unit* u = units[i] ? units[i]->getComponent<Unit>() : nullptr;
            if (u && u->camp != camp) AttackEnemy(*u);
        }
    }
    if (lifeTime <= 0) {
        hitPos = transform().position();
        isHit = true;
        return;
    }
    lifeTime -= lifePerStep;
    move();
    const std::shared_ptr<const platform::nav::NavMesh> mesh = platform::nav::activeNavMesh();
    const platform::Vec3 p = transform().position();
    // With no active mesh this never returns, and the shot ends after its first move.
    if (mesh && mesh->samplePosition({p.x, p.y, p.z}, 1.0f)) return;
    hitPos = p;  // left the mesh
    isHit = true;
}

void Projectile::move() {
    const float step = speed * MyTimer::deltaTime();
    platform::Vec3 p = transform().position();
    if (isTowerBullet) {
        // direct may have any length; dividing by it keeps the speed the same. A near-zero direct
        // leaves the bullet where it is.
        const float len = std::sqrt(direct.x * direct.x + direct.y * direct.y + direct.z * direct.z);
        if (len > 0.00001f) p = p + direct * (step / len);
    } else if (speed != 0.0f) {
        p = p + transform().forward() * step;
    }
    transform().setPosition({MyFloat::GetNew(p.x, 2), MyFloat::GetNew(p.y, 2), MyFloat::GetNew(p.z, 2)});
}

void Projectile::AttackEnemy(Unit& enemy) {
    if (enemy.isDead || enemy.isState(HeroState::flyFOver) || enemy.isState(HeroState::flyBOver)) return;
    const auto [lo, hi] = GetAttackRangeX();
    const auto [bodyLo, bodyHi] = enemy.GetBodyRangeX();
    // Touching edges count: a shot at x = 4 spans 3.5 to 4.5 and still reaches a body that begins
    // at 4.5.
    if (lo > bodyHi || hi < bodyLo) return;
    const platform::Vec3 p = transform().position();
    const platform::Vec3 e = enemy.transform().position();
    if (std::fabs(p.z - e.z) > VerticalAtkRng) return;
    // Any other result leaves the shot flying, and it tries this unit again on the next step if
    // they still overlap.
    if (enemy.OnHit(aa) != OnHitResult::hit) return;
    isHit = true;
    hitPos = {e.x, p.y, p.z};
}

void Projectile::HitAndDestroy() {
    speed = 0.0f;
    if (!hitPrefab.empty())
        ParticleManager::Create(hitPrefab, hitPos, platform::Quat::lookRotation(platform::Vec3{1.0f, 0.0f, 0.0f}));
    platform::SceneObject::destroy(&sceneObject());
}

void Projectile::DestroyAll(std::vector<platform::Ref<Projectile>>& shots) {
    while (!shots.empty()) {
        if (Projectile* p = shots.back().get()) {
            // Makes OnUpdate return at once should the shot be stepped again before its object is
            // gone.
            p->isHit = true;
            p->HitAndDestroy();
        }
        shots.pop_back();
    }
}

void Projectile::onFirstFrame() {
    if (!muzzlePrefab.empty())
        ParticleManager::Create(muzzlePrefab, transform().position(), platform::Quat::lookRotation(transform().forward()));
    if (shotSFX.empty()) return;
    if (SoundSource* s = getComponent<SoundSource>()) {
        s->volume = PlayerPrefsManager::GetFloat(PlayerPrefsType::Sound, 1.0f);
        s->clipName = shotSFX;
        s->loop = false;
        s->play();
    }
}
