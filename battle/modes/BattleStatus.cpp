/*
 * Turns the battle's state into texts and icons for the screens, once per rendered frame.
 * ShowUIInfo asks for a presenter first and, if there is one, passes it the result of Compute,
 * which gathers the network line, the rebirth panel and the coin counter. Compute also advances
 * the ping timer and replaces finished pings on the manager, so a second call in the same frame
 * would count the time twice. The remaining functions only format values.
 */
#include "battle/modes/BattleStatus.h"

#include "battle/BattleManager.h"
#include "battle/BattlePresenter.h"
#include "fighters/Hero.h"
#include "framework/core/MyFloat.h"

#include <cmath>
#include <cstdio>

namespace battlestatus {

namespace {

bool IsCoinMode(GameMode m) { return isPveMode(m) || m == GameMode::Moba; }

// The online network line: after a finished ping, at most once a second.
void PingLine(BattleManager& bm, float unscaledDt, StatusDisplay& out) {
    bm.pingDeltaTime += unscaledDt;
    // The time keeps adding up while a ping is pending, so a ping that takes longer than a second
    // is shown as soon as it is done. The negated comparison also rejects a NaN time.
    if (!bm.ping || !(bm.pingDeltaTime >= 1.0f) || !bm.ping->isDone()) return;
    bm.pingDeltaTime = 0.0f;
    // Taken from this one frame, not an average: 0.02 s gives 50. A zero step gives 0 instead of a
    // division by zero.
    const float rate = unscaledDt > 0.0f ? 1.0f / unscaledDt : 0.0f;
    out.frameRate = "帧率" + std::to_string(MyFloat::truncateToInt32(rate));
    // Read before the reset below, which lets go of the finished ping.
    const int t = bm.ping->time();
    out.pingText = std::to_string(t) + "毫秒";
    bm.ping.reset();
    bm.SendPing();
    out.pingIcon = PingIconOf(t);
}

} // namespace

PingIcon PingIconOf(int ms) {
    // The limits belong to the slower band: 99 ms is green, 100 yellow and 150 red.
    if (ms < 100) return {"ping_green", 0.0f, 1.0f, 0.0f, 1.0f};
    if (ms < 150) return {"ping_yellow", 1.0f, 0.92156863f, 0.015686275f, 1.0f};
    return {"ping_red", 1.0f, 0.0f, 0.0f, 1.0f};
}

std::string RebirthText(float dieTime) {
    // Rounding up keeps the countdown from showing 0 while time is left: 4.2 s reads 5, and 0.3 s
    // reads 1.
    return "英雄在" + std::to_string(MyFloat::truncateToInt32(std::ceil(dieTime))) + "秒后回到战场。";
}

RebirthDisplay ShowDieTime(GameMode mode, float dieTime, float reborn) {
    RebirthDisplay d;
    if (dieTime <= 0.0f) return d;
    d.shown = true;
    const int m = static_cast<int>(mode);
    const bool rebornLeft = reborn > 0.0f;
    // A mode value outside 0 to 25 gets the plain countdown and leaves the controls as they are,
    // like the final branch.
    if (m < 0 || m > 25) {
        d.text = RebirthText(dieTime);
    } else if ((mode >= GameMode::PVE_1 && mode <= GameMode::PVE_5) || mode == GameMode::Duo) {
        // Without rebirths left the panel stays up with the waiting text and the controls are
        // switched off.
        d.text = rebornLeft ? RebirthText(dieTime) : "等待队友完成比赛。";
        d.controls = rebornLeft;
    } else if (mode == GameMode::Solo || mode == GameMode::Solo_Wheel || mode == GameMode::PVE_Solo_Limit ||
               mode == GameMode::Solo_Wheel_Random || mode == GameMode::Adventure) {
        // With no rebirth left there is nobody to wait for, so the panel is hidden even though
        // dieTime is still running.
        if (!rebornLeft) return RebirthDisplay{};
        d.text = RebirthText(dieTime);
        d.controls = true;
    } else {
        d.text = RebirthText(dieTime);
    }
    return d;
}

StatusDisplay Compute(BattleManager& bm, float unscaledDt) {
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    StatusDisplay out;
    out.lossPackage = "丢包" + std::to_string(bpi.lostPackageCount);
    if (!bpi.isBattleOnline) out.pingText = "15毫秒";
    else PingLine(bm, unscaledDt, out);
    const platform::SceneObject* mine = bm.MyHero.get();
    const Hero* hero = mine ? mine->getComponent<Hero>() : nullptr;
    if (hero) out.rebirth = ShowDieTime(bpi.gameMode, hero->DieTime, hero->attribute.get(ATTR::Reborn));
    if (hero && IsCoinMode(bpi.gameMode)) {
        out.coin = std::to_string(MyFloat::truncateToInt32(hero->attribute.get(ATTR::Coin)));
        if (bpi.gameMode == GameMode::Moba) out.lvPoint = hero->attribute.get(ATTR::moba_lv_rest) > 0.0f;
    }
    return out;
}

void ShowUIInfo(BattleManager& bm, float unscaledDt) {
    // Nothing to show without screens (headless): the texts are not even made.
    BattlePresenter* view = bm.Presenter();
    if (!view) return;
    view->ShowStatus(bm, Compute(bm, unscaledDt));
}

std::string ConvertSecondsToTimeString(int seconds) {
    // For 3725 s this gives 1, 62 % 60 = 2 and 5, shown as 01:02:05; 125 s has no hours and reads
    // 02:05.
    const int h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    char text[32];
    if (h > 0) std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
    else std::snprintf(text, sizeof text, "%02d:%02d", m, s);
    return text;
}

std::string ShowTime(const BattleManager& bm) {
    if (BattlePlayersInfo::Instance()->gameMode == GameMode::Moba)
        return ConvertSecondsToTimeString(MyFloat::truncateToInt32(bm.gameTime));
    return std::to_string(MyFloat::truncateToInt32(bm.battleCDTime));
}

std::string GetLeftScore(const BattleManager& bm) { return std::to_string(bm.LeftScore); }
std::string GetRightScore(const BattleManager& bm) { return std::to_string(bm.RightScore); }

} // namespace battlestatus
