#include "fighters/Damage.h"

#include "battle/BattlePlayersInfo.h"
#include "battle/Unit.h"
#include "fighters/Hero.h"
#include "fighters/HeroCompanions.h"
#include "fighters/Posture.h"
#include "framework/core/MyFloat.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

std::int32_t toInt(float x) { return MyFloat::truncateToInt32(x); }

// Sums saturate at the int32 limits: a term cut from an infinite quotient (a maximum of 0 in the
// tables) must not overflow the running value.
std::int32_t plus(std::int32_t a, std::int32_t b) {
    const std::int64_t s = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(s, INT32_MIN, INT32_MAX));
}
float toFloat(std::int32_t i) { return static_cast<float>(i); }

Unit* unitOf(const platform::Ref<platform::SceneObject>& o) { return o ? o->getComponent<Unit>() : nullptr; }
Hero* heroOf(Unit* u) { return u && u->unitType == eUnitType::hero ? dynamic_cast<Hero*>(u) : nullptr; }

bool isDuelMode(GameMode m) {
    return m == GameMode::Solo || m == GameMode::Solo_Wheel || m == GameMode::Solo_Wheel_Random ||
           m == GameMode::HeroTutor;
}

void giveBuff(Hero* h, const char* name) {
    if (!h) return;
    if (BuffManager* b = h->getComponent<BuffManager>()) b->GetBuff(name);
}

// Terms 1 to 9 of the attacker's bonuses: the ones that scale with the running value, and the
// dodge-armour transfer between them.
std::int32_t scalingBonuses(Hero& atk, Unit& def, std::int32_t c) {
    Attributes& a = atk.attribute;
    auto add = [&c](float term) { c = plus(c, toInt(term)); };
    using S = HeroState;
    if (atk.isAnyState({S::a, S::aa, S::aaa, S::aaaa, S::aaaaa})) add(a.get(ATTR::moba_lv_a) * 0.1f * toFloat(c));
    if (atk.isAnyState({S::b, S::bb, S::bbb, S::ab, S::aab, S::aaab})) add(a.get(ATTR::moba_lv_b) * 0.1f * toFloat(c));
    if (atk.isState(S::skill)) add(a.get(ATTR::moba_lv_s) * 0.1f * toFloat(c));
    if (atk.isState(S::ultimate)) add(a.get(ATTR::moba_lv_u) * 0.1f * toFloat(c));
    if (a.get(ATTR::DodgeDMG_Time) > 0.0f) {
        const float b = a.get(ATTR::equip_boots3_dodgeDMG) > 0.0f ? 30.0f : 0.0f;
        add((b + a.get(ATTR::DodgeDMG)) * toFloat(c) / 100.0f);
    }
    if (def.unitType == eUnitType::hero) add(a.get(ATTR::DmgToHero) * toFloat(c) / 100.0f);
    if (def.unitType == eUnitType::soldier) add(a.get(ATTR::DmgToSoldier) * toFloat(c) / 100.0f);
    if (a.get(ATTR::DodgeArmor_Time) > 0.0f) {
        a.set(ATTR::DodgeArmor_Time, 0.0f);
        atk.SafeChangeAttribute(ATTR::Armor, a.get(ATTR::DodgeArmor));
    }
    if (a.get(ATTR::BlockDMG_Time) > 0.0f) {
        if (a.get(ATTR::talent_captain) > 0.0f) a.set(ATTR::BlockDMG, atk.blockQuality == 1 ? 200.0f : 80.0f);
        const float b = a.get(ATTR::equip_shield3_dmg) > 0.0f ? 50.0f : 0.0f;
        add((b + a.get(ATTR::BlockDMG)) * toFloat(c) / 100.0f);
    }
    return c;
}

// Terms 10 to 20: flat amounts from the attacker's HP, energy, armour and coins, the combo's
// share, and the transfers to a hero defender.
std::int32_t flatBonuses(Hero& atk, Unit& def, std::int32_t c) {
    const Attributes& a = atk.attribute;
    auto add = [&c](float term) { c = plus(c, toInt(term)); };
    const float hpMax = atk.HPMax();
    const float enMax = atk.ENMax();
    const float hp = toFloat(toInt(a.get(ATTR::HP)));
    const float en = toFloat(toInt(a.get(ATTR::EN)));
    if (a.get(ATTR::HP_Max_Dmg) > 0.0f && a.get(ATTR::HP) == hpMax) add(a.get(ATTR::HP_Max_Dmg));
    if (a.get(ATTR::HP_Low_Dmg) > 0.0f)
        add((hpMax - hp) * toFloat(toInt(a.get(ATTR::HP_Low_Dmg))) * toFloat(toInt(a.get(ATTR::Dmg_Base))) /
            (hpMax * 100.0f));
    if (a.get(ATTR::equip_axe3_lowHP) > 0.0f) add((hpMax - hp) * 30.0f / hpMax);
    if (a.get(ATTR::HP_High_Dmg) > 0.0f) add(hp * a.get(ATTR::HP_High_Dmg) / hpMax);
    if (a.get(ATTR::EN_High_Dmg) > 0.0f) add(en * a.get(ATTR::EN_High_Dmg) / enMax);
    if (a.get(ATTR::EN_Low_Dmg) > 0.0f) add((enMax - en) * a.get(ATTR::EN_Low_Dmg) / enMax);
    if (a.get(ATTR::AM_High_Dmg) > 0.0f) add(toFloat(toInt(a.get(ATTR::Armor))) * a.get(ATTR::AM_High_Dmg) / 100.0f);
    if (a.get(ATTR::DmgPerHP) > 0.0f) add(def.HPMax() * a.get(ATTR::DmgPerHP) / 100.0f);
    if (a.get(ATTR::Combo) > 0.0f) add(a.get(ATTR::ComboDmg) * a.get(ATTR::Combo) * toFloat(c) / 100.0f);
    if (Hero* dh = heroOf(&def)) {
        if (a.get(ATTR::Dmg_EN) > 0.0f) dh->SafeChangeAttribute(ATTR::EN, -a.get(ATTR::Dmg_EN));
        if (a.get(ATTR::Dmg_Arm) > 0.0f) dh->SafeChangeAttribute(ATTR::Armor, -a.get(ATTR::Dmg_Arm));
    }
    if (a.get(ATTR::Coin_High_Dmg) > 0.0f) add(a.get(ATTR::Coin_High_Dmg) * a.get(ATTR::Coin) / 100.0f);
    return c;
}

// The sickle's share of the defender's maximum HP, computed in double precision.
std::int32_t sickleShare(float hpMax) {
    const double v = static_cast<double>(hpMax) * 0.02;
    if (!(v == v)) return 0;
    return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// The defence curve: 1 at defence 0, falling towards 0 as defence grows, above 1 below 0.
float defenceFactor(float baseDef) {
    const float d = MyFloat::GetNew(baseDef * 6.0f, 2);
    return MyFloat::GetNew(1.0f - d / (std::fabs(d) + 100.0f), 2);
}

} // namespace

std::int32_t Damage::CalculateDamageOutput(const AttackAttribute& aa, const DefendAttribute& da, bool& isCritical) {
    isCritical = false;
    Unit* def = unitOf(da.hitter);
    if (!def) return 0;
    Hero* defHero = heroOf(def);
    if (defHero && defHero->attribute.get(ATTR::equip_armor3_honor) > 0.0f && platform::Random::range(0, 100) < 25)
        return 0;
    const std::int32_t r = platform::Random::range(1, 101);
    const float base = aa.baseDmgPer * aa.baseDmg;
    isCritical = aa.criticalChance >= toFloat(r);
    std::int32_t c = isCritical ? toInt(base * aa.criticalDmgPer) : toInt(base);
    Hero* atk = heroOf(unitOf(aa.attacker));
    if (atk && isCritical) {
        const bool grabMove = aa.postType == PosturePlusType::ab || aa.postType == PosturePlusType::aab ||
                              aa.postType == PosturePlusType::u;
        if (isDuelMode(BattlePlayersInfo::Instance()->gameMode) && atk->UName == UnitName::Hulk && grabMove) {
            isCritical = false;
            c = toInt(base);
        }
        if (atk->attribute.get(ATTR::equip_spear3_reduceDEF) > 0.0f) giveBuff(defHero, "Debuff_Equip_DEF");
    }
    if (atk) {
        if (atk->attribute.get(ATTR::equip_gloves3_ice) > 0.0f) giveBuff(defHero, "Debuff_Equip_Slow");
        c = scalingBonuses(*atk, *def, c);
        c = flatBonuses(*atk, *def, c);
    }
    std::int32_t out = toInt(defenceFactor(da.baseDef) * toFloat(c));
    if (atk && atk->attribute.get(ATTR::equip_sickle3_perDMG) > 0.0f)
        out = plus(out, sickleShare(def->HPMax()));
    out = plus(out, toInt(aa.HPMaxPerDmg * def->HPMax()));
    return out;
}

std::int32_t Damage::CalculateActualDamage(const AttackAttribute& aa, const DefendAttribute& da) {
    float air = 0.0f;
    float back = 0.0f;
    Unit* def = unitOf(da.hitter);
    if (Hero* atk = heroOf(unitOf(aa.attacker))) {
        ++atk->count_EnemyHit;
        Posture* p = atk->getComponent<Posture>();
        Hero* defHero = heroOf(def);
        using S = HeroState;
        if (defHero && defHero->isAnyState({S::flyB, S::flyF, S::flyFastF, S::flyFastB})) {
            air = aa.AirDmgPlusPer + 0.25f;
            if (p) air += p->PassiveAddAirDmgPer(aa.postType);
            ++atk->count_FlyEnemyHit;
        }
        if (aa.direct == da.direct) {
            back = aa.BackDmgPlusPer + 0.25f;
            if (p) {
                air += p->PassiveAddBackDmgPer(aa.postType);  // the move set's back bonus is kept with the air one
                p->AttackBackReward();
            }
            ++atk->count_BackEnemyHit;
        }
    }
    bool isCritical = false;
    const std::int32_t out = CalculateDamageOutput(aa, da, isCritical);
    const float total = (1.0f + air + back) * toFloat(out);
    if (total != 0.0f && def) def->ShowDamage(toFloat(toInt(total)), aa.attacker.get(), isCritical);
    return toInt(total);
}

std::int32_t Damage::CalculateGrabDamage(const AttackAttribute& aa, const DefendAttribute& da) {
    if (Hero* atk = heroOf(unitOf(aa.attacker))) ++atk->count_EnemyHit;
    bool isCritical = false;
    const std::int32_t out = CalculateDamageOutput(aa, da, isCritical);
    if (out != 0)
        if (Unit* def = unitOf(da.hitter)) def->ShowDamage(toFloat(out), aa.attacker.get(), isCritical);
    return out;
}
