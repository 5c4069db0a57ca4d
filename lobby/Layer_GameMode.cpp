#include "lobby/Layer_GameMode.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/PlayerInfo.h"
#include "platform/core/Scene.h"

#include <string>

namespace {

// A stored "<skin>_<colour>" as two numbers; a malformed text gives 0 and 0.
std::pair<int, int> StoredSkin(UnitName hero) {
    const std::string text = BattlePlayersInfo::BoundedSkin(PlayerPrefsManager::GetHeroSkin(hero));
    const std::size_t cut = text.find('_');
    return {std::stoi(text.substr(0, cut)), std::stoi(text.substr(cut + 1))};
}

} // namespace

void Layer_GameMode::EnterTutorial(GameMode mode, UnitName hero, bool isTry, int skin, int color) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    PlayerInfo& me = *PlayerInfo::Instance();
    if (bpi.roomNum != -1 || bpi.teamLeaderID != -1) {
        MessageBoxManager::OneButtonSetTextDelegate("在队伍中无法游玩该模式。", std::string("确定"));
        return;
    }
    bpi.ClearMatch();
    bpi.gameMode = mode;
    bpi.gameMap = MapOfMode(mode);

    PlayerHeroInfo player;
    player.isTrySkin = true;
    player.UID = me.UID;
    player.pos = 0;
    player.PlayerName = me.name;
    player.isCpu = false;
    player.HeroName = hero;
    if (isTry) {
        player.SkinCode = skin;
        player.ColorCode = color;
    } else {
        std::tie(player.SkinCode, player.ColorCode) = StoredSkin(hero);
    }
    player.Camp = eCamp::leftCamp;
    player.lv = me.lv;
    player.rank = me.rank;
    for (int i = 0; i < unitNameCount; ++i)
        player.hero_skin[static_cast<std::size_t>(i)] =
            BattlePlayersInfo::BoundedSkin(PlayerPrefsManager::GetHeroSkin(static_cast<UnitName>(i)));

    PlayerHeroInfo dummy;
    dummy.UID = -1;
    dummy.pos = 1;
    dummy.PlayerName = "敌人";
    dummy.isCpu = false;
    dummy.lv = 1;
    dummy.HeroName = UnitName::SwordMaster;
    dummy.SkinCode = 0;
    dummy.ColorCode = 0;
    dummy.Camp = eCamp::rightCamp;
    dummy.rank = 1000;

    bpi.AddPlayer(std::move(player));
    bpi.AddPlayer(std::move(dummy));
    me.teamPos = 0;
    bpi.PlayersCount = 2;
    bpi.isBattleOnline = false;
    bpi.AddListFrameHeroPos();
    platform::Scenes::loadScene("LoadingScene");
}
