/*
 * Loads the pass levels and turns a reached level into currency, chests or an owned skin in the
 * player's and the skins' singletons. GetPassReward decides how often a reward is due, PassReward
 * pays it once.
 */
#include "framework/data/PassManager.h"

#include "framework/data/PlayerInfo.h"
#include "framework/data/RecordTables.h"
#include "framework/data/SkinManager.h"
#include "platform/core/Log.h"

PassManager::PassManager() { LoadTable(records::fetchTable("pass")); }

void PassManager::LoadTable(std::string_view text) {
    levels.clear();
    std::size_t pieces = 1;
    // Counts line feeds plus one, so an empty text logs 1.
    for (char c : text) pieces += c == '\n';
    platform::log(std::to_string(pieces));
    records::readRows("pass", text, [this](const tables::Row& row) {
        const int level = row.integer(0), num = row.integer(2), pass = row.integer(3);
        levels.emplace_back(level, row.text(1), num, pass);
    });
}

void PassManager::PassReward(int lv) {
    if (lv < 0 || std::size_t(lv) >= levels.size()) {
        // The argument is a list position from 0, the log shows the level number from 1.
        platform::log("pass level out of range: " + std::to_string(lv + 1));
        return;
    }
    const PassLevel& e = levels[std::size_t(lv)];
    PlayerInfo& player = *PlayerInfo::Instance();
    if (e.item == "COIN") player.coin += e.num;
    else if (e.item == "GEM") player.gem += e.num;
    else if (e.item == "CHEST") player.chest += e.num;
    else if (auto it = SkinManager::Instance()->dic_skinInfo.find(e.item); it != SkinManager::Instance()->dic_skinInfo.end())
        it->second.own = 1;
    else platform::log("pass reward skin not found: " + e.item);
}

void PassManager::GetPassReward(int passlv, bool previousGPassItem, bool isBasicUpDeluxe) {
    // Rewards are found by position, not by the level field, so the rows must run in order from
    // level 1.
    const int index = passlv - 1;
    if (index < 0 || std::size_t(index) >= levels.size()) {
        platform::log("pass level out of range: " + std::to_string(passlv));
        return;
    }
    const int gpass = PlayerInfo::Instance()->gpass;
    // Deluxe pays one extra time: a paid level with both flags false gives two rewards at gpass 2,
    // one at 1 and none at 0. An upgrade from basic gets just this extra one.
    if (gpass == 2) PassReward(index);
    if (isBasicUpDeluxe) return;
    if (levels[std::size_t(index)].pass == 1) {
        if (gpass > 0) PassReward(index);
    } else if (!previousGPassItem) {
        PassReward(index);
    }
}
