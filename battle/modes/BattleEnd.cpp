/*
 * Closes a battle in two stages: the rules fix the outcome locally, then the lobby's answer
 * updates the player's account values. Both ending functions pass through BeginEnd, write
 * winOrLose, copy the statistics and finish in SendAndRecord, so the services run with the roster
 * already filled in. The lobby callbacks reach the same session singletons once AddHandlers has
 * registered them. CallBack_gameOver reads winOrLose back through TaskFacts, so the ending has to
 * come before the lobby's answer for the daily tasks to see the right outcome.
 */
#include "battle/modes/BattleEnd.h"

#include "battle/BattleManager.h"
#include "battle/BattleReplay.h"
#include "fighters/Combo.h"
#include "fighters/Hero.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/core/MyFloat.h"
#include "framework/data/PassManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace {

// Must match the six Read_Int calls in CallBack_gameOver, which checks the body against it before
// reading.
constexpr std::size_t gameOverBodySize = 6 * sizeof(std::int32_t);

GameResult ByScores(const BattleManager& bm) {
    if (bm.LeftScore > bm.RightScore) return GameResult::leftWin;
    if (bm.LeftScore < bm.RightScore) return GameResult::rightWin;
    return GameResult::draw;
}

// The first end decides: true when this call ends the battle.
bool BeginEnd(BattleManager& bm, GameResult result) {
    if (bm.isGameOver) return false;
    bm.isGameOver = true;
    bm.gameResult = result;
    return true;
}

// A replay neither sends a result nor records itself again, and an adventure battle is sent but
// not recorded. Either service may be left empty, which skips it. The login flag is cleared in
// every case, replays included.
void SendAndRecord(BattleManager& bm, GameResult result) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    if (!bpi.isReplay) {
        BattleEndServices& services = *BattleEndServices::Instance();
        if (services.sendResult) services.sendResult(result, bm.gameTime);
        if (bpi.gameMode != GameMode::Adventure && services.recordReplay) services.recordReplay();
    }
    bpi.isLoginGamePlay = false;
}

// TaskFacts compares winOrLose with this text to recognise a win, so code that sets the outcome
// has to use these constants.
const char* const victory = "胜利";
const char* const defeat = "失败";
const char* const drawn = "平局";

// RemoveHandlers builds its handle from the same name with an empty function, so registration and
// removal must share these names.
const char* const gameOverHandler = "battleend.gameOver";
const char* const synErrorHandler = "battleend.gameSynError";

} // namespace

BattleEndServices::BattleEndServices()
    : sendResult([](GameResult r, float t) { BattlePlayersInfo::Instance()->SendGameResult(r, t); }),
      recordReplay([] { battlereplay::RecordGame(); }) {}

namespace battleend {

// Every camp other than rightCamp gets the left side's view, and noResult reads as a draw.
std::string OutcomeText(GameResult result, eCamp myCamp) {
    switch (result) {
    case GameResult::leftWin: return myCamp == eCamp::rightCamp ? defeat : victory;
    case GameResult::rightWin: return myCamp == eCamp::rightCamp ? victory : defeat;
    case GameResult::draw:
    case GameResult::noResult: break;
    }
    return drawn;
}

// An entry with no matching hero is skipped and keeps the numbers it had.
void CopyStatistics(BattleManager& bm) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    for (auto& [uid, phi] : bpi.dic_UID_PlayerHeroInfo) {
        // The range is tested on the signed value, because a negative pos cast to size_t would
        // become a huge index.
        if (phi.pos < 0 || phi.pos >= static_cast<int>(bm.allHero.size())) continue;
        const platform::SceneObject* o = bm.allHero[static_cast<std::size_t>(phi.pos)].get();
        const Hero* hero = o ? o->getComponent<Hero>() : nullptr;
        if (!hero) continue;
        phi.kill = hero->KillCount;
        phi.assi = hero->AssiCount;
        const Combo* combo = o->getComponent<Combo>();
        phi.combo = combo ? combo->MaxCombo : 0;
        phi.dps = MyFloat::truncateToInt32(hero->DPSCount);
        phi.post = hero->GetPostScore();
        phi.guard = hero->GetGuardScore();
        phi.die = hero->DieCount;
    }
}

void GameOverResult(BattleManager& bm) {
    const GameResult result = ByScores(bm);
    // Leaving here keeps a second ending from overwriting the outcome, the statistics or the
    // stars, and from sending twice.
    if (!BeginEnd(bm, result)) return;
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // The left camp's view of the scores, turned for a right-camp player; equal scores a draw.
    bpi.winOrLose = OutcomeText(result, bm.MyHeroCamp);
    CopyStatistics(bm);
    // AdventureStars counts the victory without testing it, so it is called only for a left-camp
    // win. Any other outcome leaves adventure_stars as it was.
    if (!bpi.isReplay && bpi.gameMode == GameMode::Adventure && result == GameResult::leftWin)
        bpi.adventure_stars = AdventureStars(bm);
    SendAndRecord(bm, result);
}

void MobaCampWinGameOverResult(BattleManager& bm, eCamp camp) {
    // There is no draw on this path: any camp but rightCamp is recorded as a left win.
    const GameResult result = camp == eCamp::rightCamp ? GameResult::rightWin : GameResult::leftWin;
    if (!BeginEnd(bm, result)) return;
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    bpi.winOrLose = camp == bm.MyHeroCamp ? victory : defeat;
    CopyStatistics(bm);
    SendAndRecord(bm, result);
}

std::optional<BattleTaskFacts> TaskFacts(const BattleManager& bm) {
    const platform::SceneObject* o = bm.MyHero.get();
    const Hero* hero = o ? o->getComponent<Hero>() : nullptr;
    if (!hero) return std::nullopt;
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    BattleTaskFacts f;
    // The outcome comes from the text written at the end of the battle, not from gameResult, so
    // before that point the fact is not meaningful.
    f.victory = bpi.winOrLose == victory;
    f.mode = bpi.gameMode;
    f.hero = hero->UName;
    if (const Combo* combo = o->getComponent<Combo>()) f.rankMax = static_cast<int>(combo->rank_max);
    f.combo = hero->attribute.get(ATTR::Combo);
    f.dps = hero->DPSCount;
    f.kills = hero->KillCount;
    f.ultimates = hero->UltimateCount;
    f.skills = hero->SkillCount;
    f.round = bm.Round;
    return f;
}

// The gains are computed from the values the player still holds, so every difference has to be
// taken before the new values are stored. A short body still clears the login flag, then leaves
// the player untouched.
void CallBack_gameOver(const Bytes& body) {
    BattlePlayersInfo::Instance()->isLoginGamePlay = false;
    platform::log("game over");
    if (body.size() < gameOverBodySize) {
        platform::log("game over body of " + std::to_string(body.size()) + " bytes, " +
                      std::to_string(gameOverBodySize) + " expected");
        return;
    }
    ByteStreamBuff in(body);
    // Declarators in one declaration are evaluated from left to right, so the reads follow the
    // order of the values in the body. Moving these calls into the arguments of a single function
    // call would lose that guarantee.
    const std::int32_t rank = in.Read_Int(), passlv = in.Read_Int(), passExp = in.Read_Int();
    const std::int32_t lv = in.Read_Int(), exp = in.Read_Int(), coin = in.Read_Int();
    PlayerInfo& me = *PlayerInfo::Instance();
    // Differences in 64 bits: values from the server may lie anywhere in the int32 range.
    const auto plus = [](std::int64_t now, std::int64_t before) { return static_cast<int>(now - before); };
    // With 120 coins before and 150 now, coinPlus is 30; a loss gives a negative number. For the
    // pass, going from level 3 with 900 experience to level 4 with 100 gives 1 * 1000 + 100 - 900
    // = 200.
    me.coinPlus = plus(coin, me.coin);
    me.rankPlus = plus(rank, me.rank);
    me.expPlus = plus(exp, me.exp);
    // A pass level counts 1000 experience.
    me.passExpPlus = static_cast<int>((static_cast<std::int64_t>(passlv) - me.passlv) * 1000 + passExp - me.passExp);
    // Has to precede the assignment of passlv below, or the levels would compare equal and no
    // reward would be requested.
    if (passlv != me.passlv) PassManager::Instance()->GetPassReward(passlv, false, false);
    // Called while the old values are still in place; the six assignments below replace them.
    me.SetPrevious();
    me.rank = rank;
    me.passlv = passlv;
    me.passExp = passExp;
    me.lv = lv;
    me.exp = exp;
    me.coin = coin;
    const auto& update = BattleEndServices::Instance()->updateTask;
    const BattleManager* bm = BattleManager::Find();
    // The account values are already stored by now, so a battle that is gone or an unset task hook
    // costs only the task update.
    if (!update || !bm) return;
    if (const std::optional<BattleTaskFacts> facts = TaskFacts(*bm)) update(*facts);
}

void CallBack_gameSynError(const Bytes&) {
    BattlePlayersInfo::Instance()->isLoginGamePlay = false;
    // With the flag set, BeginEnd refuses any later ending, so no outcome or statistics are
    // written either.
    if (BattleManager* bm = BattleManager::Find()) bm->isGameOver = true;  // no result is sent
    const std::string text = "服务器同步错误，请返回大厅。请加官方群【" + BattleEndServices::Instance()->officialGroup + "】反馈。";
    MessageBoxManager::OneButtonSetTextDelegate(text, std::string("确定"),
                                                [] { platform::Scenes::loadScene("LobbyScene"); });
}

void AddHandlers(MessageCenter& mc) {
    mc.addObsever(eProtocal::gameOver, Callback_NetMessage_Handle(gameOverHandler, CallBack_gameOver));
    mc.addObsever(eProtocal::gameSynError, Callback_NetMessage_Handle(synErrorHandler, CallBack_gameSynError));
}

void RemoveHandlers(MessageCenter& mc) {
    mc.removeObserver(eProtocal::gameOver, Callback_NetMessage_Handle(gameOverHandler, {}));
    mc.removeObserver(eProtocal::gameSynError, Callback_NetMessage_Handle(synErrorHandler, {}));
}

// 1 star for the victory, 1 more with over 20 s left, 1 more when every hero of the left camp keeps at
// least 80 % of its health (the first one below ends the test).
int AdventureStars(const BattleManager& bm) {
    // The result is not checked here; the caller must already know the stage was won.
    int stars = 1;
    if (bm.battleCDTime > 20.0f) ++stars;
    for (const ObjectRef& h : bm.leftCampHero) {
        Unit* u = h ? h->getComponent<Unit>() : nullptr;
        if (!u) continue;
        const float full = u->HPMax();
        // Exactly 80 % still passes: 800 of 1000 keeps the star, 790 loses it. A maximum of zero
        // or less fails before the division. Missing heroes are skipped, so an empty camp list
        // earns the star.
        if (full <= 0.0f || u->attribute.get(ATTR::HP) / full < 0.8f) return stars;
    }
    return stars + 1;
}

} // namespace battleend
