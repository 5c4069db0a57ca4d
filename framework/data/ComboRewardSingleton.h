#pragma once
// The adventure combo rewards and the combo count each needs (table "combo_reward": cell 0 the
// reward's name, cell 1 the count).
#include "framework/core/EnumNameTable.h"
#include "framework/core/Singleton.h"

#include <map>
#include <string>

enum class AD_Combo_Reward : int { hp1, hp2, hp3, dmg1, dmg2, dmg3, def1, def2, def3, spd1, spd2, spd3, count };

template <>
struct EnumNameTable<AD_Combo_Reward> {
    static constexpr std::string_view names[] = {"hp1",  "hp2",  "hp3",  "dmg1", "dmg2", "dmg3",
                                                 "def1", "def2", "def3", "spd1", "spd2", "spd3"};
    static constexpr auto entries = contiguousEnum<AD_Combo_Reward, std::size(names)>(names);
};

struct sComboReward {
    std::string rname;
    int req = 0;
    int lv = 1;
};

class ComboRewardSingleton : public Singleton<ComboRewardSingleton> {
public:
    std::map<AD_Combo_Reward, sComboReward> dic_reward;
    // Reads the table again; throws tables::TableError at a bad row (what was read before stays).
    void LoadCSV();
};
