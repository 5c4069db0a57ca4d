/*
 * Fits the shared upgrade screen to equipment. The table of functions below gives the base class
 * the message ids, the records, the costs and the reply readers, with items addressed by index. A
 * pick in the list arrives in CallBack, which stores it in selectEq; Shown() hands that value to
 * the base.
 */
#include "lobby/Layer_UpEquipment.h"

#include "framework/data/HeroStrength.h"
#include "lobby/RewardPanel.h"

using platform::Ref;

namespace {

// Indexes come from Equipment values or checked replies; the modulo keeps a stray one inside.
std::size_t At(int i) { return static_cast<std::size_t>(i) % static_cast<std::size_t>(equipmentCount); }
HeroStrength& Hs() { return *HeroStrength::Instance(); }

// The stars, pieces and level entries return references into HeroStrength's arrays, so a write
// through them changes the record itself.
const AD_UpgradeScreen::Kind items{
    eProtocal::upEquipStar,
    eProtocal::upEquipLv,
    "获得",
    [](int i) { return toString(static_cast<Equipment>(At(i))); },
    [](int i) -> int& { return Hs().arr_equipment_stars[At(i)]; },
    [](int i) -> int& { return Hs().arr_equipment_pieces[At(i)]; },
    [](int i) -> int& { return Hs().arr_equipment_lv[At(i)]; },
    [](int i) { return Hs().GetEquipPieceNeed(static_cast<Equipment>(At(i))); },
    [] { return Hs().max_equip_lv; },
    []() -> const std::map<int, int>& { return Hs().dic_eq_lv_all_req; },
    []() -> const std::map<int, int>& { return Hs().dic_eq_lv_req; },
    &adgrowth::ReadEquipStar,
    &adgrowth::ReadEquipLv,
};

} // namespace

Layer_UpEquipment::Layer_UpEquipment() : AD_UpgradeScreen(items) {}

void Layer_UpEquipment::onCreate() {
    // The rows show who carries each item.
    HeroStrength::Instance()->GetEqOwnerString();
    const Ref<Layer_UpEquipment> self(this);
    if (SV_AD_Equipment* sv = sv_ad_equip.get())
        sv->callback = [self](Equipment eq) {
            if (Layer_UpEquipment* s = self.get()) s->CallBack(eq);
        };
    WireButtons();
}

void Layer_UpEquipment::onEnable() {
    // Each time the screen opens, the selection returns to dagger1, and it is set before the base
    // class's own enabling step runs.
    CallBack(Equipment::dagger1);
    AD_UpgradeScreen::onEnable();
}

void Layer_UpEquipment::CallBack(Equipment eq) {
    if (eq == Equipment::count) return;
    // Stored before the refresh, so that Shown() already names the new item.
    selectEq = eq;
    RefreshLvStar();
    adgrowth::ShowSprite(img_selectEquip, "moba_" + std::string(toString(eq)));
    if (Piece_Equipment* p = select_equipment.get()) {
        p->ChangeImg(eq);
        p->HideTxt();
    }
}

void Layer_UpEquipment::RefreshList() {
    if (SV_AD_Equipment* sv = sv_ad_equip.get()) sv->RefreshContent();
}
