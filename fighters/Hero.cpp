/*
 * Sets up a hero from its template and advances it by one battle step. onCreate finds the named
 * child objects, gives the animator its controller and collects the attack clips, on which the
 * state queries depend. OnUpdate then moves projectiles, may stop early for a hit pause, lets the
 * AI act, advances the animator and runs the timers, heights, components and recovery on the
 * resulting state. The hero's transform holds the place on the ground, while jump and flight
 * height live in the local y of its Root child.
 */
#include "fighters/Hero.h"

#include "battle/BattleManager.h"
#include "battle/BattlePresenter.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/Effects.h"
#include "battle/StepParts.h"
#include "fighters/ChangeSkin.h"
#include "fighters/HeroComponents.h"
#include "fighters/HeroCompanions.h"
#include "fighters/HeroMoveSets.h"
#include "fighters/Posture.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "framework/core/PlayerPrefsManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/StepMeter.h"
#include "platform/nav/NavMeshAgent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

using platform::Vec2;
using platform::Vec3;

namespace {

// Must stay in the order of AttackPart, because onCreate casts the index into that enum.
constexpr std::string_view attackPartNames[] = {"WeaponL", "WeaponR", "HandL", "HandR",
                                                "FootL", "FootR", "Body", "melee"};

// The combo clips are named by their buttons only ("a", "ab", "bbb"...).
bool isAttackClipName(const std::string& n) {
    // "aab" counts as a combo, while "Hulk_ab" does not because of its other letters.
    const bool combo = !n.empty() && n.find_first_not_of("ab") == std::string::npos;
    return combo || n == "ultimate" || n == "skill" || n == "jumpa";
}

// Each state's name interned once, before the first battle, so a state query compares integers.
const std::array<platform::anim::NameId, heroStateCount> heroStateIds = [] {
    std::array<platform::anim::NameId, heroStateCount> all;
    // Relies on the HeroState values running from 0 to heroStateCount - 1 without gaps.
    for (int i = 0; i < heroStateCount; ++i)
        all[static_cast<std::size_t>(i)] = platform::anim::NameId(toString(static_cast<HeroState>(i)));
    return all;
}();

platform::anim::NameId stateId(HeroState s) {
    const auto i = static_cast<std::size_t>(s);
    // A value outside the enum gives an empty id instead of reading past the array.
    return i < heroStateIds.size() ? heroStateIds[i] : platform::anim::NameId();
}

} // namespace

Hero::Hero() = default;

//-----------------------------------------------------------------------------
// [SECTION] Creation
//-----------------------------------------------------------------------------

void Hero::onCreate() {
    Unit::onCreate();
    unitType = eUnitType::hero;
    UltimateCount = SkillCount = AssiCount = KillCount = 0;
    bullets.clear();
    HitEnemyList.clear();
    platform::Transform& t = transform();
    platform::Transform* bodyT = t.find("Root/Body");
    body = bodyT ? &bodyT->sceneObject() : nullptr;
    attackPartObject.clear();
    for (std::size_t i = 0; i < std::size(attackPartNames); ++i) {
        // A part the template lacks gets no entry, so a lookup has to allow for a missing key.
        if (platform::Transform* part = t.find("Root/" + std::string(attackPartNames[i])))
            attackPartObject[static_cast<AttackPart>(i)] = &part->sceneObject();
    }
    platform::Transform* skinT = t.find("Root/Skin");
    skin = skinT ? &skinT->sceneObject() : nullptr;
    // Only reported: creation goes on, and the code that uses these objects tests them for null.
    if (!root() || !body || !skin) platform::log("hero template without Root, Root/Body or Root/Skin: " + sceneObject().name());
    PersistentAttackTargetsList.clear();
    platform::anim::Animator* a = getComponent<platform::anim::Animator>();
    // Has to precede GetStateFromAnimator, which reads the clips. A controller already present is
    // kept.
    if (a && !a->hasController()) a->setController(HeroMoveSets::controllerFor(sceneObject().name()));
    animator = a;
    GetStateFromAnimator();
    actualDirection = AllDirectionVec2{};
    InitSelfArmor(false);
    InitAttribute();
    dic_uid_AssiTime.clear();
    list_AssiUid.clear();
}

void Hero::InitAttribute() { InitHeroAttributes(attribute, hasLevelup); }

void Hero::GetStateFromAnimator() {
    allState.clear();
    attackState.clear();
    attackStateIds.clear();
    if (!animator) return;
    for (const platform::anim::AnimationClip& clip : animator->clips()) {
        allState.push_back(clip.name);
        if (isAttackClipName(clip.name)) {
            // The name and its id are appended together, so one index serves both lists;
            // GetCurrentAttackState depends on this.
            attackState.push_back(clip.name);
            attackStateIds.emplace_back(clip.name);
        }
    }
}

void Hero::LoadSkin(UnitName un, int skinNumber, int color) {
    ChangeSkin::LoadSkin(&sceneObject(), un, skinNumber, color, false);
}

void Hero::SetCamp(eCamp c) {
    camp = c;
    // The camp's number doubles as the initial facing, so changing the eCamp values would turn
    // heroes around.
    SetDirection(static_cast<int>(c));
}

void Hero::SetDirection(int d) {
    // Positive values become 1, while zero and negative ones pass unchanged: 2 gives 1 and -1
    // stays -1.
    const float f = d <= 0 ? static_cast<float>(d) : 1.0f;
    // The attack vector is mirrored only when the facing really changes; otherwise a repeated call
    // with the same direction would flip it back.
    if (attribute.get(ATTR::Direction) != f)
        tmpDirection.attackForward.x = MyFloat::GetNew(-tmpDirection.attackForward.x, 2);
    attribute.set(ATTR::Direction, f);
    const float s = attribute.get(ATTR::Scale);
    // Facing is shown by mirroring the depth axis: a scale of 1.2 facing -1 gives a z scale of
    // -1.2.
    if (platform::Transform* r = root()) r->setLocalScale({s, s, s * f});
    setSkinFloat("_LightDir", f);
}

void Hero::PlaceAt(Vec3 p) {
    // With HeroComponents present the navigation agent is set up at the point too; a hero without
    // it is just placed.
    if (HeroComponents* hc = getComponent<HeroComponents>()) hc->InitNavMeshAgent(p);
    else transform().setLocalPosition(p);
}

void Hero::SetRedOutline() {
    if (PlayerPrefsManager::GetInt(PlayerPrefsType::RedOutLine, 0) == 1) outlineColor = {1.0f, 0.0f, 0.0f, 1.0f};
}

void Hero::OnDestroyed() {
    // The list is emptied after the loop, so HitAndDestroy must not change bullets itself.
    for (platform::Ref<Projectile>& b : bullets)
        if (b) b->HitAndDestroy();
    bullets.clear();
    if (Posture* p = posture()) p->DestroyProjectile();
    if (HeroShadowManager* sm = getComponent<HeroShadowManager>()) sm->ClearShadows();
}

//-----------------------------------------------------------------------------
// [SECTION] Unit operations and state queries
//-----------------------------------------------------------------------------

float Hero::HPMax() { return HeroHPMax(attribute); }

bool Hero::isState(HeroState s) { return animator && animator->isInState(stateId(s)); }

bool Hero::isAnyState(std::initializer_list<HeroState> states) {
    const platform::anim::Animator* a = animator.get();
    if (!a || !a->hasController()) return false;
    // Read once and compared with the whole list, which is cheaper than a row of isState calls.
    const platform::anim::NameId current = a->currentStateId();
    for (HeroState s : states)
        if (current == stateId(s)) return true;
    return false;
}

bool Hero::isAttackState() { return attackStateIndex() < attackStateIds.size(); }

std::string Hero::GetCurrentAttackState() const {
    // An index equal to the list size means no attack is playing, and the result is then an empty
    // string.
    const std::size_t i = attackStateIndex();
    return i < attackState.size() ? attackState[i] : std::string();
}

std::size_t Hero::attackStateIndex() const {
    const platform::anim::Animator* a = animator.get();
    if (!a || !a->hasController()) return attackStateIds.size();
    const platform::anim::NameId current = a->currentStateId();
    return static_cast<std::size_t>(std::find(attackStateIds.begin(), attackStateIds.end(), current) - attackStateIds.begin());
}

HeroState Hero::GetCurState() const {
    // Goes by the name of the playing clip. A clip that matches no HeroState, or a missing
    // animator, also reports idle, so idle is no proof that the hero stands still.
    const std::optional<HeroState> s = animator ? enumFromName<HeroState>(animator->currentClipName()) : std::nullopt;
    return s.value_or(HeroState::idle);
}

bool Hero::IsHit() {
    return isAnyState({HeroState::hitB1, HeroState::hitB2, HeroState::hitF1, HeroState::hitF2});
}

bool Hero::isFlyingLyingOrCarried() {
    return isAnyState({HeroState::flyF, HeroState::flyB, HeroState::flyFastB, HeroState::flyFastF, HeroState::flyBOver,
                       HeroState::flyFOver, HeroState::Hulk_ab, HeroState::Hulk_aab, HeroState::Hulk_ultimate});
}

bool Hero::IsHitOrFly() {
    // Leaves out flyBOver, flyFOver and the carried states, so the hit pause in OnUpdate does not
    // hold a hero in those.
    return isAnyState({HeroState::hitB1, HeroState::hitB2, HeroState::hitF1, HeroState::hitF2, HeroState::flyB,
                       HeroState::flyF, HeroState::flyFastB, HeroState::flyFastF});
}

std::pair<float, float> Hero::GetBodyRangeX() {
    const platform::MeshRenderer* mr = body ? body->getComponent<platform::MeshRenderer>() : nullptr;
    // Without a mesh the range is the single point x = 0 in the world, not an empty range, and can
    // still overlap an attack there.
    if (!mr) return {0.0f, 0.0f};
    const platform::Bounds b = mr->worldBounds();
    return {b.min().x, b.max().x};
}

void Hero::SetTrigger(std::string_view name) {
    if (animator) animator->setTrigger(name);
}
void Hero::ResetTrigger(std::string_view name) {
    if (animator) animator->resetTrigger(name);
}
void Hero::SetBool(std::string_view name, bool value) {
    if (animator) animator->setBool(name, value);
}
bool Hero::GetBool(std::string_view name) const { return animator && animator->getBool(name); }
void Hero::SetInteger(std::string_view name, std::int32_t value) {
    if (animator) animator->setInteger(name, value);
}

platform::Transform* Hero::root() const { return transform().find("Root"); }

float Hero::rootHeight() const {
    const platform::Transform* r = root();
    return r ? r->localPosition().y : 0.0f;
}

void Hero::setRootHeight(float h) {
    // Also sets Root's local x and z to 0, unlike the grounding in UpdateFlyHeight, which keeps
    // them.
    if (platform::Transform* r = root()) r->setLocalPosition({0.0f, h, 0.0f});
}

// Components are only ever appended to an object, so the first T found stays the first one while it
// lives on this object; a copied hero's slots may still name the original's and are checked.
template <class T>
T* Hero::companion() const {
    platform::Ref<T>& slot = std::get<platform::Ref<T>>(companions);
    T* c = slot.get();
    // The slot is trusted only if the component is alive and sits on this object. A component that
    // was not found is looked up again at the next call, so one added later is picked up.
    if (!c || c->isBeingDestroyed() || !c->hasOwner() || &c->sceneObject() != &sceneObject()) {
        c = getComponent<T>();
        slot = c;
    }
    return c;
}

platform::nav::NavMeshAgent* Hero::agent() const { return companion<platform::nav::NavMeshAgent>(); }

Posture* Hero::posture() const { return companion<Posture>(); }

bool Hero::isMyHero() const { return bm && bm->MyHero.get() == &sceneObject(); }

//-----------------------------------------------------------------------------
// [SECTION] Visibility
//-----------------------------------------------------------------------------

void Hero::setSkinFloat(std::string_view name, float value) {
    // Remembered even when there is no skin material to receive it.
    skinFloats[std::string(name)] = value;
    if (skin)
        if (SkinMaterial* m = skin->getComponentInChildren<SkinMaterial>(true)) m->SetFloat(name, value);
}

void Hero::SetMeshesAlpha(float f) {
    // A dead hero is skipped, because Visible below would show the body again after UpdateDieTime
    // has hidden it.
    if (isDead) return;
    if (f == 0.0f) {
        Invisible();
        return;
    }
    Visible();
    // Small opacities are raised, so 0.1 is drawn as 0.3; exactly 0 has already been handled as
    // hiding.
    if (f > 0.0f && f < 0.3f) f = 0.3f;
    MeshAlpha = f;
    setSkinFloat("_AlphaScale", f);
}

void Hero::Visible() {
    isVisible = true;
    if (skin) skin->setActive(true);
    // Showing a hero with no HP left keeps the bar off.
    if (bloodbar) bloodbar->setActive(attribute.get(ATTR::HP) > 0.0f);
    if (bottomCircle) bottomCircle->setActive(true);
}

void Hero::Invisible() {
    isVisible = false;
    if (skin) skin->setActive(false);
    if (bloodbar) bloodbar->setActive(false);
    if (bottomCircle) bottomCircle->setActive(false);
}

void Hero::ChangeHeroHide(bool b) {
    isHide = b;
    if (b) Invisible();
    else Visible();
}

void Hero::ShowStunStar() {
    UnitParticleManager* upm = getComponent<UnitParticleManager>();
    // The entry under the stun key prevents a second ring of stars while one is recorded.
    if (!upm || upm->effects.contains(static_cast<int>(HeroState::stun))) return;
    const int direct = attribute.get(ATTR::Direction) < 0.0f ? -1 : 1;
    upm->effects[static_cast<int>(HeroState::stun)] = ParticleManager::Create("StunnedCirclingStars", direct, &transform());
}

void Hero::Emoji(int i) {
    platform::log("emoji:" + std::to_string(i));
    if (BattleManager* m = bm.get())
        if (BattlePresenter* view = m->Presenter()) view->HeroEmoji(*m, sceneObject(), i);
}

//-----------------------------------------------------------------------------
// [SECTION] The step
//-----------------------------------------------------------------------------

void Hero::OnUpdate() {
    // Called for the countdown alone; the result is not needed. Standing before the early returns,
    // these timers also run during a hit pause.
    MyTimer::isTimeOver(time_ShowNoneEN);
    MyTimer::isTimeOver(time_ShowNoneSEN);
    UpdateBossTime();
    // Runs backwards so that erasing an entry does not shift those still to be visited.
    // Projectiles also keep flying while their owner is paused.
    for (std::size_t i = bullets.size(); i-- > 0;) {
        Projectile* p = bullets[i].get();
        if (p) p->OnUpdate();
        // Tested after the projectile's own update, so one that hits in this step is removed in
        // this step.
        if (!p || p->isHit) {
            if (p) p->HitAndDestroy();
            bullets.erase(bullets.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (!isAnyState({HeroState::dodgeB, HeroState::dodgeF, HeroState::ultimate})) {
        if (HeroShadowManager* sm = companion<HeroShadowManager>()) sm->isShadowTime = false;
    }
    // A hero without HP is not paused, so his fall and death timing go on.
    if (attribute.get(ATTR::HP) > 0.0f) {
        if (isAttackState() && AttackHitPauseFrame > 0) {
            --AttackHitPauseFrame;
            // Skips the AI, animation, timers and movement below. A count of 3 holds the hero for
            // three steps, and the fourth runs normally.
            return;
        }
        if (IsHitOrFly() && HitPauseFrame > 0) {
            --HitPauseFrame;
            return;
        }
    }
    if (isState(HeroState::blockB) && blockBackFrame > 0) {
        // The old value is compared and then lowered, so the branch runs once, in the step that
        // goes from 1 to 0. Both triggers are cleared first so that none left over competes with
        // the new one.
        if (blockBackFrame-- == 1) {
            ResetTrigger("Trigger_block");
            ResetTrigger("Trigger_blockB");
            SetTrigger("Trigger_block");
        }
    }
    if (AI* brain = companion<AI>()) {
        const platform::StepMeter::Section metered(stepPart::brain);
        // Comes before the animator, so triggers the AI sets are already there when it advances.
        brain->OnUpdate();
    }
    if (animator) {
        const bool carried = isAnyState({HeroState::Hulk_ab, HeroState::Hulk_aab, HeroState::Hulk_ultimate});
        const float dt = MyTimer::deltaTime();
        // SLOW divides the time, so 2 plays at half speed and 0 must not occur. A carried victim
        // ignores it and keeps normal speed.
        animator->advance(carried ? dt : dt / attribute.get(ATTR::SLOW));
    }
    // From here on the state queries see the state the animator has just reached.
    UpdateCountAttackTime();
    UpdateAttributeTime();
    UpdateBlockFrame();
    UpdateAssiTime();
    UpdateFlyHeight();
    UpdateDieTime();
    UpdateJumpHeight();
    if (platform::Transform* r = root()) UpdateHitShake(*r);
    UpdateHitLight();
    // Placed after the height updates, since it moves the whole hero to the grabber while they
    // move only Root.
    UpdateGrabbedPos();
    UpdateLyingTime();
    UpdateArmorEffect();
    UpdateImmuneEffect();
    UpdatePressBTime();
    UpdateComponent();
    PersistentAttack();
    UpdateHeroPostion();
    RecoverHPEN();
    RecoverArmor();
    Reborn();
    UpdateTransparent();
}

void Hero::UpdateComponent() {
    if (BuffManager* b = companion<BuffManager>()) {
        const platform::StepMeter::Section metered(stepPart::buffs);
        b->OnUpdate();
    }
    if (ElementManager* e = companion<ElementManager>()) e->OnUpdate();
    if (UnitInGrass* g = companion<UnitInGrass>()) g->OnUpdate();
    if (UnitParticleManager* p = companion<UnitParticleManager>()) p->OnUpdate(1.0f);
    if (Combo* c = companion<Combo>()) c->OnUpdate();
    if (!posture()) {
        // posture() looks again afterwards, so a posture added here gets its first update in the
        // same step.
        if (HeroComponents* hc = getComponent<HeroComponents>()) hc->AddPostureComponent();
    }
    if (Posture* p = posture()) p->OnUpdate();
}

void Hero::UpdateCountAttackTime() {
    if (IsHitOrFly()) {
        // Being hit or thrown ends the count at once; otherwise it runs down and stops at 0.
        countAttackTime = 0.0f;
    } else if (countAttackTime > 0.0f) {
        countAttackTime = std::max(0.0f, countAttackTime - MyTimer::deltaTime());
    }
}

void Hero::UpdateAttributeTime() {
    const float dt = MyTimer::deltaTime();
    for (ATTR key : {ATTR::DodgeCD, ATTR::DodgeDMG_Time, ATTR::DodgeArmor_Time, ATTR::BlockDMG_Time}) {
        const float v = attribute.get(key);
        // Cut at 0, so a timer of 0.01 does not turn negative in a longer step.
        if (v > 0.0f) attribute.set(key, std::max(0.0f, v - dt));
    }
}

void Hero::UpdateBlockFrame() {
    if (isAnyState({HeroState::block, HeroState::blockB})) {
        // The energy is paid in the first step of a block. Changing between block and blockB keeps
        // the count running and costs nothing more; leaving both makes the next block cost again.
        if (blockFrameCount == 0) {
            CostEN(30);
            blockFrameCount = 1;
        } else {
            ++blockFrameCount;
        }
    } else {
        blockFrameCount = 0;
    }
}

void Hero::UpdateAssiTime() {
    // Not cut at 0: the last step may leave a slightly negative value, so an expired entry is one
    // that is not above 0.
    for (auto& [uidKey, time] : dic_uid_AssiTime)
        if (time > 0.0f) time -= MyTimer::deltaTime();
}

void Hero::UpdateFlyHeight() {
    const bool fast = isAnyState({HeroState::flyFastB, HeroState::flyFastF});
    const bool slow = !fast && isAnyState({HeroState::flyB, HeroState::flyF});
    if (fast || slow) {
        const float c = FlyTime == 0.0f && rootHeight() >= 1.4f ? 1.6f : 1.0f;
        FlyTime += MyTimer::deltaTime();
        const float t = FlyTime;
        // Height is a parabola over the flight time. With c = 1 the slow one peaks at 1.4 after
        // 0.2 s and lands after about 0.57 s; the fast one peaks near 1.17 and lands after about
        // 0.61 s.
        const float h = fast ? c + 2.0f * t - 6.0f * t * t : c + 4.0f * t - 10.0f * t * t;
        const float cut = MyFloat::GetNew(h, 3);
        setRootHeight(cut);
        // Only a height below the ground ends the flight; it is then put at 0 and the landing is
        // triggered.
        if (cut < 0.0f) {
            setRootHeight(0.0f);
            SetTrigger("Trigger_flyOver");
        }
        return;
    }
    // The jump states keep their height for UpdateJumpHeight later in the step; grounding them
    // here would cut the jump short.
    if (isAnyState({HeroState::jumpa, HeroState::jumpUp, HeroState::jumpDown})) return;
    if (platform::Transform* r = root()) {
        const Vec3 p = r->localPosition();
        r->setLocalPosition({p.x, 0.0f, p.z});
    }
}

void Hero::UpdateDieTime() {
    if (!isDead) return;
    ++dieTimeFrame;
    // The exact comparison makes this happen once; until then the body stays visible.
    if (dieTimeFrame == 60) Invisible();
}

void Hero::UpdateJumpHeight() {
    const float dt = MyTimer::deltaTime();
    if (isState(HeroState::jumpUp)) {
        JumpUpTime += dt;
        const float t = JumpUpTime;
        // Rises to about 2.67 at t = 2/3 s; after 0.5 s the height is 2.5.
        setRootHeight(MyFloat::GetNew(8.0f * t - 6.0f * t * t, 3));
    } else if (isAnyState({HeroState::jumpDown, HeroState::jumpa, HeroState::fall})) {
        JumpDownTime += dt;
        const float t = JumpDownTime;
        const float k = isState(HeroState::jumpa) ? 4.0f : 6.0f;
        // The drop is taken from the current height, not from the starting one, so it adds up.
        // With steps of 0.1 s and k = 6, a height of 2.0 becomes 1.94, 1.70 and then 1.16. The
        // smaller k makes an attacking jumper sink more slowly.
        float h = rootHeight() - k * t * t;
        if (h < 0.0f) {
            SetTrigger("Trigger_jumpOver");
            h = 0.0f;
        }
        setRootHeight(MyFloat::GetNew(h, 3));
    }
    // Updated after the height, for grabRefuses, which spares a jumper while this is set.
    isJumpHigh = rootHeight() > 0.6f;
}

void Hero::UpdateLyingTime() {
    if (!isFlyingLyingOrCarried()) {
        // Cleared outside these states, so time left from an earlier fall does not carry into the
        // next.
        LyingTime = 0.0f;
        return;
    }
    // The timer is asked first so that it keeps running for a dead hero too; the HP test then
    // keeps him from getting up.
    if (MyTimer::isTimeOver(LyingTime) && attribute.get(ATTR::HP) > 0.0f) Rise();
}

void Hero::UpdateArmorEffect() {
    // The rim light outlasts its timer for as long as IsProtect is set.
    if (MyTimer::isTimeOver(ArmorEffectTime) && attribute.get(ATTR::IsProtect) == 0.0f) setSkinFloat("_RimToggle", 0.0f);
}

void Hero::UpdateImmuneEffect() {
    if (attribute.get(ATTR::IsImmune) == 1.0f) {
        immuneEffectTime += MyTimer::deltaTime();
        if (immuneEffectTime > 0.099f) {
            // Subtracting keeps the remainder, so the flicker holds its average pace: 0.132 s
            // leaves 0.033 s for the next change.
            immuneEffectTime -= 0.099f;
            isImmuneGolden = isImmuneGolden == 1 ? 0 : 1;
            setSkinFloat("_GoldenToggle", static_cast<float>(isImmuneGolden));
        }
    } else if (isImmuneGolden == 1) {
        // Immunity may end during a golden phase, which would otherwise stay on.
        isImmuneGolden = 0;
        setSkinFloat("_GoldenToggle", 0.0f);
    }
}

void Hero::UpdateTransparent() {
    if (!bm || bm->overlapTransparent != 1 || isMyHero() || attribute.get(ATTR::HP) <= 0.0f) return;
    const platform::SceneObject* mine = bm->MyHero.get();
    if (!mine) return;
    const Vec3 a = transform().position();
    const Vec3 b = mine->transform().position();
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    // Inside the box the opacity is the distance over 2.5: offsets of 0.9 and 1.2 are 1.5 apart
    // and give 0.6. The box corner is exactly 2.5 away, so the value does not pass 1.
    const float alpha = std::fabs(dx) < 1.5f && std::fabs(dz) < 2.0f ? std::sqrt(dx * dx + dz * dz) / 2.5f : 1.0f;
    // A foe on the very spot of the own hero stays faintly drawn: opacity 0 would hide it.
    SetMeshesAlpha(std::max(alpha, 0.3f));
}
