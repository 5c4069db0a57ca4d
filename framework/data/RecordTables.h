#pragma once
// Rows of a text table as the record holders read them: split at line feeds only, the header row
// and empty rows skipped, each row split at every comma (no quoting, no trimming).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

// The text of table `name` from "res/texts"; "" (logged) when it is missing, so that a record reads
// nothing rather than stopping the caller.
[[nodiscard]] std::string fetchTable(std::string_view name);

using Row = std::vector<std::string>;
[[nodiscard]] std::vector<Row> tableRows(std::string_view text);
// A decimal integer with an optional sign; spaces around it tolerated. nullopt for anything else.
[[nodiscard]] std::optional<int> intCell(const Row& row, std::size_t column);
[[nodiscard]] std::string textCell(const Row& row, std::size_t column);  // "" when missing

} // namespace records
