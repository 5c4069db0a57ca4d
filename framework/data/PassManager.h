#pragma once
// The season pass's levels and their rewards (table "pass"); grants a level's reward to the profile.
#include "framework/core/Singleton.h"

#include <string>
#include <string_view>
#include <vector>

class PassLevel {
public:
    PassLevel(int passLevel, std::string reward, int amount, int paid)
        : level(passLevel), item(std::move(reward)), num(amount), pass(paid) {}
    int level;
    std::string item;  // "COIN", "GEM", "CHEST" or a skin name
    int num;
    int pass;  // 1: a level of the paid pass
};

class PassManager : public Singleton<PassManager> {
public:
    PassManager();  // reads the table "pass" from the installed content
    std::vector<PassLevel> levels;

    // Replaces the levels with the rows of a "pass" table text.
    void LoadTable(std::string_view text);
    // Grants the reward of list element `lv` once; out of range: logged, nothing granted.
    void PassReward(int lv);
    void GetPassReward(int passlv, bool previousGPassItem, bool isBasicUpDeluxe);
};
