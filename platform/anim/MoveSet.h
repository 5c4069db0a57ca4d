#pragma once
// Hero move sets: one compact JSON file per hero kind, compiled into the hero's controller and
// clips. A hero file extends a common base that holds what every hero shares (parameters, the
// state order, the clips and transitions of hits, flights, lying, rising, death, rebirth and being
// carried); the hero adds and replaces clips and adds transitions.
//
// File: {"format": "hero-move-set", "version": 1, "unit": name, "extends": base name (hero files),
//   "states": [names in controller order] (base), "defaultState": name (base),
//   "parameters": {"triggers": [..], "bools": [..], "ints": {name: default}, "floats": {name: default}},
//   "clips": {name: {"length": s, "loop": bool, "speed": f,
//                    "events": [[time, "Handler"], [time, "Handler", int | float | "text"], ..],
//                    "curves": {"Root/Part": {"px": [[time, value], ..], ..}}}},
//   "transitions": ["sources > target [@exit] [self] [: condition, ..]", ..]}
// Sources are state names separated by spaces, or "*" for any state. Conditions: "Name" (trigger
// set or boolean true), "!Name" (boolean false), "Name == 1", "Name != 1", "Name < 1", "Name > 1".
// Transitions keep file order, the base's first: that order is their priority. A hero clip of a
// base clip's name replaces it; states the base does not list follow its list in file order. Every
// listed state needs a clip. Events at equal times keep their written order.
#include "platform/anim/AnimatorController.h"
#include "platform/core/Files.h"

#include <optional>
#include <string_view>

namespace platform::anim {

inline constexpr int moveSetFormatVersion = 1;

// Compiles `heroText` on top of `baseText` (empty for a file that extends nothing). Faults are
// logged with the unit's name, and give nothing.
[[nodiscard]] std::optional<AnimatorController> compileMoveSet(std::string_view baseText, std::string_view heroText);

// Reads `heroFile` and, when it extends a base, the base's file "<name>.json" beside it. Base names
// are plain names (letters, digits, '_'), never paths.
[[nodiscard]] std::optional<AnimatorController> compileMoveSetFile(const files::Path& heroFile);

} // namespace platform::anim
