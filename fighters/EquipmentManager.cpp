/*
 * Prices items for a hero, trades them against the Coin attribute and picks what to buy next. The
 * shared state is list_equipments: GetActualCost prices from a scratch copy of it, while Buy and
 * Sell change it and then pass the item to changeAttributes, so list and attributes must move
 * together. AutoBuy walks ai_set and purchases through Buy; GetNextEquip walks recommend_set
 * through GetEQ and spends nothing. onFirstFrame has to run first, because without unit the coin
 * reads as 0 and Buy refuses.
 */
#include "fighters/EquipmentManager.h"

#include "battle/BattleManager.h"
#include "battle/BattlePresenter.h"
#include "fighters/Hero.h"
#include "framework/core/MyFloat.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

// Each call takes one number from the generator, so adding, dropping or reordering calls shifts
// the results of later draws.
template <std::size_t N>
Equipment drawFrom(const std::array<Equipment, N>& pool) {
    return pool[static_cast<std::size_t>(platform::Random::range(0, static_cast<std::int32_t>(N)))];
}

// Ends only if the pool holds an item that is not in taken. GetAISet draws three different attack
// items and two different defence items, so those pools need at least that many distinct entries.
template <std::size_t N>
Equipment drawNew(const std::array<Equipment, N>& pool, const std::vector<Equipment>& taken) {
    Equipment e = drawFrom(pool);
    while (std::find(taken.begin(), taken.end(), e) != taken.end()) e = drawFrom(pool);
    return e;
}

const HeroEquipment* rowOf(Equipment eq) { return EquipmentSingleton::Instance()->Find(eq); }

// Hands out a reference to a shared empty list for an item without a row, so callers can loop over
// the result with no null test.
const std::vector<Equipment>& componentsOf(Equipment eq) {
    static const std::vector<Equipment> none;
    const HeroEquipment* e = rowOf(eq);
    return e ? e->req_equipments : none;
}

// The table price, whatever the hero holds; GetActualCost is the one that subtracts held
// components.
int fullCost(Equipment eq) {
    const HeroEquipment* e = rowOf(eq);
    return e ? e->cost : 0;
}

// Items are at most three tiers deep; a table whose components loop must not recurse forever.
constexpr int maxComponentDepth = 8;

} // namespace

void EquipmentManager::onFirstFrame() {
    unit = getComponent<Hero>();
    GetAISet();
    autoEquipIndex = 0;
}

void EquipmentManager::GetAISet() {
    // Clearing first lets a second call replace the build instead of extending it. The order of
    // the pushes is the order in which AutoBuy works through the items.
    ai_set.clear();
    ai_set.push_back(drawFrom(attackPool));
    ai_set.push_back(drawFrom(bootsPool));
    ai_set.push_back(drawNew(attackPool, ai_set));
    ai_set.push_back(drawFrom(defencePool));
    ai_set.push_back(drawNew(attackPool, ai_set));
    ai_set.push_back(drawNew(defencePool, ai_set));
}

bool EquipmentManager::isHeld(Equipment eq) const {
    return std::find(list_equipments.begin(), list_equipments.end(), eq) != list_equipments.end();
}

// Takes the item off the list only. The caller must also call UnEquip, or its attribute changes
// stay on the hero.
bool EquipmentManager::removeOne(Equipment eq) {
    const auto it = std::find(list_equipments.begin(), list_equipments.end(), eq);
    if (it == list_equipments.end()) return false;
    list_equipments.erase(it);
    return true;
}

int EquipmentManager::coin() const {
    const Hero* h = unit.get();
    // The fraction is cut off, so 299.9 coins count as 299 and a price of 300 is refused.
    return h ? MyFloat::truncateToInt32(h->attribute.get(ATTR::Coin)) : 0;
}

// -------------------------------------------------------------------------------------------------
// Cost, purchase and sale

void EquipmentManager::CalculateSavingCost(const std::vector<Equipment>& components, int depth) {
    if (depth > maxComponentDepth) {
        platform::log("equipment table: components nest too deep");
        return;
    }
    // Example: an item costs 3000 and needs A (not held, made of B at 400 and C) and D at 800.
    // With B and D held, A is opened and B saves 400, then D saves 800, so the price becomes 1800.
    for (Equipment c : components) {
        const auto it = std::find(tmp_list_equipments.begin(), tmp_list_equipments.end(), c);
        if (it != tmp_list_equipments.end()) {
            // Leaving the scratch list makes this copy count once: an item that needs two of c
            // while one is held saves a single c.
            tmp_list_equipments.erase(it);
            savingCost += fullCost(c);
        } else {
            CalculateSavingCost(componentsOf(c), depth + 1);
        }
    }
}

int EquipmentManager::GetActualCost(Equipment eq) {
    const HeroEquipment* e = rowOf(eq);
    if (!e) return 0;
    // savingCost and the scratch list are members that the recursion works on, so both must be set
    // afresh before it starts.
    savingCost = 0;
    tmp_list_equipments = list_equipments;
    CalculateSavingCost(e->req_equipments, 1);
    return e->cost - savingCost;
}

bool EquipmentManager::Buy(Equipment eq) {
    const HeroEquipment* e = rowOf(eq);
    Hero* h = unit.get();
    if (!e || !h) {
        if (!e) platform::log("equipment table has no item " + std::to_string(static_cast<int>(eq)) + " to buy");
        return false;
    }
    // A full bag accepts a purchase only if a component will be consumed, which frees the slot the
    // new item takes. The two levels searched here are the same two that are consumed below.
    if (list_equipments.size() >= 6) {
        bool merges = false;
        for (Equipment c : e->req_equipments) {
            if (isHeld(c)) merges = true;
            else
                for (Equipment cc : componentsOf(c)) merges = merges || isHeld(cc);
        }
        if (!merges) return false;
    }
    // Must come before the components are removed, since the saving is counted from what is still
    // held.
    const int cost = GetActualCost(eq);
    if (coin() < cost) return false;
    // The whole price comes off the unrounded amount, so the fraction that coin() ignores is kept:
    // 1000.7 less 300 leaves 700.7.
    h->attribute.set(ATTR::Coin, h->attribute.get(ATTR::Coin) - static_cast<float>(cost));
    // Follows the order of the price calculation: a held component is used up itself, and one not
    // held gives up its own held components.
    for (Equipment c : e->req_equipments) {
        if (removeOne(c)) {
            UnEquip(c);
            continue;
        }
        for (Equipment cc : componentsOf(c))
            if (removeOne(cc)) UnEquip(cc);
    }
    list_equipments.push_back(eq);
    Equip(eq);
    refreshShop(false);
    return true;
}

void EquipmentManager::Sell(Equipment eq) {
    Hero* h = unit.get();
    if (h && removeOne(eq)) {
        // Priced with the sold copy already gone, but components held separately still lower the
        // refund: an item of 1000 with a loose component of 400 returns (1000 - 400) * 0.8 = 480.
        h->SafeChangeAttribute(ATTR::Coin, static_cast<float>(GetActualCost(eq)) * 0.8f);
        UnEquip(eq);
    }
    refreshShop(true);
}

void EquipmentManager::changeAttributes(Equipment eq, float sign) {
    const HeroEquipment* e = rowOf(eq);
    Hero* h = unit.get();
    if (!e || !h) return;
    for (const EquipATTR& a : e->list_attrs) h->SafeChangeAttribute(a.attr, sign * a.value);
}

void EquipmentManager::Equip(Equipment eq) { changeAttributes(eq, 1.0f); }
void EquipmentManager::UnEquip(Equipment eq) { changeAttributes(eq, -1.0f); }

void EquipmentManager::refreshShop(bool isSell) const {
    const Hero* h = unit.get();
    const BattleManager* bm = h ? h->bm.get() : nullptr;
    if (!bm || bm->MyHero.get() != &h->sceneObject()) return;  // only the player's own hero has the shop
    if (BattlePresenter* view = bm->Presenter()) view->RefreshEquip(list_equipments, isSell);
}

// -------------------------------------------------------------------------------------------------
// The computer build and the player's suggestion

void EquipmentManager::AutoBuy() {
    while (autoEquipIndex <= 5 && static_cast<std::size_t>(autoEquipIndex) < ai_set.size()) {
        const Equipment target = ai_set[static_cast<std::size_t>(autoEquipIndex)];
        // A held or bought target moves the index on and the loop continues, so one call can
        // complete several items of the build.
        if (isHeld(target) || Buy(target)) {
            ++autoEquipIndex;
            continue;
        }
        // Work toward the target through its components; the target is tried again next time.
        for (Equipment c : componentsOf(target)) {
            if (isHeld(c)) continue;
            if (Buy(c)) {
                nextEquipNeedMoney = 0;
                continue;
            }
            const HeroEquipment* row = rowOf(c);
            if (!row || row->lv < 2) {
                // With no components to fall back on, the pass ends here and leaves the price of
                // the item it is waiting for.
                nextEquipNeedMoney = fullCost(c);
                return;
            }
            for (Equipment cc : row->req_equipments) {
                if (isHeld(cc)) continue;
                if (Buy(cc)) {
                    nextEquipNeedMoney = 0;
                    continue;
                }
                nextEquipNeedMoney = fullCost(cc);
                // Leaves just this component; the outer loop goes on to the target's next one,
                // which may overwrite nextEquipNeedMoney.
                break;
            }
        }
        return;
    }
}

void EquipmentManager::SetRecommendSet(const std::vector<std::string>& equips) {
    for (const std::string& s : equips) {
        int n = -1;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        // The whole text must be a number: "12x" parses as 12 but stops before the end and is
        // skipped.
        if (ec != std::errc() || end != s.data() + s.size() || !enumFromInt<Equipment>(n) || n >= equipmentCount) {
            platform::log("build entry \"" + s + "\" names no item; skipped");
            continue;
        }
        recommend_set.push_back(static_cast<Equipment>(n));
    }
}

void EquipmentManager::GetEQ(Equipment eq) {
    if (!rowOf(eq)) return;
    // The target is offered without a slot test, as it may merge held components; Buy makes that
    // decision itself.
    if (coin() >= GetActualCost(eq)) {
        nextEquip = eq;
        return;
    }
    const auto missing = [this](const std::vector<Equipment>& list) {
        const auto it = std::find_if(list.begin(), list.end(), [this](Equipment c) { return !isHeld(c); });
        return it == list.end() ? Equipment::count : *it;
    };
    const Equipment c = missing(componentsOf(eq));
    if (c == Equipment::count) return;
    if (coin() >= GetActualCost(c)) {
        // An affordable component with six items held yields no offer, and the search does not go
        // on to cheaper parts.
        if (list_equipments.size() <= 5) nextEquip = c;
        return;
    }
    const HeroEquipment* row = rowOf(c);
    if (!row || row->lv < 2) return;
    const Equipment cc = missing(row->req_equipments);
    if (cc == Equipment::count) return;
    if (coin() >= GetActualCost(cc) && list_equipments.size() <= 5) nextEquip = cc;
}

Equipment EquipmentManager::GetNextEquip() {
    // GetEQ writes nextEquip only when it finds something to offer, so the old suggestion has to
    // be cleared first.
    nextEquip = Equipment::count;
    for (Equipment eq : recommend_set) {
        if (isHeld(eq)) continue;
        GetEQ(eq);
        // Only the first item not held is considered; later ones wait even if they are affordable.
        break;
    }
    return nextEquip;
}
