/*
 * Stores animator controllers and single clips as JSON text and reads them back. Reading has two
 * stages: the read functions check JSON types and ranges and throw ReadError, then validate or
 * validateClip checks the finished value as a whole; readStored joins the two and turns a fault
 * into a log line and an empty result. Writing makes no such checks. The name tables at the top
 * serve both directions, and Curve::sample relies on the key order that validation demands.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <set>

namespace platform::anim {
namespace {

using Json = nlohmann::ordered_json;

// Position is meaning: an index here is cast to CurveProperty and back, and Animator::applyCurve
// divides it by 3. Reordering would change what stored curves move.
constexpr std::array<std::string_view, 9> propertyNames{"px", "py", "pz", "rx", "ry", "rz",
                                                        "sx", "sy", "sz"};
// In the order of ParameterType, since readEnum's index is cast straight to it.
constexpr std::array<std::string_view, 4> parameterTypeNames{"trigger", "bool", "int", "float"};
// In the order of ConditionMode, for the same cast.
constexpr std::array<std::string_view, 6> modeNames{"if", "ifNot", "greater", "less", "equals",
                                                    "notEqual"};

template <std::size_t N>
std::optional<std::size_t> indexOfName(const std::array<std::string_view, N>& names,
                                       std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name) return i;
    }
    return std::nullopt;
}

// The index of the first item named `name`.
template <class T>
std::optional<std::uint32_t> indexByName(const std::vector<T>& items, std::string_view name) {
    // The first match wins; validate refuses duplicate names, so in a valid controller it is the
    // only one.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name) return static_cast<std::uint32_t>(i);
    }
    return std::nullopt;
}

bool finite(float f) { return std::isfinite(f); }

// Gives the first fault found, or nothing for a usable clip. The text names the clip so that the
// log line can be traced to its content.
std::optional<std::string> validateClip(const AnimationClip& clip) {
    const std::string where = "clip \"" + clip.name + "\": ";
    if (clip.name.empty()) return "a clip has no name";
    // The finite test is needed as well: NaN compares false with everything and would pass `<= 0`.
    if (!finite(clip.length) || clip.length <= 0.0f) return where + "length must be above 0";
    float previous = 0.0f;
    for (const ClipEvent& e : clip.events) {
        // Both ends belong to the clip, so events at exactly 0 and at exactly the length are
        // accepted.
        if (!finite(e.time) || e.time < 0.0f || e.time > clip.length) {
            return where + "event \"" + e.function + "\" lies outside the clip";
        }
        // Equal times are allowed: 0.2 followed by 0.2 passes, 0.2 followed by 0.1 is refused.
        if (e.time < previous) return where + "events are not in time order";
        if (e.function.empty()) return where + "an event has no handler name";
        if (e.kind == ArgumentKind::Float && !finite(e.floatValue)) {
            return where + "event \"" + e.function + "\" has a non-finite argument";
        }
        previous = e.time;
    }
    for (const Curve& c : clip.curves) {
        if (c.path.empty()) return where + "a curve has no path";
        if (c.keys.empty()) return where + "curve \"" + c.path + "\" has no keys";
        // Starts below 0 so that a first key at time 0 passes the strict comparison below.
        float last = -1.0f;
        for (const CurveKey& k : c.keys) {
            if (!finite(k.time) || !finite(k.value) || k.time < 0.0f || k.time > clip.length) {
                return where + "curve \"" + c.path + "\" has a key outside the clip";
            }
            // Stricter than for events: two keys at one time would make Curve::sample divide by
            // zero.
            if (k.time <= last) return where + "curve \"" + c.path + "\" keys are not ascending";
            last = k.time;
        }
    }
    return std::nullopt;
}

std::optional<std::string> validateCondition(const AnimatorController& ac, const Condition& c) {
    // Must come first, because the next line indexes the parameters with it.
    if (c.parameter >= ac.parameters.size()) return "a condition names a missing parameter";
    const Parameter& p = ac.parameters[c.parameter];
    if (!finite(c.threshold)) return "condition on \"" + p.name + "\" has a non-finite threshold";
    const bool flag = p.type == ParameterType::Trigger || p.type == ParameterType::Bool;
    // Stays false for a mode that no case covers, so such a condition is refused.
    bool ok = false;
    switch (c.mode) {
    case ConditionMode::If: ok = flag; break;
    // A trigger can be tested with `if` but not with `ifNot`; below, order comparisons take int
    // and float, equality only int.
    case ConditionMode::IfNot: ok = p.type == ParameterType::Bool; break;
    case ConditionMode::Greater:
    case ConditionMode::Less: ok = !flag; break;
    case ConditionMode::Equals:
    case ConditionMode::NotEqual: ok = p.type == ParameterType::Int; break;
    }
    if (!ok) return "condition on \"" + p.name + "\" does not fit the parameter's type";
    // Integer comparisons convert the threshold once; keep that conversion exact.
    if (p.type == ParameterType::Int &&
        (std::trunc(c.threshold) != c.threshold || std::fabs(c.threshold) > 2.0e9f)) {
        // A threshold of 3 passes; 2.5 is refused, and so is 3e9, which a 32-bit integer cannot
        // hold.
        return "condition on \"" + p.name + "\" needs a whole threshold";
    }
    return std::nullopt;
}

// The kind is not stored by name: the JSON type of the value carries it, and readClip tells the
// kinds apart by that type.
Json argumentJson(const ClipEvent& e) {
    switch (e.kind) {
    case ArgumentKind::Int: return e.intValue;
    case ArgumentKind::Float: return e.floatValue;
    case ArgumentKind::String: return e.stringValue;
    case ArgumentKind::None: break;
    }
    return nullptr;
}

// Reading: every accessor checks the JSON type and range and throws ReadError with a message.
struct ReadError {
    // Only the reason; readStored puts what was being read in front of it.
    std::string message;
};

// The reference points into `j`, so it is valid only as long as the parsed document lives.
const Json& member(const Json& j, const char* key) {
    if (!j.is_object() || !j.contains(key)) throw ReadError{std::string("missing \"") + key + "\""};
    return j.at(key);
}

float readFloat(const Json& j) {
    if (!j.is_number()) throw ReadError{"a number was expected"};
    // Checked as a double before narrowing, since a value beyond float's range must not reach the
    // cast. Whole numbers are accepted too, so a length may be written as 2.
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) throw ReadError{"a number is out of range"};
    return static_cast<float>(d);
}

std::int32_t readInt(const Json& j) {
    // A number written as 3.0 counts as floating point in JSON and is refused here.
    if (!j.is_number_integer()) throw ReadError{"an integer was expected"};
    const std::int64_t v = j.get<std::int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) throw ReadError{"an integer is out of range"};
    return static_cast<std::int32_t>(v);
}

std::uint32_t readIndex(const Json& j, std::size_t count) {
    const std::int32_t v = readInt(j);
    // The sign is tested before the cast, which would turn -1 into a huge index. With a count of
    // 3, indexes 0 to 2 pass; with an empty list none does.
    if (v < 0 || static_cast<std::size_t>(v) >= count) throw ReadError{"an index is out of range"};
    return static_cast<std::uint32_t>(v);
}

std::string readString(const Json& j) {
    if (!j.is_string()) throw ReadError{"a string was expected"};
    return j.get<std::string>();
}

bool readBool(const Json& j) {
    if (!j.is_boolean()) throw ReadError{"a boolean was expected"};
    return j.get<bool>();
}

const Json& readArray(const Json& j) {
    if (!j.is_array()) throw ReadError{"a list was expected"};
    return j;
}

// Returns the position in `names`, which the callers cast to the matching enum.
template <std::size_t N>
std::size_t readEnum(const Json& j, const std::array<std::string_view, N>& names) {
    const std::optional<std::size_t> i = indexOfName(names, readString(j));
    if (!i) throw ReadError{"unknown name \"" + j.get<std::string>() + "\""};
    return *i;
}

// Checks the shape of the data only; times outside the clip or out of order are left to
// validateClip.
AnimationClip readClip(const Json& j) {
    AnimationClip clip;
    clip.name = readString(member(j, "name"));
    clip.length = readFloat(member(j, "length"));
    clip.loop = readBool(member(j, "loop"));
    for (const Json& e : readArray(member(j, "events"))) {
        ClipEvent ev;
        ev.time = readFloat(member(e, "time"));
        ev.function = readString(member(e, "function"));
        const Json& arg = member(e, "argument");
        // The integer test must stand before is_number, which is true for integers as well, or an
        // int argument would become a float. What is neither null nor a number has to be a string;
        // a boolean throws.
        if (arg.is_null()) ev.kind = ArgumentKind::None;
        else if (arg.is_number_integer()) { ev.kind = ArgumentKind::Int; ev.intValue = readInt(arg); }
        else if (arg.is_number()) { ev.kind = ArgumentKind::Float; ev.floatValue = readFloat(arg); }
        else { ev.kind = ArgumentKind::String; ev.stringValue = readString(arg); }
        clip.events.push_back(std::move(ev));
    }
    for (const Json& c : readArray(member(j, "curves"))) {
        Curve curve;
        curve.path = readString(member(c, "path"));
        curve.property = static_cast<CurveProperty>(readEnum(member(c, "property"), propertyNames));
        for (const Json& k : readArray(member(c, "keys"))) {
            if (!k.is_array() || k.size() != 2) throw ReadError{"a curve key is not [time, value]"};
            curve.keys.push_back({readFloat(k[0]), readFloat(k[1])});
        }
        clip.curves.push_back(std::move(curve));
    }
    return clip;
}

// The lists are read in order of dependence: readIndex compares with the size of a list already
// filled, so clips come before states, and states and parameters before transitions.
AnimatorController readControllerJson(const Json& j) {
    // Format and version come first, so foreign text is refused with a clear reason and not over
    // some missing member.
    if (readString(member(j, "format")) != "animator-controller") throw ReadError{"not a controller"};
    if (readInt(member(j, "version")) != controllerFormatVersion) throw ReadError{"unknown version"};
    AnimatorController ac;
    ac.name = readString(member(j, "name"));
    for (const Json& p : readArray(member(j, "parameters"))) {
        Parameter param;
        param.name = readString(member(p, "name"));
        param.type = static_cast<ParameterType>(readEnum(member(p, "type"), parameterTypeNames));
        const Json& d = member(p, "default");
        // The type decides how the default is read, so an int parameter with the default 0.5 is
        // refused.
        switch (param.type) {
        case ParameterType::Trigger:
        case ParameterType::Bool: param.defaultBool = readBool(d); break;
        case ParameterType::Int: param.defaultInt = readInt(d); break;
        case ParameterType::Float: param.defaultFloat = readFloat(d); break;
        }
        ac.parameters.push_back(std::move(param));
    }
    for (const Json& c : readArray(member(j, "clips"))) ac.clips.push_back(readClip(c));
    for (const Json& s : readArray(member(j, "states"))) {
        State state;
        state.name = readString(member(s, "name"));
        state.clip = readIndex(member(s, "clip"), ac.clips.size());
        state.speed = readFloat(member(s, "speed"));
        ac.states.push_back(std::move(state));
    }
    // Without states no index is in range, so such a text is already refused here.
    ac.defaultState = readIndex(member(j, "defaultState"), ac.states.size());
    for (const Json& t : readArray(member(j, "transitions"))) {
        Transition tr;
        // Read as a plain integer because anyState is allowed besides the state indexes, and
        // readIndex would not let it be told apart.
        const std::int32_t from = readInt(member(t, "from"));
        if (from != anyState && (from < 0 || static_cast<std::size_t>(from) >= ac.states.size())) {
            throw ReadError{"a transition starts at a missing state"};
        }
        tr.from = from;
        tr.to = readIndex(member(t, "to"), ac.states.size());
        tr.canTransitionToSelf = readBool(member(t, "self"));
        const Json& exit = member(t, "exitTime");
        // null leaves exitTime unset; the transition then depends on its conditions alone.
        if (!exit.is_null()) tr.exitTime = readFloat(exit);
        for (const Json& c : readArray(member(t, "conditions"))) {
            Condition cond;
            cond.parameter = readIndex(member(c, "parameter"), ac.parameters.size());
            cond.mode = static_cast<ConditionMode>(readEnum(member(c, "mode"), modeNames));
            cond.threshold = readFloat(member(c, "threshold"));
            tr.conditions.push_back(cond);
        }
        ac.transitions.push_back(std::move(tr));
    }
    return ac;
}

// Shared by writeController and writeClip. The member names must match those readClip asks for.
Json clipJson(const AnimationClip& clip) {
    Json c{{"name", clip.name}, {"length", clip.length}, {"loop", clip.loop}};
    // Set explicitly, because a clip without events would otherwise store null, which readArray
    // refuses.
    c["events"] = Json::array();
    for (const ClipEvent& e : clip.events) {
        c["events"].push_back({{"time", e.time}, {"function", e.function}, {"argument", argumentJson(e)}});
    }
    c["curves"] = Json::array();
    for (const Curve& curve : clip.curves) {
        Json keys = Json::array();
        // A pair that starts with a number becomes a JSON list, the [time, value] form readClip
        // expects.
        for (const CurveKey& k : curve.keys) keys.push_back({k.time, k.value});
        c["curves"].push_back({{"path", curve.path},
                               {"property", propertyNames[static_cast<std::size_t>(curve.property)]},
                               {"keys", keys}});
    }
    return c;
}

// Parses `text`, reads it with `read` and checks the result with `check`; any fault is logged as
// "<what> rejected: ..." and gives nothing.
template <class T, class Read>
std::optional<T> readStored(std::string_view text, const std::string& what, Read read,
                            std::optional<std::string> (*check)(const T&)) {
    // Faults found by the readers and those thrown by the JSON library, such as a syntax error,
    // both end as a log line, so callers need to test only for an empty result.
    try {
        T value = read(Json::parse(text.begin(), text.end()));
        std::optional<std::string> fault = check(value);
        // The value is given out only after the check, so callers do not receive one that was read
        // but is inconsistent.
        if (!fault) return value;
        platform::log(what + " rejected: " + *fault);
    } catch (const ReadError& e) {
        platform::log(what + " rejected: " + e.message);
    } catch (const Json::exception& e) {
        platform::log(what + " rejected: " + e.what());
    }
    return std::nullopt;
}

} // namespace

// Holds the first value before the first key and the last value after the last one, and is linear
// between. With keys (0, 0) and (2, 10), time 0.5 gives u = 0.25 and the value 2.5.
float Curve::sample(float time) const noexcept {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // A single key has been answered by the two returns above, so a second key exists here.
    std::size_t hi = 1;
    while (keys[hi].time < time) ++hi;  // keys.back().time > time, so this stops in range
    const CurveKey& a = keys[hi - 1];
    const CurveKey& b = keys[hi];
    // Validated keys ascend strictly, so the divisor is above 0.
    const float u = (time - a.time) / (b.time - a.time);
    return a.value + (b.value - a.value) * u;
}

std::optional<std::uint32_t> AnimatorController::findState(std::string_view stateName) const {
    return indexByName(states, stateName);
}

std::optional<std::uint32_t> AnimatorController::findParameter(std::string_view parameterName) const {
    return indexByName(parameters, parameterName);
}

std::optional<std::uint32_t> AnimatorController::findClip(std::string_view clipName) const {
    return indexByName(clips, clipName);
}

// Gives the first fault, or nothing when the controller can be played. Later checks build on
// earlier ones, as conditions look up parameters and states refer to clips.
std::optional<std::string> validate(const AnimatorController& ac) {
    // Holds views of the names inside `ac`, not copies, so it must not outlive them.
    std::set<std::string_view> names;
    for (const Parameter& p : ac.parameters) {
        if (p.name.empty()) return std::string("a parameter has no name");
        if (!names.insert(p.name).second) return "parameter \"" + p.name + "\" is declared twice";
        if (p.type == ParameterType::Float && !finite(p.defaultFloat)) {
            return "parameter \"" + p.name + "\" has a non-finite default";
        }
    }
    // Names are unique per kind only: a state may have the same name as its clip.
    names.clear();
    for (const AnimationClip& clip : ac.clips) {
        if (std::optional<std::string> fault = validateClip(clip)) return fault;
        if (!names.insert(clip.name).second) return "clip \"" + clip.name + "\" is declared twice";
    }
    names.clear();
    if (ac.states.empty()) return std::string("the controller has no state");
    for (const State& s : ac.states) {
        if (s.name.empty()) return std::string("a state has no name");
        if (!names.insert(s.name).second) return "state \"" + s.name + "\" is declared twice";
        if (s.clip >= ac.clips.size()) return "state \"" + s.name + "\" plays a missing clip";
        // A speed of 0 is accepted, a negative one is not.
        if (!finite(s.speed) || s.speed < 0.0f) return "state \"" + s.name + "\" has a bad speed";
    }
    if (ac.defaultState >= ac.states.size()) return std::string("the default state is missing");
    for (const Transition& t : ac.transitions) {
        // readControllerJson has tested these indexes already, but a controller can also reach
        // this function without having been read from text.
        if (t.from != anyState && (t.from < 0 || static_cast<std::size_t>(t.from) >= ac.states.size())) {
            return std::string("a transition starts at a missing state");
        }
        if (t.to >= ac.states.size()) return std::string("a transition ends at a missing state");
        // Built only after the test of `to`, because it looks up that state's name.
        const std::string where = "transition to \"" + ac.states[t.to].name + "\": ";
        // There is no upper limit, so an exit time of 1.5 passes.
        if (t.exitTime && (!finite(*t.exitTime) || *t.exitTime < 0.0f)) return where + "bad exit time";
        // Such a transition would have nothing to say when it may be taken.
        if (!t.exitTime && t.conditions.empty()) return where + "has neither condition nor exit time";
        for (const Condition& c : t.conditions) {
            if (std::optional<std::string> fault = validateCondition(ac, c)) return where + *fault;
        }
    }
    return std::nullopt;
}

// Does not validate. A non-finite number is dumped as null, which readFloat refuses, so check the
// controller first if the text must be readable again.
std::string writeController(const AnimatorController& ac) {
    Json j;
    j["format"] = "animator-controller";
    j["version"] = controllerFormatVersion;
    j["name"] = ac.name;
    j["parameters"] = Json::array();
    for (const Parameter& p : ac.parameters) {
        // Takes the JSON type that readControllerJson demands for this parameter type.
        Json d;
        switch (p.type) {
        case ParameterType::Trigger:
        case ParameterType::Bool: d = p.defaultBool; break;
        case ParameterType::Int: d = p.defaultInt; break;
        case ParameterType::Float: d = p.defaultFloat; break;
        }
        j["parameters"].push_back({{"name", p.name},
                                   {"type", parameterTypeNames[static_cast<std::size_t>(p.type)]},
                                   {"default", d}});
    }
    j["clips"] = Json::array();
    for (const AnimationClip& clip : ac.clips) j["clips"].push_back(clipJson(clip));
    j["states"] = Json::array();
    for (const State& s : ac.states) {
        // The clip is stored by index, so the order of the clips list is part of the format.
        j["states"].push_back({{"name", s.name}, {"clip", s.clip}, {"speed", s.speed}});
    }
    j["defaultState"] = ac.defaultState;
    j["transitions"] = Json::array();
    for (const Transition& t : ac.transitions) {
        // An empty list is written as [] and read back as no conditions.
        Json conditions = Json::array();
        for (const Condition& c : t.conditions) {
            conditions.push_back({{"parameter", c.parameter},
                                  {"mode", modeNames[static_cast<std::size_t>(c.mode)]},
                                  {"threshold", c.threshold}});
        }
        j["transitions"].push_back({{"from", t.from},
                                    {"to", t.to},
                                    {"self", t.canTransitionToSelf},
                                    {"exitTime", t.exitTime ? Json(*t.exitTime) : Json(nullptr)},
                                    {"conditions", conditions}});
    }
    return j.dump();
}

std::optional<AnimatorController> readController(std::string_view text) {
    return readStored<AnimatorController>(text, "animator controller", readControllerJson, validate);
}

std::string writeClip(const AnimationClip& clip) {
    Json j = clipJson(clip);
    // Added after the clip's own members; the reader looks members up by name, so their order does
    // not matter.
    j["format"] = "animation-clip";
    j["version"] = controllerFormatVersion;
    return j.dump();
}

std::optional<AnimationClip> readStoredClip(std::string_view text) {
    // The format name differs from a controller's, so the text of one is not taken for the other.
    const auto read = [](const Json& j) {
        if (readString(member(j, "format")) != "animation-clip") throw ReadError{"not a clip"};
        if (readInt(member(j, "version")) != controllerFormatVersion) throw ReadError{"unknown version"};
        return readClip(j);
    };
    return readStored<AnimationClip>(text, "animation clip", read, validateClip);
}

// `property` must be one of the nine enumerators; the index is not checked.
std::string_view curvePropertyName(CurveProperty property) noexcept {
    return propertyNames[static_cast<std::size_t>(property)];
}

// The same holds here for the four parameter types.
std::string_view parameterTypeName(ParameterType type) noexcept {
    return parameterTypeNames[static_cast<std::size_t>(type)];
}

// The inverse of curvePropertyName. It matches exactly, case included, and gives nothing for an
// unknown name where readEnum would throw.
std::optional<CurveProperty> curvePropertyFromName(std::string_view name) noexcept {
    if (std::optional<std::size_t> i = indexOfName(propertyNames, name)) {
        return static_cast<CurveProperty>(*i);
    }
    return std::nullopt;
}

} // namespace platform::anim
