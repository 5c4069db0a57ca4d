#pragma once
// The per-hero holder of bought items: buying (components held are consumed and lower the price),
// selling at 80 % of the actual price, the attribute changes of each item, the six-item build that
// a computer hero buys along, and the suggestion of the next item of the player's chosen build.
//
// Purchases and sales arrive as commands of executed input frames, so every client buys the same
// items in the same step; nothing here may depend on what only one client knows, except the
// suggestion (recommend_set is the local player's own choice).
#include "framework/data/Equipment.h"

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

class Hero;

class EquipmentManager : public platform::Component {
public:
    std::vector<Equipment> list_equipments;  // held, in buying order; the same item may repeat
    std::vector<Equipment> tmp_list_equipments;  // scratch copy for the cost rule
    std::vector<Equipment> ai_set;
    std::vector<Equipment> recommend_set;
    platform::Ref<Hero> unit;  // the holder, found on the first frame
    int autoEquipIndex = 0;
    int nextEquipNeedMoney = 0;
    Equipment nextEquip = Equipment::count;
    int savingCost = 0;

    // Six items: attack, boots, attack (new), defence, attack (new), defence (new); each a uniform
    // draw over its pool from the shared generator, redrawn while it repeats where it may.
    void GetAISet();

    // The price less the full cost of the components held (each held item counts once); a component
    // not held is replaced by its own components. 0 for an item the table lacks.
    [[nodiscard]] int GetActualCost(Equipment eq);

    // With six items held the purchase must merge a held component (or a held component of a
    // component not held). Pays the actual cost, consumes the components, equips the item.
    bool Buy(Equipment eq);
    // Removes the first copy and refunds 80 % of its actual cost after the removal.
    void Sell(Equipment eq);

    void Equip(Equipment eq);    // each attribute change of the item, added
    void UnEquip(Equipment eq);  // ... and taken off

    // A computer hero's purchases along ai_set; the hero's coin gain calls it in the lane mode.
    void AutoBuy();

    // Appends each text, read as an item number, to the chosen build; other texts are skipped.
    void SetRecommendSet(const std::vector<std::string>& equips);
    // What the auto-buy button offers: the first build item not held, or its first missing component
    // (or that component's first missing one), when the hero can afford it now; count when none.
    [[nodiscard]] Equipment GetNextEquip();
    void GetEQ(Equipment eq);

    [[nodiscard]] bool isHeld(Equipment eq) const;

protected:
    void onFirstFrame() override;

private:
    void CalculateSavingCost(const std::vector<Equipment>& components, int depth);
    bool removeOne(Equipment eq);  // the first copy; false when none is held
    [[nodiscard]] int coin() const;
    void changeAttributes(Equipment eq, float sign);
    void refreshShop(bool isSell) const;
};
