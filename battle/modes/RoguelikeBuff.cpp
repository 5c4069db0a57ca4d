/*
 * Builds random attribute offers from a table and sells them to a hero for coins. The singleton
 * keeps the rows in three overlapping pools and draws from them; list_tmp holds the attributes
 * already in the offer being built and must be cleared before each new one. The manager on a hero
 * keeps four slots with locks, refills the unlocked ones, charges for purchases and tallies what
 * was gained in its attribute map. The battle view is told only about the player's own hero.
 */
#include "battle/modes/RoguelikeBuff.h"

#include "battle/BattleManager.h"
#include "battle/BattlePresenter.h"
#include "fighters/Brain.h"
#include "fighters/Hero.h"
#include "framework/data/ATTRSingleton.h"
#include "framework/data/TableHolder.h"
#include "framework/data/TextTable.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <algorithm>

namespace {

// A pool is drawn from until a row fits; a table in which no row can fit would loop for ever, so
// the draw gives up after this many tries (far more than any real table needs).
constexpr int maxDrawTries = 10000;

bool used(const std::vector<ATTR>& list, ATTR a) { return std::find(list.begin(), list.end(), a) != list.end(); }

// Takes g fifths of max, rounded down but at least 1: max 10 gives 2, 4, 6, 8, 10 for g 1 to 5,
// while max 2 with g 2 is 4 / 5 and becomes 1.
int scaled(int g, int max) { return g * max < 5 ? 1 : g * max / 5; }

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] The table and the draws
//-----------------------------------------------------------------------------

RoguelikeBuffSingleton::RoguelikeBuffSingleton() { loadLogged("roguelikeattr", [this] { LoadCSV(); }); }

void RoguelikeBuffSingleton::LoadCSV() { LoadTable(tables::fetch("roguelikeattr")); }

void RoguelikeBuffSingleton::LoadTable(std::string_view text) {
    list_attr.clear();
    list_attr_negetive.clear();
    list_attr_attack.clear();
    tables::forEachRow("roguelikeattr", text, [this](const tables::Row& row) {
        const sRoguelike_Attr a{.attr = row.enumValue<ATTR>(0), .max = row.integer(1), .cost = row.integer(2),
                                .quality = row.integer(4)};
        // Every row enters the general pool; columns 5 and 3 only add it to the attack and
        // lowering pools as well, so one attribute can be in all three.
        list_attr.push_back(a);
        if (row.integer(5) == 1) list_attr_attack.push_back(a);
        if (row.integer(3) == 1) list_attr_negetive.push_back(a);
    });
}

std::pair<int, int> RoguelikeBuffSingleton::RaisedValue(const sRoguelike_Attr& row, int g) noexcept {
    // A row with max below 2 cannot be split into fifths, so it keeps its full value and price.
    // Otherwise max 10 and cost 50 with g 3 give 6 for 30.
    if (row.max < 2) return {row.max, row.cost};
    return {scaled(g, row.max), g * row.cost / 5};
}

std::pair<int, int> RoguelikeBuffSingleton::LoweredValue(const sRoguelike_Attr& row, int g) noexcept {
    // The drawback is two grades weaker than the offer, but at least grade 1. With max 10, cost 50
    // and g 5 the grade is 3: the value is -6 and the price falls by 15.
    const int reduced = std::max(g - 2, 1);
    return {-scaled(reduced, row.max), reduced * row.cost / 10};
}

// Leaves out the tower and buff point counts for a hero whose matching talent attribute is zero.
bool RoguelikeBuffSingleton::IsExcluded(ATTR attr, const Hero& hero) {
    if (attr == ATTR::PVE_Tower_Count) return hero.attribute.get(ATTR::PvePoint_Tower) == 0.0f;
    if (attr == ATTR::PVE_BuffPoint_Count) return hero.attribute.get(ATTR::PvePoint_BuffPoint) == 0.0f;
    return false;
}

// Draws again until a row fits. The result points into the pool, so it holds only until the table
// is reloaded; it is null for an empty pool or when the tries run out.
const sRoguelike_Attr* RoguelikeBuffSingleton::drawRow(const std::vector<sRoguelike_Attr>& pool, const Hero* excludeFor) {
    const int n = static_cast<int>(pool.size());
    for (int tries = 0; tries < maxDrawTries && n > 0; ++tries) {
        const sRoguelike_Attr& row = pool[static_cast<std::size_t>(platform::Random::range(0, n))];
        if (used(list_tmp, row.attr)) continue;
        if (excludeFor && IsExcluded(row.attr, *excludeFor)) continue;
        return &row;
    }
    platform::log("roguelikeattr: no row of a pool of " + std::to_string(n) + " fits the offer");
    return nullptr;
}

sRoguelike_Buff RoguelikeBuffSingleton::GetRandomBuff(const Hero& hero) {
    sRoguelike_Buff b;
    // The upper bound is excluded, as in the index draw of drawRow, so g is 1 to 5 and n below is
    // 1 or 2.
    const int g = platform::Random::range(1, 6);
    list_tmp.clear();
    const int n = platform::Random::range(1, 3);
    int q = g, s = 0;
    for (int k = 0; k < n; ++k) {
        const int pick = platform::Random::range(0, 4);
        // One draw in four comes from the attack pool, without the hero's exclusions; the others
        // use the general pool with them.
        const sRoguelike_Attr* row = pick == 0 ? drawRow(list_attr_attack, nullptr) : drawRow(list_attr, &hero);
        if (!row) continue;
        // Recording the attribute keeps the second gain and the drawback from repeating it.
        list_tmp.push_back(row->attr);
        // Quality starts at the grade and only rises, to the best quality among the gains; the
        // drawback has no part in it.
        q = std::max(q, row->quality);
        const auto [v, p] = RaisedValue(*row, g);
        if (k == 0) b.posi1 = row->attr, b.posi1_value = v;
        else b.posi2 = row->attr, b.posi2_value = v;
        s += p;
    }
    if (platform::Random::range(0, 2) == 0) {
        if (const sRoguelike_Attr* row = drawRow(list_attr_negetive, nullptr)) {
            list_tmp.push_back(row->attr);
            const auto [v, less] = LoweredValue(*row, g);
            b.nega1 = row->attr;
            b.nega1_value = v;
            s -= less;
        }
    }
    // The drawback's discount cannot push the price below 10: gains of 30 less 25 still cost 10.
    b.cost = s <= 10 ? 10 : s;
    b.quality = q;
    return b;
}

void RoguelikeBuffSingleton::GetLuckyBuff(Hero& hero, std::map<ATTR, float>& tally) {
    if (hero.attribute.get(ATTR::Coin) < static_cast<float>(luckyCost)) return;
    hero.SafeChangeAttribute(ATTR::Coin, -static_cast<float>(luckyCost));
    list_tmp.clear();
    const sRoguelike_Attr* row = drawRow(list_attr, &hero);
    const int g = platform::Random::range(1, 6);
    if (!row) return;
    // The row's own cost plays no part, since the price is the fixed luckyCost. A max of 1 gives 1
    // for each g.
    const int v = scaled(g, row->max);
    hero.SafeChangeAttribute(row->attr, static_cast<float>(v));
    tally[row->attr] += static_cast<float>(v);
    if (!hero.isMyHero()) return;
    std::string tip = "恭喜获得 " + ATTRSingleton::Instance()->GetLanguage(row->attr);
    if (v > 0) tip += " +" + std::to_string(v);
    else if (v < 0) tip += " " + std::to_string(v);
    hero.lastTip = tip;
}

//-----------------------------------------------------------------------------
// [SECTION] The hero's shop
//-----------------------------------------------------------------------------

sRoguelike_Buff& RoguelikeBuffManager::buff(int i) {
    // An index outside 1 to 3 falls through to slot 4, so callers check the range first or loop
    // over the valid slots.
    switch (i) {
    case 1: return buff1;
    case 2: return buff2;
    case 3: return buff3;
    default: return buff4;
    }
}

bool& RoguelikeBuffManager::isLock(int i) {
    switch (i) {
    case 1: return isLock1;
    case 2: return isLock2;
    case 3: return isLock3;
    default: return isLock4;
    }
}

BattleManager* RoguelikeBuffManager::BM() const { return BattleManager::Find(); }

Hero* RoguelikeBuffManager::HeroOf() const { return getComponent<Hero>(); }

void RoguelikeBuffManager::GetNewRandomBuff() {
    Hero* hero = HeroOf();
    if (!hero) return;
    // A locked slot keeps its old offer, which lets a hero save for it over several rounds.
    for (int i = 1; i <= slotCount; ++i)
        if (!isLock(i)) buff(i) = RoguelikeBuffSingleton::Instance()->GetRandomBuff(*hero);
}

void RoguelikeBuffManager::AISelect() {
    Hero* hero = HeroOf();
    const AI* brain = hero ? hero->getComponent<AI>() : nullptr;
    if (!brain || !brain->isAI) return;
    // Slots are tried in order, and SelectBuff passes over those the remaining coins cannot pay
    // for.
    for (int i = 1; i <= slotCount; ++i) SelectBuff(i);
    // Leftover coins go into lucky draws until fewer than luckyCost remain. The first call needs
    // no test, as GetLuckyBuff returns without charging when coins are short.
    do {
        LuckyBuff();
    } while (hero->attribute.get(ATTR::Coin) >= static_cast<float>(RoguelikeBuffSingleton::luckyCost));
}

void RoguelikeBuffManager::SelectBuff(int i) {
    if (i < 1 || i > slotCount) {
        platform::log("roguelike slot " + std::to_string(i) + " ignored");
        return;
    }
    Hero* hero = HeroOf();
    if (!hero) return;
    const sRoguelike_Buff offer = buff(i);
    if (hero->attribute.get(ATTR::Coin) < static_cast<float>(offer.cost)) return;
    hero->SafeChangeAttribute(ATTR::Coin, -static_cast<float>(offer.cost));
    // A purchase releases the lock, so the next GetNewRandomBuff replaces the offer.
    isLock(i) = false;
    AddBuff(offer);
    tellPanel(RoguelikeCall::Purchased, i);
}

void RoguelikeBuffManager::LockBuff(int i) {
    if (i < 1 || i > slotCount) {
        platform::log("roguelike slot " + std::to_string(i) + " ignored");
        return;
    }
    isLock(i) = !isLock(i);
    tellPanel(RoguelikeCall::Locked, i);
}

void RoguelikeBuffManager::LuckyBuff() {
    if (Hero* hero = HeroOf()) RoguelikeBuffSingleton::Instance()->GetLuckyBuff(*hero, attribute);
    // The panel is told even when the draw was refused for lack of coins.
    tellPanel(RoguelikeCall::Lucky, 0);
}

void RoguelikeBuffManager::tellPanel(RoguelikeCall call, int slot) const {
    const Hero* hero = HeroOf();
    BattleManager* bm = BM();
    if (!hero || !bm || !hero->isMyHero()) return;
    if (BattlePresenter* view = bm->Presenter()) view->RoguelikeChanged(*bm, call, slot);
}

void RoguelikeBuffManager::AddBuff(const sRoguelike_Buff& srb) {
    // ATTR::count marks an unused part of the offer. The drawback's value is already negative, so
    // all three parts are simply added.
    if (srb.posi1 != ATTR::count) ChangeAttr(srb.posi1, srb.posi1_value);
    if (srb.posi2 != ATTR::count) ChangeAttr(srb.posi2, srb.posi2_value);
    if (srb.nega1 != ATTR::count) ChangeAttr(srb.nega1, srb.nega1_value);
}

void RoguelikeBuffManager::ChangeAttr(ATTR attr, int num) {
    if (Hero* hero = HeroOf()) hero->SafeChangeAttribute(attr, static_cast<float>(num));
    // The tally adds up what the shop gave, apart from the hero's own attribute; a first entry
    // starts from zero.
    attribute[attr] += static_cast<float>(num);
}

bool RoguelikeBuffManager::SpendReborn() {
    // Rebirths are paid from the shop's tally, not from the hero's attribute: a tally of 2 allows
    // two calls to succeed, and the third returns false. Using find avoids creating an empty
    // entry.
    const auto it = attribute.find(ATTR::Reborn);
    if (it == attribute.end() || it->second <= 0.0f) return false;
    it->second -= 1.0f;
    return true;
}
