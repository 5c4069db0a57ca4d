#include "framework/data/TableCatalog.h"

#include "battle/GameMode.h"
#include "framework/data/FighterEnumTables.h"
#include "framework/data/FighterEnumTables.h"
#include "framework/data/HeadManager.h"
#include "framework/data/PvePointSingleton.h"
#include "framework/data/TextTable.h"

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

void checkWholeText(std::string_view) {}  // no column checks (read whole, or not described here yet)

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
    // Tables of the player's records; their readers' own tests hold their columns for now.
    {"strength", checkWholeText},
    {"ad_hero_level_req", checkWholeText},
    {"ad_equip_level_req", checkWholeText},
    {"adventure", checkWholeText},
    {"pass", checkWholeText},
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
