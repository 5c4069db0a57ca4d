/*
 * Ties the component names and field keys used by scene data to the C++ types and members that
 * receive them. Install runs the whole registration, including the lane mode's and the field
 * objects' own lists, and has to come before a scene that names these types is loaded.
 */
#include "battle/BattleScene.h"

#include "battle/BattleManager.h"
#include "battle/ControllerSystem.h"
#include "battle/Effects.h"
#include "battle/FieldObjects.h"
#include "battle/SoundSource.h"
#include "battle/modes/LaneRules.h"
#include "platform/assets/ComponentRegistry.h"

using platform::assets::ComponentRegistry;

namespace battlescene {

void RegisterTypes() {
    // The strings are the keys the data uses, so renaming a member is harmless while changing its
    // string breaks the match with existing data.
    ComponentRegistry::define<BattleManager>("BattleManager")
        .field("RoundTime_Solo", &BattleManager::RoundTime_Solo)
        .field("GameOverSlowFrameCount", &BattleManager::GameOverSlowFrameCount)
        .field("wagon_L", &BattleManager::wagon_L)
        .field("wagon_R", &BattleManager::wagon_R)
        .field("wagonDest_L", &BattleManager::wagonDest_L)
        .field("wagonDest_R", &BattleManager::wagonDest_R);
    // The key `clip` fills clipName, the sound's name as text; the loaded audio is the separate
    // member `clip`.
    ComponentRegistry::define<SoundSource>("SoundSource").field<float>("volume", &SoundSource::volume).field<bool>("loop", &SoundSource::loop)
        .field("clip", &SoundSource::clipName).field("playOnAwake", &SoundSource::playOnAwake);
    ComponentRegistry::define<SoundListener>("SoundListener");
    ComponentRegistry::define<ControllerSystem>("ControllerSystem");
    ComponentRegistry::define<SkinMaterial>("SkinMaterial");
    // `halo` and `ray` are colours multiplied into halo_ps and ray_ps once, in onCreate, so a
    // value set later has no effect.
    ComponentRegistry::define<ParticleDestruct>("ParticleDestruct")
        .field("halo_ps", &ParticleDestruct::halo_ps)
        .field("ray_ps", &ParticleDestruct::ray_ps)
        .field("particle_ps", &ParticleDestruct::particle_ps)
        .field("halo", &ParticleDestruct::halo)
        .field("ray", &ParticleDestruct::ray)
        .field("ac_die_hit", &ParticleDestruct::ac_die_hit);
    // Compared with a sum of unscaled frame times, so it counts real time.
    ComponentRegistry::define<ParticleDestructSimple>("ParticleDestructSimple").field("duration", &ParticleDestructSimple::duration);
    ComponentRegistry::define<AutoDestroyParticle>("AutoDestroyParticle");
    ComponentRegistry::define<PEDestoryTimed>("PEDestoryTimed");
    ComponentRegistry::define<RecoverMapShader>("RecoverMapShader");
    ComponentRegistry::define<RecoverParticleShader>("RecoverParticleShader");
    ComponentRegistry::define<ReloadShader>("ReloadShader");
    ComponentRegistry::define<ColorAdjustEffect>("ColorAdjustEffect")
        .field<float>("brightness", &ColorAdjustEffect::brightness)
        .field<float>("contrast", &ColorAdjustEffect::contrast)
        .field<float>("saturation", &ColorAdjustEffect::saturation);
    ComponentRegistry::define<UnitComponents>("UnitComponents");
    RegisterLaneTypes();
    fieldobjects::RegisterTypes();
}

void Install() { RegisterTypes(); }

} // namespace battlescene
