#include "framework/data/TableCatalog.h"

#include "framework/rules/GameMode.h"
#include "framework/data/Equipment.h"
#include "framework/data/AdventureManager.h"
#include "framework/core/UnitName.h"
#include "framework/rules/HeroEnums.h"
#include "framework/rules/TutorialLevel.h"
#include "framework/data/HeadManager.h"
#include "framework/data/LevelItemTable.h"
#include "framework/data/PvePointSingleton.h"
#include "framework/data/TextTable.h"
#include "framework/data/ComboRewardSingleton.h"
#include "framework/data/SkinManager.h"

#include <map>
#include <set>
#include <string>

namespace tables {
namespace {

enum class Cell { Int, Decimal, Text };

// Converts the cells of every row as the reader does; `key` is the enum column, every key once.
template <class Key>
std::set<Key> checkRows(std::string_view name, std::string_view text, std::size_t key,
                        std::initializer_list<std::pair<std::size_t, Cell>> cells) {
    std::set<Key> seen;
    forEachRow(name, text, [&](const Row& row) {
        if (!seen.insert(row.enumValue<Key>(key)).second) row.fail(key, "repeated key");
        for (const auto& [i, kind] : cells) {
            if (kind == Cell::Int) (void)row.integer(i);
            else if (kind == Cell::Decimal) (void)row.decimal(i);
            else (void)row.cell(i);
        }
    });
    return seen;
}

// The readers expect a row for every value of their enumeration.
template <class Key>
void requireAll(std::string_view name, const std::set<Key>& seen, std::initializer_list<Key> except = {}) {
    for (const auto& [value, text] : EnumNameTable<Key>::entries) {
        if (std::find(except.begin(), except.end(), value) != except.end()) continue;
        if (!seen.contains(value))
            throw TableError("table \"" + std::string(name) + "\" has no row for " + std::string(text));
    }
}

constexpr std::pair<std::size_t, Cell> text(std::size_t i) { return {i, Cell::Text}; }
constexpr std::pair<std::size_t, Cell> integer(std::size_t i) { return {i, Cell::Int}; }
constexpr std::pair<std::size_t, Cell> decimal(std::size_t i) { return {i, Cell::Decimal}; }

template <class Key>
void checkHeadItems(std::string_view name, std::string_view text) {
    requireAll(name, checkRows<Key>(name, text, 1, {integer(0), tables::text(2), integer(3)}));
}

void checkATTR(std::string_view t) {
    requireAll("ATTR", checkRows<ATTR>("ATTR", t, 0, {text(1), text(2), text(3), text(4), text(5)}));
}

void checkPvePoint(std::string_view t) {
    // The reader visits exactly rows 1 to 15; more rows would be silently ignored.
    std::set<ePvePoint> seen;
    forEachRowInRange("pvepoint", t, 1, 15, [&](const Row& row) {
        if (!seen.insert(row.enumValue<ePvePoint>(0)).second) row.fail(0, "repeated key");
        for (std::size_t i = 1; i <= 5; ++i) (void)row.integer(i);
        (void)row.cell(7);
    });
    requireAll("pvepoint", seen);
    const std::vector<std::string_view> rows = splitRows(t);
    for (std::size_t r = 16; r < rows.size(); ++r)
        if (!rows[r].empty()) throw TableError("table \"pvepoint\" row " + std::to_string(r) + " is never read");
}

void checkGameMode(std::string_view t) {
    requireAll("gamemode",
               checkRows<GameMode>("gamemode", t, 0, {text(1), text(2), text(3), text(4), text(5), text(6)}),
               {GameMode::NoMode, GameMode::GameMode_count});
}

void checkAttribute(std::string_view t) {
    requireAll("attribute",
               checkRows<UnitName>("attribute", t, 0,
                                   {integer(1), integer(2), integer(3), decimal(4), integer(5), decimal(6),
                                    integer(7), integer(8), integer(9), integer(10), integer(11), integer(12)}));
}

void checkHero(std::string_view t) { requireAll("hero", checkRows<UnitName>("hero", t, 0, {text(27)})); }

// "strength": every kind has its key enumeration (skins are named by the skin table); the seven
// values are integers; a kind the reader skips would be a row nobody reads.
void checkStrength(std::string_view t) {
    std::set<std::pair<std::string, std::string>> seen;
    forEachRow("strength", t, [&](const Row& row) {
        const std::string kind = row.text(0);
        const std::string_view key = trimSpace(row.cell(1));
        const bool known = kind == "hero"    ? enumFromName<UnitName>(key).has_value()
                           : kind == "head"  ? enumFromName<eHeadName>(key).has_value()
                           : kind == "frame" ? enumFromName<eHeadFrameName>(key).has_value()
                           : kind == "bg"    ? enumFromName<eBarBg>(key).has_value()
                           : kind == "emoji" ? enumFromName<eEmoji>(key).has_value()
                                             : kind == "skin" && !key.empty();
        if (kind != "hero" && kind != "head" && kind != "frame" && kind != "bg" && kind != "emoji" && kind != "skin")
            row.fail(0, "\"" + kind + "\" is not a kind the reader takes");
        if (!known) row.fail(1, "\"" + std::string(key) + "\" names no " + kind);
        if (!seen.emplace(kind, std::string(key)).second) row.fail(1, "repeated key");
        for (std::size_t i = 2; i <= 8; ++i) (void)row.integer(i);
    });
}

// The level tables: levels 1, 2, 3... in order, and cell 2 the running sum of cell 1 (the upgrade
// screens price a jump by the difference of two totals).
void checkLevelNeeds(std::string_view name, std::string_view t) {
    std::int64_t level = 0, total = 0;
    forEachRow(name, t, [&](const Row& row) {
        if (row.integer(0) != ++level) row.fail(0, "levels must run 1, 2, 3... (expected " + std::to_string(level) + ")");
        total += row.integer(1);
        if (row.integer(2) != total) row.fail(2, "not the running total " + std::to_string(total));
    });
    if (level < 50) throw TableError("table \"" + std::string(name) + "\" stops at level " + std::to_string(level) +
                                     "; levels go to 50");
}

// "adventure": stages of the 10 x 10 grid, each once, of a known type, with integer values.
void checkAdventure(std::string_view t) {
    std::set<std::pair<std::int32_t, std::int32_t>> seen;
    forEachRow("adventure", t, [&](const Row& row) {
        const std::int32_t c = row.integer(0), l = row.integer(1);
        if (c < 1 || c > 10) row.fail(0, "chapter outside 1 to 10");
        if (l < 1 || l > 10) row.fail(1, "stage outside 1 to 10");
        if (!seen.emplace(c, l).second) row.fail(1, "repeated stage");
        if (std::find(adventureTypeNames.begin(), adventureTypeNames.end(), row.cell(2)) == adventureTypeNames.end())
            row.fail(2, "unknown stage type");
        for (std::size_t i = 3; i <= 6; ++i) (void)row.integer(i);
        (void)row.cell(8);
    });
}

// "pass": level n is row n (the reader finds a level by its position), a reward and whole numbers.
void checkPass(std::string_view t) {
    std::int32_t level = 0;
    forEachRow("pass", t, [&](const Row& row) {
        if (row.integer(0) != ++level) row.fail(0, "levels must run 1, 2, 3... (expected " + std::to_string(level) + ")");
        if (row.cell(1).empty()) row.fail(1, "no reward");
        if (row.integer(2) < 0) row.fail(2, "negative amount");
        (void)row.integer(3);
    });
}

// "skin": every skin colour once, named hero_skin_colour, never the default (0, 0); SIDs from 1
// (the purchase reply uses 0 for a refusal) and unique; a known price kind; a required skin that
// the table holds.
void checkSkin(std::string_view t) {
    std::set<std::int32_t> sids;
    std::set<std::string> names, required;
    forEachRow("skin", t, [&](const Row& row) {
        if (row.integer(0) < 1) row.fail(0, "a SID starts at 1");
        if (!sids.insert(row.integer(0)).second) row.fail(0, "repeated SID");
        const std::optional<SkinName> name = parseSkinName(row.cell(1));
        if (!name) row.fail(1, "not a skin name (hero_skin_colour)");
        if (name->skin == 0 && name->color == 0) row.fail(1, "the default skin needs no row");
        if (!names.insert(row.text(1)).second) row.fail(1, "repeated name");
        const std::string_view item = row.cell(2);
        if (item != "COIN" && item != "GEM" && item != "STONE" && item != "PASS" && item != "GPASS" && item != "ROLL")
            row.fail(2, "unknown price kind");
        if (row.integer(3) < 0) row.fail(3, "negative price");
        if (const std::string_view req = trimSpace(row.cell(4)); req != "NULL") required.emplace(req);
    });
    for (const std::string& r : required)
        if (!names.contains(r)) throw TableError("table \"skin\" requires \"" + r + "\", which it does not hold");
}

void checkComboReward(std::string_view t) {
    std::set<AD_Combo_Reward> seen;
    forEachRow("combo_reward", t, [&](const Row& row) {
        if (!seen.insert(row.enumValue<AD_Combo_Reward>(0)).second) row.fail(0, "repeated key");
        if (row.integer(1) < 1) row.fail(1, "a combo count starts at 1");
    });
    requireAll("combo_reward", seen);
}

// "equipment": rows 1 to 50, every item once; tiers 1 to 3, components only on higher tiers and
// always of a lower tier (so the cost rule cannot loop), and never worth more than the item (else a
// merge would pay the buyer). Later rows would be silently ignored.
void checkEquipment(std::string_view t) {
    std::map<Equipment, HeroEquipment> items;
    std::map<Equipment, std::size_t> rowOf;
    forEachRowInRange("equipment", t, 1, equipmentCount, [&](const Row& row) {
        HeroEquipment e = parseEquipmentRow(row);
        if (items.contains(e.name)) row.fail(0, "repeated key");
        if (e.lv < 1 || e.lv > 3) row.fail(4, "a tier is 1 to 3");
        if (e.lv == 1 && !e.req_equipments.empty()) row.fail(2, "a tier-1 item has no components");
        if (e.cost <= 0) row.fail(3, "a price is positive");
        if (trimSpace(row.cell(5)).empty()) row.fail(5, "no display name");
        rowOf[e.name] = row.index();
        items[e.name] = std::move(e);
    });
    for (const auto& [value, name] : EnumNameTable<Equipment>::entries)
        if (!items.contains(value)) throw TableError("table \"equipment\" has no row for " + std::string(name));
    for (const auto& [key, e] : items) {
        std::int64_t parts = 0;
        for (Equipment c : e.req_equipments) {
            const HeroEquipment& ce = items.at(c);
            if (ce.lv >= e.lv)
                throw TableError("table \"equipment\" row " + std::to_string(rowOf[key]) + ": component " +
                                 std::string(toString(c)) + " is not of a lower tier");
            parts += ce.cost;
        }
        if (parts > e.cost)
            throw TableError("table \"equipment\" row " + std::to_string(rowOf[key]) +
                             ": the components cost more than the item");
    }
    const std::vector<std::string_view> rows = splitRows(t);
    for (std::size_t r = std::size_t(equipmentCount) + 1; r < rows.size(); ++r)
        if (!rows[r].empty()) throw TableError("table \"equipment\" row " + std::to_string(r) + " is never read");
}

// "roguelikeattr": flags 0 or 1, no negative value, and pools large enough for every draw of an
// offer (two raised attributes from the whole list, one from the attack pool, one lowered attribute
// besides them); a smaller pool would make the draws repeat without end.
void checkRoguelikeAttr(std::string_view t) {
    std::set<ATTR> all, attack, lowered;
    forEachRow("roguelikeattr", t, [&](const Row& row) {
        const ATTR a = row.enumValue<ATTR>(0);
        for (std::size_t i = 1; i <= 5; ++i)
            if (row.integer(i) < 0) row.fail(i, "negative value");
        for (std::size_t i : {std::size_t(3), std::size_t(5)})
            if (row.integer(i) > 1) row.fail(i, "a flag is 0 or 1");
        if (a != ATTR::PVE_Tower_Count && a != ATTR::PVE_BuffPoint_Count) all.insert(a);
        if (row.integer(5) == 1) attack.insert(a);
        if (row.integer(3) == 1) lowered.insert(a);
    });
    if (all.size() < 3 || attack.size() < 3 || lowered.size() < 3)
        throw TableError("table \"roguelikeattr\" needs at least 3 attributes in each pool");
}

// "levelitemsingleton": every row converts, each key (kind and level tag) once.
void checkLevelItems(std::string_view t) {
    std::set<std::string> keys;
    forEachRow("levelitemsingleton", t, [&](const Row& row) {
        if (!keys.insert(parseLevelItemRow(row).name).second) row.fail(1, "repeated key");
    });
}

void checkWholeText(std::string_view) {}  // no column checks (read whole, or not described here yet)

// "chat": one quick phrase a row, in the five languages, none empty.
void checkChat(std::string_view t) {
    forEachRow("chat", t, [](const Row& row) {
        for (std::size_t i = 0; i < 5; ++i)
            if (row.cell(i).empty()) row.fail(i, "an empty phrase");
    });
}

// "tutorial": one row per lesson, each once, with a title and an instruction in each of five languages.
void checkTutorial(std::string_view t) {
    requireAll("tutorial", checkRows<TutorialLevel>("tutorial", t, 0, {text(10)}));
}

// "combo": a hero and one combo string whose tokens (every piece before the last "-") are made of the
// trainer's button letters; every hero has at least one combo, so the trainer always has one to show.
void checkCombo(std::string_view t) {
    std::set<UnitName> heroes;
    forEachRow("combo", t, [&](const Row& row) {
        heroes.insert(row.enumValue<UnitName>(0));
        const std::vector<std::string_view> pieces = split(row.cell(1), "-");
        if (pieces.size() < 2) row.fail(1, "no token before a \"-\"");
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
            if (pieces[i].empty()) row.fail(1, "an empty token");
            if (pieces[i].find_first_not_of("JABGDSU") != std::string_view::npos && pieces[i] != "IDLE")
                row.fail(1, "\"" + std::string(pieces[i]) + "\" is not made of J, A, B, G, D, S and U");
        }
    });
    requireAll("combo", heroes);
}

constexpr TableCheck checks[] = {
    {"ATTR", checkATTR},
    {"pvepoint", checkPvePoint},
    {"gamemode", checkGameMode},
    {"head", [](std::string_view t) { checkHeadItems<eHeadName>("head", t); }},
    {"emoji", [](std::string_view t) { checkHeadItems<eEmoji>("emoji", t); }},
    {"headframe", [](std::string_view t) { checkHeadItems<eHeadFrameName>("headframe", t); }},
    {"barbg", [](std::string_view t) { checkHeadItems<eBarBg>("barbg", t); }},
    {"attribute", checkAttribute},
    {"hero", checkHero},
    {"sensitive", checkWholeText},
    {"chn_name", checkWholeText},
    {"strength", checkStrength},
    {"ad_hero_level_req", [](std::string_view t) { checkLevelNeeds("ad_hero_level_req", t); }},
    {"ad_equip_level_req", [](std::string_view t) { checkLevelNeeds("ad_equip_level_req", t); }},
    {"adventure", checkAdventure},
    {"pass", checkPass},
    {"combo_reward", checkComboReward},
    {"equipment", checkEquipment},
    {"roguelikeattr", checkRoguelikeAttr},
    {"levelitemsingleton", checkLevelItems},
    {"tutorial", checkTutorial},
    {"combo", checkCombo},
    {"anti_addiction", checkWholeText},  // the lobby's notice to minors: a title line, then the text
    {"skin", checkSkin},
    {"chat", checkChat},
};

} // namespace

std::span<const TableCheck> catalog() { return checks; }

void validateTable(std::string_view name, std::string_view text) {
    if (text.find('\r') != std::string_view::npos)
        throw TableError("table \"" + std::string(name) + "\" holds a carriage return");
    for (const TableCheck& c : checks) {
        if (c.name == name) return c.check(text);
    }
    throw TableError("table \"" + std::string(name) + "\" is not a table the game reads");
}

void validateLocalization(std::string_view text) {
    if (text.find('\r') != std::string_view::npos) throw TableError("the localization table holds a carriage return");
    std::set<std::int32_t> ids;
    forEachRow("localization", text, [&](const Row& row) {
        (void)row.cell(5);
        if (!ids.insert(row.integer(0)).second) row.fail(0, "repeated id");
    });
}

} // namespace tables
