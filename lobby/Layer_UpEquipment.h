#pragma once
// The adventure equipment upgrade screen: obtains an item or raises its stars with equipment pieces,
// and raises its level with stones. The lobby server decides each upgrade (upEquipStar 10112,
// upEquipLv 10113); the screen changes the records when the reply comes, and only while it is shown.
#include "lobby/AdventureHeroes.h"

class Piece_Equipment;

class Layer_UpEquipment : public AD_UpgradeScreen {
public:
    Layer_UpEquipment();
    platform::Ref<SV_AD_Equipment> sv_ad_equip;
    platform::Ref<platform::Image> img_selectEquip;
    platform::Ref<Piece_Equipment> select_equipment;
    Equipment selectEq = Equipment::dagger1;

    void CallBack(Equipment eq);
    void OnClick_btn_star() { OnClick_Star(); }
    void OnClick_btn_lv() { OnClick_Lv(); }
    void Callback_upEquipStar(const Bytes& body) { Callback_upStar(body); }
    void Callback_upEquipLv(const Bytes& body) { Callback_upLv(body); }

protected:
    void onCreate() override;
    void onEnable() override;
    [[nodiscard]] int Shown() const override { return static_cast<int>(selectEq); }
    void RefreshList() override;
};
