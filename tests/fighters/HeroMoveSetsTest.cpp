/*
 * Presses buttons on each hero up to UnitName::count and checks the animator states they lead to,
 * along with what the moves cost. The first test walks a table of input paths, each on a fresh
 * hero, and presses the next button only when the state before it has been reached. The second
 * spends the charges on a skill and an ultimate, then checks that the hero returns to idle after
 * them and after a long attack chain.
 */
#include "HeroFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Press = std::function<void(Hero&)>;

// These call the hero directly, so the paths do not depend on the controller or its command codes.
const Press A = [](Hero& h) { h.PressButtonA(); };
const Press B = [](Hero& h) { h.PressButtonB(); };
const Press S = [](Hero& h) { h.PressButtonS(); };
const Press U = [](Hero& h) { h.PressButtonU(); };
const Press D = [](Hero& h) { h.PressButtonD(); };
const Press G = [](Hero& h) { h.PressButtonG(); };
const Press J = [](Hero& h) { h.PressButtonJ(); };

// Inputs, one after the other, each pressed once the state before it is reached, and the state each
// one must lead to.
struct Path {
    const char* name;
    std::vector<std::pair<Press, const char*>> inputs;
};

const std::vector<Path> paths = {
    {"a chain", {{A, "a"}, {A, "aa"}, {A, "aaa"}, {A, "aaaa"}, {A, "aaaaa"}}},
    {"ab", {{A, "a"}, {B, "ab"}}},
    {"aab", {{A, "a"}, {A, "aa"}, {B, "aab"}}},
    {"aaab", {{A, "a"}, {A, "aa"}, {A, "aaa"}, {B, "aaab"}}},
    {"b chain", {{B, "b"}, {B, "bb"}, {B, "bbb"}}},
    {"skill", {{S, "skill"}}},
    {"ultimate", {{U, "ultimate"}}},
    {"skill from a combo", {{A, "a"}, {S, "skill"}}},
    {"jump attack", {{J, "jumpUp"}, {A, "jumpa"}}},
    {"dodge", {{D, "dodgeB"}}},
    {"dash attack", {{D, "dodgeB"}, {A, "a"}}},
    {"dodge out of an attack", {{B, "b"}, {D, "dodgeB"}}},
    {"block", {{G, "block"}}},
};

// Steps until the hero is in `target`, at most two seconds of battle time.
bool reach(Hero& hero, const char* target) {
    // Steps first and looks afterwards, after each single step, so a state that lasts only one
    // step is still caught. 120 steps of 0.01667 s make the two seconds.
    for (int s = 0; s < 120; ++s) {
        hero.OnUpdate();
        if (hero.animator->currentStateName() == target) return true;
    }
    return false;
}

} // namespace

TEST_F(HeroTest, EveryHeroReachesEveryStateItsInputsName) {
    makeBattle();
    // Relies on the hero values running from 0 up to count without gaps; a hero added before count
    // is tested without a change here.
    for (int k = 0; k < static_cast<int>(UnitName::count); ++k) {
        const UnitName un = static_cast<UnitName>(k);
        for (const Path& path : paths) {
            Hero& hero = makeHero(un);
            // Charges for the skill and ultimate paths. Three are enough, since no path uses more
            // than one such move.
            hero.attribute.set(ATTR::SENCount, 3.0f);
            for (const auto& [press, target] : path.inputs) {
                const float en = hero.attribute.get(ATTR::EN);
                press(hero);
                ASSERT_TRUE(reach(hero, target)) << toString(un) << " " << path.name << ": no " << target
                                                 << ", in " << state(hero);
                // An attack pays its energy as it starts (the dodge and the jump are free).
                const std::string t = target;
                // Picks the names made up of a and b alone, such as aab or bb. A capital or any
                // other letter rules a state out, so jumpa, dodgeB and block are not checked for
                // energy.
                if (t != "skill" && t != "ultimate" && t.find_first_not_of("ab") == std::string::npos) {
                    EXPECT_LT(hero.attribute.get(ATTR::EN), en) << toString(un) << " " << t;
                }
            }
            // The next path must start from a hero at rest with full energy, not from the last
            // state of this one.
            dropHeroes();
        }
    }
}

TEST_F(HeroTest, SkillAndUltimateSpendTheirChargesAndEveryMoveEndsStanding) {
    makeBattle();
    for (int k = 0; k < static_cast<int>(UnitName::count); ++k) {
        const UnitName un = static_cast<UnitName>(k);
        Hero& hero = makeHero(un);
        hero.attribute.set(ATTR::SENCount, 3.0f);
        hero.PressButtonS();
        ASSERT_TRUE(reach(hero, "skill")) << toString(un);
        // Charges go from 3 to 2 with the skill, and the ultimate below takes the remaining 2 down
        // to 0.
        EXPECT_EQ(hero.attribute.get(ATTR::SENCount), 2.0f) << toString(un);
        EXPECT_EQ(hero.SkillCount, 1) << toString(un);
        // The hero has to stand again before the next button, so that the ultimate is tested from
        // idle and not as a follow-up to the skill.
        ASSERT_TRUE(reach(hero, "idle")) << toString(un) << " stays in " << state(hero);
        hero.PressButtonU();
        ASSERT_TRUE(reach(hero, "ultimate")) << toString(un);
        EXPECT_EQ(hero.attribute.get(ATTR::SENCount), 0.0f) << toString(un);
        EXPECT_EQ(hero.UltimateCount, 1) << toString(un);
        // Hulk's ultimate grabs nobody here and plays its miss first.
        for (int s = 0; s < 400 && state(hero) != "idle"; ++s) hero.OnUpdate();
        EXPECT_EQ(state(hero), "idle") << toString(un);
        // The long chain ends standing too.
        for (int i = 0; i < 5; ++i) {
            // Five presses, 20 steps or a third of a second apart, whatever state each one meets.
            // Only the end is checked: within 200 further steps the hero must be idle.
            hero.PressButtonA();
            for (int s = 0; s < 20; ++s) hero.OnUpdate();
        }
        for (int s = 0; s < 200 && state(hero) != "idle"; ++s) hero.OnUpdate();
        EXPECT_EQ(state(hero), "idle") << toString(un);
        dropHeroes();
    }
}
