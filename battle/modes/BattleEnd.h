#pragma once
// The end of a battle: fixing the outcome once, copying every participant's statistics into the
// roster, sending the result and recording the replay; and the lobby's two answers, game over with
// the player's gains and the sync error that stops the battle.
//
// A mode's rules end a battle with GameOverResult (by the scores) or MobaCampWinGameOverResult (a
// camp wins whatever the scores). Both set the manager's isGameOver and gameResult; the first call
// decides, later ones do nothing.
#include "battle/BattlePlayersInfo.h"
#include "framework/core/Singleton.h"
#include "framework/core/UnitName.h"
#include "framework/net/Frame.h"

#include <functional>
#include <optional>
#include <string>

class BattleManager;
class MessageCenter;

// What the daily tasks read of a finished battle: the outcome and the local player's hero.
struct BattleTaskFacts {
    bool victory = false;
    GameMode mode = GameMode::NoMode;
    UnitName hero = UnitName::SwordMaster;
    int rankMax = 0;     // the combo's best rank, C 0 to SSS 5
    float combo = 0.0f;  // the hero's attribute Combo
    float dps = 0.0f;
    int kills = 0, ultimates = 0, skills = 0;
    int round = 0;       // the round reached
};

namespace battleend {

// The facts of the battle that just ended, for the local player's hero; nothing without one.
[[nodiscard]] std::optional<BattleTaskFacts> TaskFacts(const BattleManager& bm);

// Ends the battle by the scores: the left camp wins with the higher score, equal scores are a draw.
void GameOverResult(BattleManager& bm);
// Ends the battle in favour of `camp` (a lane base fell), whatever the kill scores.
void MobaCampWinGameOverResult(BattleManager& bm, eCamp camp);
// The adventure stars of a won stage: 1 for the victory, 1 more with over 20 s left, 1 more when
// every hero of the left camp keeps at least 80 % of its health.
[[nodiscard]] int AdventureStars(const BattleManager& bm);
// Every roster entry's statistics from its hero (the entry `pos` of allHero), in roster order.
void CopyStatistics(BattleManager& bm);
// "胜利", "失败" or "平局" for the local player's camp.
[[nodiscard]] std::string OutcomeText(GameResult result, eCamp myCamp);

// The lobby's game over (10013): six int32 values, rank, pass level, pass experience, level,
// experience and coins. A body shorter than that is logged and changes nothing.
void CallBack_gameOver(const Bytes& body);
// The lobby's sync error (10067): the battle stops and a box sends the player back to the lobby.
void CallBack_gameSynError(const Bytes& body);
// The handlers of both, for the manager's lifetime (registered on enable, removed on disable).
void AddHandlers(MessageCenter& mc);
void RemoveHandlers(MessageCenter& mc);

} // namespace battleend

// What the end of a battle reaches outside the battle, per game session: the result to the battle
// or lobby server and the replay recorder by default. A headless run has no lobby and keeps no
// replays of its own in the player's folder: it puts its own in their place.
class BattleEndServices : public Singleton<BattleEndServices> {
public:
    BattleEndServices();
    std::function<void(GameResult, float battleTime)> sendResult;
    std::function<void()> recordReplay;
    // The daily tasks' update after the lobby's game over; the lobby fills it in.
    std::function<void(const BattleTaskFacts&)> updateTask;
    // The official player group named in the sync-error box.
    std::string officialGroup = "123456789";
};
