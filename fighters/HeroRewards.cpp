// What a hero earns: kill rewards, assists, coins and experience, levels and the lane mode's level
// points, the re-challenge snapshot and the two scores of the battle result.
#include "fighters/Hero.h"

#include "battle/BattleManager.h"
#include "battle/BattleModeRules.h"
#include "battle/BattlePlayersInfo.h"
#include "fighters/EquipmentManager.h"
#include "fighters/HeroCompanions.h"
#include "framework/core/MyFloat.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

GameMode currentMode() { return BattlePlayersInfo::Instance()->gameMode; }

// The six level-up choices of the lane mode, in the order a computer player tries them.
constexpr std::array<ATTR, 6> mobaLevelKeys = {ATTR::moba_lv_a, ATTR::moba_lv_b, ATTR::moba_lv_s,
                                               ATTR::moba_lv_u, ATTR::moba_lv_d, ATTR::moba_lv_g};
// Six choices of three steps each can take 18 points in total.
constexpr float mobaLevelKeyMax = 3.0f;

bool isMobaLevelKey(ATTR key) { return std::find(mobaLevelKeys.begin(), mobaLevelKeys.end(), key) != mobaLevelKeys.end(); }

} // namespace

void Hero::KillEnemyGetExpCoin(Hero& unit) {
    if (camp == eCamp::neutral) return;
    const GameMode mode = currentMode();
    // In PvE only the left camp earns; in Moba both camps do, and neutral units have already left
    // above.
    const bool pve = isPveMode(mode) && camp == eCamp::leftCamp;
    if (!pve && mode != GameMode::Moba) return;
    const float victimLevel = unit.attribute.get(ATTR::Level);
    // A level 4 victim is worth 200 coins and 400 experience, before the experience bonus that
    // LevelUp adds.
    const float coins = victimLevel * 50.0f;
    attribute.set(ATTR::Coin, attribute.get(ATTR::Coin) + coins);
    LevelUp(MyFloat::truncateToInt32(victimLevel) * 100);
    if (pve) {
        const int r = platform::Random::range(0, 100);
        // PvePoint_Coin works as a percentage: at 30, draws of 0 to 29 drop one extra coin pickup
        // where the victim stands. The number is drawn even if there is no battle to drop it in.
        if (attribute.get(ATTR::PvePoint_Coin) > static_cast<float>(r) && bm)
            if (BattleModeRules* rules = bm->Rules()) rules->Drop(*bm, ItemDropType::Coin_Drop, 1, unit.transform());
    }
    if (isMyHero()) ShowCoin(coins);
}

void Hero::KillReward() { ++KillCount; }

void Hero::CalculateAssiCount(Hero& u) {
    if (!bm) return;
    const BattlePlayersInfo* roster = BattlePlayersInfo::Instance();
    // Walks the players who hit this hero and credits those whose timer is still running. Each uid
    // should be listed once, since a repeated one would be credited again.
    for (int hitter : list_AssiUid) {
        const auto timer = dic_uid_AssiTime.find(hitter);
        if (timer == dic_uid_AssiTime.end() || timer->second <= 0.0f) continue;
        const PlayerHeroInfo* phi = roster->dic_UID_PlayerHeroInfo.find(hitter);
        // The roster position is used as an index into allHero, so an unknown player or a position
        // outside the list is skipped before the access.
        if (!phi || phi->pos < 0 || static_cast<std::size_t>(phi->pos) >= bm->allHero.size()) continue;
        const platform::Ref<platform::SceneObject>& o = bm->allHero[static_cast<std::size_t>(phi->pos)];
        Hero* helper = o ? o->getComponent<Hero>() : nullptr;
        // The hero passed in gets no assist, even if it is among the hitters.
        if (helper && helper != &u) ++helper->AssiCount;
    }
}

void Hero::AddExpCoin(int coin, int exp) {
    // Coins go in first, so the purchase check at the end already counts them.
    attribute.set(ATTR::Coin, attribute.get(ATTR::Coin) + static_cast<float>(coin));
    LevelUp(exp);
    if (currentMode() != GameMode::Moba) return;
    const AI* brain = getComponent<AI>();
    EquipmentManager* em = getComponent<EquipmentManager>();
    // Only computer players in Moba buy by themselves, with one AutoBuy per call once the next
    // item is affordable.
    if (brain && brain->isAI && em && attribute.get(ATTR::Coin) >= static_cast<float>(em->nextEquipNeedMoney))
        em->AutoBuy();
}

void Hero::TeamGetCoin(int i) {
    const float c = static_cast<float>(i);
    // The caller is paid here and once more when the loop meets it in its camp's list: for 10
    // coins it ends with 20 and its teammates with 10. A neutral hero has no list and keeps just
    // this first payment.
    SafeChangeAttribute(ATTR::Coin, c);
    if (!bm) return;
    const ObjectList* team = camp == eCamp::leftCamp ? &bm->leftCampHero : camp == eCamp::rightCamp ? &bm->rightCampHero : nullptr;
    if (!team) return;
    for (const platform::Ref<platform::SceneObject>& o : *team) {
        Hero* mate = o ? o->getComponent<Hero>() : nullptr;
        if (!mate) continue;
        mate->SafeChangeAttribute(ATTR::Coin, c);
        if (mate->isMyHero()) ShowCoin(2.0f * c);
    }
}

void Hero::LevelUp(int exp) {
    const float lvMax = static_cast<float>(lv_max);
    if (attribute.get(ATTR::Level) >= lvMax) return;
    // PvePoint_Exp is a percentage on top: 400 experience with 25 becomes 500. Fractions are cut
    // off when it is added.
    const float gain = (1.0f + attribute.get(ATTR::PvePoint_Exp) / 100.0f) * static_cast<float>(exp);
    attribute.set(ATTR::Exp, attribute.get(ATTR::Exp) + static_cast<float>(MyFloat::truncateToInt32(gain)));
    if (attribute.get(ATTR::Exp) < attribute.get(ATTR::ExpNeed)) return;
    // One call raises the level by one at most. What is left over stays in Exp and counts towards
    // the next level.
    attribute.set(ATTR::Exp, attribute.get(ATTR::Exp) - attribute.get(ATTR::ExpNeed));
    const float level = attribute.get(ATTR::Level) + 1.0f;
    attribute.set(ATTR::Level, level);
    // The point is banked in every mode, though the automatic spending below is for Moba alone.
    attribute.set(ATTR::moba_lv_rest, attribute.get(ATTR::moba_lv_rest) + 1.0f);
    // Each level asks for 200 more than the one before: 1200 at level 2, 1800 at level 5.
    attribute.set(ATTR::ExpNeed, (level - 1.0f) * 200.0f + 1000.0f);
    // At the top level the bar is held full, and the check at the start turns later experience
    // away.
    if (level >= lvMax) attribute.set(ATTR::Exp, attribute.get(ATTR::ExpNeed));
    if (currentMode() != GameMode::Moba) return;
    const AI* brain = getComponent<AI>();
    if (!brain || !brain->isAI) return;
    // Spends one point on the first choice that still accepts it, so the front of the list is
    // filled to its limit before the next one gets anything.
    for (ATTR key : mobaLevelKeys)
        if (MobaLvUp(key)) break;
}

bool Hero::MobaLvUp(ATTR key) {
    // The key comes from a peer's input code: anything but the six choices is refused alike everywhere.
    if (!isMobaLevelKey(key)) {
        platform::log("level-up refused: key " + std::to_string(static_cast<int>(key)) + " is no level-up choice");
        return false;
    }
    // Needs a banked point and a choice below its limit. The two writes that follow belong
    // together: each step gained costs exactly one point.
    if (attribute.get(ATTR::moba_lv_rest) <= 0.0f || attribute.get(key) >= mobaLevelKeyMax) return false;
    attribute.set(key, attribute.get(key) + 1.0f);
    attribute.set(ATTR::moba_lv_rest, attribute.get(ATTR::moba_lv_rest) - 1.0f);
    return true;
}

//-----------------------------------------------------------------------------
// [SECTION] Re-challenge and scores
//-----------------------------------------------------------------------------

namespace {
// Live value first, saved copy second. Saving and restoring both walk this table, so a new pair is
// covered in both directions; the array size has to grow with it.
constexpr std::array<std::pair<ATTR, ATTR>, 5> snapshotKeys = {{{ATTR::Level, ATTR::Level_reset},
                                                                 {ATTR::Exp, ATTR::Exp_reset},
                                                                 {ATTR::Coin, ATTR::Coin_reset},
                                                                 {ATTR::SENCount, ATTR::SENCount_reset},
                                                                 {ATTR::SEN, ATTR::SEN_reset}}};
} // namespace

void Hero::RecordLvExpCoin() {
    for (const auto& [live, saved] : snapshotKeys) attribute.set(saved, attribute.get(live));
}

void Hero::ReChanllengeReset() {
    for (const auto& [live, saved] : snapshotKeys) attribute.set(live, attribute.get(saved));
}

void Hero::Rechallenge(int) {
    BattleModeRules* rules = bm ? bm->Rules() : nullptr;
    // VIP is cleared only if the rules accept the re-challenge; a refusal, or a battle without
    // rules, leaves it alone.
    if (rules && rules->ReChallenge(*bm)) attribute.set(ATTR::VIP, 0.0f);
}

int Hero::GetPostScore() const {
    const Combo* c = getComponent<Combo>();
    // A hero without a Combo scores the base of 40; a best rank of 3 gives 70.
    const int rankMax = c ? static_cast<int>(c->rank_max) : 0;
    return 10 * rankMax + 40;
}

int Hero::GetGuardScore() const {
    // No hits means a score of 0, which also keeps the division below from dividing by zero.
    if (HitCount <= 0) return 0;
    const double guarded = std::min(1.0, static_cast<double>(GuardCount) / static_cast<double>(HitCount));
    // Up to 1000 damage taken earns the full share and 3000 or more earns none. With 2000 taken
    // and 5 of 10 hits guarded, both parts are 0.5 and the score is 50.
    const double taken = std::clamp((3000.0 - static_cast<double>(GetDPSCountTaken)) / 2000.0, 0.0, 1.0);
    const double score = std::max(0.0, 100.0 * (0.4 * guarded + 0.6 * taken));
    return static_cast<int>(score);
}
