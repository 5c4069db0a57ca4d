/*
 * Timed attribute changes are created here, stepped and taken back on one hero. GetBuff builds a
 * plain change through makePlain, while GetDebuff either feeds a hit to the attacker's existing
 * debuff through ResetBuff or builds a new one through makeDebuff. OnStart puts the object in the
 * manager's list_buff, which owns it; OnUpdate runs the timer, and OnEnd reverses the change and
 * leaves the list. Subclasses do their own part around these base calls, so whatever is added at
 * the start or on activation must be subtracted exactly once at the end.
 */
#include "fighters/Buffs.h"

#include "battle/BattleManager.h"
#include "battle/BattlePresenter.h"
#include "fighters/Hero.h"
#include "fighters/Posture.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "platform/core/SceneObject.h"

#include <algorithm>

//-----------------------------------------------------------------------------
// [SECTION] The base
//-----------------------------------------------------------------------------

Buff::Buff(Hero& carrier) : hero(&carrier), manager(carrier.getComponent<BuffManager>()) {}

Buff::Buff(Hero& carrier, BuffName name) : Buff(carrier) { buffName = name; }

// buffLayerCount keeps its initial 1, so a plain buff counts as active from the start and
// ResetBuff leaves it alone.
void Buff::plain(ATTR key, float v, float seconds) {
    attr = key;
    value = v;
    maxTime = curTime = seconds;
}

// The zero layer count marks the debuff as still building. Proccess keeps its initial 1, which
// stands for the hit that creates the debuff: with 7 hits, six further ResetBuff calls activate
// it.
void Buff::debuff(float hits, float window) {
    ProccessMax = hits;
    maxTime = curTime = window;
    buffLayerCount = 0;
}

// shared_from_this needs an owning shared_ptr, so a buff must come from make_shared and cannot
// register itself from its constructor.
void Buff::OnStart() {
    if (BuffManager* m = manager.get()) m->list_buff.push_back(shared_from_this());
}

// Once active, a debuff ignores further hits: neither its timer nor its count moves. While
// building, each call refills the window before counting, and only the call that reaches
// ProccessMax returns true, so overrides can hang their activation on that result.
bool Buff::ResetBuff() {
    if (buffLayerCount != 0) return false;
    curTime = maxTime;
    if (Proccess >= ProccessMax) return false;
    Proccess += 1.0f;
    if (Proccess < ProccessMax) return false;
    Proccess = ProccessMax;
    if (buffLayerMax <= 0) return false;
    buffLayerCount = 1;
    return true;
}

void Buff::OnEnd() {
    if (BuffManager* m = manager.get()) m->DeleteBuff(this);
}

void Buff::OnUpdate() {
    if (MyTimer::isTimeOver(curTime)) OnEnd();
}

void Buff::Add() {
    if (Hero* h = hero.get()) AddAttribute(*h, attr, value);
}

void Buff::Remove() {
    Hero* h = hero.get();
    if (!h) return;
    const float v = isSuperpose ? value * (1.0f + buffLayerRatio * static_cast<float>(buffLayerCount - 1)) : value;
    AddAttribute(*h, attr, -v);
}

void Buff::AddSuperposition() {
    if (Hero* h = hero.get()) AddAttribute(*h, attr, buffLayerRatio * value);
}

// Changes are added to the current value instead of replacing it, so buffs on the same attribute
// can overlap and end in any order.
void Buff::AddAttribute(Hero& h, ATTR key, float v) { h.attribute.set(key, MyFloat::GetNew(h.attribute.get(key) + v, 2)); }

//-----------------------------------------------------------------------------
// [SECTION] The buffs and debuffs
//-----------------------------------------------------------------------------

namespace {

// A plain change for a while: applied on start, taken back at the end.
class TimedChange : public Buff {
public:
    TimedChange(Hero& h, BuffName n, ATTR key, float v, float seconds) : Buff(h, n) { plain(key, v, seconds); }
    void OnStart() override {
        Add();
        Buff::OnStart();
    }
    void OnEnd() override {
        Remove();
        Buff::OnEnd();
    }
};

class Buff_Protect final : public TimedChange {
public:
    explicit Buff_Protect(Hero& h) : TimedChange(h, BuffName::Buff_Protect, ATTR::IsProtect, 1.0f, 1.5f) {}
    void OnStart() override {
        TimedChange::OnStart();
        if (Hero* c = hero.get()) c->setSkinFloat("_RimToggle", 1.0f);
    }
    void OnEnd() override {
        // The rim light stays on if the hero's ArmorEffectTime is not zero, because the armour
        // effect still needs it.
        if (Hero* c = hero.get(); c && c->ArmorEffectTime == 0.0f) c->setSkinFloat("_RimToggle", 0.0f);
        TimedChange::OnEnd();
    }
};

class Debuff_Assassin_Poison final : public Buff {
public:
    Debuff_Assassin_Poison(Hero& h, platform::SceneObject* by) : Buff(h, BuffName::Debuff_Assassin_Poison) {
        attacker = by;
        debuff(7.0f, 5.0f);
    }
    void OnStart() override {
        // Poison is a count, not a flag: debuffs from several attackers each add one and take back
        // only their own. It rises with the first hit, before the damage is active.
        if (Hero* c = hero.get()) c->attribute.set(ATTR::Poison, c->attribute.get(ATTR::Poison) + 1.0f);
        Buff::OnStart();
    }
    void OnEnd() override {
        if (Hero* c = hero.get()) c->attribute.set(ATTR::Poison, c->attribute.get(ATTR::Poison) - 1.0f);
        Buff::OnEnd();
    }
    void OnUpdate() override {
        // The timer runs first and may end the debuff in this very step; the curTime test below
        // then prevents one more loss of HP after the end.
        Buff::OnUpdate();
        Hero* c = hero.get();
        if (!c || !isActive() || !(curTime > 0.0f)) return;
        // An active poison drains 7% of maximum HP per second, so a hero with 1000 HPMax loses 70
        // each second. The attacker is passed along as the source of the loss.
        c->SafeChangeAttribute(ATTR::HP, -(MyTimer::deltaTime() * 0.07f) * c->HPMax(), attacker.get());
    }
};

// This debuff changes no attribute itself; it only carries the build-up and the active state,
// which can be read through GetAttackerBuff.
class Debuff_Sickle_Curse final : public Buff {
public:
    Debuff_Sickle_Curse(Hero& h, platform::SceneObject* by) : Buff(h, BuffName::Debuff_Sickle_Curse) {
        attacker = by;
        debuff(10.0f, 6.0f);
    }
};

class Debuff_Hammer_Stun final : public Buff {
public:
    Debuff_Hammer_Stun(Hero& h, platform::SceneObject* by) : Buff(h, BuffName::Debuff_Hammer_Stun) {
        attacker = by;
        debuff(6.0f, 8.0f);
        maxTime_activated = 3.0f;
    }
    bool ResetBuff() override {
        if (!Buff::ResetBuff()) return false;
        // The base call has just refilled the 8 second build-up window, so the shorter stun time
        // must be written after it.
        curTime = maxTime_activated;
        if (Hero* c = hero.get()) c->SetBool("Bool_stun", true);
        return true;
    }
    void OnEnd() override {
        if (Hero* c = hero.get()) c->SetBool("Bool_stun", false);
        Buff::OnEnd();
    }
    void OnUpdate() override {
        // The flag is set again on each active step, and before the base update: if the timer runs
        // out there, OnEnd clears the flag last. In the opposite order the hero would stay stunned
        // after the debuff is gone.
        if (Hero* c = hero.get(); c && isActive()) c->SetBool("Bool_stun", true);
        Buff::OnUpdate();
    }
};

class Debuff_Spear_DEF final : public Buff {
public:
    Debuff_Spear_DEF(Hero& h, platform::SceneObject* by) : Buff(h, BuffName::Debuff_Spear_DEF) {
        attacker = by;
        attr = ATTR::Def_Base;
        value = -10.0f;
        debuff(8.0f, 5.0f);
    }
    bool ResetBuff() override {
        if (!Buff::ResetBuff()) return false;
        activated = true;
        Add();
        return true;
    }
    void OnEnd() override {
        // A window that runs out before the eighth hit never lowered the defence, and an
        // unconditional Remove would then raise it by 10.
        if (activated) Remove();
        Buff::OnEnd();
    }

private:
    bool activated = false;  // isActive: the defence was lowered
};

class Debuff_DrillMaster_EN final : public Buff {
public:
    Debuff_DrillMaster_EN(Hero& h, platform::SceneObject* by) : Buff(h, BuffName::Debuff_DrillMaster_EN) {
        attacker = by;
        debuff(12.0f, 5.0f);
    }
    void OnUpdate() override {
        Buff::OnUpdate();
        // EN is emptied on each active step, so anything gained in between is lost again. Nothing
        // is stored, so OnEnd has nothing to give back.
        if (Hero* c = hero.get(); c && isActive() && curTime > 0.0f) c->attribute.set(ATTR::EN, 0.0f);
    }
};

class Debuff_Fencer_EN final : public Buff {
public:
    Debuff_Fencer_EN(Hero& h, platform::SceneObject* by) : Buff(h, BuffName::Debuff_Fencer_EN) {
        attacker = by;
        attr = ATTR::debuff_fencer_en;
        value = 1.0f;
        debuff(6.0f, 8.0f);
        maxTime_activated = 5.0f;
    }
    void OnStart() override {
        // The marker attribute goes up with the first hit rather than on activation, which is why
        // OnEnd can call Remove without a condition.
        Add();
        Buff::OnStart();
    }
    bool ResetBuff() override {
        if (!Buff::ResetBuff()) return false;
        curTime = maxTime_activated;
        return true;
    }
    void OnEnd() override {
        Remove();
        Buff::OnEnd();
    }
};

std::shared_ptr<Buff> makePlain(Hero& h, BuffName name) {
    switch (name) {
    case BuffName::Buff_Protect: return std::make_shared<Buff_Protect>(h);
    case BuffName::Buff_Reborn_Immune: return std::make_shared<TimedChange>(h, name, ATTR::IsImmune, 1.0f, 2.0f);
    case BuffName::Debuff_Equip_DEF: return std::make_shared<TimedChange>(h, name, ATTR::Def_Base, -5.0f, 2.0f);
    case BuffName::Debuff_Equip_Slow: return std::make_shared<TimedChange>(h, name, ATTR::MSpdAddPer, -30.0f, 2.0f);
    case BuffName::Buff_Equip_Boots3_DEF: return std::make_shared<TimedChange>(h, name, ATTR::Def_Base, 50.0f, 2.0f);
    default: return nullptr;
    }
}

std::shared_ptr<Buff> makeDebuff(Hero& h, BuffName name, platform::SceneObject* by) {
    switch (name) {
    case BuffName::Debuff_Assassin_Poison: return std::make_shared<Debuff_Assassin_Poison>(h, by);
    case BuffName::Debuff_Sickle_Curse: return std::make_shared<Debuff_Sickle_Curse>(h, by);
    case BuffName::Debuff_Hammer_Stun: return std::make_shared<Debuff_Hammer_Stun>(h, by);
    case BuffName::Debuff_Spear_DEF: return std::make_shared<Debuff_Spear_DEF>(h, by);
    case BuffName::Debuff_DrillMaster_EN: return std::make_shared<Debuff_DrillMaster_EN>(h, by);
    case BuffName::Debuff_Fencer_EN: return std::make_shared<Debuff_Fencer_EN>(h, by);
    default: return nullptr;
    }
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] The manager
//-----------------------------------------------------------------------------

Hero* BuffManager::hero() const { return getComponent<Hero>(); }

// No search for a running buff of the same name is made, so repeats stack: two Debuff_Equip_DEF at
// once lower Def_Base by 10, and each ends on its own timer.
void BuffManager::GetBuff(BuffName name) {
    Hero* h = hero();
    if (!h) return;
    if (std::shared_ptr<Buff> b = makePlain(*h, name)) b->OnStart();
}

void BuffManager::GetBuff(std::string_view buffName) {
    if (const std::optional<BuffName> n = enumFromName<BuffName>(buffName)) GetBuff(*n);
}

void BuffManager::GetDebuff(Hero& attacker) {
    Hero* h = hero();
    const Posture* p = attacker.getComponent<Posture>();
    if (!h || !p) return;
    const BuffName n = p->postureDebuff.debuffName;
    platform::SceneObject* by = &attacker.sceneObject();
    std::shared_ptr<Buff> shown;
    const std::vector<std::shared_ptr<Buff>> buffs = list_buff;
    for (const std::shared_ptr<Buff>& b : buffs) {
        // A debuff belongs to one name and one attacker, so two attackers with the same move set
        // build theirs separately.
        if (b->buffName != n || b->attacker.get() != by) continue;
        b->ResetBuff();
        if (!shown) shown = b;
    }
    const bool isNew = !shown;
    if (isNew) {
        // The creating hit is already counted in the new object's Proccess, so ResetBuff is not
        // called for it.
        shown = makeDebuff(*h, n, by);
        if (!shown) return;
        shown->OnStart();
    }
    BattleManager* m = h->bm.get();
    // Icons are shown only when the local player's hero is the victim or the attacker.
    if (!m || (!h->isMyHero() && !attacker.isMyHero())) return;
    if (BattlePresenter* view = m->Presenter()) view->ShowBuffIcon(*m, sceneObject(), *shown, isNew);
}

// The returned pointer does not own the buff and should not be kept across battle steps, since the
// buff may end and be destroyed.
Buff* BuffManager::GetAttackerBuff(const platform::SceneObject* attacker, BuffName name) const {
    for (const std::shared_ptr<Buff>& b : list_buff)
        if (b->buffName == name && b->attacker.get() == attacker) return b.get();
    return nullptr;
}

bool BuffManager::holds(const Buff* buff) const {
    return std::any_of(list_buff.begin(), list_buff.end(), [buff](const std::shared_ptr<Buff>& b) { return b.get() == buff; });
}

// Erasing may drop the last reference to a buff whose OnEnd is still running, so callers that end
// buffs hold their own shared_ptr, as the list copies in OnUpdate and DieToRemoveAll do.
void BuffManager::DeleteBuff(const Buff* buff) {
    const auto it = std::find_if(list_buff.begin(), list_buff.end(), [buff](const std::shared_ptr<Buff>& b) { return b.get() == buff; });
    if (it != list_buff.end()) list_buff.erase(it);
}

void BuffManager::OnUpdate() {
    // A copy keeps each buff alive through its own end; one that another buff's step ended (the
    // carrier died of poison) is no longer in the list and is not stepped.
    const std::vector<std::shared_ptr<Buff>> buffs = list_buff;
    for (const std::shared_ptr<Buff>& b : buffs)
        if (holds(b.get())) b->OnUpdate();
}

// Buffs end newest first, each through its own OnEnd so that its change is taken back. The holds
// test skips one that an earlier end already removed, which would otherwise be subtracted twice.
void BuffManager::DieToRemoveAll() {
    const std::vector<std::shared_ptr<Buff>> buffs = list_buff;
    for (auto it = buffs.rbegin(); it != buffs.rend(); ++it)
        if (holds(it->get())) (*it)->OnEnd();
    list_buff.clear();
    Hero* h = hero();
    BattleManager* m = h ? h->bm.get() : nullptr;
    if (m)
        if (BattlePresenter* view = m->Presenter()) view->RemoveAllBuffIcon(*m, sceneObject());
}
