#include "OfflineBattle.h"

#include "battle/BattlePlayersInfo.h"
#include "battle/HeadlessBattle.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/PlayerInfo.h"
#include "lobby/Layer_GameMode.h"

#include <variant>

namespace offlinebattle {

namespace {

constexpr int localUid = 1;

// Every shipped bundle: the battle reads tables, templates, textures, fonts and sounds by name.
const std::vector<std::string> bundles = {
    "res/prefabs", "res/texts", "res/textures", "font", "audio", "scene/loadingscene", "scene/lobbyscene",
    "scene/battlescene_solo", "scene/battlescene_duo", "scene/battlescene_pve", "scene/battlescene_ball",
    "scene/battlescene_wagon", "scene/battlescene_moba",
};

// The heroes the options name, by position (an empty entry: the set-up's own choice).
std::vector<std::optional<UnitName>> GivenHeroes(const Options& o, const headless::MatchHeroes& match) {
    std::vector<std::optional<UnitName>> out(match.heroes.size());
    for (std::size_t p = 0; p < out.size(); ++p) {
        const bool given = match.lineUps.empty() ? p < o.heroes.size() : !match.lineUps[p].empty();
        if (given) out[p] = match.heroes[p];
    }
    return out;
}

} // namespace

std::optional<std::string> Start(const Options& o, const std::filesystem::path& streamingAssets) {
    if (auto error = headless::LoadBundles(streamingAssets, bundles)) return error;
    auto match = headless::HeroesOfMode(o.mode, o.heroes, o.seed);
    if (const auto* why = std::get_if<std::string>(&match)) return *why;
    const std::vector<std::optional<UnitName>> given = GivenHeroes(o, std::get<headless::MatchHeroes>(match));

    PlayerInfo& me = *PlayerInfo::Instance();
    if (me.UID <= 0) me.UID = localUid;
    // Without a login the profile is empty: the player plays at the first level and the base rank.
    if (me.lv <= 0) me.lv = 1;
    if (me.rank <= 0) me.rank = 1000;
    if (isTutorialMode(o.mode)) {
        const int stored = PlayerPrefsManager::GetInt(PlayerPrefsType::SelectHero, 0);
        const UnitName hero = !given.empty() && given[0] ? *given[0]
                              : stored >= 0 && stored < unitNameCount ? static_cast<UnitName>(stored)
                                                                      : UnitName::SwordMaster;
        Layer_GameMode::EnterTutorial(o.mode, hero, false, 0, 0);
        return std::nullopt;
    }
    Layer_GameMode::EnterGameOffline(o.mode, o.seed);

    // The options on top of the set-up: the room key, the named heroes, who the computer steers.
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    bpi.roomKey = o.seed;
    for (int p = 0; p < bpi.PlayersCount; ++p) {
        PlayerHeroInfo* phi = bpi.GetPHIbyPos(p);
        if (!phi) continue;
        if (static_cast<std::size_t>(p) < given.size() && given[static_cast<std::size_t>(p)] &&
            phi->HeroName != *given[static_cast<std::size_t>(p)]) {
            phi->HeroName = *given[static_cast<std::size_t>(p)];
            phi->SkinCode = 0;
            phi->ColorCode = 0;
        }
        if (o.computers) {
            bool steered = false;
            for (int c : *o.computers) steered = steered || c == p;
            phi->isCpu = steered;
        }
    }
    return std::nullopt;
}

} // namespace offlinebattle
