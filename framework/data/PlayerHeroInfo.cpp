/*
 * Gives a new participant random colours, with skin 0 for each hero, and fills the rotation
 * line-up, where a repeated or fourth hero is silently dropped.
 */
#include "framework/data/PlayerHeroInfo.h"

#include "platform/core/Random.h"

#include <string>

using platform::Random;

PlayerHeroInfo::PlayerHeroInfo() {
    ColorCode = Random::range(0, 4);
    for (auto& s : hero_skin) s = "0_" + std::to_string(Random::range(0, 4));
}

void PlayerHeroInfo::AddWheelHero(UnitName un) {
    if (List_wheelHeros.size() == maxWheelHeroes) return;
    for (const auto& w : List_wheelHeros)
        if (w.name == un) return;
    List_wheelHeros.emplace_back(un);
}
