/*
 * Turns one text row into an upgrade record. The cells are converted from left to right, so with
 * two bad cells the leftmost one is reported.
 */
#include "framework/data/LevelItemTable.h"

#include "framework/data/TextTable.h"

sLevelItem parseLevelItemRow(const tables::Row& row) {
    sLevelItem item;
    const LevelItem kind = row.enumValue<LevelItem>(0);
    item.lv = std::string(tables::trimSpace(row.cell(1)));
    if (item.lv.empty()) row.fail(1, "no level tag");
    item.name = std::string(toString(kind)) + item.lv;
    // Exactly one colon is accepted: "1:2:3" gives three parts and is refused.
    const std::vector<std::string_view> parts = tables::split(row.cell(2), ":");
    if (parts.size() != 2) row.fail(2, "not an attribute and an amount joined by \":\"");
    const auto attr = enumFromName<ATTR>(tables::trimSpace(parts[0]));
    if (!attr) row.fail(2, "\"" + std::string(parts[0]) + "\" names no attribute");
    const auto amount = tables::parseDecimal(parts[1]);
    if (!amount) row.fail(2, "\"" + std::string(parts[1]) + "\" is not a decimal number");
    item._attr = *attr;
    item._attr_f = *amount;
    item.cost = row.integer(3);
    return item;
}
