#pragma once
// The rank title of a number of rank points.
#include <string>

class PlayerRank {
public:
    PlayerRank() = delete;
    // "" below 1000; eight tiers of 500 points, five steps each counting down from 5; "战神" from 4500.
    [[nodiscard]] static std::string GetRankString(int rank);
};
