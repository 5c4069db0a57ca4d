#pragma once
// Equipment builds of the lane mode: a title and six items. Three are built in; the player keeps up
// to five general builds and up to five per hero as preferences, one text a key:
//   "CustomSet_General_<n>" and "CustomSet_<UnitName>_<n>", n 0 to 4, value "title,e1,e2,e3,e4,e5,e6".
// The stored texts come from disk, so every read is checked: a text that does not parse as a build
// is treated as no build (logged once per read of its key) and never reaches the shop or the editor.
#include "framework/core/UnitName.h"
#include "framework/data/Equipment.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace builds {

inline constexpr int maxBuilds = 5;  // per group
inline constexpr int buildSize = 6;  // items per build

// A build in memory: the title and the six numbers joined by commas.
struct EquipSet {
    std::string title;
    std::string equips;
};

// A build read and checked: a title without commas, six item numbers 0 to 49.
struct Build {
    std::string title;
    std::array<Equipment, buildSize> items{};
    friend bool operator==(const Build&, const Build&) = default;
};

// "推荐1" to "推荐3", in the order the shop lists them.
[[nodiscard]] const std::array<EquipSet, 3>& BuiltIn();

// The stored text read as a build: at least seven comma-separated parts (parts behind the seventh
// are ignored), a non-empty title, six decimal item numbers 0 to 49. nullopt otherwise.
[[nodiscard]] std::optional<Build> Parse(std::string_view value);
// The stored text of a build: "title,e1,...,e6".
[[nodiscard]] std::string Format(const std::string& title, const std::vector<Equipment>& items);

// The preference keys of a group: the general builds, or those of one hero.
[[nodiscard]] std::string GeneralKey(int n);
[[nodiscard]] std::string HeroKey(UnitName hero, int n);

// One stored entry of a group as read back: its key and, when it holds a build, the text and the
// build. A damaged text reads as no build, with one log line naming the key.
struct StoredBuild {
    std::string key;
    std::string value;  // empty when the key holds no build
    std::optional<Build> build;
};
// Keys n = 0 to maxBuilds - 1 of a group (`general`, else the builds of `hero`).
[[nodiscard]] std::vector<StoredBuild> ReadGroup(bool general, UnitName hero);

} // namespace builds
