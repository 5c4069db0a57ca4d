#pragma once
// A unit's attribute dictionary: one float per ATTR key, every key either present or absent (the
// dictionary starts empty and InitHeroAttributes fills it). Values are floats also where they are
// counts, flags (0 or 1) or a sign (the facing).
//
// Beside the dictionary, the hero's side of it: the defaults a hero starts from, its maxima and the
// one additive write path with its clamps (SafeChangeAttribute). What that path does to other units
// (the attacker's special energy, the hero's death) goes through SafeChangeEffects, which the hero
// implements.
#include "framework/rules/HeroEnums.h"

#include <array>
#include <bitset>

class Attributes {
public:
    [[nodiscard]] static constexpr bool isKey(ATTR key) noexcept {
        return static_cast<int>(key) >= 0 && static_cast<int>(key) < attrCount;
    }

    [[nodiscard]] bool has(ATTR key) const noexcept { return isKey(key) && present[index(key)]; }
    // The value; 0 for an absent key or a number that is no key.
    [[nodiscard]] float get(ATTR key) const noexcept { return has(key) ? values[index(key)] : 0.0f; }
    // Direct assignment: adds the key when absent. No clamp, no side effect. A number that is no key
    // is ignored with a log line.
    void set(ATTR key, float value);
    // Adds the key with 0 when absent; a present key keeps its value.
    void add(ATTR key);

    [[nodiscard]] int size() const noexcept { return static_cast<int>(present.count()); }

private:
    static constexpr std::size_t index(ATTR key) noexcept { return static_cast<std::size_t>(key); }
    std::array<float, attrCount> values{};
    std::bitset<attrCount> present;
};

// What SafeChangeAttribute makes happen outside the dictionary. The hero implements it for one
// call, knowing the attacker (which may be absent or no hero).
class SafeChangeEffects {
public:
    virtual ~SafeChangeEffects() = default;
    // The hero lost HP worth `p` special energy: an attacking hero runs GetSEN(p, ...) and then
    // AttackGetHP(). Called also without an attacker; the hero then does nothing.
    virtual void attackerGainsSEN(int p) = 0;
    // HP reached 0: the attacking hero (when there is one) becomes the killer and the hero dies.
    virtual void died() = 0;
    // Armour was taken off: a self-recovering hero restarts its armour recovery countdown.
    virtual void armorLost() = 0;
};

// Every key 0 to 160 present (missing ones with 0), then the hero defaults; Level 1 unless
// `hasLevelup`; then EN = ENMax and HP = HPMax.
void InitHeroAttributes(Attributes& attrs, bool hasLevelup);

// max(100, (HP_Base + (HP_BasePerLv + PvePoint_HP) x (Level - 1)) x (100 + HP_AddPer) / 100).
[[nodiscard]] float HeroHPMax(const Attributes& attrs) noexcept;
// EN_Base + (EN_BasePerLv + PvePoint_EN) x (Level - 1); no bonus, no floor.
[[nodiscard]] float HeroENMax(const Attributes& attrs) noexcept;

// Adds `f` (cut to two decimals; the sum cut again) with the clamps of its key. A change of HP on a
// hero at 0 HP or below does nothing. `effects` may be null (no attacker, nothing outside).
void SafeChangeAttribute(Attributes& attrs, ATTR key, float f, SafeChangeEffects* effects);
