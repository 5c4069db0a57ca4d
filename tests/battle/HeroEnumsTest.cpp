#include "battle/InputCommand.h"
#include "fighters/HeroEnums.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Every name maps back to its own value, and no two values share a name.
template <class E, std::size_t N>
void expectRoundTrip(const EnumNames<E, N>& names, const char* what) {
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < N; ++i) {
        const E e = static_cast<E>(i);
        const std::string_view name = names.toString(e);
        EXPECT_FALSE(name.empty()) << what << " " << i;
        EXPECT_TRUE(seen.insert(name).second) << what << " repeats " << name;
        EXPECT_EQ(names.parse(name), e) << what << " " << name;
    }
}

TEST(HeroEnums, EveryNameRoundTrips) {
    expectRoundTrip(attrEnum, "ATTR");
    expectRoundTrip(heroStateEnum, "HeroState");
    expectRoundTrip(bossTypeEnum, "eBossType");
    expectRoundTrip(pvePointEnum, "ePvePoint");
    expectRoundTrip(allTriggerEnum, "AllTrigger");
    expectRoundTrip(inputEnum, "eInput");
}

struct NamedValue { std::string_view name; int value; };

// Spot checks across each enumeration, where a slip in the long lists would show.
TEST(HeroEnums, NamesSitAtTheirValues) {
    const NamedValue attrs[] = {{"HP", 0}, {"EN", 11}, {"Dmg_Base", 23}, {"Direction", 41}, {"SEN", 48},
                                {"SLOW", 50}, {"Reborn", 92}, {"VIP", 104}, {"moba_lv_a", 111},
                                {"moba_lv_rest", 117}, {"equip_sickle3_perDMG", 118},
                                {"equip_boots3_spd", 143}, {"PVE_BuffPoint_Count", 144},
                                {"PvePoint_HP", 146}, {"PvePoint_Tower", 160}, {"count", 161}};
    for (const NamedValue& c : attrs) EXPECT_EQ(attrEnum.parse(c.name), static_cast<ATTR>(c.value)) << c.name;
    const NamedValue states[] = {{"Hulk_ab", 0}, {"idle", 3}, {"die", 4}, {"run", 18}, {"a", 22},
                                 {"aaaaa", 26}, {"aaab", 29}, {"bbb", 32}, {"ultimate", 38},
                                 {"jumpa", 43}, {"fallOver", 46}};
    for (const NamedValue& c : states) EXPECT_EQ(heroStateEnum.parse(c.name), static_cast<HeroState>(c.value));
    EXPECT_EQ(toString(AllTrigger::Trigger_grabMiss), "Trigger_grabMiss");
    EXPECT_EQ(toString(eInput::battle_adventure_changeHero), "battle_adventure_changeHero");
    EXPECT_EQ(pvePointAttr(ePvePoint::PvePoint_Tower), ATTR::PvePoint_Tower);
}

TEST(HeroEnums, OutsideTextAndNumbersAreRefused) {
    for (std::string_view bad : {"", "hp", "HP ", "Idle", "count ", "PvePoint_hp"}) {
        EXPECT_FALSE(attrEnum.parse(bad).has_value()) << bad;
        EXPECT_FALSE(heroStateEnum.parse(bad).has_value()) << bad;
    }
    EXPECT_EQ(toString(static_cast<ATTR>(162)), "");
    EXPECT_EQ(toString(static_cast<HeroState>(-1)), "");
    EXPECT_FALSE(heroStateEnum.fromInt(47).has_value());
    EXPECT_FALSE(attrEnum.fromInt(-1).has_value());
    EXPECT_EQ(attrEnum.fromInt(161), ATTR::count);
}

} // namespace
