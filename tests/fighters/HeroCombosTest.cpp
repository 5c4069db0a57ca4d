#include "CombatFixture.h"

#include <string>

namespace {

// One scripted run: the hero, its buttons in order (a, b, s for the skill, u for the ultimate), and
// what it does to an enemy SwordMaster standing `ahead` before it: the steps that took its HP, and the
// HP left of its 1000 (seed 7 for the critical draws). The skills that dash and Spear's long reach
// start their cases farther away, where their hits land.
struct Case {
    UnitName hero;
    const char* buttons;
    int hits;
    float hpLeft;
    float ahead = 1.0f;
};

// The state a button leads to: the combo spelled so far for a and b, the skill or the ultimate.
std::string next(std::string& combo, char button) {
    if (button == 's') return combo = "", "skill";
    if (button == 'u') return combo = "", "ultimate";
    return combo += button;
}

} // namespace

class HeroCombosTest : public CombatTest {
protected:
    // Steps both heroes until the attacker is in `target`, at most two seconds.
    bool reach(Hero& hero, Hero& dummy, const std::string& target) {
        for (int s = 0; s < 120; ++s) {
            both(hero, dummy);
            if (state(hero) == target) return true;
        }
        return false;
    }

    // One step of both heroes; a step that takes HP from the dummy is a hit landed.
    void both(Hero& hero, Hero& dummy) {
        const float hp = dummy.attribute.get(ATTR::HP);
        hero.OnUpdate();
        dummy.OnUpdate();
        if (dummy.attribute.get(ATTR::HP) < hp) ++landed;
    }

    int landed = 0;

    void clearUnits() {
        dropHeroes();
        battle->allUnit.clear();
        battle->leftCampUnit.clear();
        battle->rightCampUnit.clear();
    }
};

TEST_F(HeroCombosTest, EachHerosScriptedCombosLandTheirHitsAndDamage) {
    const Case cases[] = {
        {UnitName::SwordMaster, "aaaaa", 2, 917.0f},
        {UnitName::SwordMaster, "bbb", 2, 897.0f},
        {UnitName::SwordMaster, "aab", 3, 869.0f},
        {UnitName::SwordMaster, "u", 1, 923.0f},
        {UnitName::Hunter, "aaaaa", 3, 898.0f},
        {UnitName::Hunter, "bbb", 2, 897.0f},
        {UnitName::Hunter, "aab", 3, 869.0f},
        {UnitName::Hunter, "u", 1, 922.0f},
        {UnitName::Captain, "aaaaa", 2, 917.0f},
        {UnitName::Captain, "bbb", 2, 896.0f},
        {UnitName::Captain, "aab", 2, 917.0f},
        {UnitName::Captain, "u", 1, 921.0f},
        {UnitName::Boxer, "aaaaa", 3, 905.0f},
        {UnitName::Boxer, "bbb", 2, 902.0f},
        {UnitName::Boxer, "aab", 3, 877.0f},
        {UnitName::Boxer, "s", 1, 977.0f},
        {UnitName::Boxer, "u", 2, 862.0f},
        {UnitName::Assassin, "aaaaa", 2, 908.0f},
        {UnitName::Assassin, "bbb", 2, 886.0f},
        {UnitName::Assassin, "aab", 2, 908.0f},
        {UnitName::Assassin, "u", 2, 837.0f},
        {UnitName::Alita, "aaaaa", 2, 912.0f},
        {UnitName::Alita, "bbb", 2, 890.0f},
        {UnitName::Alita, "aab", 2, 912.0f},
        {UnitName::Alita, "s", 1, 978.0f},
        {UnitName::Alita, "u", 2, 844.0f},
        {UnitName::Hulk, "aaaaa", 3, 904.0f},
        {UnitName::Hulk, "bbb", 2, 902.0f},
        {UnitName::Hulk, "aab", 5, 850.0f},
        {UnitName::Hulk, "u", 4, 880.5f},
        {UnitName::Viking, "aaaaa", 2, 919.0f},
        {UnitName::Viking, "bbb", 2, 899.0f},
        {UnitName::Viking, "aab", 2, 919.0f},
        {UnitName::Viking, "u", 1, 924.0f},
        {UnitName::Hammer, "aaaaa", 3, 893.0f},
        {UnitName::Hammer, "bbb", 2, 892.0f},
        {UnitName::Hammer, "aab", 3, 863.0f},
        {UnitName::Hammer, "u", 1, 919.0f},
        {UnitName::DrillMaster, "aaaaa", 2, 925.0f},
        {UnitName::DrillMaster, "bbb", 2, 906.0f},
        {UnitName::DrillMaster, "aab", 2, 925.0f},
        {UnitName::DrillMaster, "u", 1, 929.0f},
        {UnitName::Spear, "u", 1, 927.0f},
        {UnitName::Sickle, "aaaaa", 2, 913.0f},
        {UnitName::Sickle, "bbb", 2, 891.0f},
        {UnitName::Sickle, "aab", 2, 913.0f},
        {UnitName::Sickle, "u", 1, 919.0f},
        {UnitName::Tachi, "aaaaa", 1, 965.0f},
        {UnitName::Tachi, "bbb", 1, 957.0f},
        {UnitName::Tachi, "aab", 1, 965.0f},
        {UnitName::Tachi, "u", 16, 639.0f},
        {UnitName::Monk, "aaaaa", 2, 925.0f},
        {UnitName::Monk, "bbb", 2, 906.0f},
        {UnitName::Monk, "aab", 2, 925.0f},
        {UnitName::Monk, "s", 2, 916.0f},
        {UnitName::Monk, "u", 1, 929.0f},
        {UnitName::Fencer, "aaaaa", 1, 968.0f},
        {UnitName::Fencer, "bbb", 1, 962.0f},
        {UnitName::Fencer, "aab", 1, 968.0f},
        {UnitName::Fencer, "s", 1, 943.0f},
        {UnitName::Fencer, "u", 1, 920.0f},
        {UnitName::SwordMaster, "s", 2, 882.0f, 3.0f},
        {UnitName::Hunter, "s", 2, 882.0f, 3.0f},
        {UnitName::Captain, "s", 2, 879.0f, 3.0f},
        {UnitName::Assassin, "s", 2, 868.0f, 3.0f},
        {UnitName::Hulk, "s", 2, 887.0f, 3.0f},
        {UnitName::Viking, "s", 2, 883.0f, 3.0f},
        {UnitName::Hammer, "s", 2, 875.0f, 3.0f},
        {UnitName::DrillMaster, "s", 2, 891.0f, 3.0f},
        {UnitName::Spear, "aaaaa", 3, 906.0f, 2.0f},
        {UnitName::Spear, "bbb", 2, 903.0f, 2.0f},
        {UnitName::Spear, "aab", 3, 878.0f, 2.0f},
        {UnitName::Spear, "s", 1, 977.0f, 3.0f},
        {UnitName::Sickle, "s", 2, 874.0f, 3.0f},
        {UnitName::Tachi, "s", 2, 861.0f, 3.0f},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(toString(c.hero)) + " " + c.buttons + " at " + std::to_string(c.ahead);
        platform::Random::initState(7);
        Hero& hero = fighter(c.hero, eCamp::leftCamp, {0.0f, 0.0f, 0.0f});
        Hero& dummy = fighter(UnitName::SwordMaster, eCamp::rightCamp, {c.ahead, 0.0f, 0.0f});
        hero.attribute.set(ATTR::SENCount, 3.0f);
        landed = 0;
        std::string combo;
        for (const char* b = c.buttons; *b; ++b) {
            const std::string target = next(combo, *b);
            if (*b == 'a') hero.PressButtonA();
            if (*b == 'b') hero.PressButtonB();
            if (*b == 's') hero.PressButtonS();
            if (*b == 'u') hero.PressButtonU();
            ASSERT_TRUE(reach(hero, dummy, target)) << what << ": no " << target << ", in " << state(hero);
        }
        for (int s = 0; s < 400 && state(hero) != "idle"; ++s)
            both(hero, dummy);
        EXPECT_EQ(state(hero), "idle") << what;
        EXPECT_EQ(landed, c.hits) << what;
        EXPECT_FLOAT_EQ(dummy.attribute.get(ATTR::HP), c.hpLeft) << what;
        clearUnits();
    }
}
