#pragma once
// The adventure equipment assignment: six slots of the hero chosen in the hero picker (three attack,
// two defence, one movement), filled from the obtained items of the slot's kind. Every item has at
// most one carrier; the carriers live in the player's "ad_equip_owner", written after each change.
#include "lobby/AdventureHeroes.h"

#include <array>

class Button_AD_Select_Equip : public platform::Component {
public:
    platform::Ref<platform::Image> img_eq, img_selected;
    platform::Ref<platform::Text> txt;
    Equipment equip = Equipment::count;

    void Set(Equipment eq, bool selected);
    void Selected();
    void UnSelected();
};

class Layer_SelectADEquip : public platform::Component {
public:
    platform::Ref<SV_AD_Hero> sv_ad_hero;
    platform::Ref<SV_AD_Equipment> sv_ad_equipment;
    platform::Ref<platform::SceneObject> root_hero_img, layer_showEq;
    platform::Ref<platform::Button> btn_attack_1, btn_attack_2, btn_attack_3, btn_defend_1, btn_defend_2, btn_move_1;
    UnitName selectHero = UnitName::SwordMaster;
    Equipment selectEquip = Equipment::count;
    platform::Ref<Button_AD_Select_Equip> selectEquipButton;
    int selectEquipType = 1;  // EquipmentType: attack 1, defend 2, move 3
    std::array<Equipment, 3> selectHeroSet_attack{Equipment::count, Equipment::count, Equipment::count};
    std::array<Equipment, 2> selectHeroSet_defend{Equipment::count, Equipment::count};
    Equipment selectHeroSet_move = Equipment::count;

    void SelectHero(UnitName un);
    void SelectButton(platform::Button& btn);
    void UnSelected();
    void ShowAttackEq();
    void ShowDefendEq();
    void ShowMoveEq();
    void SelectEquip(Equipment eq);
    void Equip();
    void RemoveEquipment();
    void GetSelectHeroEquip();
    void RefreshEquipButton();

protected:
    void onCreate() override;

private:
    void Tip(const std::string& text);
    void ShowType(int type);
    [[nodiscard]] bool Recruited() const;
    // The six slot buttons in the order attack 1 to 3, defence 1 and 2, movement.
    [[nodiscard]] std::array<platform::Button*, 6> Slots() const;
};
