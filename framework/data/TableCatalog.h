#pragma once
// The tables the game ships, each with the check of its reader's columns: what the bundler runs over
// content/ before it writes "res/texts", so that a bad cell fails the build instead of a reader at run
// time. One entry per table; a table that adds a reader adds its entry here.
#include <span>
#include <string_view>

namespace tables {

struct TableCheck {
    std::string_view name;
    void (*check)(std::string_view text);  // throws TableError naming the row and cell
};

[[nodiscard]] std::span<const TableCheck> catalog();

// Checks table `name` (TableError for an unknown table or a bad row). Authored tables also must not
// hold carriage returns: they would end up inside the last cell of each row.
void validateTable(std::string_view name, std::string_view text);

// The localization table: six cells a row, a decimal id, no id twice.
void validateLocalization(std::string_view text);

} // namespace tables
