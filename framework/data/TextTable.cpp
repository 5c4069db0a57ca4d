/*
 * Cuts a table's text into rows and cells without copying it, and converts cells on request.
 * `fetch` supplies the text, the forEachRow functions build a Row for each line that is not empty
 * and hand it to the visitor, and the Row's accessors parse or throw. Cells are views, so the
 * string that holds the text must outlive them.
 */
#include "framework/data/TextTable.h"

#include "framework/assets/AssetBundleLoader.h"

#include <charconv>
#include <cmath>

namespace tables {

// Gives one piece more than there are separators: "a,,b" yields "a", "" and "b", and an empty text
// yields one empty piece. The separator must not be empty, since the search would then stay at
// `start`.
std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::vector<std::string_view> splitRows(std::string_view text) { return split(text, "\n"); }

std::string_view trimSpace(std::string_view text) {
    constexpr std::string_view space = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Inserted text is not searched again, so replacing "a" by "aa" in "aba" gives "aabaa" and ends.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(from, start);
        out.append(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        out.append(to);
        start = at + from.size();
    }
}

Row::Row(std::string_view tableName, std::size_t index, std::string_view text)
    : table(tableName), rowIndex(index), cells(split(text, ",")) {}

void Row::fail(std::size_t i, const std::string& what) const {
    throw TableError("table \"" + std::string(table) + "\" row " + std::to_string(rowIndex) + " cell " +
                     std::to_string(i) + ": " + what);
}

std::string_view Row::cell(std::size_t i) const {
    if (i >= cells.size()) fail(i, "the row has only " + std::to_string(cells.size()) + " cells");
    return cells[i];
}

std::optional<std::int32_t> parseInteger(std::string_view text) {
    std::string_view c = trimSpace(text);
    // from_chars takes a leading minus but no plus.
    if (!c.empty() && c.front() == '+') c.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(c.data(), c.data() + c.size(), value);
    // The whole cell must be used up: "12x" stops at the x and is refused. A value past the int32
    // range sets `ec`.
    if (c.empty() || ec != std::errc() || end != c.data() + c.size()) return std::nullopt;
    return value;
}

std::optional<float> parseDecimal(std::string_view text) {
    std::string_view c = trimSpace(text);
    if (!c.empty() && c.front() == '+') c.remove_prefix(1);
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(c.data(), c.data() + c.size(), value, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which the isfinite test refuses.
    if (c.empty() || ec != std::errc() || end != c.data() + c.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::int32_t Row::integer(std::size_t i) const {
    if (const auto value = parseInteger(cell(i))) return *value;
    fail(i, "\"" + std::string(cell(i)) + "\" is not an integer");
}

float Row::decimal(std::size_t i) const {
    if (const auto value = parseDecimal(cell(i))) return *value;
    fail(i, "\"" + std::string(cell(i)) + "\" is not a decimal number");
}

void forEachRow(std::string_view table, std::string_view text, const std::function<void(const Row&)>& visit) {
    const std::vector<std::string_view> rows = splitRows(text);
    // Empty rows still count in `r`, so an error names the row's real position in the text. A
    // final line feed leaves an empty last piece, skipped here.
    for (std::size_t r = 1; r < rows.size(); ++r)
        if (!rows[r].empty()) visit(Row(table, r, rows[r]));
}

void forEachRowInRange(std::string_view table, std::string_view text, std::size_t first, std::size_t last,
                       const std::function<void(const Row&)>& visit) {
    const std::vector<std::string_view> rows = splitRows(text);
    for (std::size_t r = first; r <= last; ++r) {
        // Tested row by row, so earlier rows are already visited when this throws: with 10 rows
        // and a range of 1 to 15, rows 1 to 9 come first.
        if (r >= rows.size())
            throw TableError("table \"" + std::string(table) + "\" has " + std::to_string(rows.size()) +
                             " rows; rows " + std::to_string(first) + " to " + std::to_string(last) +
                             " are read");
        if (!rows[r].empty()) visit(Row(table, r, rows[r]));
    }
}

std::string fetch(std::string_view name) {
    const auto asset = AssetBundleLoader::Instance()->GetText(name);
    if (!asset) throw TableError("table \"" + std::string(name) + "\" is missing from res/texts");
    return std::string(asset->text());
}

} // namespace tables
