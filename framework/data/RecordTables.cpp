#include "framework/data/RecordTables.h"

#include "framework/data/TextTable.h"
#include "platform/core/Log.h"

#include <charconv>

namespace records {

std::string fetchTable(std::string_view name) {
    try {
        return tables::fetch(name);
    } catch (const tables::TableError& e) {
        platform::log(e.what());
        return {};
    }
}

std::vector<Row> tableRows(std::string_view text) {
    std::vector<Row> rows;
    std::size_t start = 0;
    bool header = true;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (!header && !line.empty()) {
            Row row;
            std::size_t c = 0;
            while (true) {
                const std::size_t comma = line.find(',', c);
                row.emplace_back(line.substr(c, comma == std::string_view::npos ? std::string_view::npos : comma - c));
                if (comma == std::string_view::npos) break;
                c = comma + 1;
            }
            rows.push_back(std::move(row));
        }
        header = false;
        start = end + 1;
    }
    return rows;
}

std::optional<int> intCell(const Row& row, std::size_t column) {
    if (column >= row.size()) return std::nullopt;
    std::string_view s = row[column];
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc{} || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return value;
}

std::string textCell(const Row& row, std::size_t column) { return column < row.size() ? row[column] : std::string(); }

} // namespace records
