/*
 * Turns equipment builds into comma-separated text and back, and reads a whole group of them from
 * the preferences. ReadGroup makes each key, fetches its text and passes it to Parse, which splits
 * it and checks every item number before it becomes an Equipment. Format does no checking, so its
 * caller has to supply a title without commas and six items.
 */
#include "battle_ui/shop/EquipBuilds.h"

#include "platform/core/Log.h"
#include "platform/core/Preferences.h"

#include <charconv>

namespace builds {

const std::array<EquipSet, 3>& BuiltIn() {
    static const std::array<EquipSet, 3> sets = {{
        {"推荐1", "12,48,9,44,5,27"},
        {"推荐2", "10,47,18,37,21,38"},
        {"推荐3", "15,49,8,33,11,43"},
    }};
    return sets;
}

namespace {

// Empty parts are kept: "a,,b" gives three parts, and an empty text gives one empty part.
std::vector<std::string_view> splitCommas(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = s.find(',', start);
        parts.push_back(s.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

std::optional<Equipment> itemOf(std::string_view part) {
    int n = -1;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
    // The end test refuses trailing characters such as "12x", and the range test comes before the
    // cast, so no number outside the table becomes an Equipment.
    if (ec != std::errc() || end != part.data() + part.size() || n < 0 || n >= equipmentCount) return std::nullopt;
    return static_cast<Equipment>(n);
}

} // namespace

std::optional<Build> Parse(std::string_view value) {
    const std::vector<std::string_view> parts = splitCommas(value);
    if (parts.size() < 1 + buildSize || parts[0].empty()) return std::nullopt;
    Build b;
    b.title = std::string(parts[0]);
    for (int i = 0; i < buildSize; ++i) {
        const std::optional<Equipment> e = itemOf(parts[static_cast<std::size_t>(i) + 1]);
        if (!e) return std::nullopt;
        b.items[static_cast<std::size_t>(i)] = *e;
    }
    return b;
}

std::string Format(const std::string& title, const std::vector<Equipment>& items) {
    std::string s = title;
    for (Equipment e : items) s += "," + std::to_string(static_cast<int>(e));
    return s;
}

std::string GeneralKey(int n) { return "CustomSet_General_" + std::to_string(n); }
std::string HeroKey(UnitName hero, int n) {
    return "CustomSet_" + std::string(toString(hero)) + "_" + std::to_string(n);
}

std::vector<StoredBuild> ReadGroup(bool general, UnitName hero) {
    std::vector<StoredBuild> group;
    for (int n = 0; n < maxBuilds; ++n) {
        StoredBuild s;
        s.key = general ? GeneralKey(n) : HeroKey(hero, n);
        std::string value = platform::Preferences::getString(s.key);
        // An empty text is an unused key, which includes those cleared by a delete, and is not
        // logged.
        if (!value.empty()) {
            s.build = Parse(value);
            if (s.build) s.value = std::move(value);
            else platform::log("stored build \"" + s.key + "\" is damaged; read as no build");
        }
        // Entries without a build are added too, so the position in the group equals n; the
        // editor's search for a free key depends on this.
        group.push_back(std::move(s));
    }
    return group;
}

} // namespace builds
