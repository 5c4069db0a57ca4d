/*
 * Builds AnimatorController objects in memory from a few short calls, so a state machine test can
 * spell out its clips, parameters and transitions inline. The small builders fill the parts,
 * controller() joins them, and Recorder stands in as the target that receives events and curve
 * values while the machine runs.
 */
#pragma once
// Small controllers and a recording target for the state machine's tests.
#include "platform/anim/StateMachine.h"

#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace animtest {

using namespace platform::anim;

inline ClipEvent event(float time, std::string function) {
    ClipEvent e;
    e.time = time;
    e.function = std::move(function);
    return e;
}

inline AnimationClip clip(std::string name, float length, bool loop, std::vector<ClipEvent> events = {},
                          std::vector<Curve> curves = {}) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    c.events = std::move(events);
    c.curves = std::move(curves);
    return c;
}

inline Parameter parameter(std::string name, ParameterType type) {
    Parameter p;
    p.name = std::move(name);
    p.type = type;
    return p;
}

inline Transition transition(std::int32_t from, std::uint32_t to, std::vector<Condition> conditions,
                             std::optional<float> exitTime = std::nullopt, bool toSelf = false) {
    Transition t;
    t.from = from;
    t.to = to;
    t.conditions = std::move(conditions);
    t.exitTime = exitTime;
    t.canTransitionToSelf = toSelf;
    return t;
}

// Every clip gets a state of its name, at speed 1, in clip order.
inline std::shared_ptr<AnimatorController> controller(std::vector<AnimationClip> clips,
                                                      std::vector<Parameter> parameters = {},
                                                      std::vector<Transition> transitions = {}) {
    auto ac = std::make_shared<AnimatorController>();
    ac->name = "test";
    ac->clips = std::move(clips);
    for (std::size_t i = 0; i < ac->clips.size(); ++i) {
        // State i plays clip i, so the from and to of a transition can be written as positions in
        // the clip list. The default state is left as AnimatorController sets it.
        ac->states.push_back(State{.name = ac->clips[i].name, .clip = static_cast<std::uint32_t>(i), .speed = 1.0f});
    }
    ac->parameters = std::move(parameters);
    ac->transitions = std::move(transitions);
    return ac;
}

// Records "clip:function" per event, and the last value of every curve.
class Recorder : public AnimationTarget {
public:
    std::vector<std::string> fired;
    std::vector<float> curveValues;
    std::function<void(const ClipEvent&)> onFire;

    void onEvent(const AnimationClip& c, const ClipEvent& e) override {
        fired.push_back(c.name + ":" + e.function);
        // Runs after the event is recorded, so a callback that looks at fired already finds it
        // there; an empty callback is skipped.
        if (onFire) onFire(e);
    }
    void applyCurve(const AnimationClip&, std::size_t index, float value) override {
        // Grows on demand: if index 2 arrives first, slots 0 and 1 read 0 until their curves are
        // applied. Slots go by index alone, so curves of different clips share them.
        if (curveValues.size() <= index) curveValues.resize(index + 1);
        curveValues[index] = value;
    }
    std::vector<std::string> take() { return std::exchange(fired, {}); }
};

} // namespace animtest
