/*
 * Plays the states of one controller against parameter values and a target. advance() takes at
 * most one transition, moves the clip time, fires events and applies curves. After construction a
 * state changes only through enter(), shared by transitions and play(), which sets both clocks,
 * arms the entry events and counts the entry. Event handlers may call play() in the middle of an
 * advance, so the clocks are written before events go out and the entry count tells the firing
 * loop to stop.
 */
#include "platform/anim/StateMachine.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::anim {

StateMachine::StateMachine(std::shared_ptr<const AnimatorController> played)
    : controller(std::move(played)) {
    // A missing or broken controller would leave the queries without a state: play a still one.
    if (!this->controller || validate(*this->controller)) {
        // validate() gives a value when it finds a fault. The substitute has one state and one
        // clip, so index 0 is valid wherever a state or its clip is looked up.
        platform::log("animator: invalid controller, playing a still state instead");
        auto still = std::make_shared<AnimatorController>();
        still->name = "still";
        AnimationClip clip;
        clip.name = "still";
        still->clips.push_back(std::move(clip));
        still->states.push_back(State{.name = "still", .clip = 0, .speed = 1.0f});
        this->controller = std::move(still);
    }
    values.resize(this->controller->parameters.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const Parameter& p = this->controller->parameters[i];
        values[i] = {p.defaultBool, p.defaultInt, p.defaultFloat};
    }
    state = this->controller->defaultState;
    indexStates();
}

// Flattens the transitions into one run per state, so advance() skips those that cannot apply.
// With states 0 and 1 and transitions from 0, from any state and from 1, transitionOrder becomes
// {0, 1, 1, 2} and transitionsFrom {0, 2, 4}: state 1 reads entries 2 and 3. The extra last offset
// closes the final state's run.
void StateMachine::indexStates() {
    const AnimatorController& c = *controller;
    stateIds.reserve(c.states.size());
    for (const State& s : c.states) stateIds.emplace_back(s.name);
    transitionsFrom.reserve(c.states.size() + 1);
    for (std::size_t s = 0; s < c.states.size(); ++s) {
        transitionsFrom.push_back(static_cast<std::uint32_t>(transitionOrder.size()));
        for (std::size_t i = 0; i < c.transitions.size(); ++i) {
            const std::int32_t from = c.transitions[i].from;
            // The any-state test comes first: that marker is not a state index and must not reach
            // the cast.
            if (from == anyState || static_cast<std::size_t>(from) == s) transitionOrder.push_back(static_cast<std::uint32_t>(i));
        }
    }
    transitionsFrom.push_back(static_cast<std::uint32_t>(transitionOrder.size()));
}

const State& StateMachine::currentState() const noexcept { return controller->states[state]; }

const AnimationClip& StateMachine::currentClip() const noexcept {
    return controller->clips[currentState().clip];
}

// Uses the unwrapped clock: a looping 2 s clip played for 5 s gives 2.5, while its clip time is 1
// s.
float StateMachine::normalizedTime() const noexcept { return elapsed / currentClip().length; }

float StateMachine::stateLength() const noexcept {
    const float speed = currentState().speed;
    // A speed of zero would divide by zero, so such a state reports its clip's plain length.
    return speed > 0.0f ? currentClip().length / speed : currentClip().length;
}

void StateMachine::advance(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) {
        if (reported.insert("<dt>").second) platform::log("animator: advance by a negative or non-finite time");
        dt = 0.0f;
    }
    // Only the transitions that can leave the current state are tried, in list order.
    for (std::uint32_t k = transitionsFrom[state]; k < transitionsFrom[state + 1]; ++k) {
        const Transition& t = controller->transitions[transitionOrder[k]];
        if (!canTake(t)) continue;
        for (const Condition& c : t.conditions) {
            if (controller->parameters[c.parameter].type == ParameterType::Trigger) {
                values[c.parameter].flag = false;
            }
        }
        enter(t.to, 0.0f);
        // The loop bound reads the current state, which enter() has just changed, so the loop must
        // end here.
        break;
    }
    moveTimeAndFire(dt * currentState().speed);
    applyCurves();
}

bool StateMachine::canTake(const Transition& t) const {
    if (t.from == anyState) {
        if (t.to == state && !t.canTransitionToSelf) return false;
    } else if (static_cast<std::uint32_t>(t.from) != state) {
        return false;
    }
    // The time of the running advance is not counted yet. With a 1 s clip at speed 1, exit time
    // 0.75 and steps of 0.5 s, the second advance reaches 1.0 and the third takes the transition.
    if (t.exitTime && normalizedTime() < *t.exitTime) return false;
    return std::all_of(t.conditions.begin(), t.conditions.end(),
                       [this](const Condition& c) { return holds(c); });
}

bool StateMachine::holds(const Condition& c) const {
    const Value& v = values[c.parameter];
    const bool isInt = controller->parameters[c.parameter].type == ParameterType::Int;
    // validate() keeps integer thresholds integral and in range, so the conversion is exact.
    const std::int32_t whole = isInt ? static_cast<std::int32_t>(c.threshold) : 0;
    switch (c.mode) {
    case ConditionMode::If: return v.flag;
    case ConditionMode::IfNot: return !v.flag;
    case ConditionMode::Greater: return isInt ? v.integer > whole : v.real > c.threshold;
    case ConditionMode::Less: return isInt ? v.integer < whole : v.real < c.threshold;
    case ConditionMode::Equals: return v.integer == whole;
    case ConditionMode::NotEqual: return v.integer != whole;
    }
    return false;
}

void StateMachine::enter(std::uint32_t next, float clipTimeAtEntry) {
    state = next;
    time = clipTimeAtEntry;
    elapsed = clipTimeAtEntry;
    entered = true;
    // Counting entries also reveals a play() of the state already current, which comparing state
    // indices would miss.
    ++entries;
}

void StateMachine::moveTimeAndFire(float delta) {
    const AnimationClip& clip = currentClip();
    bool inclusive = entered;
    // Cleared before any handler runs: a play() from a handler sets it again for the next advance,
    // and clearing it later would lose those entry events.
    entered = false;
    elapsed += delta;
    if (!clip.loop) {
        const float from = time;
        time = std::min(time + delta, clip.length);
        fireEvents(from, time, inclusive);
        return;
    }
    // Each pass plays up to the clip's end or the time left. For a 1 s clip at 0.75 moved by 0.5,
    // the first pass fires (0.75, 1] and the second fires [0, 0.25].
    float remaining = delta;
    for (int wraps = 0;; ++wraps) {
        const float room = clip.length - time;
        if (remaining < room || wraps == maxWrapsPerAdvance) {
            const float from = time;
            if (remaining < room) time += remaining;
            fireEvents(from, time, inclusive);
            return;
        }
        const float from = time;
        time = clip.length;
        if (!fireEvents(from, time, inclusive)) return;
        // The next cycle starts: its events at 0 fire, also when no time is left.
        time = 0.0f;
        remaining -= room;
        inclusive = true;
    }
}

bool StateMachine::fireEvents(float from, float to, bool inclusive) {
    if (!target) return true;
    const AnimationClip& clip = currentClip();
    const std::uint64_t mark = entries;
    for (const ClipEvent& e : clip.events) {
        // Stopping here relies on the clip's events being sorted by time.
        if (e.time > to) break;
        if (e.time < from || (e.time == from && !inclusive)) continue;
        target->onEvent(clip, e);
        if (entries != mark) return false;
    }
    return true;
}

// Runs even when a handler called play(), and then samples the new state's clip at its entry time.
void StateMachine::applyCurves() {
    if (!target) return;
    const AnimationClip& clip = currentClip();
    for (std::size_t i = 0; i < clip.curves.size(); ++i) {
        target->applyCurve(clip, i, clip.curves[i].sample(time));
    }
}

bool StateMachine::play(std::string_view stateName, float normalizedTime) {
    const std::optional<std::uint32_t> s = controller->findState(stateName);
    if (!s) {
        platform::log("animator: no state \"" + std::string(stateName) + "\" in \"" + controller->name + "\"");
        return false;
    }
    // NaN would pass through the clamp unchanged, so it is replaced first; infinity also becomes
    // 0, not 1.
    if (!std::isfinite(normalizedTime)) normalizedTime = 0.0f;
    const float t = std::clamp(normalizedTime, 0.0f, 1.0f);
    enter(*s, t * controller->clips[controller->states[*s].clip].length);
    return true;
}

StateMachine::Value* StateMachine::find(std::string_view name, ParameterType type) {
    // as_const selects the const overload; without it this function would call itself forever.
    return const_cast<Value*>(std::as_const(*this).find(name, type));
}

const StateMachine::Value* StateMachine::find(std::string_view name, ParameterType type) const {
    const std::optional<std::uint32_t> i = controller->findParameter(name);
    if (i && controller->parameters[*i].type == type) return &values[*i];
    if (reported.insert(std::string(name)).second) {
        platform::log(i ? "animator: parameter \"" + std::string(name) + "\" is not a " +
                              std::string(parameterTypeName(type))
                        : "animator: no parameter \"" + std::string(name) + "\" in \"" +
                              controller->name + "\"");
    }
    return nullptr;
}

// The flag stays set across advances until a transition whose conditions name it is taken or
// resetTrigger() clears it.
void StateMachine::setTrigger(std::string_view name) {
    if (Value* v = find(name, ParameterType::Trigger)) v->flag = true;
}
void StateMachine::resetTrigger(std::string_view name) {
    if (Value* v = find(name, ParameterType::Trigger)) v->flag = false;
}
void StateMachine::setBool(std::string_view name, bool value) {
    if (Value* v = find(name, ParameterType::Bool)) v->flag = value;
}
void StateMachine::setInteger(std::string_view name, std::int32_t value) {
    if (Value* v = find(name, ParameterType::Int)) v->integer = value;
}
void StateMachine::setFloat(std::string_view name, float value) {
    if (Value* v = find(name, ParameterType::Float)) v->real = value;
}
bool StateMachine::getTrigger(std::string_view name) const {
    const Value* v = find(name, ParameterType::Trigger);
    return v && v->flag;
}
bool StateMachine::getBool(std::string_view name) const {
    const Value* v = find(name, ParameterType::Bool);
    return v && v->flag;
}
std::int32_t StateMachine::getInteger(std::string_view name) const {
    const Value* v = find(name, ParameterType::Int);
    return v ? v->integer : 0;
}
float StateMachine::getFloat(std::string_view name) const {
    const Value* v = find(name, ParameterType::Float);
    return v ? v->real : 0.0f;
}

} // namespace platform::anim
