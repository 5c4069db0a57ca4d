#pragma once
// The one reading helper of the game's text tables: UTF-8 text, rows split at line feeds only (a
// carriage return stays at the end of the row's last cell), row 0 a header, rows that are exactly empty
// skipped, cells split at every comma with no quoting, escaping or trimming.
//
// Conversions follow the tables' conventions: integer cells are decimal with an optional sign and
// white space around them tolerated; decimal cells use "." as the point; enum cells are the exact name
// of a value (surrounding white space tolerated, so a carriage return at a row's end still converts).
// A cell that does not convert, or a cell the row does not have, throws TableError naming the table, the
// row and the cell; the reader stops there and what it stored before stays.
#include "framework/core/EnumNameTable.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tables {

class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[nodiscard]] std::vector<std::string_view> splitRows(std::string_view text);
[[nodiscard]] std::vector<std::string_view> split(std::string_view text, std::string_view separator);
[[nodiscard]] std::string_view trimSpace(std::string_view text);
[[nodiscard]] std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
// A cell's number by the conventions above; nullopt when it does not convert.
[[nodiscard]] std::optional<std::int32_t> parseInteger(std::string_view text);
[[nodiscard]] std::optional<float> parseDecimal(std::string_view text);

class Row {
public:
    Row(std::string_view table, std::size_t index, std::string_view text);

    [[nodiscard]] std::size_t index() const noexcept { return rowIndex; }
    [[nodiscard]] std::size_t size() const noexcept { return cells.size(); }
    [[nodiscard]] std::string_view cell(std::size_t i) const;  // throws when the row is too short
    [[nodiscard]] std::string text(std::size_t i) const { return std::string(cell(i)); }
    [[nodiscard]] std::int32_t integer(std::size_t i) const;
    [[nodiscard]] float decimal(std::size_t i) const;

    template <class E>
    [[nodiscard]] E enumValue(std::size_t i) const {
        const std::string_view c = cell(i);
        if (const auto v = enumFromName<E>(trimSpace(c))) return *v;
        fail(i, "\"" + std::string(c) + "\" names no value of its enumeration");
    }

    [[noreturn]] void fail(std::size_t i, const std::string& what) const;

private:
    std::string_view table;
    std::size_t rowIndex;
    std::vector<std::string_view> cells;
};

// Visits rows 1 to the last, skipping empty rows.
void forEachRow(std::string_view table, std::string_view text, const std::function<void(const Row&)>& visit);

// Visits exactly rows `first` to `last` (empty ones skipped); throws when the text has fewer rows.
void forEachRowInRange(std::string_view table, std::string_view text, std::size_t first, std::size_t last,
                       const std::function<void(const Row&)>& visit);

// The text of table `name` from the bundle "res/texts"; throws TableError when it is missing.
[[nodiscard]] std::string fetch(std::string_view name);

} // namespace tables
