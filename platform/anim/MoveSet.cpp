/*
 * Compiles the JSON text of a move set, alone or layered over a base, into a checked
 * AnimatorController. compileMoveSetFile reads the file and the base it extends, and
 * compileMoveSet parses both texts and hands them to compile. The readers below stop at the first
 * bad value by throwing a Fault, which compileMoveSet logs and turns into an empty result, so a
 * half-built controller never gets out. States and parameters of both layers are gathered before
 * any transition is read, because transitions refer to them by name.
 */
#include "platform/anim/MoveSet.h"

#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace platform::anim {
namespace {

using Json = nlohmann::ordered_json;

// Carries the message for the log. It is unrelated to Json::exception, so a Fault thrown inside
// parse's try block passes its handler unchanged.
struct Fault {
    std::string message;
};

[[noreturn]] void fail(std::string message) { throw Fault{std::move(message)}; }

float number(const Json& j, const std::string& what) {
    if (!j.is_number()) fail(what + " must be a number");
    const double d = j.get<double>();
    // Checked as a double, before narrowing, so the cast below stays within float's range.
    if (!std::isfinite(d) || std::fabs(d) > 1.0e9) fail(what + " is out of range");
    return static_cast<float>(d);
}

std::string text(const Json& j, const std::string& what) {
    if (!j.is_string()) fail(what + " must be a text");
    return j.get<std::string>();
}

// Null when the key is absent and also when `j` is no object. The pointer refers into `j` and
// lasts only as long as it does. A member written as JSON null is still returned, and the reader
// of that member judges it.
const Json* optionalMember(const Json& j, const char* key) {
    return j.is_object() && j.contains(key) ? &j.at(key) : nullptr;
}

std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    std::istringstream in{std::string(s)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t");
    // Blank input has to leave here, since substr throws when its start is npos.
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t");
    return std::string(s.substr(b, e - b + 1));
}

ClipEvent readEvent(const Json& e, const std::string& clipName) {
    const std::string where = "clip \"" + clipName + "\": an event";
    if (!e.is_array() || e.size() < 2 || e.size() > 3) fail(where + " must be [time, handler] or [time, handler, argument]");
    ClipEvent ev;
    ev.time = number(e[0], where + "'s time");
    ev.function = text(e[1], where + "'s handler");
    if (e.size() == 3) {
        const Json& a = e[2];
        // Integers are tested first because is_number accepts them too: 3 becomes an Int argument,
        // 3.0 a Float. What is no number must be a string, so true or null fails in text().
        if (a.is_number_integer()) {
            const std::int64_t v = a.get<std::int64_t>();
            if (v < INT32_MIN || v > INT32_MAX) fail(where + "'s argument is out of range");
            ev.kind = ArgumentKind::Int;
            ev.intValue = static_cast<std::int32_t>(v);
        } else if (a.is_number()) {
            ev.kind = ArgumentKind::Float;
            ev.floatValue = number(a, where + "'s argument");
        } else {
            ev.kind = ArgumentKind::String;
            ev.stringValue = text(a, where + "'s argument");
        }
    }
    return ev;
}

// Speed belongs to the State rather than the clip, so it waits here beside the clip until compile
// creates the state.
struct ClipDef {
    AnimationClip clip;
    float speed = 1.0f;
};

ClipDef readClip(const std::string& name, const Json& j) {
    if (!j.is_object()) fail("clip \"" + name + "\" must be an object");
    ClipDef def;
    def.clip.name = name;
    const Json* length = optionalMember(j, "length");
    if (!length) fail("clip \"" + name + "\" has no length");
    def.clip.length = number(*length, "clip \"" + name + "\"'s length");
    if (const Json* loop = optionalMember(j, "loop")) {
        if (!loop->is_boolean()) fail("clip \"" + name + "\"'s loop must be true or false");
        def.clip.loop = loop->get<bool>();
    }
    if (const Json* speed = optionalMember(j, "speed")) def.speed = number(*speed, "clip \"" + name + "\"'s speed");
    if (const Json* events = optionalMember(j, "events")) {
        if (!events->is_array()) fail("clip \"" + name + "\"'s events must be a list");
        for (const Json& e : *events) def.clip.events.push_back(readEvent(e, name));
        // Events may be written in any order. The stable sort gives the ascending times
        // AnimationClip asks for and leaves events with equal times as authored.
        std::stable_sort(def.clip.events.begin(), def.clip.events.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    if (const Json* curves = optionalMember(j, "curves")) {
        if (!curves->is_object()) fail("clip \"" + name + "\"'s curves must be an object of paths");
        // Path, then channel, then keys: each channel of a path becomes a curve of its own. Keys
        // are kept as written, so the file has to list them in ascending time.
        for (const auto& [path, channels] : curves->items()) {
            if (!channels.is_object()) fail("clip \"" + name + "\": curves of \"" + path + "\" must be an object");
            for (const auto& [property, keys] : channels.items()) {
                const std::optional<CurveProperty> p = curvePropertyFromName(property);
                if (!p) fail("clip \"" + name + "\": unknown curve channel \"" + property + "\"");
                if (!keys.is_array()) fail("clip \"" + name + "\": keys of \"" + path + "\" must be a list");
                Curve curve;
                curve.path = path;
                curve.property = *p;
                for (const Json& k : keys) {
                    if (!k.is_array() || k.size() != 2) fail("clip \"" + name + "\": a key must be [time, value]");
                    curve.keys.push_back({number(k[0], "a key's time"), number(k[1], "a key's value")});
                }
                def.clip.curves.push_back(std::move(curve));
            }
        }
    }
    return def;
}

// Runs once per layer on the same controller, so a hero that declares a parameter its base already
// has fails as a duplicate. The order of adding fixes the indices conditions use: triggers, bools,
// ints, then floats within a layer, the base's before the hero's.
void readParameters(const Json& j, AnimatorController& ac) {
    // The returned reference points into the vector and is good only until the next add, so
    // callers set the default at once.
    auto add = [&](const std::string& name, ParameterType type) -> Parameter& {
        if (ac.findParameter(name)) fail("parameter \"" + name + "\" is declared twice");
        Parameter p;
        p.name = name;
        p.type = type;
        ac.parameters.push_back(std::move(p));
        return ac.parameters.back();
    };
    auto names = [&](const char* key, ParameterType type) {
        if (const Json* list = optionalMember(j, key)) {
            if (!list->is_array()) fail(std::string("parameters \"") + key + "\" must be a list");
            for (const Json& n : *list) add(text(n, "a parameter name"), type);
        }
    };
    names("triggers", ParameterType::Trigger);
    names("bools", ParameterType::Bool);
    if (const Json* ints = optionalMember(j, "ints")) {
        if (!ints->is_object()) fail("parameters \"ints\" must map names to defaults");
        for (const auto& [name, value] : ints->items()) {
            if (!value.is_number_integer()) fail("integer \"" + name + "\" needs a whole default");
            add(name, ParameterType::Int).defaultInt = value.get<std::int32_t>();
        }
    }
    if (const Json* floats = optionalMember(j, "floats")) {
        if (!floats->is_object()) fail("parameters \"floats\" must map names to defaults");
        for (const auto& [name, value] : floats->items()) {
            add(name, ParameterType::Float).defaultFloat = number(value, "float \"" + name + "\"");
        }
    }
}

// The number of words picks the form. "Hit" gives If, "!Hit" gives IfNot, and "Speed > 0.5" gives
// Greater with threshold 0.5. Spaces around the operator matter: "Speed>0.5" is a single word and
// is looked up as a parameter name.
Condition readCondition(const std::string& written, const AnimatorController& ac) {
    const std::vector<std::string> w = words(written);
    auto param = [&](const std::string& name) {
        const std::optional<std::uint32_t> i = ac.findParameter(name);
        if (!i) fail("condition \"" + written + "\" names no declared parameter");
        return *i;
    };
    Condition c;
    if (w.size() == 1) {
        const bool negated = w[0].starts_with('!');
        c.parameter = param(negated ? w[0].substr(1) : w[0]);
        c.mode = negated ? ConditionMode::IfNot : ConditionMode::If;
        return c;
    }
    if (w.size() != 3) fail("condition \"" + written + "\" is not \"Name\", \"!Name\" or \"Name op value\"");
    static const std::map<std::string, ConditionMode> ops = {{"==", ConditionMode::Equals},
                                                             {"!=", ConditionMode::NotEqual},
                                                             {"<", ConditionMode::Less},
                                                             {">", ConditionMode::Greater}};
    const auto op = ops.find(w[1]);
    if (op == ops.end()) fail("condition \"" + written + "\" has an unknown comparison");
    c.parameter = param(w[0]);
    c.mode = op->second;
    char* end = nullptr;
    const float v = std::strtof(w[2].c_str(), &end);
    // strtof stops at the first character it can't use, so "1.5x" leaves `end` on the x and is
    // refused. It also accepts "inf" and "nan", hence the isfinite test.
    if (end == w[2].c_str() || *end != '\0' || !std::isfinite(v)) fail("condition \"" + written + "\" needs a number");
    c.threshold = v;
    return c;
}

// Reads one line into one transition per source. "idle run > slash @0.9 : Hit, Speed > 0.5" adds
// idle to slash and run to slash, each with exit time 0.9 and both conditions. States and
// parameters must already be in `ac`.
void readTransition(const std::string& written, AnimatorController& ac) {
    const std::size_t colon = written.find(" : ");
    // The conditions are cut off first, so a ">" inside them is not taken for the arrow. Without "
    // : " find gives npos and the whole line is the head.
    const std::vector<std::string> head = words(written.substr(0, colon));
    const auto arrow = std::find(head.begin(), head.end(), ">");
    // Refuses a line with no source, no arrow or no target. The end test comes before arrow + 1,
    // which must not be formed from the end iterator.
    if (arrow == head.begin() || arrow == head.end() || arrow + 1 == head.end()) {
        fail("transition \"" + written + "\" is not \"sources > target ...\"");
    }
    auto state = [&](const std::string& name) {
        const std::optional<std::uint32_t> s = ac.findState(name);
        if (!s) fail("transition \"" + written + "\" names no state \"" + name + "\"");
        return *s;
    };
    Transition t;
    t.to = state(*(arrow + 1));
    for (auto it = arrow + 2; it != head.end(); ++it) {
        if (*it == "self") {
            t.canTransitionToSelf = true;
        } else if (it->starts_with('@')) {
            char* end = nullptr;
            const float v = std::strtof(it->c_str() + 1, &end);
            if (end == it->c_str() + 1 || *end != '\0' || !std::isfinite(v) || v < 0.0f) {
                fail("transition \"" + written + "\" has a bad exit time");
            }
            t.exitTime = v;
        } else {
            fail("transition \"" + written + "\": unknown word \"" + *it + "\"");
        }
    }
    if (colon != std::string::npos) {
        std::string rest = written.substr(colon + 3);
        // The bound is <= so that a trailing comma is noticed. For "A," the first pass reads A and
        // sets start to 2, which equals the size, and the second pass finds an empty part and
        // fails. For "A" start becomes 2, past the size of 1, and the loop ends.
        for (std::size_t start = 0; start <= rest.size();) {
            const std::size_t comma = std::min(rest.find(',', start), rest.size());
            const std::string part = trim(std::string_view(rest).substr(start, comma - start));
            if (part.empty()) fail("transition \"" + written + "\" has an empty condition");
            t.conditions.push_back(readCondition(part, ac));
            start = comma + 1;
        }
    }
    // Copies are added in the order the sources are written, which is also their priority in the
    // controller.
    for (auto it = head.begin(); it != arrow; ++it) {
        Transition copy = t;
        copy.from = *it == "*" ? anyState : static_cast<std::int32_t>(state(*it));
        ac.transitions.push_back(std::move(copy));
    }
}

Json parse(std::string_view textIn, const char* which) {
    try {
        Json j = Json::parse(textIn.begin(), textIn.end());
        if (!j.is_object()) fail(std::string(which) + " is not an object");
        // contains comes first because operator[] on a non-const object would insert a missing
        // key.
        if (!j.contains("format") || j["format"] != "hero-move-set") fail(std::string(which) + " is not a hero move set");
        if (!j.contains("version") || j["version"] != moveSetFormatVersion) fail(std::string(which) + " has an unknown version");
        return j;
    } catch (const Json::exception& e) {
        fail(std::string(which) + " is not valid JSON: " + e.what());
    }
}

// Layers run base first, hero second. A hero clip replaces the base clip of the same name whole,
// with no merging of fields, but keeps its place: base clips idle and run with hero clips run and
// slash give the order idle, run, slash, with run taken from the hero.
AnimatorController compile(const Json* base, const Json& hero) {
    AnimatorController ac;
    ac.name = optionalMember(hero, "unit") ? text(hero["unit"], "unit") : "";
    std::vector<std::string> order;
    std::map<std::string, ClipDef> clips;
    std::vector<const Json*> layers;
    if (base) layers.push_back(base);
    layers.push_back(&hero);
    for (const Json* layer : layers) {
        if (const Json* states = optionalMember(*layer, "states")) {
            if (!states->is_array()) fail("\"states\" must be a list");
            for (const Json& s : *states) {
                const std::string name = text(s, "a state name");
                // Also fails when a hero lists a state that its base has already listed or defined
                // as a clip.
                if (std::find(order.begin(), order.end(), name) != order.end()) fail("state \"" + name + "\" is listed twice");
                order.push_back(name);
            }
        }
        if (const Json* params = optionalMember(*layer, "parameters")) readParameters(*params, ac);
        if (const Json* defs = optionalMember(*layer, "clips")) {
            if (!defs->is_object()) fail("\"clips\" must be an object of clips");
            for (const auto& [name, def] : defs->items()) {
                // A clip not named under "states" still becomes a state, placed after the names
                // known so far.
                if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
                clips[name] = readClip(name, def);
            }
        }
    }
    for (const std::string& name : order) {
        const auto it = clips.find(name);
        // Tested only after both layers are read, so a base may list a state whose clip the hero
        // supplies.
        if (it == clips.end()) fail("state \"" + name + "\" has no clip");
        // The clip index is taken before the clip is pushed, so state and clip of a name share the
        // same index.
        ac.states.push_back(State{.name = name, .clip = static_cast<std::uint32_t>(ac.clips.size()), .speed = it->second.speed});
        ac.clips.push_back(std::move(it->second.clip));
    }
    std::string defaultState = "idle";
    // The last layer that names a default wins, so the hero's choice overrides the base's, and
    // "idle" stands if neither names one.
    for (const Json* layer : layers) {
        if (const Json* d = optionalMember(*layer, "defaultState")) defaultState = text(*d, "\"defaultState\"");
    }
    if (ac.states.empty()) fail("no state");
    const std::optional<std::uint32_t> d = ac.findState(defaultState);
    if (!d) fail("default state \"" + defaultState + "\" does not exist");
    ac.defaultState = *d;
    // Base transitions go in first and therefore come before the hero's in priority.
    for (const Json* layer : layers) {
        if (const Json* ts = optionalMember(*layer, "transitions")) {
            if (!ts->is_array()) fail("\"transitions\" must be a list");
            for (const Json& t : *ts) readTransition(text(t, "a transition"), ac);
        }
    }
    if (std::optional<std::string> fault = validate(ac)) fail(*fault);
    return ac;
}

// Letters, digits and underscores only. With no dot or slash allowed, a base name such as "../x"
// is refused and the base is looked for in the hero file's own folder.
bool plainName(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

} // namespace

std::optional<AnimatorController> compileMoveSet(std::string_view baseText, std::string_view heroText) {
    // Declared outside the try so both handlers can name the unit. It stays "?" if the hero text
    // fails to parse or its unit is no string.
    std::string unit = "?";
    try {
        const Json hero = parse(heroText, "the move set");
        if (hero.contains("unit") && hero["unit"].is_string()) unit = hero["unit"].get<std::string>();
        // An empty base text means there is no base, and the hero is compiled alone.
        if (baseText.empty()) return compile(nullptr, hero);
        const Json base = parse(baseText, "the base move set");
        return compile(&base, hero);
    } catch (const Fault& f) {
        platform::log("move set \"" + unit + "\" not compiled: " + f.message);
    } catch (const Json::exception& e) {
        platform::log("move set \"" + unit + "\" not compiled: " + e.what());
    }
    return std::nullopt;
}

// The hero text is parsed here only to find "extends", then again in full by compileMoveSet.
// Broken JSON leaves baseName empty and goes on, so that the second parse logs the fault.
std::optional<AnimatorController> compileMoveSetFile(const files::Path& heroFile) {
    const std::optional<std::string> hero = files::readText(heroFile);
    if (!hero) {
        platform::log("move set not compiled: cannot read " + heroFile.string());
        return std::nullopt;
    }
    std::string baseName;
    try {
        const Json j = Json::parse(*hero);
        if (j.is_object() && j.contains("extends")) {
            if (!j["extends"].is_string() || !plainName(j["extends"].get<std::string>())) {
                platform::log("move set not compiled: " + heroFile.string() + " extends no plain base name");
                return std::nullopt;
            }
            baseName = j["extends"].get<std::string>();
        }
    } catch (const Json::exception&) {
        // compileMoveSet reports it
    }
    std::string base;
    if (!baseName.empty()) {
        // A hero file a/knight.json that extends "common" reads a/common.json. An "extends" inside
        // the base is not followed, so there are at most two layers.
        const std::optional<std::string> b = files::readText(heroFile.parent_path() / (baseName + ".json"));
        if (!b) {
            platform::log("move set not compiled: cannot read the base \"" + baseName + "\" of " + heroFile.string());
            return std::nullopt;
        }
        base = *b;
    }
    return compileMoveSet(base, *hero);
}

} // namespace platform::anim
