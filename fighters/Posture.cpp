/*
 * Runs the part of a hero that differs by kind: attack calls, skill and ultimate with their
 * cooldowns, projectiles and a passive. Skill and Ultimate only set an animation trigger; OnUpdate
 * notices when the hero has really entered the state and starts the cooldown there. Move-set calls
 * arrive by name and go through a table of member functions, while some kinds add handlers for
 * their own animation events. The base must be created before its first frame, because the
 * passives are written through the hero reference found at creation.
 */
#include "fighters/Posture.h"

#include "battle/BattleManager.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <cmath>

// Index: [SECTION] Base, [SECTION] Projectiles, [SECTION] Passives, [SECTION] Tachi, [SECTION] Alita
//-----------------------------------------------------------------------------
// [SECTION] Base
//-----------------------------------------------------------------------------

void Posture::bindCalls() {
    // Only the types entered here can be called by name; a new call needs its entry or Call
    // refuses it.
    postureDict.clear();
    postureDict[PosturePlusType::bb] = &Posture::bb;
    postureDict[PosturePlusType::bbb] = &Posture::bbb;
    postureDict[PosturePlusType::ab] = &Posture::ab;
    postureDict[PosturePlusType::aab] = &Posture::aab;
    postureDict[PosturePlusType::aaab] = &Posture::aaab;
    postureDict[PosturePlusType::aaa] = &Posture::aaa;
    postureDict[PosturePlusType::aaaa] = &Posture::aaaa;
    postureDict[PosturePlusType::aaaaa] = &Posture::aaaaa;
    postureDict[PosturePlusType::s] = &Posture::s;
    postureDict[PosturePlusType::u] = &Posture::u;
}

void Posture::onCreate() {
    projectiles.clear();
    battle = BattleManager::Find();
    hero = getComponent<Hero>();
    // The debuff starts blank here, and the kinds that have one fill in its name later, in
    // onFirstFrame. Clearing it there instead could wipe their choice.
    postureDebuff = AttackerDebuff{};
    bindCalls();
}

void Posture::onFirstFrame() {
    Skill_CD = Skill_CD_max = Ultimate_CD = Ultimate_CD_max = 0.0f;
}

bool Posture::Call(std::string_view type, const std::string& argument) {
    const std::optional<PosturePlusType> t = enumFromName<PosturePlusType>(type);
    // A name that is no enum value and a value without an entry both end up at end(), so one check
    // covers the two.
    const auto it = t ? postureDict.find(*t) : postureDict.end();
    if (it == postureDict.end()) {
        platform::log("move set has no call " + std::string(type));
        return false;
    }
    (this->*(it->second))(argument);
    return true;
}

// Called when the skill state has begun, not when the button is pressed. Clearing the trigger
// keeps a repeated press from starting the skill a second time.
void Posture::ResetSkillCD() {
    if (hero) hero->SetEnemyHitCountZero();
    Skill_CD = Skill_CD_max;
    if (hero) hero->ResetTrigger("Trigger_skill");
}

void Posture::ResetUltimateCD() {
    if (hero) hero->SetEnemyHitCountZero();
    Ultimate_CD = Ultimate_CD_max;
    if (hero) hero->ResetTrigger("Trigger_ultimate");
}

bool Posture::Skill() {
    // Needs a SENCount of at least 1, against 2 for the ultimate. The count is only read here, and
    // true means the trigger was set, not that the state has been reached.
    if (!hero || hero->attribute.get(ATTR::SENCount) < 1.0f) return false;
    hero->SetTrigger("Trigger_skill");
    return true;
}

bool Posture::Ultimate() {
    if (!hero || hero->attribute.get(ATTR::SENCount) < 2.0f) return false;
    hero->SetTrigger("Trigger_ultimate");
    return true;
}

void Posture::OnUpdate() {
    // Counts down before the hero check, so the dodge window runs out even without a hero.
    MyTimer::isTimeOver(dodgeSucceedTime);
    if (!hero) return;
    // The flag marks a running cooldown, so staying in the state does not set it back to its
    // maximum on each update. The skill below works the same way with its own flag.
    if (!isUltimateCDStart && hero->isState(HeroState::ultimate)) {
        isUltimateCDStart = true;
        ResetUltimateCD();
    }
    if (!isSkillCDStart && hero->isState(HeroState::skill)) {
        isSkillCDStart = true;
        ResetSkillCD();
    }
    if (isUltimateCDStart) MyTimer::isTimeOver(Ultimate_CD);
    if (isSkillCDStart) MyTimer::isTimeOver(Skill_CD);
    // The countdown comes to rest at exactly 0, which makes this comparison work. Clearing the
    // flag lets the next ultimate start a new cooldown.
    if (Ultimate_CD == 0.0f) isUltimateCDStart = false;
    if (Skill_CD == 0.0f) isSkillCDStart = false;
}

//-----------------------------------------------------------------------------
// [SECTION] Projectiles
//-----------------------------------------------------------------------------

namespace {

// The skill's projectile: from 0.6 before the hero at height 1, flying the way it faces.
void FireSkillProjectile(Posture& p, std::string_view templateName, const std::string& s, float scale) {
    Hero* h = p.hero.get();
    if (!h) return;
    if (p.battle) p.battle->isCreateNeedNextUpdate = true;
    const float direction = h->attribute.get(ATTR::Direction);
    const platform::Vec3 at = h->transform().localPosition();
    // Direction is used as a sign: a hero at x 5 facing -1 fires from x 4.4, and the shot is
    // turned by -90 degrees about the vertical axis.
    const platform::Vec3 from{at.x + direction * 0.6f, at.y + 1.0f, at.z};
    const platform::Quat turn = platform::Quat::euler({0.0f, direction * 90.0f, 0.0f});
    platform::SceneObject* o = AssetBundleLoader::Instance()->GetPrefab(templateName, from, turn);
    if (!o) return;
    Projectile* shot = o->getComponent<Projectile>();
    // A prefab that already carries a Projectile keeps it; one is added only if it is missing.
    if (!shot) shot = o->addComponent<Projectile>();
    // The event's string selects the attack values, so the animation data decides how hard the
    // shot hits. They are read at launch.
    shot->aa = h->GetAttackAttribute(s, PosturePlusType::none);
    shot->aa.isSkillOrUltimateProjectile = true;
    shot->camp = h->camp;
    if (scale != 1.0f) shot->SetProjectileScale(scale);
    // The list is what keeps the shot moving: StepProjectiles updates the entries it finds there.
    p.projectiles.emplace_back(shot);
}

// Steps the move set's projectiles, the last one first, and drops the ones that ended.
void StepProjectiles(std::vector<platform::Ref<Projectile>>& list) {
    // Going backwards means an erase only shifts entries that have already been stepped, so none
    // is skipped.
    for (std::size_t i = list.size(); i-- > 0;) {
        Projectile* shot = list[i].get();
        if (shot) shot->OnUpdate();
        // A shot that hits during its own update is ended in the same pass. An entry whose
        // projectile is already gone falls through to the erase.
        if (shot && !shot->isHit) continue;
        if (shot) shot->HitAndDestroy();
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace

void Posture::DestroyProjectile() {
    for (std::size_t i = projectiles.size(); i-- > 0;) {
        if (Projectile* shot = projectiles[i].get()) {
            // Marked as hit first, so the shot counts as ended even though it struck nothing. The
            // list is empty when the loop is done.
            shot->isHit = true;
            shot->HitAndDestroy();
        }
        projectiles.erase(projectiles.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Registered in the constructor, so the handler is in place before an animation can send the
// event.
Posture_Fencer::Posture_Fencer() { handleEvent("Event_Projectile_Fencer", &Posture_Fencer::Event_Projectile_Fencer); }

void Posture_Fencer::Event_Projectile_Fencer(const std::string& s) {
    FireSkillProjectile(*this, "particle_Fencer_skill_projectile", s, 1.0f);
}

void Posture_Fencer::OnUpdate() {
    // The base update runs first for the cooldowns. Stepping projectiles is left to the kinds that
    // fire them, so a new firing kind needs an override like this one.
    Posture::OnUpdate();
    StepProjectiles(projectiles);
}

Posture_Monk::Posture_Monk() { handleEvent("Event_Projectile_Monk", &Posture_Monk::Event_Projectile_Monk); }

// Same launch as the Fencer's, with the shot scaled to 0.6 of its prefab.
void Posture_Monk::Event_Projectile_Monk(const std::string& s) { FireSkillProjectile(*this, "particle_Monk_skill", s, 0.6f); }

void Posture_Monk::OnUpdate() {
    Posture::OnUpdate();
    StepProjectiles(projectiles);
}

//-----------------------------------------------------------------------------
// [SECTION] Passives: every kind's cooldowns are 0, then its own attribute or debuff
//-----------------------------------------------------------------------------

namespace {

void SetPassive(Posture& p, ATTR key, float value) {
    // Overwrites the attribute and does not add to it, so a value set earlier is lost. Without a
    // hero nothing happens.
    if (p.hero) p.hero->attribute.set(key, value);
}

} // namespace

void Posture_SwordMaster::onFirstFrame() {
    Posture::onFirstFrame();
    // Each kind calls the base version first to zero its cooldowns, then writes its own value,
    // here a Combo_Critical of 4.
    SetPassive(*this, ATTR::Combo_Critical, 4.0f);
}

void Posture_Hunter::onFirstFrame() {
    Posture::onFirstFrame();
    SetPassive(*this, ATTR::talent_hunter, 1.0f);
}

void Posture_Captain::onFirstFrame() {
    Posture::onFirstFrame();
    SetPassive(*this, ATTR::talent_captain, 1.0f);
}

void Posture_Boxer::onFirstFrame() {
    Posture::onFirstFrame();
    SetPassive(*this, ATTR::DodgeDMG, 50.0f);
}

void Posture_Assassin::onFirstFrame() {
    Posture::onFirstFrame();
    // Only the name is set; the other fields keep the defaults given in onCreate.
    postureDebuff.debuffName = BuffName::Debuff_Assassin_Poison;
}

void Posture_Alita::onFirstFrame() {
    Posture::onFirstFrame();
    // The one kind here that sets two attributes, an amount of 15 and a time of 2.
    SetPassive(*this, ATTR::DodgeArmor, 15.0f);
    SetPassive(*this, ATTR::DodgeArmor_Time, 2.0f);
}

void Posture_Monk::onFirstFrame() {
    Posture::onFirstFrame();
    SetPassive(*this, ATTR::ComboDef, 3.0f);
}

void Posture_Hulk::onFirstFrame() {
    Posture::onFirstFrame();
    SetPassive(*this, ATTR::talent_hulk, 1.0f);
}

void Posture_Sickle::onFirstFrame() {
    Posture::onFirstFrame();
    postureDebuff.debuffName = BuffName::Debuff_Sickle_Curse;
}

void Posture_Hammer::onFirstFrame() {
    Posture::onFirstFrame();
    postureDebuff.debuffName = BuffName::Debuff_Hammer_Stun;
}

void Posture_Spear::onFirstFrame() {
    Posture::onFirstFrame();
    postureDebuff.debuffName = BuffName::Debuff_Spear_DEF;
}

void Posture_DrillMaster::onFirstFrame() {
    Posture::onFirstFrame();
    postureDebuff.debuffName = BuffName::Debuff_DrillMaster_EN;
}

void Posture_Tachi::onFirstFrame() {
    Posture::onFirstFrame();
    SetPassive(*this, ATTR::talent_tachi_counter, 1.0f);
}

void Posture_Viking::onFirstFrame() {
    Posture::onFirstFrame();
    SetPassive(*this, ATTR::HP_Low_Dmg, 100.0f);
}

void Posture_Fencer::onFirstFrame() {
    Posture::onFirstFrame();
    postureDebuff.debuffName = BuffName::Debuff_Fencer_EN;
}

//-----------------------------------------------------------------------------
// [SECTION] Tachi: a strike every fifth step of the ultimate, on a counter kept across ultimates
//-----------------------------------------------------------------------------

Posture_Tachi::Posture_Tachi() { handleEvent("Event_StartUltimate", &Posture_Tachi::Event_StartUltimate); }

void Posture_Tachi::Event_StartUltimate(std::int32_t i) {
    // Event value 1 opens the striking phase and 0 closes it; other numbers leave it as it is.
    if (i == 0 || i == 1) isUltimate = i == 1;
}

void Posture_Tachi::OnUpdate() {
    Posture::OnUpdate();
    if (!hero) return;
    if (!hero->isState(HeroState::ultimate)) {
        // Leaving the state ends the phase even if the closing event never came, so the next
        // ultimate needs a new opening event.
        isUltimate = false;
        return;
    }
    if (!isUltimate) return;
    // From 0 the counter climbs to 4 over four updates; the fifth takes 4 off again and strikes. A
    // count left at 2 by one ultimate makes the next one strike on its third update.
    if (ultimateDeltaFrame <= 3) {
        ++ultimateDeltaFrame;
        return;
    }
    ultimateDeltaFrame -= 4;
    if (!battle) return;
    // A strike may end units; the list is read again at each index.
    for (std::size_t i = battle->allUnit.size(); i-- > 0;) {
        // One strike can shorten the list by several units, so the index is tested again before it
        // is used.
        if (i >= battle->allUnit.size()) continue;
        if (platform::SceneObject* o = battle->allUnit[i].get()) UltimateAttack(*o);
    }
}

void Posture_Tachi::UltimateAttack(platform::SceneObject& enemy) {
    Unit* u = enemy.getComponent<Unit>();
    // Own camp is skipped, which also leaves out the hero itself, as it may be in the same unit
    // list.
    if (!hero || !u || u->camp == hero->camp) return;
    const AttackAttribute aa = hero->GetAttackAttribute("N0P30H1S0", PosturePlusType::none);
    const platform::Vec3 at = hero->transform().position();
    const bool right = hero->attribute.get(ATTR::Direction) == 1.0f;
    // The strike covers a band from 1 to 2 in front of the hero: at x 10 that is 11 to 12 facing
    // right and 8 to 9 facing left. Any direction other than exactly 1 counts as left.
    const float low = right ? at.x + 1.0f : at.x - 2.0f;
    const float high = right ? at.x + 2.0f : at.x - 1.0f;
    const std::pair<float, float> body = u->GetBodyRangeX();
    // Overlap is enough and touching edges count: a body from 10.5 to 11.2 is hit by the band 11
    // to 12.
    if (body.second < low || body.first > high) return;
    // Depth is compared between the two positions alone, without the width of the enemy's body.
    if (std::fabs(at.z - enemy.transform().position().z) > VerticalAtkRng) return;
    (void)u->OnHit(aa);
}

//-----------------------------------------------------------------------------
// [SECTION] Alita
//-----------------------------------------------------------------------------

void Posture_Alita::onFrame() {
    const UnitParticleManager* upm = getComponent<UnitParticleManager>();
    // Looked up by its path in the skeleton; if a bone on the way is renamed, the effect quietly
    // stops following.
    const platform::Transform* pelvis = transform().find("Root/Bip001/Bip001 Pelvis");
    if (!upm || !pelvis) return;
    const auto it = upm->effects.find(static_cast<int>(HeroState::skill));
    if (it == upm->effects.end() || !it->second) return;
    platform::Transform& effect = it->second->transform();
    const platform::Vec3 p = effect.position();
    // Only the height follows the pelvis. The effect keeps its own x and z, so it rises and sinks
    // with the body without being dragged along.
    effect.setPosition({p.x, pelvis->position().y, p.z});
}

//-----------------------------------------------------------------------------
// [SECTION] Making the move set of a hero kind
//-----------------------------------------------------------------------------

Posture* AddPostureFor(platform::SceneObject& o, UnitName un) {
    switch (un) {
    case UnitName::SwordMaster: return o.addComponent<Posture_SwordMaster>();
    case UnitName::Hunter: return o.addComponent<Posture_Hunter>();
    case UnitName::Captain: return o.addComponent<Posture_Captain>();
    case UnitName::Boxer: return o.addComponent<Posture_Boxer>();
    case UnitName::Assassin: return o.addComponent<Posture_Assassin>();
    case UnitName::Alita: return o.addComponent<Posture_Alita>();
    case UnitName::Monk: return o.addComponent<Posture_Monk>();
    case UnitName::Hulk: return o.addComponent<Posture_Hulk>();
    case UnitName::Sickle: return o.addComponent<Posture_Sickle>();
    case UnitName::Hammer: return o.addComponent<Posture_Hammer>();
    case UnitName::Spear: return o.addComponent<Posture_Spear>();
    case UnitName::DrillMaster: return o.addComponent<Posture_DrillMaster>();
    case UnitName::Tachi: return o.addComponent<Posture_Tachi>();
    case UnitName::Viking: return o.addComponent<Posture_Viking>();
    case UnitName::Fencer: return o.addComponent<Posture_Fencer>();
    // Kinds without a move set of their own get no component, so callers must be ready for null. A
    // new kind needs its case above.
    default: return nullptr;
    }
}
