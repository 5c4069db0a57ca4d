/*
 * Checks how a hero's JSON move set and the base it extends are compiled into one
 * AnimatorController. The base supplies states, parameters, clips and transitions, and the hero
 * replaces clips, adds states and appends transitions. Transitions are written as short text
 * lines, which the compiler turns into indexes, conditions and exit times. Any fault in the text
 * must be logged and give no controller at all, rather than a partly built one.
 */
#include "platform/anim/MoveSet.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

using namespace platform::anim;

namespace {

// The base lists a state "a" but gives it no clip, so each hero must bring one. Its idle events
// are written out of time order, to show that the compiler sorts them.
const char* base = R"({"format": "hero-move-set", "version": 1, "unit": "Base", "states": ["idle", "a"],
  "parameters": {"triggers": ["Trigger_a"], "bools": ["Bool_run"], "ints": {"Int_HP": 1}},
  "clips": {"idle": {"length": 1.0, "loop": true, "events": [[0.5, "Later"], [0.0, "First", 3]]}},
  "transitions": ["* > idle self : Int_HP < 1"]})";

// Takes the inner text of the clips object and of the transitions list, without the surrounding
// brackets, so a case shows only what it is about.
std::string hero(const std::string& clips, const std::string& transitions) {
    return R"({"format": "hero-move-set", "version": 1, "unit": "Test", "extends": "Base", "clips": {)" + clips +
           R"(}, "transitions": [)" + transitions + "]}";
}

} // namespace

TEST(MoveSet, HeroExtendsTheBase) {
    const std::optional<AnimatorController> ac = compileMoveSet(
        base, hero(R"("a": {"length": 0.5, "speed": 1.5, "events": [[0.1, "Hit", "N0P100H1S50"], [0.2, "F", 0.5]],
                           "curves": {"Root/WeaponL": {"pz": [[0, 0.3], [0.2, 1.0]]}}},
                      "idle": {"length": 2.0, "loop": true}, "extra": {"length": 0.3})",
                   R"("idle > a : Trigger_a, !Bool_run", "a extra > idle @1")"));
    ASSERT_TRUE(ac);
    EXPECT_EQ(ac->name, "Test");
    ASSERT_EQ(ac->states.size(), 3u);
    EXPECT_EQ(ac->states[2].name, "extra");  // after the base's list
    EXPECT_EQ(ac->clips[0].length, 2.0f);    // the hero's idle replaced the base's
    // A replaced clip is replaced whole: the base's idle events are not merged into it.
    EXPECT_TRUE(ac->clips[0].events.empty());
    EXPECT_EQ(ac->states[1].speed, 1.5f);
    // The kind of an event's argument follows from the JSON value: the text gives String and 0.5
    // gives Float.
    EXPECT_EQ(ac->clips[1].events[0].kind, ArgumentKind::String);
    EXPECT_EQ(ac->clips[1].events[1].kind, ArgumentKind::Float);
    EXPECT_EQ(ac->clips[1].curves[0].property, CurveProperty::PositionZ);
    // One from the base, one for "idle > a" and two for "a extra > idle @1", which is split into a
    // transition for each state named before the arrow.
    ASSERT_EQ(ac->transitions.size(), 4u);  // the base's first, one per source
    EXPECT_EQ(ac->transitions[0].from, anyState);
    EXPECT_TRUE(ac->transitions[0].canTransitionToSelf);
    EXPECT_EQ(ac->transitions[0].conditions[0].mode, ConditionMode::Less);
    // The exclamation mark before Bool_run becomes IfNot; the plain trigger stands before it as
    // condition 0.
    EXPECT_EQ(ac->transitions[1].conditions[1].mode, ConditionMode::IfNot);
    EXPECT_EQ(ac->transitions[3].from, 2);
    EXPECT_EQ(ac->transitions[3].exitTime, 1.0f);

    // Without an override the base's events come in time order, equal times as written.
    const std::optional<AnimatorController> plain = compileMoveSet(base, hero(R"("a": {"length": 0.5})", ""));
    ASSERT_TRUE(plain);
    // Written as 0.5 "Later", then 0.0 "First", so sorting puts "First" in front.
    EXPECT_EQ(plain->clips[0].events[0].function, "First");
}

TEST(MoveSet, FaultsAreLoggedAndGiveNothing) {
    // Only the first row leaves out the clip for "a". The later rows built with hero() name it, so
    // the missing clip is not what stops them.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a state without a clip", hero("", "")},
        {"an unknown state", hero(R"("a": {"length": 0.5})", R"("a > nowhere @1")")},
        {"an undeclared parameter", hero(R"("a": {"length": 0.5})", R"("idle > a : Trigger_x")")},
        {"a trigger compared", hero(R"("a": {"length": 0.5})", R"("idle > a : Trigger_a > 1")")},
        {"no arrow", hero(R"("a": {"length": 0.5})", R"("idle a")")},
        {"a bad exit time", hero(R"("a": {"length": 0.5})", R"("a > idle @soon")")},
        {"neither condition nor exit time", hero(R"("a": {"length": 0.5})", R"("a > idle")")},
        {"an event after the end", hero(R"("a": {"length": 0.5, "events": [[0.7, "Late"]]})", "")},
        {"a malformed event", hero(R"("a": {"length": 0.5, "events": [["soon", "Late"]]})", "")},
        {"an unknown curve channel", hero(R"("a": {"length": 0.5, "curves": {"Root": {"qq": [[0, 1]]}}})", "")},
        {"no length", hero(R"("a": {})", "")},
        {"not JSON", "{"},
        {"another format", R"({"format": "x", "version": 1})"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // A new capture for each row, so a message from an earlier row cannot satisfy the check.
        platform::LogCapture log;
        EXPECT_FALSE(compileMoveSet(base, text));
        EXPECT_TRUE(log.contains("not compiled"));
    }
}

TEST(MoveSet, BaseNamesArePlainNames) {
    const auto dir = std::filesystem::temp_directory_path() / "moveset_test";
    std::filesystem::create_directories(dir);
    // The base name is a path that leads out of the folder. It must be refused for its form,
    // before anyone looks for a file.
    ASSERT_TRUE(platform::files::writeAtomically(dir / "Evil.json",
                                                 R"({"format": "hero-move-set", "version": 1, "extends": "../x"})"));
    platform::LogCapture log;
    EXPECT_FALSE(compileMoveSetFile(dir / "Evil.json"));
    // The message tells this refusal apart from a base file that merely cannot be found.
    EXPECT_TRUE(log.contains("no plain base name"));
    std::filesystem::remove_all(dir);
}
