/*
 * Loads the talent table into a map and builds the talent descriptions from it. After a failed
 * load the map may be empty or partial, and GetInfoString throws for the talents it lacks.
 */
#include "framework/data/PvePointSingleton.h"

#include "framework/data/TableHolder.h"
#include "framework/data/TextTable.h"

#include <stdexcept>

PvePointSingleton::PvePointSingleton() { loadLogged("pvepoint", [this] { LoadCSV(); }); }

void PvePointSingleton::LoadCSV() {
    dic_name_point.clear();
    tables::forEachRowInRange("pvepoint", tables::fetch("pvepoint"), 1, 15, [this](const tables::Row& row) {
        const ePvePoint key = row.enumValue<ePvePoint>(0);
        sPvePointInfo info;
        // Cell 1 goes to point[0] and cell 5 to point[4], so talent level 1 is index 0.
        for (std::size_t k = 0; k < 5; ++k) info.point[k] = row.integer(1 + k);
        info.title = row.text(6);
        info.info = row.text(7);
        // A repeated talent is an error instead of silently keeping the first row.
        if (!dic_name_point.emplace(key, std::move(info)).second) row.fail(0, "repeated key");
    });
}

std::string PvePointSingleton::GetInfoString(ePvePoint n, int i) const {
    const sPvePointInfo& p = dic_name_point.at(n);
    if (i == -1) return p.info;
    if (i < 0 || i >= int(p.point.size())) throw std::out_of_range("talent level index " + std::to_string(i));
    return p.info + "\n" + std::to_string(p.point[std::size_t(i)]);
}
