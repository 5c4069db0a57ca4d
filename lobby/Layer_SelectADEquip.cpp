#include "lobby/Layer_SelectADEquip.h"

#include "framework/core/MessageBoxManager.h"
#include "framework/data/HeroStrength.h"
#include "lobby/LobbyWidgets.h"
#include "lobby/MetaScreens.h"

using platform::Ref;

namespace {
constexpr int attack = 1, defend = 2, move = 3;
}

void Button_AD_Select_Equip::Set(Equipment eq, bool selected) {
    if (platform::Image* mark = img_selected.get()) mark->sceneObject().setActive(selected);
    equip = eq;
    const bool empty = eq == Equipment::count;
    if (platform::Text* t = txt.get()) t->sceneObject().setActive(empty);
    if (platform::Image* i = img_eq.get()) i->sceneObject().setActive(!empty);
    if (!empty) adgrowth::ShowSprite(img_eq, "moba_" + std::string(toString(eq)));
}

void Button_AD_Select_Equip::Selected() {
    if (platform::Image* mark = img_selected.get()) mark->sceneObject().setActive(true);
}
void Button_AD_Select_Equip::UnSelected() {
    if (platform::Image* mark = img_selected.get()) mark->sceneObject().setActive(false);
}

void Layer_SelectADEquip::onCreate() {
    HeroStrength::Instance()->GetEqOwnerString();
    meta::Show(layer_showEq, false);
    const Ref<Layer_SelectADEquip> self(this);
    if (SV_AD_Hero* sv = sv_ad_hero.get())
        sv->callback = [self](UnitName un) {
            if (Layer_SelectADEquip* s = self.get()) s->SelectHero(un);
        };
    if (SV_AD_Equipment* sv = sv_ad_equipment.get()) {
        sv->callback = [self](Equipment eq) {
            if (Layer_SelectADEquip* s = self.get()) s->SelectEquip(eq);
        };
        sv->callback_remove_equip = [self] {
            if (Layer_SelectADEquip* s = self.get()) s->RemoveEquipment();
        };
    }
    SelectHero(UnitName::SwordMaster);
    const std::array<platform::Button*, 6> slots = Slots();
    for (std::size_t k = 0; k < slots.size(); ++k) {
        if (!slots[k]) continue;
        const int type = k < 3 ? attack : k < 5 ? defend : move;
        const Ref<platform::Button> button(slots[k]);
        slots[k]->onClick.addListener([self, button, type] {
            Layer_SelectADEquip* s = self.get();
            platform::Button* b = button.get();
            if (!s || !b) return;
            // The slots of a hero not recruited stay closed: nothing may be put on it.
            if (!s->Recruited()) {
                s->Tip("未招募英雄。");
                return;
            }
            s->SelectButton(*b);
            s->ShowType(type);
        });
    }
}

std::array<platform::Button*, 6> Layer_SelectADEquip::Slots() const {
    return {btn_attack_1.get(), btn_attack_2.get(), btn_attack_3.get(), btn_defend_1.get(), btn_defend_2.get(), btn_move_1.get()};
}

void Layer_SelectADEquip::Tip(const std::string& text) { AutoTips::Set(sceneObject().transform(), text); }

bool Layer_SelectADEquip::Recruited() const {
    const auto h = static_cast<std::size_t>(selectHero);
    return h < static_cast<std::size_t>(unitNameCount) && HeroStrength::Instance()->arr_hero_stars[h] > 0;
}

void Layer_SelectADEquip::SelectHero(UnitName un) {
    const auto h = static_cast<std::size_t>(un);
    if (h >= static_cast<std::size_t>(unitNameCount) || HeroStrength::Instance()->arr_hero_stars[h] == 0) {
        Tip("未招募英雄。");
        return;
    }
    selectHero = un;
    adgrowth::Portrait(root_hero_img, un);
    RefreshEquipButton();
}

void Layer_SelectADEquip::GetSelectHeroEquip() {
    selectHeroSet_attack.fill(Equipment::count);
    selectHeroSet_defend.fill(Equipment::count);
    selectHeroSet_move = Equipment::count;
    const HeroStrength& hs = *HeroStrength::Instance();
    std::size_t a = 0, d = 0;
    for (const auto& [eq, holder] : hs.dic_attack_equip_owner)
        if (holder == selectHero && a < selectHeroSet_attack.size()) selectHeroSet_attack[a++] = eq;
    for (const auto& [eq, holder] : hs.dic_defend_equip_owner)
        if (holder == selectHero && d < selectHeroSet_defend.size()) selectHeroSet_defend[d++] = eq;
    for (const auto& [eq, holder] : hs.dic_move_equip_owner)
        if (holder == selectHero) {
            selectHeroSet_move = eq;
            break;
        }
}

void Layer_SelectADEquip::RefreshEquipButton() {
    GetSelectHeroEquip();
    const std::array<Equipment, 6> items{selectHeroSet_attack[0], selectHeroSet_attack[1], selectHeroSet_attack[2],
                                         selectHeroSet_defend[0], selectHeroSet_defend[1], selectHeroSet_move};
    const std::array<platform::Button*, 6> slots = Slots();
    for (std::size_t k = 0; k < slots.size(); ++k)
        if (slots[k])
            if (auto* slot = slots[k]->getComponent<Button_AD_Select_Equip>()) slot->Set(items[k], false);
}

void Layer_SelectADEquip::UnSelected() {
    for (platform::Button* b : Slots())
        if (b)
            if (auto* slot = b->getComponent<Button_AD_Select_Equip>()) slot->UnSelected();
}

void Layer_SelectADEquip::SelectButton(platform::Button& btn) {
    UnSelected();
    auto* slot = btn.getComponent<Button_AD_Select_Equip>();
    selectEquipButton = Ref<Button_AD_Select_Equip>(slot);
    if (slot) slot->Selected();
}

void Layer_SelectADEquip::ShowType(int type) {
    selectEquipType = type;
    meta::Show(layer_showEq, true);
    if (SV_AD_Equipment* sv = sv_ad_equipment.get()) sv->CreateTypeEq(type);
}
void Layer_SelectADEquip::ShowAttackEq() { ShowType(attack); }
void Layer_SelectADEquip::ShowDefendEq() { ShowType(defend); }
void Layer_SelectADEquip::ShowMoveEq() { ShowType(move); }

void Layer_SelectADEquip::SelectEquip(Equipment eq) {
    const auto i = static_cast<std::size_t>(eq);
    HeroStrength& hs = *HeroStrength::Instance();
    if (i >= static_cast<std::size_t>(equipmentCount) || hs.arr_equipment_stars[i] < 1) {
        Tip("未获得装备。");
        return;
    }
    if (!Recruited() || !selectEquipButton.get()) {
        Tip("未招募英雄。");
        return;
    }
    selectEquip = eq;
    const UnitName holder = hs.GetEquipOwner(eq);
    if (holder == selectHero) {
        Tip("已装备此物品。");
        return;
    }
    if (holder == UnitName::count) {
        Equip();
        return;
    }
    const Ref<Layer_SelectADEquip> self(this);
    MessageBoxManager::TwoButtonSetTextDelegate("该装备目前属于其他英雄，是否转交?", "取消", "确认", {}, [self] {
        if (Layer_SelectADEquip* s = self.get()) s->Equip();
    });
}

void Layer_SelectADEquip::Equip() {
    Button_AD_Select_Equip* slot = selectEquipButton.get();
    if (!slot || selectEquip == Equipment::count) return;
    HeroStrength& hs = *HeroStrength::Instance();
    if (slot->equip != Equipment::count) hs.ChangeOwner(slot->equip, UnitName::count);
    hs.ChangeOwner(selectEquip, selectHero);
    slot->Set(selectEquip, true);
    hs.SetEqOwnerString();
    if (SV_AD_Equipment* sv = sv_ad_equipment.get()) sv->CreateTypeEq(selectEquipType);
}

void Layer_SelectADEquip::RemoveEquipment() {
    Button_AD_Select_Equip* slot = selectEquipButton.get();
    if (!slot || slot->equip == Equipment::count || !HeroStrength::Instance()->RemoveEquip(slot->equip)) {
        Tip("已经移除。");
        return;
    }
    slot->Set(Equipment::count, true);
    HeroStrength::Instance()->SetEqOwnerString();
    if (SV_AD_Equipment* sv = sv_ad_equipment.get()) sv->CreateTypeEq(selectEquipType);
}
