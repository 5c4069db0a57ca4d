/*
 * Turns the rows of the equipment table into HeroEquipment records keyed by item, and writes
 * tooltip text from them. The constructor copies the pools and runs LoadCSV, which passes each row
 * through parseEquipmentRow into dic_equipments; Find looks up that map and GetString builds on
 * Find. A cell that does not convert ends the load through row.fail.
 */
#include "framework/data/Equipment.h"

#include "framework/data/ATTRSingleton.h"
#include "framework/data/TableHolder.h"
#include "framework/data/TextTable.h"
#include "platform/core/Log.h"

#include <charconv>
#include <stdexcept>

namespace {

float parseValue(const tables::Row& row, std::string_view text) {
    if (const auto value = tables::parseDecimal(text)) return *value;
    row.fail(1, "\"" + std::string(text) + "\" is not a decimal number");
}

std::vector<EquipATTR> parseAttributes(const tables::Row& row) {
    std::vector<EquipATTR> out;
    for (std::string_view entry : tables::split(row.cell(1), ";")) {
        const std::vector<std::string_view> parts = tables::split(entry, ":");
        // Exactly two parts are wanted, so an entry without a colon or with two of them, such as
        // "x:1:2", stops the row instead of being half read.
        if (parts.size() != 2) row.fail(1, "\"" + std::string(entry) + "\" is not <attribute>:<value>");
        const std::optional<ATTR> key = enumFromName<ATTR>(tables::trimSpace(parts[0]));
        if (!key) row.fail(1, "\"" + std::string(parts[0]) + "\" names no attribute");
        out.push_back({*key, parseValue(row, parts[1])});
    }
    return out;
}

std::vector<Equipment> parseComponents(const tables::Row& row) {
    std::vector<Equipment> out;
    // The word alone stands for no components; it has to be tested before the split, since below
    // it would be looked up as an item name and fail.
    if (tables::trimSpace(row.cell(2)) == "null") return out;
    for (std::string_view name : tables::split(row.cell(2), ";")) {
        const std::optional<Equipment> e = enumFromName<Equipment>(tables::trimSpace(name));
        if (!e) row.fail(2, "\"" + std::string(name) + "\" names no item");
        out.push_back(*e);
    }
    return out;
}

// A value as the tooltip writes it: the shortest text that reads back as the same float ("30", "0.5").
std::string numberText(float v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string attributeName(ATTR a) {
    try {
        return ATTRSingleton::Instance()->GetLanguage(a);
    } catch (const std::out_of_range&) {
        return std::string(enumName(a));  // a key the ATTR table lacks shows as itself
    }
}

} // namespace

HeroEquipment parseEquipmentRow(const tables::Row& row) {
    HeroEquipment e;
    e.name = row.enumValue<Equipment>(0);
    e.list_attrs = parseAttributes(row);
    e.req_equipments = parseComponents(row);
    e.cost = row.integer(3);
    e.lv = row.integer(4);
    e.lang_name = row.text(5);
    e.type = row.enumValue<EquipmentType>(6);
    return e;
}

EquipmentSingleton::EquipmentSingleton()
    : reCommand_equipments1(bootsPool.begin(), bootsPool.end()),
      reCommand_equipments2(attackPool.begin(), attackPool.end()),
      reCommand_equipments3(defencePool.begin(), defencePool.end()) {
    // The initialisers fill the pools before this runs, so they are complete even when the table
    // fails to load.
    loadLogged("equipment", [this] { LoadCSV(); });
}

void EquipmentSingleton::LoadCSV() { LoadCSV(tables::fetch("equipment")); }

void EquipmentSingleton::LoadCSV(std::string_view text) {
    dic_equipments.clear();
    tables::forEachRowInRange("equipment", text, 1, equipmentCount, [this](const tables::Row& row) {
        HeroEquipment e = parseEquipmentRow(row);
        const Equipment key = e.name;
        // Assignment lets a later row of the same item replace the earlier one.
        dic_equipments[key] = std::move(e);
    });
}

// The pointer leads into dic_equipments, so it holds only until the next LoadCSV clears the map.
const HeroEquipment* EquipmentSingleton::Find(Equipment eq) const {
    const auto it = dic_equipments.find(eq);
    return it == dic_equipments.end() ? nullptr : &it->second;
}

std::string EquipmentSingleton::GetString(Equipment eq) const {
    const HeroEquipment* e = Find(eq);
    if (!e) {
        platform::log("equipment table has no item " + std::to_string(static_cast<int>(eq)));
        return {};
    }
    std::string out;
    for (const EquipATTR& a : e->list_attrs) {
        // The comparison is exact: 1 drops the number and gives the unique form, while 30 gives
        // the name followed by " +30".
        if (a.value == 1.0f) out += "唯一：" + attributeName(a.attr) + "\n";
        else out += attributeName(a.attr) + " +" + numberText(a.value) + "\n";
    }
    return out;
}
