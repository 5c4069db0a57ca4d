/*
 * Checks the text and number conversions of the rule enumerations. The round trip walks the values
 * from 0 up to `enumCount` and turns each into a name and back; spot checks pin chosen names to
 * fixed numbers, and the last test feeds in text and numbers that must be refused.
 */
#include "battle/InputCommand.h"
#include "framework/rules/HeroEnums.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Every name maps back to its own value, and no two values share a name.
template <class E>
void expectRoundTrip(const char* what) {
    // Holds views, not copies, so the names must stay alive for the whole loop.
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < enumCount<E>(); ++i) {
        const E e = static_cast<E>(i);
        const std::string_view name = enumName(e);
        EXPECT_FALSE(name.empty()) << what << " " << i;
        // `insert` reports false in `second` when the name was there before, which is how a
        // duplicate shows.
        EXPECT_TRUE(seen.insert(name).second) << what << " repeats " << name;
        EXPECT_EQ(enumFromName<E>(name), e) << what << " " << name;
    }
}

TEST(HeroEnums, EveryNameRoundTrips) {
    expectRoundTrip<ATTR>("ATTR");
    expectRoundTrip<HeroState>("HeroState");
    expectRoundTrip<eBossType>("eBossType");
    expectRoundTrip<ePvePoint>("ePvePoint");
    expectRoundTrip<AllTrigger>("AllTrigger");
    expectRoundTrip<eInput>("eInput");
}

struct NamedValue { std::string_view name; int value; };

// Spot checks across each enumeration, where a slip in the long lists would show.
TEST(HeroEnums, NamesSitAtTheirValues) {
    // The round trip alone cannot see an entry added or left out in the middle of a list, as names
    // and values then shift together. Fixed numbers along the list do: dropping one entry before
    // `VIP` would move it from 104 to 103.
    const NamedValue attrs[] = {{"HP", 0}, {"EN", 11}, {"Dmg_Base", 23}, {"Direction", 41}, {"SEN", 48},
                                {"SLOW", 50}, {"Reborn", 92}, {"VIP", 104}, {"moba_lv_a", 111},
                                {"moba_lv_rest", 117}, {"equip_sickle3_perDMG", 118},
                                {"equip_boots3_spd", 143}, {"PVE_BuffPoint_Count", 144},
                                {"PvePoint_HP", 146}, {"PvePoint_Tower", 160}};
    // `enumFromName` returns an optional, so an unknown name is empty and fails the comparison
    // instead of passing as value 0.
    for (const NamedValue& c : attrs) EXPECT_EQ(enumFromName<ATTR>(c.name), static_cast<ATTR>(c.value)) << c.name;
    const NamedValue states[] = {{"Hulk_ab", 0}, {"idle", 3}, {"die", 4}, {"run", 18}, {"a", 22},
                                 {"aaaaa", 26}, {"aaab", 29}, {"bbb", 32}, {"ultimate", 38},
                                 {"jumpa", 43}, {"fallOver", 46}};
    for (const NamedValue& c : states) EXPECT_EQ(enumFromName<HeroState>(c.name), static_cast<HeroState>(c.value));
    EXPECT_EQ(toString(AllTrigger::Trigger_grabMiss), "Trigger_grabMiss");
    EXPECT_EQ(toString(eInput::battle_adventure_changeHero), "battle_adventure_changeHero");
    EXPECT_EQ(pvePointAttr(ePvePoint::PvePoint_Tower), ATTR::PvePoint_Tower);
}

TEST(HeroEnums, OutsideTextAndNumbersAreRefused) {
    // The bound prints as "count" but names no attribute.
    EXPECT_EQ(toString(ATTR::count), "count");
    // Matching is exact: case, a trailing space and the bound's own name each lead to refusal.
    for (std::string_view bad : {"", "hp", "HP ", "Idle", "count", "count ", "PvePoint_hp"}) {
        EXPECT_FALSE(enumFromName<ATTR>(bad).has_value()) << bad;
        EXPECT_FALSE(enumFromName<HeroState>(bad).has_value()) << bad;
    }
    // Numbers out of range give an empty text here and an empty optional below. `PvePoint_Tower`
    // is 160 and `fallOver` 46, so 161 and 47 test the first number past each.
    EXPECT_EQ(toString(static_cast<ATTR>(162)), "");
    EXPECT_EQ(toString(static_cast<HeroState>(-1)), "");
    EXPECT_FALSE(enumFromInt<HeroState>(47).has_value());
    EXPECT_FALSE(enumFromInt<ATTR>(-1).has_value());
    EXPECT_FALSE(enumFromInt<ATTR>(161).has_value());
}

} // namespace
