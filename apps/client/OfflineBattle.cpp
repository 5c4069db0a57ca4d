#include "OfflineBattle.h"

#include "battle/BattlePlayersInfo.h"
#include "battle/HeadlessBattle.h"
#include "framework/data/PlayerInfo.h"
#include "platform/core/Scene.h"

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

} // namespace

std::optional<std::string> Start(const Options& o, const std::filesystem::path& streamingAssets) {
    if (auto error = headless::LoadBundles(streamingAssets, bundles)) return error;
    auto match = headless::HeroesOfMode(o.mode, o.heroes, o.seed);
    if (const auto* why = std::get_if<std::string>(&match)) return *why;
    const std::vector<UnitName> heroes = std::get<headless::MatchHeroes>(std::move(match)).heroes;
    std::vector<bool> computers;
    if (o.computers) {
        computers.assign(heroes.size(), false);
        for (int p : *o.computers)
            if (p >= 0 && p < static_cast<int>(heroes.size())) computers[static_cast<std::size_t>(p)] = true;
    }
    PlayerInfo& me = *PlayerInfo::Instance();
    me.UID = localUid;
    me.teamPos = 0;
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    bpi.SetUpOffline(o.mode, heroes, o.seed, localUid, me.name, computers);
    platform::Scenes::loadScene("LoadingScene");
    return std::nullopt;
}

} // namespace offlinebattle
