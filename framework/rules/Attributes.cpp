/*
 * Holds attribute values by key, gives a hero its starting set and applies changes so that gauges
 * stay within their limits. SafeChangeAttribute writes the new value first and then corrects it by
 * key; an HP loss calls it once more to charge SEN. The HP and EN maxima are computed from other
 * attributes on demand, so those must be set before the gauges are filled.
 */
#include "framework/rules/Attributes.h"

#include "framework/core/MyFloat.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <string>

void Attributes::set(ATTR key, float value) {
    if (!isKey(key)) {
        platform::log("attribute key out of range: " + std::to_string(static_cast<int>(key)));
        return;
    }
    values[index(key)] = value;
    present.set(index(key));
}

void Attributes::add(ATTR key) {
    if (!has(key)) set(key, 0.0f);
}

void InitHeroAttributes(Attributes& attrs, bool hasLevelup) {
    // add() keeps a value that is already present, so an HP_Base set before this call survives;
    // the fixed values below overwrite theirs.
    for (int i = 0; i < attrCount; ++i) attrs.add(static_cast<ATTR>(i));
    attrs.set(ATTR::moba_lv_rest, 1.0f);
    attrs.set(ATTR::SLOW, 1.0f);
    attrs.set(ATTR::HP_Recover_CD_Max, 2.0f);
    attrs.set(ATTR::EN_Recover_CD_Max, 1.0f);
    attrs.set(ATTR::HP_RecoverBase, 5.0f);
    attrs.set(ATTR::HP_RecoverPerLv, 1.0f);
    attrs.set(ATTR::HP_Recover_CD, 1.5f);
    attrs.set(ATTR::EN_Base, 200.0f);
    attrs.set(ATTR::EN_BasePerLv, 8.0f);
    attrs.set(ATTR::EN_RecoverBase, 20.0f);
    attrs.set(ATTR::EN_RecoverPerLv, 2.0f);
    attrs.set(ATTR::EN_Recover_CD, 1.3f);
    attrs.set(ATTR::Def_BasePerLv, 2.0f);
    attrs.set(ATTR::ExpNeed, 1000.0f);
    attrs.set(ATTR::VerticalAtkRng, 1.5f);
    attrs.set(ATTR::MSpdBase, 5.0f);
    attrs.set(ATTR::MSpdBasePerLv, 1.0f);
    attrs.set(ATTR::CriticalChance, 20.0f);
    attrs.set(ATTR::CriticalDmgPer, 150.0f);
    if (!hasLevelup) attrs.set(ATTR::Level, 1.0f);
    // The gauges are filled last, because both maxima read the Level and base values set above.
    attrs.set(ATTR::EN, HeroENMax(attrs));
    attrs.set(ATTR::HP, HeroHPMax(attrs));
}

// Level 1 adds no growth. With HP_Base 1000, 100 per level, no points, level 3 and HP_AddPer 10
// the result is 1200 * 110 / 100 = 1320. The floor of 100 also keeps the division in clampHP away
// from zero.
float HeroHPMax(const Attributes& a) noexcept {
    const float levels = a.get(ATTR::Level) - 1.0f;
    const float base = a.get(ATTR::HP_Base) + (a.get(ATTR::HP_BasePerLv) + a.get(ATTR::PvePoint_HP)) * levels;
    const float hp = base * (100.0f + a.get(ATTR::HP_AddPer)) / 100.0f;
    return std::max(100.0f, hp);
}

float HeroENMax(const Attributes& a) noexcept {
    const float levels = a.get(ATTR::Level) - 1.0f;
    return a.get(ATTR::EN_Base) + (a.get(ATTR::EN_BasePerLv) + a.get(ATTR::PvePoint_EN)) * levels;
}

namespace {

// One carry of a full gauge per call: a gain of 250 leaves 150 in the gauge.
void carrySEN(Attributes& a) {
    const float count = a.get(ATTR::SENCount);
    if (count >= 3.0f) {
        a.set(ATTR::SEN, 0.0f);
        return;
    }
    const float sen = a.get(ATTR::SEN);
    if (sen <= 100.0f) return;
    a.set(ATTR::SENCount, count + 1.0f);
    // The third carry empties the gauge: count 2 with 130 becomes count 3 with 0.
    a.set(ATTR::SEN, count + 1.0f >= 3.0f ? 0.0f : sen - 100.0f);
}

void clampHP(Attributes& a, float f, SafeChangeEffects* effects) {
    if (f < 0.0f) {
        // Losing 200 of 1000 HP gives 150 * 200 / 1000 = 30 SEN, to the victim here and to the
        // attacker through effects.
        const std::int32_t p = MyFloat::truncateToInt32(-150.0f * f / HeroHPMax(a));
        SafeChangeAttribute(a, ATTR::SEN, static_cast<float>(p), nullptr);
        if (effects) effects->attackerGainsSEN(p);
    }
    const float hpMax = HeroHPMax(a);
    if (a.get(ATTR::HP) > hpMax) {
        a.set(ATTR::HP, hpMax);
    } else if (a.get(ATTR::HP) <= 0.0f) {
        a.set(ATTR::HP, 0.0f);
        if (effects) effects->died();
    }
}

void clampRange(Attributes& a, ATTR key, float low, float high) {
    const float v = a.get(key);
    if (v > high) a.set(key, high);
    else if (v < low) a.set(key, low);
}

} // namespace

void SafeChangeAttribute(Attributes& a, ATTR key, float f, SafeChangeEffects* effects) {
    if (!Attributes::isKey(key)) {
        platform::log("attribute key out of range: " + std::to_string(static_cast<int>(key)));
        return;
    }
    // At zero HP further changes are ignored, so healing does not revive and died() is not
    // reported twice.
    if (key == ATTR::HP && a.get(ATTR::HP) <= 0.0f) return;
    f = MyFloat::GetNew(f, 2);
    a.set(key, MyFloat::GetNew(a.get(key) + f, 2));
    switch (key) {
    case ATTR::HP: clampHP(a, f, effects); break;
    case ATTR::EN: clampRange(a, ATTR::EN, 0.0f, HeroENMax(a)); break;
    case ATTR::Armor:
        clampRange(a, ATTR::Armor, 0.0f, 100.0f);
        if (f < 0.0f && effects) effects->armorLost();
        break;
    case ATTR::SEN: carrySEN(a); break;
    case ATTR::SENCount:
        if (a.get(ATTR::SENCount) > 3.0f) a.set(ATTR::SENCount, 3.0f);
        break;
    case ATTR::DodgeCD:
        if (a.get(ATTR::DodgeCD) <= 0.0f) a.set(ATTR::DodgeCD, 0.0f);
        break;
    default: break;
    }
}
