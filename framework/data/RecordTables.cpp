/*
 * Shields the record holders from table errors by logging them and carrying on with less data.
 */
#include "framework/data/RecordTables.h"

#include "platform/core/Log.h"

namespace records {

std::optional<std::string> findTable(std::string_view name) {
    try {
        return tables::fetch(name);
    } catch (const tables::TableError& e) {
        platform::log(e.what());
        return std::nullopt;
    }
}

std::string fetchTable(std::string_view name) { return findTable(name).value_or(std::string()); }

void readRows(std::string_view table, std::string_view text, const std::function<void(const tables::Row&)>& visit) {
    try {
        // Rows already visited keep their effect. Exceptions other than TableError, such as one
        // thrown by the visitor, still reach the caller.
        tables::forEachRow(table, text, visit);
    } catch (const tables::TableError&) {
        platform::log(std::string(table) + " table: bad row, reading stopped");
    }
}

} // namespace records
