#pragma once
// How the record holders read their tables: a missing table reads as no rows, and a row that does not
// convert stops the reading with a log line, keeping what was read before it.
#include "framework/data/TextTable.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace records {

// The text of table `name` from "res/texts"; "" (logged) when it is missing, so that a record reads
// nothing rather than stopping the caller.
[[nodiscard]] std::string fetchTable(std::string_view name);
// The same, but nullopt (logged) when the table is missing, for a record that must tell "missing" from
// "empty" (it reads the table again later).
[[nodiscard]] std::optional<std::string> findTable(std::string_view name);

// Visits the rows of `text` as tables::forEachRow does; at the first TableError the rest is not read and
// "<table> table: bad row, reading stopped" is logged.
void readRows(std::string_view table, std::string_view text, const std::function<void(const tables::Row&)>& visit);

} // namespace records
