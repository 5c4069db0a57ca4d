#pragma once
// The fifteen PvE talent points, from the table "pvepoint": exactly rows 1 to 15, cell 0 the talent,
// cells 1 to 5 its value at talent levels 1 to 5, cell 6 the title, cell 7 the description (shown as
// written, one language). Read once when the holder is made.
#include "framework/core/UnitName.h"
#include "framework/rules/HeroEnums.h"
#include "framework/core/Singleton.h"

#include <array>
#include <map>
#include <string>

struct sPvePointInfo {
    std::array<int, 5> point{};
    std::string title;
    std::string info;
};

class PvePointSingleton : public Singleton<PvePointSingleton> {
public:
    PvePointSingleton();  // reads the table; a failure is logged

    void LoadCSV();  // throws tables::TableError

    // `info` alone for i = -1, else `info`, a line feed and point[i]. Throws std::out_of_range for a
    // talent the table lacks or an i outside -1 to 4.
    [[nodiscard]] std::string GetInfoString(ePvePoint n, int i) const;

    std::map<ePvePoint, sPvePointInfo> dic_name_point;
};
