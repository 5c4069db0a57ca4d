/*
 * Advances particle effects by real time, removes them when they end, and creates them from
 * prefabs by name. The three onFrame methods step the effect first and then test for its end, so
 * the last step is taken before removal. The effect's top object, at most two levels up, is where
 * stepping starts.
 */
#include "battle/Effects.h"

#include "battle/SoundSource.h"
#include "framework/assets/AssetBundleLoader.h"
#include "platform/core/Time.h"

namespace {

// Multiplies channel by channel: 0.8 tinted by 0.5 gives 0.4, and white changes nothing. A second
// call would tint again, so it belongs in onCreate.
void tint(platform::render::ParticleSystem* ps, platform::Color c) {
    if (!ps) return;
    ps->startColor = {ps->startColor.r * c.r, ps->startColor.g * c.g, ps->startColor.b * c.b, ps->startColor.a * c.a};
    ps->endColor = {ps->endColor.r * c.r, ps->endColor.g * c.g, ps->endColor.b * c.b, ps->endColor.a * c.a};
}

// Steps the whole effect by this frame's real time: the battle holds the engine's time scale at 0,
// so scaled time would never bring a free effect to its end and it would never be removed.
void playEffect(platform::SceneObject& object) {
    platform::render::ParticleSystem::simulateTree(effectTop(object), platform::Time::unscaledDeltaTime());
}

// Any value other than Dust_Slam yields "Dust", so a new enumerator needs its own case here.
std::string_view typeName(ParticleType t) { return t == ParticleType::Dust_Slam ? "Dust_Slam" : "Dust"; }

} // namespace

// Returns the grandparent, else the parent, else the object itself; ancestors higher up are never
// reached.
platform::SceneObject& effectTop(platform::SceneObject& object) {
    platform::Transform* parent = object.transform().parent();
    if (!parent) return object;
    platform::Transform* grand = parent->parent();
    return grand ? grand->sceneObject() : parent->sceneObject();
}

void ParticleDestruct::onCreate() {
    tint(halo_ps.get(), halo);
    tint(ray_ps.get(), ray);
}

// The flag is set before the checks, so it also becomes true when there is no source or no sound
// name.
void ParticleDestruct::PlayDieHitSound() {
    dieHitSoundPlayed = true;
    auto* source = getComponent<SoundSource>();
    if (!source || ac_die_hit.empty()) return;
    AssetBundleLoader* loader = AssetBundleLoader::Instance();
    source->clipName = ac_die_hit;
    source->clip = loader ? loader->GetAudio(ac_die_hit) : nullptr;
    source->play();
}

void ParticleDestruct::onFrame() {
    playEffect(sceneObject());
    const auto* ps = getComponent<platform::render::ParticleSystem>();
    // A frame can step past the end, hence >=. The top object goes, taking the whole effect with
    // it.
    if (ps && ps->time() >= ps->duration) platform::SceneObject::destroy(&effectTop(sceneObject()));
}

void ParticleDestructSimple::onFrame() {
    playEffect(sceneObject());
    dt += platform::Time::unscaledDeltaTime();
    if (dt >= duration) platform::SceneObject::destroy(&effectTop(sceneObject()));
}

// Removes only its own object, not the effect's top.
void AutoDestroyParticle::onFrame() {
    playEffect(sceneObject());
    const auto* ps = getComponent<platform::render::ParticleSystem>();
    if (ps && ps->time() == ps->duration) platform::SceneObject::destroy(&sceneObject());
}

namespace ParticleManager {

platform::SceneObject* Create(std::string_view name, platform::Vec3 position, platform::Quat rotation) {
    return AssetBundleLoader::Instance()->GetPrefab(name, position, rotation);
}

platform::SceneObject* Create(std::string_view name, platform::Vec3 position, platform::Vec3 eulerDegrees) {
    return Create(name, position, platform::Quat::euler(eulerDegrees));
}

platform::SceneObject* Create(ParticleType t, platform::Vec3 position, platform::Vec3 eulerDegrees) {
    return Create(typeName(t), position, eulerDegrees);
}

// The position is written after the object has its parent; a null result is passed on to the
// caller.
platform::SceneObject* Create(std::string_view name, platform::Vec3 position, platform::Transform* parent) {
    platform::SceneObject* made = AssetBundleLoader::Instance()->GetPrefab(name, parent, false);
    if (made) made->transform().setPosition(position);
    return made;
}

platform::SceneObject* Create(ParticleType t, platform::Vec3 position, platform::Transform* parent) {
    return Create(typeName(t), position, parent);
}

} // namespace ParticleManager
