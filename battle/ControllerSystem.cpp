/*
 * Carries out player commands by finding the hero at a position and calling the matching operation
 * on it, or nothing when the lookup gives null. Most commands go through PlayerHero, which adds
 * changeHero_offset, while the roguelike ones use the left camp's list directly. Switching the
 * adventure hero rewrites that offset and MyHero together and hands the running state over, so
 * later commands reach the new hero.
 */
#include "battle/modes/WheelRules.h"
#include "battle/ControllerSystem.h"

#include "battle/BattleManager.h"
#include "fighters/EquipmentManager.h"
#include "fighters/Hero.h"
#include "fighters/HeroCompanions.h"
#include "framework/core/MyFloat.h"
#include "framework/data/AdventureManager.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMeshAgent.h"

#include <string>

namespace {

// The index is 64 bits wide so that a position plus an offset cannot overflow before the range
// check. Only an index out of range is logged; an empty entry or an object without a Hero gives
// null silently.
Hero* heroAt(const ObjectList& list, long long index, const char* which) {
    if (index < 0 || index >= static_cast<long long>(list.size())) {
        platform::log(std::string("no hero at ") + which + " position " + std::to_string(index) + ", ignored");
        return nullptr;
    }
    platform::SceneObject* o = list[static_cast<std::size_t>(index)].get();
    return o ? o->getComponent<Hero>() : nullptr;
}

// Only the lane mode has the equipment shop; a purchase or sale code from a peer in another mode is
// refused, the same on every client.
bool shopOpen(const char* what) {
    if (BattlePlayersInfo::Instance()->gameMode == GameMode::Moba) return true;
    platform::log(std::string(what) + " refused: this mode has no equipment shop");
    return false;
}

} // namespace

ControllerSystem* ControllerSystem::Find() {
    platform::Camera* cam = platform::Camera::main();
    return cam ? cam->getComponent<ControllerSystem>() : nullptr;
}

// Looks on this component's own object, so the manager must sit beside it.
BattleManager* ControllerSystem::battle() const { return getComponent<BattleManager>(); }

// With heroPos 0 and changeHero_offset 2 the command reaches allHero[2]; with offset 0 it reaches
// the player's own entry.
Hero* ControllerSystem::PlayerHero(int heroPos) const {
    const BattleManager* bm = battle();
    if (!bm) return nullptr;
    return heroAt(bm->allHero, static_cast<long long>(heroPos) + changeHero_offset, "battle");
}

// No offset is added here, so a switch of the controlled hero does not redirect these commands.
Hero* ControllerSystem::LeftCampHero(int heroPos) const {
    const BattleManager* bm = battle();
    return bm ? heroAt(bm->leftCampHero, heroPos, "left camp") : nullptr;
}

void ControllerSystem::PressButtonA(int p) { if (Hero* h = PlayerHero(p)) h->PressButtonA(); }
void ControllerSystem::PressButtonB(int p) { if (Hero* h = PlayerHero(p)) h->PressButtonB(); }
void ControllerSystem::ReleaseButtonB(int p) { if (Hero* h = PlayerHero(p)) h->ReleaseButtonB(); }
void ControllerSystem::CancelButtonB(int p) { if (Hero* h = PlayerHero(p)) h->CancelButtonB(); }
void ControllerSystem::PressButtonG(int p) { if (Hero* h = PlayerHero(p)) h->PressButtonG(); }
void ControllerSystem::ReleaseButtonG(int p) { if (Hero* h = PlayerHero(p)) h->ReleaseButtonG(); }
void ControllerSystem::PressButtonJ(int p) { if (Hero* h = PlayerHero(p)) h->PressButtonJ(); }
void ControllerSystem::PressButtonS(int p) { if (Hero* h = PlayerHero(p)) h->PressButtonS(); }
void ControllerSystem::PressButtonU(int p) { if (Hero* h = PlayerHero(p)) h->PressButtonU(); }
void ControllerSystem::PressButtonD(int p) { if (Hero* h = PlayerHero(p)) h->PressButtonD(); }
void ControllerSystem::ReleaseJoyStick(int p) { if (Hero* h = PlayerHero(p)) h->ReleaseJoyStick(); }
void ControllerSystem::PushJoyStick(int p, platform::Vec2 v) { if (Hero* h = PlayerHero(p)) h->PushJoyStick(v); }
void ControllerSystem::MobaLvUp(int p, ATTR key) { if (Hero* h = PlayerHero(p)) h->MobaLvUp(key); }
void ControllerSystem::Emoji(int p, int number) { if (Hero* h = PlayerHero(p)) h->Emoji(number); }
void ControllerSystem::Rechallenge(int p) { if (Hero* h = LeftCampHero(p)) h->Rechallenge(1); }

void ControllerSystem::SelectBuff(int p, int slot) {
    if (Hero* h = LeftCampHero(p))
        if (auto* r = h->getComponent<RoguelikeBuffManager>()) r->SelectBuff(slot);
}

void ControllerSystem::LockBuff(int p, int slot) {
    if (Hero* h = LeftCampHero(p))
        if (auto* r = h->getComponent<RoguelikeBuffManager>()) r->LockBuff(slot);
}

void ControllerSystem::LuckyBuff(int p) {
    if (Hero* h = LeftCampHero(p))
        if (auto* r = h->getComponent<RoguelikeBuffManager>()) r->LuckyBuff();
}

// The rules receive the position itself, so a pick works without a hero standing at heroPos.
void ControllerSystem::SelectWheelHero(int heroPos, UnitName hero) {
    if (BattleManager* bm = BattleManager::Find()) WheelRules::SelectWheelHero(*bm, heroPos, hero);
}

void ControllerSystem::BuyEquipment(int p, int item) {
    if (!shopOpen("purchase")) return;
    if (Hero* h = PlayerHero(p))
        if (auto* e = h->getComponent<EquipmentManager>()) e->Buy(static_cast<Equipment>(item));
}

void ControllerSystem::SellEquipment(int p, int item) {
    if (!shopOpen("sale")) return;
    if (Hero* h = PlayerHero(p))
        if (auto* e = h->getComponent<EquipmentManager>()) e->Sell(static_cast<Equipment>(item));
}

// Picking the hero already in control is dropped, and a switch is accepted only while the current
// hero runs or idles. The cooldown restarts only after a successful change, so choosing a
// knocked-out hero does not cost one.
void ControllerSystem::AdventureChangeHero(int heroPos, int index) {
    BattleManager* bm = battle();
    if (!bm || index == changeHero_offset) return;
    AdventureManager* am = AdventureManager::Instance();
    if (am->time_adventure_change_hero_cd > 0.0f) return;
    platform::SceneObject* mine = bm->MyHero.get();
    Hero* current = mine ? mine->getComponent<Hero>() : nullptr;
    if (!current || !current->isAnyState({HeroState::run, HeroState::idle})) return;
    if (ChangeControlHero(heroPos, index)) am->ResetChangeHeroCD();
}

// Every refusal comes before the first write to the offset, MyHero or the heroes, so a false
// result leaves control as it was; at most lastTip changes.
bool ControllerSystem::ChangeControlHero(int heroPos, int index) {
    BattleManager* bm = battle();
    if (!bm) return false;
    const long long target = static_cast<long long>(heroPos) + index;
    Hero* next = heroAt(bm->allHero, target, "adventure");
    if (!next) return false;
    // Either sign is enough: a hero with 0 HP is refused even if isDead is not set.
    if (next->isDead || next->attribute.get(ATTR::HP) <= 0.0f) {
        lastTip = "已被击倒";
        return false;
    }
    changeHero_offset = index;
    // Only entries 0 to 2 are shown or hidden. For target 1, heroes 0 and 2 get
    // ChangeHeroHide(true) and hero 1 gets false; a target above 2 leaves visibility alone.
    if (target >= 0 && target <= 2) {
        for (long long i = 0; i < 3; ++i) {
            Hero* h = heroAt(bm->allHero, i, "adventure");
            if (h) h->ChangeHeroHide(i != target);
        }
    }
    platform::SceneObject* oldObject = bm->MyHero.get();
    Hero* old = oldObject ? oldObject->getComponent<Hero>() : nullptr;
    // Everything below copies from `old` to `next`, which is why `old` is fetched before MyHero is
    // reassigned.
    if (old && old != next) {
        const platform::Vec3 pos = oldObject->transform().position();
        const float direction = old->attribute.get(ATTR::Direction);
        next->attribute.set(ATTR::SENCount, old->attribute.get(ATTR::SENCount));
        next->attribute.set(ATTR::SEN, old->attribute.get(ATTR::SEN));
        const Combo* oc = old->getComponent<Combo>();
        Combo* nc = next->getComponent<Combo>();
        // A combo passes over only while its window is open. The new hero gets its own full
        // ComboMaxTime, not the old one's remainder; with ComboTime at 0 it keeps its own combo
        // values.
        if (oc && nc && oc->ComboTime > 0.0f) {
            next->attribute.set(ATTR::Combo, old->attribute.get(ATTR::Combo));
            nc->ComboTime = nc->ComboMaxTime;
            nc->rank = oc->rank;
            nc->counter = oc->counter;
            nc->backAtk = oc->backAtk;
            nc->cntAtk = oc->cntAtk;
        }
        // The held direction is read before the old hero's stick is released, so the new hero
        // carries on running the same way.
        if (old->isState(HeroState::run)) {
            next->PushJoyStick(old->tmpDirection.joyStick);
            old->ReleaseJoyStick();
        }
        bm->MyHero = &next->sceneObject();
        // updatePosition is on only for the warp and then returns to its earlier value, so the
        // switch does not change whether the agent drives the transform. If the warp returns
        // false, the position is written directly.
        if (auto* agent = next->getComponent<platform::nav::NavMeshAgent>()) {
            const bool drives = agent->updatePosition;
            agent->updatePosition = true;
            if (!agent->warp(pos)) next->transform().setPosition(pos);
            agent->updatePosition = drives;
        } else {
            next->transform().setPosition(pos);
        }
        // The attribute is a float and is cut towards zero, so -1.0 becomes -1.
        next->SetDirection(MyFloat::truncateToInt32(direction));
    } else {
        // With no previous hero, or the same one, there is nothing to hand over and `next` stays
        // where it stands.
        bm->MyHero = &next->sceneObject();
    }
    return true;
}
