/*
 * Runs a duel in which each side fields one hero per round from a line-up, until a camp has three
 * wins. RoundStart completes the line-ups and creates the first pair; after that FrameRules
 * watches for the end of a round, stores the carry-over and lets NextRound_Solo_Wheel end the
 * battle or build the next pair. Heroes are destroyed between rounds, so whatever must survive
 * travels in the PlayerHeroInfo entries: WriteWheelCarry fills them and ChangeWheelHero puts the
 * values on the new heroes. The carry-over must therefore be written before the change.
 */
#include "battle/modes/WheelRules.h"

#include "battle/BattleManager.h"
#include "battle/BattlePresenter.h"
#include "battle/SoundSource.h"
#include "battle/modes/BattleEnd.h"
#include "battle/modes/FieldSteps.h"
#include "battle/modes/Rounds.h"
#include "fighters/Combo.h"
#include "fighters/Hero.h"
#include "framework/data/PlayerInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <cstdio>

namespace {

// "skin_colour" of a hero_skin entry; the values stay when the text is not two decimal integers.
void ParseSkin(const std::string& text, int& skin, int& color) {
    int s = 0, c = 0;
    char tail = 0;
    // The extra %c catches trailing text: "1_2" converts two fields and is accepted, "1_2x"
    // converts three and "1" only one, so both are refused.
    if (std::sscanf(text.c_str(), "%d_%d%c", &s, &c, &tail) != 2) return;
    skin = s;
    color = c;
}

bool InLineUp(const PlayerHeroInfo& phi, UnitName un) {
    return std::any_of(phi.List_wheelHeros.begin(), phi.List_wheelHeros.end(),
                       [un](const WheelHero& w) { return w.name == un; });
}

// The carried values of entry `e` on its new hero.
void TakeCarry(platform::SceneObject* o, const PlayerHeroInfo& e) {
    Hero* hero = o ? o->getComponent<Hero>() : nullptr;
    if (!hero) return;
    hero->attribute.set(ATTR::SEN, e.wheel_SEN);
    hero->attribute.set(ATTR::SENCount, e.wheel_SEN_Count);
    hero->KillCount = e.kill;
    hero->AssiCount = e.assi;
    if (auto* combo = o->getComponent<Combo>()) combo->MaxCombo = e.combo;
    hero->DPSCount = static_cast<float>(e.dps);
    hero->DieCount = e.die;
}

void TakeHealth(platform::SceneObject* o, const PlayerHeroInfo& e) {
    Hero* hero = o ? o->getComponent<Hero>() : nullptr;
    if (!hero) return;
    hero->attribute.set(ATTR::HP, static_cast<float>(e.wheel_HP));
    // Comes after the carried health is set, so the 200 is added on top of it as a bonus between
    // rounds.
    hero->SafeChangeAttribute(ATTR::HP, 200.0f);
}

} // namespace

void WheelRules::SpreadOutTeam(BattleManager&, std::vector<platform::Ref<platform::SceneObject>>& team, int zz) {
    rounds::SpreadOutTeam(team, zz);
}

void WheelRules::RoundStart(BattleManager& bm) {
    if (!bm.isWheelFirstRound) return;
    AutoSelectWheelHero();
    ChangeWheelHero(bm);
    if (BattlePresenter* view = bm.Presenter()) view->WheelLineUpsShown(bm);
    // Cleared last, because ChangeWheelHero reads it to know that there is no health to carry over
    // yet.
    bm.isWheelFirstRound = false;
}

void WheelRules::FrameRules(BattleManager& bm) {
    fieldobjects::ChestItemOnUpdate(bm);
    rounds::AllDeadOrLive(bm);
    // The carry-over is taken once per round, in the frame that sees its end: a time-out's health
    // comparison writes it too (the same values), and a knock-out, ended by the hero's death during
    // the units' steps, is seen in the next frame, so the winner plays on with what it had left.
    if (!bm.isRoundEnd) {
        carried = false;
    } else if (!carried) {
        rounds::WriteWheelCarry(bm);
        carried = true;
    }
    // Must follow the carry above, as the next pair is built from those values.
    if (rounds::IsRoundEndTimeOver(bm)) NextRound_Solo_Wheel(bm);
}

void WheelRules::NextRound_Solo_Wheel(BattleManager& bm) {
    rounds::ClearChestItems(bm);
    // Three wins decide the battle: 3:1 ends it here, before the timers are touched, while 2:2
    // goes on to a fifth round.
    if (bm.LeftScore > 2 || bm.RightScore > 2) {
        battleend::GameOverResult(bm);
        return;
    }
    rounds::NextRoundTimers(bm, bm.RoundTime_Solo);
    bm.Round += 1;
    // The presenter is told while the old heroes still exist; the next call destroys them.
    if (BattlePresenter* view = bm.Presenter()) view->WheelHeroLost(bm);
    ChangeWheelHero(bm);
    bm.chestTime = 15.0f;
}

void WheelRules::SelectWheelHero(BattleManager& bm, int heroPos, UnitName hero) {
    platform::log("SelectWheelHero");
    PlayerHeroInfo* phi = BattlePlayersInfo::Instance()->GetPHIbyPos(heroPos);
    if (!phi || static_cast<int>(hero) < 0 || static_cast<int>(hero) >= unitNameCount) return;
    phi->AddWheelHero(hero);
    // Guards back(), which is undefined on an empty list. The skin goes to whichever entry is last
    // after the add.
    if (phi->List_wheelHeros.empty()) return;
    WheelHero& last = phi->List_wheelHeros.back();
    ParseSkin(phi->hero_skin[static_cast<std::size_t>(last.name)], last.skin, last.color);
    if (phi->UID == PlayerInfo::Instance()->UID)
        if (BattlePresenter* view = bm.Presenter()) view->WheelHeroPicked(bm);
}

void WheelRules::AutoSelectWheelHero() {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    for (int pos = 0; pos < bpi.PlayersCount; ++pos) {
        PlayerHeroInfo* phi = bpi.GetPHIbyPos(pos);
        if (!phi) continue;
        // A computer player's line-up is thrown away and drawn anew, while a person's picks are
        // kept and only the free places are filled.
        if (phi->isCpu) {
            phi->List_wheelHeros.clear();
            for (int i = 0; i < 3; ++i) RandomHeroAddList(*phi);
        } else {
            while (phi->List_wheelHeros.size() < PlayerHeroInfo::maxWheelHeroes) RandomHeroAddList(*phi);
        }
    }
}

void WheelRules::RandomHeroAddList(PlayerHeroInfo& phi) {
    auto u = static_cast<UnitName>(platform::Random::range(0, 15));
    // Draws again until the hero is new to this line-up, so the line-up must stay shorter than the
    // pool or the loop would not end. Each repeat uses up another random number.
    while (InLineUp(phi, u)) {
        platform::log("same hero next");
        u = static_cast<UnitName>(platform::Random::range(0, 15));
    }
    WheelHero w(u);
    ParseSkin(phi.hero_skin[static_cast<std::size_t>(u)], w.skin, w.color);
    phi.List_wheelHeros.push_back(w);
}

void WheelRules::ChangeWheelHero(BattleManager& bm) {
    rounds::ResetAllHero(bm, false);
    for (int i = static_cast<int>(bm.allHero.size()) - 1; i >= 0; --i) {
        platform::SceneObject* o = bm.allHero[static_cast<std::size_t>(i)].get();
        if (!o) continue;
        // allUnit may also hold units that are not heroes, so heroes are taken out one by one
        // instead of clearing it like the lists below.
        bm.allUnit.erase(std::remove_if(bm.allUnit.begin(), bm.allUnit.end(), [o](const ObjectRef& r) { return r.get() == o; }),
                         bm.allUnit.end());
        bm.DestroyHero(o);
    }
    for (ObjectList* l : {&bm.allHero, &bm.leftCampHero, &bm.leftCampUnit, &bm.rightCampHero, &bm.rightCampUnit}) l->clear();
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    PlayerHeroInfo* e0 = bpi.GetPHIbyPos(0);
    PlayerHeroInfo* e1 = bpi.GetPHIbyPos(1);
    if (!e0 || !e1) {
        platform::log("a rotation duel needs players at positions 0 and 1");
        return;
    }
    platform::SceneObject* h0 = bm.CreateHero(*e0, true, 0);
    platform::SceneObject* h1 = bm.CreateHero(*e1, true, 0);
    TakeCarry(h0, *e0);
    TakeCarry(h1, *e1);
    // Only the side with more health left keeps it: at 850 against 0 the first hero starts from
    // 850 plus the bonus and the second fresh. Equal values, a draw or the first round leave both
    // fresh.
    if (!bm.isWheelFirstRound && !bm.isDraw) {
        if (e0->wheel_HP > e1->wheel_HP) TakeHealth(h0, *e0);
        else if (e1->wheel_HP > e0->wheel_HP) TakeHealth(h1, *e1);
    }
    // Cleared only after the test above has used it, so a draw affects just the one change that
    // follows it.
    bm.isDraw = false;
    bm.SetAI();
    if (platform::SceneObject* me = bm.MyHero.get())
        if (!me->getComponent<SoundListener>()) me->addComponent<SoundListener>();
}
