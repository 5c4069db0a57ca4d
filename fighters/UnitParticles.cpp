/*
 * Runs a hero's state effects from creation to removal. CreateParticle builds an effect through
 * Create and registers it under its state's number in the hero's UnitParticleManager; OnUpdate
 * then steps its parts and drops it once the hero has left the state. The map entry is what ties
 * the two together: while it exists, no second effect is made for that state.
 */
#include "fighters/UnitParticles.h"

#include "battle/SoundSource.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/EnumNameTable.h"
#include "framework/core/MyTimer.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/rules/HeroEnums.h"
#include "platform/anim/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Positive Euler angles, as the part's spin adds to them.
platform::Vec3 positiveAngles(platform::Vec3 a) {
    // Adds a single turn, so -90 becomes 270; zero and positive angles pass unchanged.
    auto wrap = [](float v) { return v < 0.0f ? v + 360.0f : v; };
    return {wrap(a.x), wrap(a.y), wrap(a.z)};
}

void showPart(platform::SceneObject& part, bool shown) {
    if (auto* m = part.getComponent<platform::MeshRenderer>()) m->visible = shown;
    if (auto* p = part.getComponent<platform::render::ParticleSystem>()) p->rendererEnabled = shown;
}

// One step of a part whose delay has run out: its sound, its animation and spin, its particles.
void stepPart(ParticleTimer& timer, float a) {
    platform::SceneObject& part = timer.sceneObject();
    showPart(part, true);
    if (auto* s = part.getComponent<platform::audio::AudioSource>()) {
        // Read again on each step, so a changed setting reaches a running effect, and set before
        // the source is enabled so that it starts at the right volume.
        s->volume = PlayerPrefsManager::GetFloat(PlayerPrefsType::Sound, 1.0f);
        if (!s->enabled()) s->setEnabled(true);
    }
    if (auto* anim = part.getComponent<platform::anim::Animator>()) {
        // A duration of 0.5 runs the animation at double speed: a step of 0.03 advances it by
        // 0.06. Zero would divide by zero, so such a part's animation is not advanced.
        if (timer.m_duration != 0.0f) anim->advance(a / timer.m_duration);
        platform::Transform& t = part.transform();
        t.setLocalEulerAngles(positiveAngles(t.localEulerAngles()) + platform::Vec3{timer.rotateX, timer.rotateY, timer.rotateZ} * a);
    }
    if (auto* ps = part.getComponent<platform::render::ParticleSystem>()) {
        timer.m_duration += a;
        ps->simulate(a, true, false, false);
    }
}

} // namespace

void UnitParticleManager::OnUpdate(float scale) {
    Hero* hero = getComponent<Hero>();
    if (!hero) return;
    const float slow = hero->attribute.get(ATTR::SLOW);
    // SLOW divides the step: at SLOW 2 and scale 1, a deltaTime of 0.04 gives 0.02. A SLOW of zero
    // or below counts as 1.
    const float a = MyTimer::deltaTime() / (slow > 0.0f ? slow : 1.0f) * scale;
    for (auto it = effects.begin(); it != effects.end();) {
        platform::SceneObject* effect = it->second.get();
        if (effect) {
            for (ParticleTimer* timer : effect->getComponentsInChildren<ParticleTimer>()) {
                // A disabled part is passed over whole, so its delay does not run down either.
                if (!timer->isEnabledInTree()) continue;
                if (timer->m_delayTime > 0.0f) {
                    timer->m_delayTime -= a;
                    if (auto* m = timer->getComponent<platform::MeshRenderer>()) m->visible = false;
                }
                // Tested after the subtraction, not as an else: a part whose delay runs out on
                // this step is shown and stepped on it too, by the full a.
                if (timer->m_delayTime <= 0.0f) stepPart(*timer, a);
            }
        }
        // Checked after the parts were stepped, so an effect gets one last step on the step that
        // finds the state left. An entry whose object is already gone also stays until then and
        // keeps CreateParticle from making another.
        if (!hero->isState(static_cast<HeroState>(it->first))) {
            if (effect) platform::SceneObject::destroyAtOnce(effect);
            it = effects.erase(it);
        } else {
            ++it;
        }
    }
}

void UnitParticleManager::RemoveParticle(std::string_view str) {
    const auto state = enumFromName<HeroState>(str);
    if (!state) return;
    const auto it = effects.find(static_cast<int>(*state));
    if (it == effects.end()) return;
    if (platform::SceneObject* effect = it->second.get()) platform::SceneObject::destroy(effect);
    // The entry goes at once although the object lasts until the end of the frame, so a new effect
    // for the state can be registered straight away.
    effects.erase(it);
}

void UnitParticleManager::onDestroy() {
    for (auto& [state, effect] : effects)
        if (platform::SceneObject* e = effect.get()) platform::SceneObject::destroy(e);
    effects.clear();
}

namespace ParticleManager {

platform::SceneObject* Create(std::string_view name, int direct, platform::Transform* parent) {
    AssetBundleLoader* loader = AssetBundleLoader::Instance();
    platform::SceneObject* made = loader ? loader->GetPrefab(name, parent, false) : nullptr;
    if (!made) return nullptr;
    float s = 1.0f;
    // Without a hero on the parent, or with a defaultScale of 0, s stays 1 and the template keeps
    // its own size.
    if (const Hero* hero = parent ? parent->sceneObject().getComponent<Hero>() : nullptr)
        if (hero->defaultScale != 0.0f) s = hero->attribute.get(ATTR::Scale) / hero->defaultScale;
    const float d = static_cast<float>(direct);
    platform::Transform& t = made->transform();
    // For a hero at Scale 1.5 with default 1, facing left, a template scale of (1, 1, 1) becomes
    // (-1.5, 1.5, 1.5).
    t.setLocalScale(platform::Vec3::scale(t.localScale(), {d * s, s, s}));
    if (direct < 0) {
        for (ParticleTimer* timer : made->getComponentsInChildren<ParticleTimer>()) {
            // The root's negative x already mirrors every part. For direct -1, a part with flip
            // has its own x negated as well, which cancels that mirroring, and the half turn then
            // points it the other way.
            if (!timer->flip) continue;
            platform::Transform& part = timer->transform();
            const platform::Vec3 scale = part.localScale();
            part.setLocalScale({scale.x * d, scale.y, scale.z});
            const platform::Vec3 e = part.eulerAngles();
            part.setEulerAngles({e.x, e.y + 180.0f, e.z});
        }
    }
    return made;
}

void CreateParticle(std::string_view str, platform::Transform* tf) {
    if (!tf) return;
    const auto state = enumFromName<HeroState>(str);
    UnitParticleManager* upm = tf->sceneObject().getComponent<UnitParticleManager>();
    const Hero* hero = tf->sceneObject().getComponent<Hero>();
    // An effect already registered for the state is kept as it is: a repeated event neither
    // restarts nor doubles it.
    if (!state || !upm || !hero || upm->effects.contains(static_cast<int>(*state))) return;
    const std::string name = "particle_" + tf->sceneObject().name() + "_" + std::string(str);
    // Only an effect's template: a template of the same name that is no effect (a hero's projectile
    // may bear the name) must not be made beside the hero.
    AssetBundleLoader* loader = AssetBundleLoader::Instance();
    const auto effectTemplate = loader ? loader->prefab(name) : nullptr;
    if (!effectTemplate || !effectTemplate->root().getComponentInChildren<ParticleTimer>(true)) return;
    // A Direction of exactly 0 counts as facing right.
    const int direct = hero->attribute.get(ATTR::Direction) < 0.0f ? -1 : 1;
    if (platform::SceneObject* effect = Create(name, direct, tf)) upm->effects[static_cast<int>(*state)] = effect;
}

} // namespace ParticleManager
