/*
 * Compiles each hero's move set and checks that the content fits the rules of combat. Each attack
 * clip must begin with its cost, must strike or grab, and must have a curve that moves the
 * striking part. The helpers look up clips and curves by name and turn a clip's attack events into
 * Hit records, which the first test checks and also joins into a signature per hero to find two
 * that play alike. The second test pins events that certain heroes' moves need.
 */
#include "support/HeroMoveSet.h"

#include "platform/anim/AnimatorController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

using namespace platform::anim;

namespace {

// A new hero has to be added here to be checked; the list also gives the expected number of
// distinct signatures.
const std::vector<std::string> heroes = {"SwordMaster", "Hunter", "Captain", "Boxer", "Assassin",
                                         "Alita", "Monk", "Hulk", "Sickle", "Hammer",
                                         "Spear", "DrillMaster", "Tachi", "Viking", "Fencer"};
// The digit after N in an attack string is an index into this list, so the order matters. The
// pattern admits 0 to 7, which matches the eight entries.
const std::vector<std::string> attackParts = {"WeaponL", "WeaponR", "HandL", "HandR", "FootL", "FootR", "Body", "melee"};
const std::vector<std::string> attackClips = {"a", "aa", "aaa", "aaaa", "aaaaa", "ab", "aab", "aaab", "b",
                                              "bb", "bbb", "skill", "ultimate", "jumpa"};

// An attack string, optionally behind the name of a move-set call.
const std::regex attackString("^(?:(ab|aab|aaab|aaa|aaaa|aaaaa|bb|bbb|s|u):)?N([0-7])P(\\d+)H(\\d+)S(\\d+)(?:T\\d+)?$");
// A move name, a colon and a number, optionally followed by one more colon and a text without
// colons.
const std::regex grabAttackString("^(ab|aab|aaab|aaa|aaaa|aaaaa|bb|bbb|s|u):\\d+(?::[^:]+)?$");

// The result points into the controller, so it is valid only while the caller keeps that
// controller alive. Null means there is no clip of that name.
const AnimationClip* clip(const AnimatorController& ac, const std::string& name) {
    for (const AnimationClip& c : ac.clips)
        if (c.name == name) return &c;
    return nullptr;
}

bool hasCurve(const AnimationClip& c, const std::string& path) {
    return std::any_of(c.curves.begin(), c.curves.end(), [&](const Curve& k) { return k.path == path; });
}

// Every hit of an attack clip: its text, and whether its striking part moves in that clip.
struct Hit {
    std::string text;
    bool partMoves;
};

// Collects the hits of a clip in event order. A text that does not fit the pattern is kept with a
// "bad: " prefix instead of being dropped, so the test can show it.
std::vector<Hit> hitsOf(const AnimationClip& c) {
    std::vector<Hit> out;
    for (const ClipEvent& e : c.events) {
        const bool attack = e.function == "Event_Attack" || e.function == "Event_Persistent" ||
                            e.function == "Event_Projectile_Fencer" || e.function == "Event_Projectile_Monk";
        // An attack event without a text is not counted as a hit and is not reported as malformed.
        if (!attack || e.stringValue.empty()) continue;
        std::smatch m;
        const bool ok = std::regex_match(e.stringValue, m, attackString);
        // The match groups are read only after a successful match. For "N0P100H1S50" group 2 is
        // "0", which picks WeaponL, so the clip needs a curve for "Root/WeaponL".
        const bool moves = ok && hasCurve(c, "Root/" + attackParts.at(std::stoul(m[2].str())));
        out.push_back({ok ? e.stringValue : "bad: " + e.stringValue, moves});
    }
    return out;
}

} // namespace

TEST(HeroMoveSetFiles, EveryHeroCompilesWithEveryAttackStateAndWellFormedHits) {
    std::set<std::string> distinct;
    for (const std::string& hero : heroes) {
        const std::shared_ptr<const AnimatorController> ac = compileHeroMoveSet(hero);
        ASSERT_TRUE(ac) << hero;
        // Gathers the hit texts and clip lengths of all attack clips in a fixed order. Two heroes
        // with equal signatures fall together in the set.
        std::string signature;
        for (const std::string& name : attackClips) {
            const AnimationClip* c = clip(*ac, name);
            // Stops the test here, because the lines below follow the pointer and read the first
            // event.
            ASSERT_NE(c, nullptr) << hero << " " << name;
            ASSERT_FALSE(c->events.empty()) << hero << " " << name;
            // Every attack pays first: energy, or special energy for the skill and the ultimate.
            const std::string cost = name == "skill" || name == "ultimate" ? "Event_CostSEN" : "Event_CostEN";
            EXPECT_EQ(c->events.front().function, cost) << hero << " " << name;
            EXPECT_EQ(c->events.front().time, 0.0f) << hero << " " << name;
            const std::vector<Hit> hits = hitsOf(*c);
            // A clip may strike only through a grab and then has no hits of its own, so either one
            // is enough.
            const bool grabs = std::any_of(c->events.begin(), c->events.end(),
                                           [](const ClipEvent& e) { return e.function == "Event_Grab"; });
            EXPECT_TRUE(!hits.empty() || grabs) << hero << " " << name << " strikes nothing";
            for (const Hit& h : hits) {
                // rfind with position 0 looks only at the beginning of the text, so this asks
                // whether the prefix is there.
                EXPECT_EQ(h.text.rfind("bad: ", 0), std::string::npos) << hero << " " << name << " " << h.text;
                EXPECT_TRUE(h.partMoves) << hero << " " << name << " " << h.text << ": its part has no reach curve";
                signature += h.text + ";";
            }
            for (const ClipEvent& e : c->events) {
                if (e.function == "Event_GrabAttack") {
                    EXPECT_TRUE(std::regex_match(e.stringValue, grabAttackString)) << hero << " " << e.stringValue;
                }
                if (e.function == "Event_Grab") {
                    // The grab's text must name its own clip: the grab in clip "ab" carries
                    // "Hulk_ab". The fixed prefix means that a grab in another hero's attack clip
                    // fails here.
                    EXPECT_EQ(e.stringValue, "Hulk_" + name) << hero;
                }
                if (e.function == "Event_CostEN") {
                    EXPECT_GT(e.intValue, 0) << hero << " " << name;
                }
            }
            // Length counts too, so two heroes with the same hits still differ if one of their
            // attack clips lasts longer.
            signature += std::to_string(c->length) + ";";
        }
        distinct.insert(signature);
    }
    EXPECT_EQ(distinct.size(), heroes.size()) << "two heroes play alike";
}

// The special moves the heroes' own rules need are in their clips.
TEST(HeroMoveSetFiles, SpecialMovesCarryTheirEvents) {
    struct Case {
        std::string hero, clip, event;
    };
    // Each row asks for at least one such event somewhere in the clip; its time and argument are
    // not looked at.
    const std::vector<Case> cases = {
        {"Hulk", "ab", "Event_Grab"},           {"Hulk", "ab", "Event_GrabMove"},
        {"Hulk", "ab", "Event_GrabAttack"},     {"Hulk", "aab", "Event_Grab"},
        {"Hulk", "aab", "Event_GrabAttack"},    {"Hulk", "ultimate", "Event_Grab"},
        {"Hulk", "ultimate", "Event_GrabAttack"}, {"Fencer", "skill", "Event_Projectile_Fencer"},
        {"Monk", "skill", "Event_Projectile_Monk"}, {"Tachi", "ultimate", "Event_StartUltimate"},
        {"Alita", "skill", "Event_Particle"},
    };
    for (const Case& c : cases) {
        const std::shared_ptr<const AnimatorController> ac = compileHeroMoveSet(c.hero);
        ASSERT_TRUE(ac) << c.hero;
        const AnimationClip* k = clip(*ac, c.clip);
        ASSERT_NE(k, nullptr) << c.hero << " " << c.clip;
        EXPECT_TRUE(std::any_of(k->events.begin(), k->events.end(),
                                [&](const ClipEvent& e) { return e.function == c.event; }))
            << c.hero << " " << c.clip << " " << c.event;
    }
    // Tachi's strikes are switched on and off again within its ultimate.
    const std::shared_ptr<const AnimatorController> tachi = compileHeroMoveSet("Tachi");
    const AnimationClip* u = clip(*tachi, "ultimate");
    // Events are read in the order the clip stores them, so the expected list demands exactly one
    // 1 followed by one 0. A missing 0 would leave the switch on when the clip ends.
    std::vector<std::int32_t> switches;
    for (const ClipEvent& e : u->events)
        if (e.function == "Event_StartUltimate") switches.push_back(e.intValue);
    EXPECT_EQ(switches, (std::vector<std::int32_t>{1, 0}));
    // Alita's skill lifts the pelvis that its effect follows.
    const std::shared_ptr<const AnimatorController> alita = compileHeroMoveSet("Alita");
    EXPECT_TRUE(hasCurve(*clip(*alita, "skill"), "Root/Bip001/Bip001 Pelvis"));
}
