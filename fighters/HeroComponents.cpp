/*
 * Builds a hero object in stages. Creation attaches the companion components and the Hero itself;
 * the move set waits for a separate call, because it is picked by the UName read from Hero.
 * Placing the hero on the navigation mesh is another separate call, which also fixes the rebirth
 * point. The registration at the end ties template names to component types and their fields.
 */
#include "fighters/HeroComponents.h"

#include "battle/SoundSource.h"
#include "fighters/AnimatorEvent.h"
#include "fighters/EquipmentManager.h"
#include "fighters/Hero.h"
#include "fighters/HeroCompanions.h"
#include "fighters/Posture.h"
#include "fighters/UnitParticles.h"
#include "framework/core/MyFloat.h"
#include "framework/core/PlayerPrefsManager.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMeshAgent.h"

void HeroComponents::onCreate() {
    platform::SceneObject& o = sceneObject();
    o.addComponent<AnimatorEvent>();
    o.addComponent<BuffManager>();
    o.addComponent<ElementManager>();
    o.addComponent<UnitInGrass>();
    o.addComponent<RoguelikeBuffManager>();
    o.addComponent<EquipmentManager>();
    o.addComponent<Combo>();
    o.addComponent<UnitParticleManager>();
    o.addComponent<Hero>();
    o.addComponent<HeroShadowManager>();
    // The saved volume is read once, at creation, with 1.0 as the default.
    o.addComponent<SoundSource>()->volume = PlayerPrefsManager::GetFloat(PlayerPrefsType::Sound, 1.0f);
}

void HeroComponents::AddPostureComponent() {
    // The flag is set before the Hero lookup, so it records the call and not its success; later
    // calls return at once.
    if (isInit) return;
    isInit = true;
    const Hero* hero = getComponent<Hero>();
    if (hero) AddPostureFor(sceneObject(), hero->UName);
}

void HeroComponents::InitNavMeshAgent(platform::Vec3 pos) {
    platform::SceneObject& o = sceneObject();
    AI* brain = o.addComponent<AI>();
    o.transform().setLocalPosition(pos);
    platform::nav::NavMeshAgent* agent = o.addComponent<platform::nav::NavMeshAgent>();
    brain->agent = agent;
    brain->path = platform::nav::NavMeshPath{};
    // The agent never moves the hero by itself: the hero code moves the object by explicit offsets
    // and the brain asks the agent for paths.
    agent->updatePosition = true;
    // The warp runs with updatePosition on so that the snapped mesh point reaches the transform,
    // which is read back just below.
    agent->warp(pos);
    const platform::Vec3 p = o.transform().localPosition();
    const float x = MyFloat::GetNew(p.x, 2);
    const float z = MyFloat::GetNew(p.z, 2);
    // Switched off before the trimmed position is written, so the agent does not put its own
    // position back over it.
    agent->updatePosition = false;
    o.transform().setLocalPosition({x, 0.0f, z});
    if (Hero* hero = o.getComponent<Hero>()) hero->RebornPos = o.transform().position();
}

// The field strings are the keys under which template data reaches the members, so renaming a key
// here means changing the templates too.
void registerFighterComponents() {
    platform::assets::ComponentRegistry::define<HeroComponents>("HeroComponents");
    platform::assets::ComponentRegistry::define<Projectile>("Projectile")
        .field("speed", &Projectile::speed)
        .field("muzzlePrefab", &Projectile::muzzlePrefab)
        .field("hitPrefab", &Projectile::hitPrefab)
        .field("shotSFX", &Projectile::shotSFX)
        .field("hitSFX", &Projectile::hitSFX)
        .field("VerticalAtkRng", &Projectile::VerticalAtkRng)
        .field("isTowerBullet", &Projectile::isTowerBullet);
    platform::assets::ComponentRegistry::define<ParticleTimer>("ParticleTimer")
        .field("delayTime", &ParticleTimer::delayTime)
        .field("duration", &ParticleTimer::duration)
        .field("flip", &ParticleTimer::flip)
        .field("rotateX", &ParticleTimer::rotateX)
        .field("rotateY", &ParticleTimer::rotateY)
        .field("rotateZ", &ParticleTimer::rotateZ);
}
