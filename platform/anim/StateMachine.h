#pragma once
// A controller played by hand: nothing moves it but advance(dt). Battle code steps it inside its
// logic step, so every rule below is part of the lockstep contract.
//
// One advance(dt), in this order:
//  1. Transitions. The controller's transitions are tried in list order; the first one that may be
//     taken is taken, and at most one per advance. A transition may be taken when it starts at the
//     current state (or at any state; an any-state transition into the current state only with
//     canTransitionToSelf), all its conditions hold, and, if it has an exit time, the current
//     state's normalized time has reached it. Taking it resets the triggers its conditions name
//     (other pending triggers stay set) and enters the target state at clip time 0. The old state
//     plays no further: the whole dt of this advance is played in the new state.
//  2. Clip time moves by dt x the state's speed. A looping clip wraps at its length; a clip that
//     does not loop stops at its length and stays there.
//  3. Events fire, synchronously and in time order, for every event time the clip time passed:
//     those in (old time, new time], and, on the advance that follows an entry into a state (a
//     transition, Play, or the machine's start), also those exactly at the entry time. So an event
//     at time 0 fires when its state is entered and, in a looping clip, at every wrap; an event at
//     the clip's length fires when the time reaches the end, and in a looping clip before the
//     events at 0 of the next cycle. A clip that does not loop fires its end events once. An
//     advance of 0 fires only the entry events of a state just entered; nothing else. Events at
//     equal times fire in their authored order.
//  4. Curves of the current state's clip are sampled at its clip time and handed to the target.
//     So a handler sees the pose of the previous advance: clips hold a pose around an event that
//     reads it (attack reach).
// Handlers may set parameters (they act at the next advance's step 1) or call play(): the events of
// this advance that have not fired yet are then dropped and the new state's entry events fire at
// the next advance. A state's normalized time is its elapsed clip time over the clip's length and
// keeps growing past 1 (in looping and in stopped clips alike); exit times compare against it.
// Play(state, t) enters a state at once at normalized time t (0 to 1), fires nothing, consumes and
// resets no trigger. A looping clip plays at most maxWrapsPerAdvance cycles in one advance; any
// time beyond that is dropped.
#include "platform/anim/AnimatorController.h"
#include "platform/anim/NameId.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform::anim {

// What the machine drives: the animated object's handlers and child transforms.
class AnimationTarget {
public:
    virtual ~AnimationTarget() = default;
    virtual void onEvent(const AnimationClip& clip, const ClipEvent& event) = 0;
    // Curve `curveIndex` of `clip` has the value `value` at the current clip time.
    virtual void applyCurve(const AnimationClip& clip, std::size_t curveIndex, float value) = 0;
};

inline constexpr int maxWrapsPerAdvance = 1024;

class StateMachine {
public:
    // The controller is shared: many machines can play one asset.
    explicit StateMachine(std::shared_ptr<const AnimatorController> controller);

    void setTarget(AnimationTarget* animated) noexcept { target = animated; }
    void advance(float dt);

    // Parameters by name. An unknown name, or a name of another type, is logged once per name and
    // otherwise ignored (reads give false or 0).
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    void setBool(std::string_view name, bool value);
    void setInteger(std::string_view name, std::int32_t value);
    void setFloat(std::string_view name, float value);
    [[nodiscard]] bool getTrigger(std::string_view name) const;
    [[nodiscard]] bool getBool(std::string_view name) const;
    [[nodiscard]] std::int32_t getInteger(std::string_view name) const;
    [[nodiscard]] float getFloat(std::string_view name) const;

    // Enters `stateName` at once (see the rules above). False, with a log line, for an unknown state.
    bool play(std::string_view stateName, float normalizedTime = 0.0f);

    // Queries of layer 0.
    [[nodiscard]] const State& currentState() const noexcept;
    [[nodiscard]] const std::string& currentStateName() const noexcept { return currentState().name; }
    [[nodiscard]] bool isInState(std::string_view stateName) const noexcept {
        return currentState().name == stateName;
    }
    // The current state's name as an interned id: a state query that compares integers.
    [[nodiscard]] NameId currentStateId() const noexcept { return stateIds[state]; }
    [[nodiscard]] bool isInState(NameId stateName) const noexcept { return stateIds[state] == stateName; }
    [[nodiscard]] float normalizedTime() const noexcept;
    [[nodiscard]] float stateLength() const noexcept;  // seconds one cycle takes at the state's speed
    [[nodiscard]] float clipTime() const noexcept { return time; }
    [[nodiscard]] const AnimationClip& currentClip() const noexcept;
    [[nodiscard]] const std::string& currentClipName() const noexcept { return currentClip().name; }
    [[nodiscard]] const std::vector<AnimationClip>& clips() const noexcept { return controller->clips; }
    [[nodiscard]] const AnimatorController& asset() const noexcept { return *controller; }

private:
    struct Value {
        bool flag = false;
        std::int32_t integer = 0;
        float real = 0.0f;
    };

    [[nodiscard]] bool canTake(const Transition& t) const;
    [[nodiscard]] bool holds(const Condition& c) const;
    void indexStates();
    void enter(std::uint32_t state, float clipTimeAtEntry);
    void moveTimeAndFire(float delta);
    // Fires the events of the current clip with from < time <= to (from itself too when `inclusive`).
    // False when a handler changed the state.
    bool fireEvents(float from, float to, bool inclusive);
    void applyCurves();
    Value* find(std::string_view name, ParameterType type);
    const Value* find(std::string_view name, ParameterType type) const;

    std::shared_ptr<const AnimatorController> controller;
    AnimationTarget* target = nullptr;
    std::vector<Value> values;           // one per controller parameter
    std::vector<NameId> stateIds;        // the states' names, by state index
    // The transitions that may leave each state (its own and the any-state ones), in list order:
    // those of state s are transitionOrder[transitionsFrom[s] .. transitionsFrom[s + 1]).
    std::vector<std::uint32_t> transitionsFrom;
    std::vector<std::uint32_t> transitionOrder;
    std::uint32_t state = 0;
    float time = 0.0f;                   // clip time of the current state
    float elapsed = 0.0f;                // clip time played since entry, not wrapped
    bool entered = true;                 // entry events still to fire
    std::uint64_t entries = 0;           // counts state entries, to notice play() from a handler
    mutable std::set<std::string, std::less<>> reported;  // names already logged as unknown
};

} // namespace platform::anim
