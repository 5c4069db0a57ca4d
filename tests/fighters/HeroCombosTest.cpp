/*
 * Plays scripted inputs for each hero against a SwordMaster that is given none, and compares the
 * hits landed and the HP left with a table. For each input the test asks next() which animator
 * state must follow, works the control through press(), and steps both heroes with reach() until
 * that state appears, so no input is given before the last one has taken hold. Hits are counted in
 * both(), the one place where the heroes are stepped. After the last input the run goes on until
 * the hero is idle, so late blows count too. The cases share one scene, which is cleared after
 * each.
 */
#include "CombatFixture.h"

#include <string>

namespace {

// One scripted run: the hero, its inputs in order, and what it does to an enemy SwordMaster
// standing `ahead` before it: the steps that took its HP, and the HP left of its 1000 (seed 7 for
// the critical draws). Inputs: a and b the buttons, s the skill, u the ultimate, j a jump (a then
// strikes as the hero comes down), d a dodge towards the enemy (a or b then strike out of it: the
// dash attack), c holding the charge of b until the hero charges, then letting go (it strikes bb).
// Each case stands where its hits land most (1, 2 or 3 ahead, the nearest of equals).
struct Case {
    UnitName hero;
    // Read left to right, one input per letter: "aab" must pass through the states a, aa and aab.
    const char* inputs;
    // HP is compared once per step, so two blows landing in the same step count as one.
    int hits;
    // The sum of the whole run: 876 in the first row means that 124 HP were lost over its 4 hits.
    // It depends on the critical draws, so a change in how many random numbers a fight uses can
    // move it.
    float hpLeft;
    // A row that leaves this out stands at 1.
    float ahead = 1.0f;
};

// The state an input leads to, given the state before it.
std::string next(const std::string& before, char input) {
    // These five inputs lead to a fixed state whatever came before; a and b go on below, where the
    // state before decides.
    switch (input) {
    case 's': return "skill";
    case 'u': return "ultimate";
    case 'j': return "jumpDown";
    case 'd': return "dodgeF";
    case 'c': return "chargeB";
    default: break;
    }
    if (before == "jumpDown") return "jumpa";
    // A dodge starts a new chain: dodgeF followed by a gives a, not dodgeFa.
    if (before == "dodgeF") return std::string(1, input);
    // Chain states are named by the inputs that lead to them: from nothing a gives a, then aa,
    // then aab.
    return before + input;
}

// Every hero: its a chain, b chain and the chains between them, the charge, skill, ultimate,
// jump attack and dash attack.
const Case cases[] = {
    {UnitName::SwordMaster, "aaaaa", 4, 876.0f},
    {UnitName::SwordMaster, "bbb", 3, 833.0f},
    {UnitName::SwordMaster, "aab", 3, 869.0f},
    {UnitName::SwordMaster, "ab", 2, 903.0f},
    {UnitName::SwordMaster, "aaab", 4, 843.0f, 2.0f},
    {UnitName::SwordMaster, "bb", 2, 897.0f},
    {UnitName::SwordMaster, "s", 2, 882.0f, 2.0f},
    {UnitName::SwordMaster, "u", 2, 855.0f},
    {UnitName::SwordMaster, "ja", 1, 973.0f},
    {UnitName::SwordMaster, "da", 1, 969.0f},
    {UnitName::SwordMaster, "bc", 2, 897.0f},
    {UnitName::Hunter, "aaaaa", 5, 852.0f},
    {UnitName::Hunter, "bbb", 3, 857.0f},
    {UnitName::Hunter, "aab", 3, 889.0f},
    {UnitName::Hunter, "ab", 2, 917.0f},
    {UnitName::Hunter, "aaab", 4, 866.0f},
    {UnitName::Hunter, "bb", 2, 912.0f},
    {UnitName::Hunter, "s", 2, 898.0f},
    {UnitName::Hunter, "u", 2, 875.0f},
    {UnitName::Hunter, "ja", 1, 977.0f},
    {UnitName::Hunter, "da", 1, 974.0f},
    {UnitName::Hunter, "bc", 2, 912.0f},
    {UnitName::Captain, "aaaaa", 5, 838.0f, 2.0f},
    {UnitName::Captain, "bbb", 3, 843.0f},
    {UnitName::Captain, "aab", 3, 878.0f},
    {UnitName::Captain, "ab", 2, 909.0f},
    {UnitName::Captain, "aaab", 4, 854.0f},
    {UnitName::Captain, "bb", 2, 903.0f},
    {UnitName::Captain, "s", 2, 888.0f},
    {UnitName::Captain, "u", 2, 862.0f},
    {UnitName::Captain, "ja", 1, 974.0f},
    {UnitName::Captain, "da", 1, 971.0f},
    {UnitName::Captain, "bc", 2, 903.0f},
    {UnitName::Boxer, "aaaaa", 4, 932.0f},
    {UnitName::Boxer, "bbb", 3, 907.0f},
    {UnitName::Boxer, "aab", 3, 928.0f},
    {UnitName::Boxer, "ab", 2, 947.0f},
    {UnitName::Boxer, "aaab", 4, 913.0f, 2.0f},
    {UnitName::Boxer, "bb", 2, 943.0f},
    {UnitName::Boxer, "s", 2, 934.0f, 2.0f},
    {UnitName::Boxer, "u", 2, 919.0f},
    {UnitName::Boxer, "ja", 1, 985.0f},
    {UnitName::Boxer, "da", 1, 984.0f},
    {UnitName::Boxer, "bc", 2, 943.0f},
    {UnitName::Assassin, "aaaaa", 4, 950.0f, 2.0f},
    {UnitName::Assassin, "bbb", 3, 932.0f},
    {UnitName::Assassin, "aab", 3, 947.0f},
    {UnitName::Assassin, "ab", 2, 961.0f},
    {UnitName::Assassin, "aaab", 4, 936.0f, 2.0f},
    {UnitName::Assassin, "bb", 2, 959.0f},
    {UnitName::Assassin, "s", 2, 952.0f, 2.0f},
    {UnitName::Assassin, "u", 2, 941.0f},
    {UnitName::Assassin, "ja", 1, 989.0f},
    {UnitName::Assassin, "da", 1, 988.0f},
    {UnitName::Assassin, "bc", 2, 959.0f},
    {UnitName::Alita, "aaaaa", 4, 922.0f, 2.0f},
    {UnitName::Alita, "bbb", 3, 893.0f},
    {UnitName::Alita, "aab", 3, 917.0f},
    {UnitName::Alita, "ab", 2, 939.0f},
    {UnitName::Alita, "aaab", 4, 900.0f, 2.0f},
    {UnitName::Alita, "bb", 2, 935.0f},
    {UnitName::Alita, "s", 2, 920.0f},
    {UnitName::Alita, "u", 2, 907.0f},
    {UnitName::Alita, "ja", 1, 983.0f},
    {UnitName::Alita, "da", 1, 981.0f},
    {UnitName::Alita, "bc", 2, 935.0f},
    {UnitName::Monk, "aaaaa", 4, 902.0f},
    {UnitName::Monk, "bbb", 3, 866.0f},
    {UnitName::Monk, "aab", 3, 896.0f},
    {UnitName::Monk, "ab", 2, 923.0f},
    {UnitName::Monk, "aaab", 4, 875.0f, 2.0f},
    {UnitName::Monk, "bb", 2, 918.0f},
    {UnitName::Monk, "s", 2, 928.0f},
    {UnitName::Monk, "u", 2, 884.0f},
    {UnitName::Monk, "ja", 1, 978.0f},
    {UnitName::Monk, "da", 1, 976.0f},
    {UnitName::Monk, "bc", 2, 918.0f},
    {UnitName::Hulk, "aaaaa", 5, 898.0f},
    {UnitName::Hulk, "bbb", 3, 902.0f},
    {UnitName::Hulk, "aab", 5, 908.0f},
    {UnitName::Hulk, "ab", 3, 952.0f},
    {UnitName::Hulk, "aaab", 4, 909.0f},
    {UnitName::Hulk, "bb", 2, 940.0f},
    {UnitName::Hulk, "s", 2, 931.0f},
    {UnitName::Hulk, "u", 4, 930.5f},
    {UnitName::Hulk, "ja", 1, 985.0f},
    {UnitName::Hulk, "da", 1, 983.0f},
    {UnitName::Hulk, "bc", 2, 940.0f},
    {UnitName::Sickle, "aaaaa", 4, 883.0f},
    {UnitName::Sickle, "bbb", 3, 840.0f},
    {UnitName::Sickle, "aab", 3, 876.0f},
    {UnitName::Sickle, "ab", 2, 908.0f},
    {UnitName::Sickle, "aaab", 4, 851.0f, 2.0f},
    {UnitName::Sickle, "bb", 2, 902.0f},
    {UnitName::Sickle, "s", 2, 886.0f, 2.0f},
    {UnitName::Sickle, "u", 2, 861.0f},
    {UnitName::Sickle, "ja", 1, 974.0f},
    {UnitName::Sickle, "da", 1, 971.0f},
    {UnitName::Sickle, "bc", 2, 902.0f},
    {UnitName::Hammer, "aaaaa", 5, 816.0f, 2.0f},
    {UnitName::Hammer, "bbb", 3, 824.0f},
    {UnitName::Hammer, "aab", 3, 863.0f},
    {UnitName::Hammer, "ab", 2, 899.0f},
    {UnitName::Hammer, "aaab", 4, 835.0f},
    {UnitName::Hammer, "bb", 2, 892.0f},
    {UnitName::Hammer, "s", 2, 875.0f},
    {UnitName::Hammer, "u", 2, 847.0f},
    {UnitName::Hammer, "ja", 1, 971.0f},
    {UnitName::Hammer, "da", 1, 968.0f},
    {UnitName::Hammer, "bc", 2, 892.0f},
    {UnitName::Spear, "aaaaa", 5, 844.0f, 2.0f},
    {UnitName::Spear, "bbb", 3, 849.0f},
    {UnitName::Spear, "aab", 3, 882.0f},
    {UnitName::Spear, "ab", 2, 913.0f},
    {UnitName::Spear, "aaab", 4, 859.0f},
    {UnitName::Spear, "bb", 2, 907.0f},
    {UnitName::Spear, "s", 2, 892.0f},
    {UnitName::Spear, "u", 2, 868.0f},
    {UnitName::Spear, "ja", 1, 975.0f},
    {UnitName::Spear, "da", 1, 973.0f},
    {UnitName::Spear, "bc", 2, 907.0f},
    {UnitName::DrillMaster, "aaaaa", 5, 854.0f, 2.0f},
    {UnitName::DrillMaster, "bbb", 3, 860.0f},
    {UnitName::DrillMaster, "aab", 3, 891.0f},
    {UnitName::DrillMaster, "ab", 2, 919.0f},
    {UnitName::DrillMaster, "aaab", 4, 868.0f, 2.0f},
    {UnitName::DrillMaster, "bb", 2, 914.0f},
    {UnitName::DrillMaster, "s", 2, 901.0f},
    {UnitName::DrillMaster, "u", 2, 879.0f},
    {UnitName::DrillMaster, "ja", 1, 978.0f},
    {UnitName::DrillMaster, "da", 1, 974.0f},
    {UnitName::DrillMaster, "bc", 2, 914.0f},
    {UnitName::Tachi, "aaaaa", 4, 896.0f, 2.0f},
    {UnitName::Tachi, "bbb", 3, 861.0f},
    {UnitName::Tachi, "aab", 3, 891.0f},
    {UnitName::Tachi, "ab", 2, 920.0f},
    {UnitName::Tachi, "aaab", 4, 868.0f, 2.0f},
    {UnitName::Tachi, "bb", 2, 914.0f},
    {UnitName::Tachi, "s", 2, 901.0f, 2.0f},
    {UnitName::Tachi, "u", 16, 728.0f},
    {UnitName::Tachi, "ja", 1, 978.0f},
    {UnitName::Tachi, "da", 1, 975.0f},
    {UnitName::Tachi, "bc", 2, 914.0f},
    {UnitName::Viking, "aaaaa", 5, 876.0f, 2.0f},
    {UnitName::Viking, "bbb", 3, 881.0f},
    {UnitName::Viking, "aab", 3, 908.0f},
    {UnitName::Viking, "ab", 2, 932.0f},
    {UnitName::Viking, "aaab", 4, 889.0f},
    {UnitName::Viking, "bb", 2, 927.0f},
    {UnitName::Viking, "s", 2, 915.0f},
    {UnitName::Viking, "u", 2, 896.0f},
    {UnitName::Viking, "ja", 1, 981.0f},
    {UnitName::Viking, "da", 1, 979.0f},
    {UnitName::Viking, "bc", 2, 927.0f},
    {UnitName::Fencer, "aaaaa", 4, 895.0f, 2.0f},
    {UnitName::Fencer, "bbb", 3, 860.0f},
    {UnitName::Fencer, "aab", 3, 890.0f},
    {UnitName::Fencer, "ab", 2, 919.0f},
    {UnitName::Fencer, "aaab", 4, 867.0f, 2.0f},
    {UnitName::Fencer, "bb", 2, 914.0f},
    {UnitName::Fencer, "s", 2, 909.0f},
    {UnitName::Fencer, "u", 2, 877.0f},
    {UnitName::Fencer, "ja", 1, 977.0f},
    {UnitName::Fencer, "da", 1, 974.0f},
    {UnitName::Fencer, "bc", 2, 914.0f},
};

} // namespace

// Adds to the combat scene the stepping, hit counting and input keys that the combo table needs.
// Its `landed` belongs to the case being played and is set back to 0 for each.
class HeroCombosTest : public CombatTest {
protected:
    // Steps both heroes until the attacker is in `target`, at most two seconds.
    bool reach(Hero& hero, Hero& dummy, const std::string& target) {
        // Steps before it looks, so the heroes are updated at least once after the press; it stops
        // at the first step in the state, leaving the rest of the move to be played by the next
        // call.
        for (int s = 0; s < 120; ++s) {
            both(hero, dummy);
            if (state(hero) == target) return true;
        }
        return false;
    }

    // One step of both heroes; a step that takes HP from the dummy is a hit landed.
    void both(Hero& hero, Hero& dummy) {
        // Read before the first update and compared after the second, so the loss is seen
        // whichever of the two causes it. Only a drop counts; regained HP does not.
        const float hp = dummy.attribute.get(ATTR::HP);
        hero.OnUpdate();
        dummy.OnUpdate();
        if (dummy.attribute.get(ATTR::HP) < hp) ++landed;
    }

    int landed = 0;

    // The controls an input works: a jump, a dodge with the stick towards the enemy, the charge held.
    static void press(Hero& hero, char input) {
        // The default case uses FAIL(), which needs a function returning void and leaves only this
        // function: the test itself goes on to reach().
        switch (input) {
        case 'a': hero.PressButtonA(); break;
        case 'b': hero.PressButtonB(); break;
        case 's': hero.PressButtonS(); break;
        case 'u': hero.PressButtonU(); break;
        case 'j': hero.PressButtonJ(); break;
        case 'd':
            // The stick goes first so that the dodge has a direction: the attacker stands at 0
            // with the enemy on the positive side. It stays pushed until the test releases it.
            hero.PushJoyStick({1.0f, 0.0f});
            hero.PressButtonD();
            break;
        // Expects the b before it in the script to have been pressed already; the button is let go
        // by the test once chargeB is reached.
        case 'c': hero.SetBool("Bool_charge", true); break;
        default: FAIL() << "no input " << input;
        }
    }

    void clearUnits() {
        // This empties only the hero lists; the unit lists would still refer to the destroyed
        // heroes, so they are cleared as well.
        dropHeroes();
        battle->allUnit.clear();
        battle->leftCampUnit.clear();
        battle->rightCampUnit.clear();
    }
};

TEST_F(HeroCombosTest, EachHerosScriptedCombosLandTheirHitsAndDamage) {
    for (const Case& c : cases) {
        const std::string what = std::string(toString(c.hero)) + " " + c.inputs + " at " + std::to_string(c.ahead);
        // Seeded again for each case and before its heroes are made, so the draws do not depend on
        // the cases before it and rows can be added or moved freely.
        platform::Random::initState(7);
        Hero& hero = fighter(c.hero, eCamp::leftCamp, {0.0f, 0.0f, 0.0f});
        Hero& dummy = fighter(UnitName::SwordMaster, eCamp::rightCamp, {c.ahead, 0.0f, 0.0f});
        hero.attribute.set(ATTR::SENCount, 3.0f);
        landed = 0;
        std::string target;
        for (const char* in = c.inputs; *in; ++in) {
            // Carries the state's name from input to input: for "ja" it is jumpDown, then jumpa.
            target = next(target, *in);
            press(hero, *in);
            // A state that is not reached ends the whole test, so later rows are not played; the
            // plain expectations below let the next row run.
            ASSERT_TRUE(reach(hero, dummy, target)) << what << ": no " << target << ", in " << state(hero);
            // Released only once the dodge has begun, so that it no longer steers the strike that
            // follows.
            if (*in == 'd') hero.ReleaseJoyStick();
            if (*in == 'c') {
                hero.ReleaseButtonB();
                // The target is set inside the call, so the message and any further input go on
                // from bb. As the release strikes bb, each hero's bc row has the same hits and HP
                // as its bb row.
                ASSERT_TRUE(reach(hero, dummy, target = "bb")) << what << ": no bb, in " << state(hero);
            }
        }
        // The last state has only begun when reach() returns, so most of that strike lands here.
        // The bound of 400 steps keeps a stuck hero from looping forever, and the next check
        // reports it.
        for (int s = 0; s < 400 && state(hero) != "idle"; ++s)
            both(hero, dummy);
        EXPECT_EQ(state(hero), "idle") << what;
        EXPECT_EQ(landed, c.hits) << what;
        EXPECT_FLOAT_EQ(dummy.attribute.get(ATTR::HP), c.hpLeft) << what;
        // Must stay last: it destroys the heroes that `hero` and `dummy` refer to.
        clearUnits();
    }
}
