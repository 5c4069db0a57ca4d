/*
 * Rebuilds the map of combo rewards from its table.
 */
#include "framework/data/ComboRewardSingleton.h"

#include "framework/data/TextTable.h"

void ComboRewardSingleton::LoadCSV() {
    dic_reward.clear();
    tables::forEachRow("combo_reward", tables::fetch("combo_reward"), [this](const tables::Row& row) {
        const auto reward = row.enumValue<AD_Combo_Reward>(0);
        // A later row for the same reward replaces the earlier one.
        dic_reward[reward] = {std::string(tables::trimSpace(row.cell(0))), row.integer(1), 1};
    });
}
