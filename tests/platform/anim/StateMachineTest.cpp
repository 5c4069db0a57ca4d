/*
 * Pins the timing rules of the animation state machine and the checks on a stored controller.
 * Small controllers are built in code, advanced by exact steps, and a Recorder set as target notes
 * the fired events as "clip:function". An advance first takes at most one transition, then plays
 * the whole step in the resulting state, firing the events it passes, and samples the curves last.
 * Fight timing depends on these rules, so the tests spell out the edges: exact hits, wraps, steps
 * of zero length and calls made from inside a handler. The final test writes a controller as JSON,
 * reads it back and then damages it in one place at a time.
 */
#include "TestControllers.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace animtest;
using Fired = std::vector<std::string>;

namespace {

// One clip with events at its start, middle and end.
std::shared_ptr<AnimatorController> oneClip(bool loop) {
    return controller({clip("c", 1.0f, loop, {event(0.0f, "start"), event(0.5f, "mid"), event(1.0f, "end")})});
}

// `advances` and `expected` run in parallel: entry i lists what step i alone fires, so both need
// the same length.
struct EdgeCase {
    const char* name;
    bool loop;
    std::vector<float> advances;
    std::vector<Fired> expected;  // events fired by each advance
};

} // namespace

TEST(StateMachine, EventEdgeRules) {
    // An event fires when a step reaches its time, and a later step that starts there does not
    // fire it again. Entering a state is the exception that makes events at 0 fire. In a loop,
    // reaching the length fires the end and, in the same step, the start of the next cycle. So
    // 2.25 in a one-second clip gives two full rounds and a third start.
    const std::vector<EdgeCase> cases = {
        {"entry fires the events at 0", false, {0.25f}, {{"c:start"}}},
        {"an advance of 0 fires only the entry events", false, {0.0f, 0.0f, 0.5f}, {{"c:start"}, {}, {"c:mid"}}},
        {"an event reached exactly fires once", false, {0.5f, 0.0f, 0.25f}, {{"c:start", "c:mid"}, {}, {}}},
        {"a stopped clip fires its end once", false, {1.0f, 0.5f}, {{"c:start", "c:mid", "c:end"}, {}}},
        {"overshooting a stopped clip", false, {3.0f}, {{"c:start", "c:mid", "c:end"}}},
        {"a wrap fires the end, then the start", true, {0.75f, 0.5f}, {{"c:start", "c:mid"}, {"c:end", "c:start"}}},
        {"a wrap exactly at the length", true, {1.0f, 0.0f}, {{"c:start", "c:mid", "c:end", "c:start"}, {}}},
        {"two wraps in one advance", true, {2.25f},
         {{"c:start", "c:mid", "c:end", "c:start", "c:mid", "c:end", "c:start"}}},
        {"time after a wrap continues the new cycle", true, {1.25f, 0.25f},
         {{"c:start", "c:mid", "c:end", "c:start"}, {"c:mid"}}},
    };
    for (const EdgeCase& ec : cases) {
        SCOPED_TRACE(ec.name);
        StateMachine sm(oneClip(ec.loop));
        // A new machine and recorder for each row, because the steps of a row build on one
        // another.
        Recorder rec;
        sm.setTarget(&rec);
        for (std::size_t i = 0; i < ec.advances.size(); ++i) {
            sm.advance(ec.advances[i]);
            EXPECT_EQ(rec.take(), ec.expected[i]) << "advance " << i;
        }
    }
}

TEST(StateMachine, EqualTimesFireInAuthoredOrderAndTimeKeepsGrowing) {
    // The names are the reverse of the firing order, so sorting equal times by name would be
    // noticed.
    StateMachine sm(controller({clip("c", 0.5f, false,
                                     {event(0.25f, "second"), event(0.25f, "first"), event(0.5f, "end")})}));
    Recorder rec;
    sm.setTarget(&rec);
    sm.advance(0.25f);
    EXPECT_EQ(rec.take(), (Fired{"c:second", "c:first"}));
    // Normalized time is clip time over length: 0.25 / 0.5. After another 0.5 it is 0.75 / 0.5 =
    // 1.5, while the clip time stops at the length.
    EXPECT_FLOAT_EQ(sm.normalizedTime(), 0.5f);
    sm.advance(0.5f);
    EXPECT_EQ(rec.take(), (Fired{"c:end"}));
    EXPECT_FLOAT_EQ(sm.normalizedTime(), 1.5f);  // past 1 in a stopped clip
    EXPECT_FLOAT_EQ(sm.clipTime(), 0.5f);
}

namespace {

// These are indexes into the lists that combo() builds, not names. Their order must follow the
// clips and parameters given there.
enum : std::uint32_t { Idle, A, AA };
enum : std::uint32_t { TriggerA, TriggerB, BoolRun, IntHp };

// idle (looping) -> a on Trigger_a; a -> aa on Trigger_a after half of a; a -> idle at its end.
std::shared_ptr<AnimatorController> combo(std::vector<Transition> extra = {}) {
    std::vector<Transition> ts = {
        transition(Idle, A, {{TriggerA, ConditionMode::If, 0.0f}}),
        transition(A, AA, {{TriggerA, ConditionMode::If, 0.0f}}, 0.5f),
        transition(A, Idle, {}, 1.0f),
    };
    // Extra transitions go behind the three standard ones and so have the lowest priority.
    ts.insert(ts.end(), extra.begin(), extra.end());
    return controller({clip("idle", 1.0f, true, {event(0.0f, "idle")}),
                       clip("a", 0.5f, false, {event(0.0f, "a0"), event(0.25f, "hit"), event(0.5f, "aEnd")}),
                       clip("aa", 0.5f, false, {event(0.0f, "aa0")})},
                      {parameter("Trigger_a", ParameterType::Trigger), parameter("Trigger_b", ParameterType::Trigger),
                       parameter("Bool_run", ParameterType::Bool), parameter("Int_hp", ParameterType::Int)},
                      std::move(ts));
}

} // namespace

TEST(StateMachine, TransitionInsideAnAdvancePlaysTheWholeStepInTheNewState) {
    StateMachine sm(combo());
    Recorder rec;
    sm.setTarget(&rec);
    sm.advance(0.125f);
    EXPECT_EQ(rec.take(), (Fired{"idle:idle"}));
    sm.setTrigger("Trigger_a");
    // The trigger is seen before time moves, so `a` receives the full 0.125 and idle receives none
    // of it.
    sm.advance(0.125f);
    EXPECT_EQ(sm.currentStateName(), "a");
    EXPECT_FLOAT_EQ(sm.clipTime(), 0.125f);
    EXPECT_EQ(rec.take(), (Fired{"a:a0"}));
    EXPECT_FALSE(sm.getTrigger("Trigger_a"));  // consumed by the transition

    // A trigger set before the exit time waits; once the exit time is reached the combo goes on,
    // and the events that `a` had left are never fired.
    sm.setTrigger("Trigger_a");
    // At the start of this step `a` is at 0.125 of 0.5, a quarter, so the exit time of one half is
    // not reached. The step ends exactly at one half, but transitions are not looked at again
    // until the next advance.
    sm.advance(0.125f);
    EXPECT_EQ(rec.take(), (Fired{"a:hit"}));
    EXPECT_TRUE(sm.getTrigger("Trigger_a"));
    // Now the exit time is met and the waiting trigger is used. "aa" gets the step, and the event
    // at the end of `a` is lost.
    sm.advance(0.125f);
    EXPECT_EQ(sm.currentStateName(), "aa");
    EXPECT_EQ(rec.take(), (Fired{"aa:aa0"}));
    EXPECT_FALSE(sm.getTrigger("Trigger_a"));
}

TEST(StateMachine, ExitTimeIsSeenByTheAdvanceAfterTheEnd) {
    StateMachine sm(combo());
    Recorder rec;
    sm.setTarget(&rec);
    sm.setTrigger("Trigger_a");
    sm.advance(0.5f);  // enters a and plays it to its end
    EXPECT_EQ(rec.take(), (Fired{"a:a0", "a:hit", "a:aEnd"}));
    EXPECT_EQ(sm.currentStateName(), "a");
    // A step of zero length still checks transitions, so the exit time reached by the step before
    // now takes effect, and idle fires its entry event.
    sm.advance(0.0f);
    EXPECT_EQ(sm.currentStateName(), "idle");
    EXPECT_EQ(rec.take(), (Fired{"idle:idle"}));
}

TEST(StateMachine, TriggersStayPendingUntilConsumedOrReset) {
    StateMachine sm(combo());
    // Set alongside Trigger_a to show that a trigger nobody uses is neither consumed nor cleared
    // when the state changes.
    sm.setTrigger("Trigger_b");  // no transition uses it from idle
    sm.setTrigger("Trigger_a");
    sm.advance(0.0f);
    EXPECT_EQ(sm.currentStateName(), "a");
    EXPECT_FALSE(sm.getTrigger("Trigger_a"));
    EXPECT_TRUE(sm.getTrigger("Trigger_b"));  // only the taken transition's triggers are consumed
    // Plays `a` to its end; the zero step after it returns to idle, where the last part of the
    // test needs the machine to be.
    sm.advance(0.5f);
    sm.advance(0.0f);
    EXPECT_TRUE(sm.getTrigger("Trigger_b"));
    sm.resetTrigger("Trigger_b");
    EXPECT_FALSE(sm.getTrigger("Trigger_b"));
    // A reset trigger is not taken.
    sm.setTrigger("Trigger_a");
    sm.resetTrigger("Trigger_a");
    sm.advance(0.0f);
    EXPECT_EQ(sm.currentStateName(), "idle");
}

TEST(StateMachine, PriorityAndAnyStateSelfRule) {
    struct Case {
        const char* name;
        std::vector<Transition> extra;
        bool prepend;
        const char* expected;
        // Looks at Trigger_b only. In the rows driven by Trigger_a it was never set, so false is
        // expected there.
        bool triggerLeft;
    };
    // Position in the list decides between transitions that are possible at the same time: the
    // same extra one leads to "aa" in front and loses to "a" behind. A refused transition must
    // also leave its trigger pending, as the third row demands.
    const std::vector<Case> cases = {
        {"the first transition in the list wins", {transition(Idle, AA, {{TriggerA, ConditionMode::If, 0.0f}})},
         true, "aa", false},
        {"a later one does not", {transition(Idle, AA, {{TriggerA, ConditionMode::If, 0.0f}})}, false, "a", false},
        {"any state to itself is refused", {transition(anyState, Idle, {{TriggerB, ConditionMode::If, 0.0f}})},
         true, "idle", true},
        {"unless allowed", {transition(anyState, Idle, {{TriggerB, ConditionMode::If, 0.0f}}, {}, true)}, true,
         "idle", false},
        {"any state reaches other states", {transition(anyState, AA, {{TriggerB, ConditionMode::If, 0.0f}})},
         true, "aa", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto ac = combo();
        // The controller is changed before the machine is built from it. Prepending gives the
        // extra transition the highest priority.
        ac->transitions.insert(c.prepend ? ac->transitions.begin() : ac->transitions.end(), c.extra.begin(),
                               c.extra.end());
        StateMachine sm(ac);
        Recorder rec;
        sm.setTarget(&rec);
        // Enters idle and moves away from 0. The events of this entry are then thrown away, so
        // that a second "idle:idle" can only come from entering the state again.
        sm.advance(0.25f);
        rec.take();
        sm.setTrigger(c.extra[0].conditions[0].parameter == TriggerA ? "Trigger_a" : "Trigger_b");
        sm.advance(0.25f);
        EXPECT_EQ(sm.currentStateName(), c.expected);
        EXPECT_EQ(sm.getTrigger("Trigger_b"), c.triggerLeft);
        if (std::string(c.name) == "unless allowed") {
            EXPECT_EQ(rec.take(), (Fired{"idle:idle"}));  // re-entered at 0
        }
    }
}

TEST(StateMachine, ConditionsOnBooleansAndIntegers) {
    struct Case {
        ConditionMode mode;
        std::uint32_t parameter;
        float threshold;
        bool boolValue;
        std::int32_t intValue;
        bool taken;
    };
    // Less and Greater are strict: with a threshold of 1, a value of 1 satisfies neither. The
    // boolean rows ignore the integer, and the integer rows ignore the boolean.
    const std::vector<Case> cases = {
        {ConditionMode::If, BoolRun, 0.0f, true, 0, true},     {ConditionMode::If, BoolRun, 0.0f, false, 0, false},
        {ConditionMode::IfNot, BoolRun, 0.0f, false, 0, true}, {ConditionMode::IfNot, BoolRun, 0.0f, true, 0, false},
        {ConditionMode::Equals, IntHp, 0.0f, false, 0, true},  {ConditionMode::Equals, IntHp, 0.0f, false, 1, false},
        {ConditionMode::NotEqual, IntHp, 0.0f, false, 1, true}, {ConditionMode::Less, IntHp, 1.0f, false, 0, true},
        {ConditionMode::Less, IntHp, 1.0f, false, 1, false},   {ConditionMode::Greater, IntHp, 1.0f, false, 2, true},
        {ConditionMode::Greater, IntHp, 1.0f, false, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " bool " << c.boolValue << " int " << c.intValue);
        // No trigger is set, so the standard transition out of idle cannot happen and the state
        // shows the result of this one condition.
        StateMachine sm(combo({transition(Idle, AA, {{c.parameter, c.mode, c.threshold}})}));
        sm.setBool("Bool_run", c.boolValue);
        sm.setInteger("Int_hp", c.intValue);
        sm.advance(0.0f);
        EXPECT_EQ(sm.currentStateName(), c.taken ? "aa" : "idle");
        EXPECT_EQ(sm.getBool("Bool_run"), c.boolValue);  // booleans are never consumed
    }
}

TEST(StateMachine, PlayEntersAtOnceAndFiresAtTheNextAdvance) {
    StateMachine sm(combo());
    Recorder rec;
    sm.setTarget(&rec);
    sm.setTrigger("Trigger_b");
    // The second argument is normalized time: 0.5 of a clip that lasts 0.5 enters at 0.25, exactly
    // where "hit" lies.
    ASSERT_TRUE(sm.play("a", 0.5f));
    EXPECT_EQ(sm.currentStateName(), "a");
    EXPECT_FLOAT_EQ(sm.normalizedTime(), 0.5f);
    EXPECT_TRUE(rec.fired.empty());
    EXPECT_TRUE(sm.getTrigger("Trigger_b"));
    sm.advance(0.0f);
    // Entering at 0.25 fires the event there, but "a0" at 0 is skipped and not made up for.
    EXPECT_EQ(rec.take(), (Fired{"a:hit"}));  // the entry time itself counts

    platform::LogCapture log;
    EXPECT_FALSE(sm.play("nowhere"));
    // A failed play() leaves the current state as it was.
    EXPECT_EQ(sm.currentStateName(), "a");
    EXPECT_TRUE(log.contains("no state \"nowhere\""));
}

TEST(StateMachine, PlayFromAHandlerDropsTheRestOfTheAdvance) {
    StateMachine sm(combo());
    Recorder rec;
    sm.setTarget(&rec);
    // Both handlers call back into the machine while it is still advancing. A new state or trigger
    // set there must not be acted on within the same advance.
    rec.onFire = [&](const ClipEvent& e) {
        if (e.function == "hit") sm.play("idle");
        if (e.function == "idle") sm.setTrigger("Trigger_a");  // acts at the next advance
    };
    // Fires idle's entry event, whose handler sets the trigger, and the state stays idle until the
    // next call.
    sm.advance(0.0f);
    EXPECT_EQ(sm.currentStateName(), "idle");
    // Enters `a` and would reach its end at 0.5. The handler of "hit" at 0.25 switches to idle, so
    // "aEnd" never fires and idle's own entry event waits for the next advance.
    sm.advance(0.5f);
    EXPECT_EQ(rec.take(), (Fired{"idle:idle", "a:a0", "a:hit"}));
    EXPECT_EQ(sm.currentStateName(), "idle");
    sm.advance(0.0f);
    EXPECT_EQ(rec.take(), (Fired{"idle:idle"}));
}

TEST(StateMachine, CurvesAreSampledAfterTheEvents) {
    Curve curve;
    curve.path = "Root/WeaponL";
    // The curve has no keys at either end of the clip, so the steps also show that values outside
    // the keys hold the nearest one.
    curve.keys = {{0.25f, 1.0f}, {0.75f, 2.0f}};
    StateMachine sm(controller({clip("c", 1.0f, true, {event(0.5f, "mid")}, {curve})}));
    Recorder rec;
    sm.setTarget(&rec);
    std::vector<float> seen;
    rec.onFire = [&](const ClipEvent&) { seen = rec.curveValues; };
    // The clip times are 0, 0.5, 0.875 and, after the wrap, 0.125. Between the keys, 0.5 gives
    // 1.5; the others lie outside and give 1, 2 and 1.
    const std::vector<std::pair<float, float>> steps = {{0.0f, 1.0f}, {0.5f, 1.5f}, {0.375f, 2.0f}, {0.25f, 1.0f}};
    for (const auto& [dt, expected] : steps) {
        sm.advance(dt);
        ASSERT_EQ(rec.curveValues.size(), 1u);
        EXPECT_FLOAT_EQ(rec.curveValues[0], expected) << "after " << dt;
    }
    // The event at 0.5 fires in the second step, before that step's curve value of 1.5 is written,
    // so the handler still sees 1.
    EXPECT_EQ(seen, std::vector<float>{1.0f});  // the event saw the curve of the advance before
}

TEST(StateMachine, StateIdsAnswerAsStateNamesDo) {
    // The same text built in another way must give an equal id, so ids depend on the characters
    // and not on the string object.
    EXPECT_EQ(NameId("aa"), NameId(std::string("a") + "a"));
    EXPECT_NE(NameId("aa"), NameId("a"));
    EXPECT_EQ(NameId("aa").text(), "aa");
    EXPECT_EQ(NameId(), NameId(""));
    StateMachine sm(combo());
    for (const char* state : {"idle", "a", "aa"}) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(sm.play(state));
        EXPECT_EQ(sm.currentStateId(), NameId(state));
        EXPECT_EQ(sm.currentStateId().text(), sm.currentStateName());
        EXPECT_TRUE(sm.isInState(NameId(state)));
        // A longer name that begins like the state's must not match.
        EXPECT_FALSE(sm.isInState(NameId(std::string(state) + "x")));
    }
}

TEST(StateMachine, QueriesAndUnknownParameters) {
    auto ac = combo();
    // Speed 2 turns a step of 0.125 into 0.25 of clip time. The state length shrinks to match: 0.5
    // / 2 = 0.25.
    ac->states[A].speed = 2.0f;
    StateMachine sm(ac);
    ASSERT_EQ(sm.clips().size(), 3u);
    EXPECT_EQ(sm.clips()[1].name, "a");
    sm.play("a");
    sm.advance(0.125f);
    EXPECT_FLOAT_EQ(sm.clipTime(), 0.25f);
    EXPECT_FLOAT_EQ(sm.normalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(sm.stateLength(), 0.25f);
    EXPECT_EQ(sm.currentClipName(), "a");

    platform::LogCapture log;
    sm.setTrigger("Trigger_nope");
    sm.setTrigger("Trigger_nope");
    sm.setBool("Trigger_a", true);  // wrong type
    EXPECT_FALSE(sm.getTrigger("Trigger_a"));
    EXPECT_EQ(sm.getInteger("Int_nope"), 0);
    // Four of the calls above name an unknown parameter or the wrong type, yet only three lines
    // are expected.
    EXPECT_EQ(log.lines().size(), 3u);
    // Time cannot run backwards: the call is reported and the clip time stays at 0.25.
    sm.advance(-1.0f);
    EXPECT_TRUE(log.contains("negative"));
    EXPECT_FLOAT_EQ(sm.clipTime(), 0.25f);
}

TEST(ControllerAsset, RoundTripsAndRejectsDamagedText) {
    auto ac = combo();
    // combo() has no curves and only plain events, so these lines add what the round trip would
    // otherwise not cover: a curve, a text argument and a float argument.
    ac->clips[0].curves.push_back(Curve{"Root/Body", CurveProperty::ScaleY, {{0.0f, 1.0f}, {0.3f, 0.15f}}});
    ac->clips[1].events[1].kind = ArgumentKind::String;
    ac->clips[1].events[1].stringValue = "N0P100H1S50";
    ac->clips[1].events[0].kind = ArgumentKind::Float;
    ac->clips[1].events[0].floatValue = 0.01667f;
    const std::string text = writeController(*ac);
    const std::optional<AnimatorController> back = readController(text);
    ASSERT_TRUE(back);
    // Comparing the two texts covers everything the writer puts out, without comparing the
    // structures member by member.
    EXPECT_EQ(writeController(*back), text);
    EXPECT_EQ(back->clips[1].events[0].floatValue, 0.01667f);
    EXPECT_EQ(back->transitions[1].exitTime, 0.5f);

    using Json = nlohmann::json;
    // The bad indexes include the first value past the end: state 3 of three and parameter 4 of
    // four. Moving the second key to 0 makes it equal to the first, so curve keys must strictly
    // increase. Event 0 at 0.4 lies behind event 1 at 0.25. 1e300 does not fit a float, and
    // 5000000000 does not fit 32 bits.
    const std::vector<std::pair<const char*, std::function<void(Json&)>>> damages = {
        {"unknown version", [](Json& j) { j["version"] = 99; }},
        {"clip index out of range", [](Json& j) { j["states"][0]["clip"] = 7; }},
        {"negative clip index", [](Json& j) { j["states"][0]["clip"] = -1; }},
        {"transition to a missing state", [](Json& j) { j["transitions"][0]["to"] = 3; }},
        {"transition from a missing state", [](Json& j) { j["transitions"][0]["from"] = -2; }},
        {"parameter index out of range", [](Json& j) { j["transitions"][0]["conditions"][0]["parameter"] = 4; }},
        {"zero length", [](Json& j) { j["clips"][1]["length"] = 0.0; }},
        {"event after the end", [](Json& j) { j["clips"][1]["events"][2]["time"] = 0.75; }},
        {"events out of order", [](Json& j) { j["clips"][1]["events"][0]["time"] = 0.4; }},
        {"keys out of order", [](Json& j) { j["clips"][0]["curves"][0]["keys"][1][0] = 0.0; }},
        {"a key that is not a pair", [](Json& j) { j["clips"][0]["curves"][0]["keys"][0] = Json::array({1}); }},
        {"an unknown curve property", [](Json& j) { j["clips"][0]["curves"][0]["property"] = "qq"; }},
        {"trigger compared as a number", [](Json& j) { j["transitions"][0]["conditions"][0]["mode"] = "greater"; }},
        {"a huge number", [](Json& j) { j["clips"][1]["length"] = 1e300; }},
        {"an integer out of range", [](Json& j) { j["defaultState"] = 5000000000LL; }},
        {"a missing member", [](Json& j) { j.erase("transitions"); }},
        {"a string for a number", [](Json& j) { j["clips"][1]["length"] = "long"; }},
        {"two states of one name", [](Json& j) { j["states"][1]["name"] = "idle"; }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        // Parsed anew for each row, so damage does not pile up and each refusal has a single
        // cause.
        Json j = Json::parse(text);
        damage(j);
        platform::LogCapture log;
        EXPECT_FALSE(readController(j.dump()));
        EXPECT_TRUE(log.contains("animator controller rejected"));
    }
    platform::LogCapture log;
    // Text that is not complete JSON must give an empty result; an exception escaping here would
    // fail the test.
    EXPECT_FALSE(readController("{\"format\": "));
}
