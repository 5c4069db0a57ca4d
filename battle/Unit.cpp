/*
 * Holds what the unit kinds share: the default answers of a unit that nothing can hit, the
 * strength a stage adds, and the hit feedback. OnHitParticle starts the hit light and picks the
 * effect by who struck, while UpdateHitLight and UpdateHitShake count their timers down each time
 * they are called. Damage and coin numbers go through the battle's presenter. Random numbers are
 * drawn ahead of any early return, because what a client chooses to show must not shift the
 * sequence the others draw from.
 */
#include "battle/Unit.h"

#include "battle/BattleManager.h"
#include "battle/BattlePresenter.h"
#include "battle/Effects.h"
#include "battle/SoundSource.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/core/UnitName.h"
#include "framework/data/AdventureManager.h"
#include "platform/core/Camera.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <array>

using platform::SceneObject;
using platform::Vec3;

namespace {

// These two lists choose the basic effect of a hero's hit. A hero in neither list gets no basic
// effect, only the skin effect if its skin has one.
constexpr std::array bladeHeroes = {UnitName::SwordMaster, UnitName::Hunter, UnitName::Spear, UnitName::Assassin,
                                    UnitName::Sickle,      UnitName::Tachi,  UnitName::Viking, UnitName::Fencer};
constexpr std::array fistHeroes = {UnitName::Boxer, UnitName::Captain, UnitName::Alita,  UnitName::Monk,
                                   UnitName::Hulk,  UnitName::DrillMaster, UnitName::Hammer};

template <std::size_t N>
bool namedAmong(const std::string& name, const std::array<UnitName, N>& heroes) {
    // The whole name must match, so an attacker object whose name carries any suffix counts as
    // being in no list.
    return std::any_of(heroes.begin(), heroes.end(), [&](UnitName un) { return toString(un) == name; });
}

} // namespace

// Resets the attributes, so a subclass must call this before it sets values of its own. Without a
// main camera bm stays unset, which is why the code below tests it.
void Unit::onCreate() {
    attribute = Attributes{};
    if (auto* cam = platform::Camera::main()) bm = cam->getComponent<BattleManager>();
}

OnHitResult Unit::OnHit(AttackAttribute) { return OnHitResult::nohit; }

bool Unit::isState(HeroState) { return false; }

float Unit::HitShakeOffset(int k) noexcept {
    switch (k) {
    case 1: case 3: case 5: return -0.1f;
    default: return 0.1f;  // 2, 4 and every other k, 0 and negative included
    }
}

void Unit::UpdateHitShake(platform::Transform& child) {
    if (!IsHit()) return;
    // Centring comes first so that the call after the timer has run out leaves the child at zero;
    // the last shaking step still ends at an offset.
    child.setLocalPosition(Vec3{0.0f, 0.0f, 0.0f});
    if (hitShakeTime > 0.0f) {
        hitShakeTime -= MyTimer::deltaTime();
        // The side changes about every thirtieth of a second: 0.15 s left gives trunc(4.5) = 4 and
        // +0.1, 0.12 s gives trunc(3.6) = 3 and -0.1.
        const int k = MyFloat::truncateToInt32(hitShakeTime * 30.0f);
        child.setLocalPosition(Vec3{HitShakeOffset(k), 0.0f, 0.0f});
    }
}

// Adds to the base values, so a second call would add the level again. Defence comes in
// hundredths: a def of 25 adds 0.25. HP is filled last because HPMax is virtual and a subclass may
// work it out from the new bases.
void Unit::SetStrength(const sAdventureLevel& al) {
    attribute.set(ATTR::HP_Base, attribute.get(ATTR::HP_Base) + static_cast<float>(al.hp));
    attribute.set(ATTR::Dmg_Base, attribute.get(ATTR::Dmg_Base) + static_cast<float>(al.atk));
    attribute.set(ATTR::Def_Base, attribute.get(ATTR::Def_Base) + static_cast<float>(al.def) / 100.0f);
    attribute.set(ATTR::HP, HPMax());
}

void Unit::setSkinSwitch(const char* name, float v) {
    if (!skin) return;
    if (auto* m = skin->getComponentInChildren<SkinMaterial>(true)) m->SetFloat(name, v);
}

void Unit::UpdateHitLight() {
    if (hitLightTime > 0.0f) {
        hitLightTime -= MyTimer::deltaTime();
        // Reached only in the call where the timer crosses zero, so the material is not written
        // every frame. A new hit before that sets the timer back to 0.1 and the white stays on.
        if (hitLightTime <= 0.0f && unitType == eUnitType::hero) {
            setSkinSwitch("_WhiteToggle", 0.0f);
            setSkinSwitch("_BlueToggle", 0.0f);
        }
    }
}

bool Unit::isMyHero(const SceneObject* o) const {
    return o && bm && bm->MyHero && bm->MyHero.get() == o;
}

void Unit::OnHitParticle(const AttackAttribute& aa, Vec3 p) {
    // Drawn before any test, so every client of the battle draws alike whatever its options.
    const int r = platform::Random::range(20, 81);
    SceneObject* attacker = aa.attacker.get();
    // With lessHitParticle at 1, a hit that neither comes from nor lands on the local hero shows
    // nothing, not even the white light.
    if (bm && bm->lessHitParticle == 1 && !isMyHero(attacker) && !isMyHero(&sceneObject())) return;
    hitLightTime = 0.1f;
    if (unitType == eUnitType::hero) setSkinSwitch("_WhiteToggle", 1.0f);
    const Vec3 q = p + Vec3{0.0f, 1.2f, -0.1f};
    Unit* au = attacker ? attacker->getComponent<Unit>() : nullptr;
    // Hits by towers, soldiers or a missing attacker end here; the code below may rely on au being
    // a hero.
    if (!au || au->unitType != eUnitType::hero) {
        ParticlePlaySound(ParticleManager::Create("particle_hit_impact_heavy", q));
        return;
    }
    const std::string& name = attacker->name();
    if (namedAmong(name, bladeHeroes)) {
        // The slash is mirrored by the hit's direction: r = 30 turns it to -30 about z for a
        // direct of 1 and to +30 for -1.
        const float rz = -static_cast<float>(r) * static_cast<float>(static_cast<int>(aa.direct));
        ParticlePlaySound(
            ParticleManager::Create("particle_hit_sword_slash", q, platform::Quat::euler(Vec3{0.0f, 0.0f, rz})));
    } else if (namedAmong(name, fistHeroes)) {
        const char* effect = "particle_hit_impact_normal";
        if (au->isState(HeroState::a))
            effect = "particle_hit_impact_light";
        else if (au->isState(HeroState::aaaa) || au->isState(HeroState::aab) || au->isState(HeroState::bb))
            effect = "particle_hit_impact_heavy";
        ParticlePlaySound(ParticleManager::Create(effect, q));
    }
    const std::string skinName = au->SkinName();
    // Skin effects come on top of the basic one and skip ParticlePlaySound, so their volume is not
    // set here.
    if (skinName == "Spear_1_0") ParticleManager::Create("FX_Spear_1_0_Kill", q);
    if (skinName == "Boxer_1_0") ParticleManager::Create("FX_Boxer_1_0_Kill", q);
    if (skinName == "Sickle_1_0") ParticleManager::Create("FX_Sickle_1_0_Kill", q);
}

void Unit::ParticlePlaySound(SceneObject* e) {
    if (!e) return;
    auto* source = e->getComponent<SoundSource>();
    if (!source) return;
    // HP is that of the unit struck, not the attacker's. The test is for exactly 0, so the death
    // sound depends on HP stopping there.
    if (attribute.get(ATTR::HP) == 0.0f)
        if (auto* d = e->getComponent<ParticleDestruct>()) d->PlayDieHitSound();
    source->volume = PlayerPrefsManager::GetFloat(PlayerPrefsType::Sound, 1.0f);
}

void Unit::ShowDamage(float damage, SceneObject* attacker, bool isCritical) {
    // Both drawn before any test: every client draws alike.
    const int a = platform::Random::range(-10, 10);
    const int b = platform::Random::range(-10, 10);
    if (!isMyHero(&sceneObject()) && !isMyHero(attacker)) return;
    // Successive numbers alternate sides; a number filtered out above does not use up a turn.
    textDirect = textDirect == 1 ? -1 : 1;
    // The number itself is the screens' (none in a headless battle), so it cannot change the battle.
    if (BattleManager* m = bm.get())
        if (BattlePresenter* view = m->Presenter())
            view->ShowDamage(sceneObject(), damage, isCritical, Vec3{static_cast<float>(a), static_cast<float>(b), 0.0f},
                             textDirect);
}

void Unit::ShowCoin(float coin) {
    // The number is the screens' (none in a headless battle), so it cannot change the battle.
    if (BattleManager* m = bm.get())
        if (BattlePresenter* view = m->Presenter()) view->ShowCoin(sceneObject(), coin);
}
