#pragma once
// The lane mode's equipment shop. It opens on the build page (the built-in builds, the player's
// general builds and those of the hero); the confirmed build steers the auto-buy button. Then it
// shows the item lists by kind and tier, the selected item with its components and price, the owned
// items and the level-up page. Buying, selling and levelling up are written as input codes: the hero
// changes when the input frame runs, on every client alike, and EquipmentManager calls back
// RefreshEquip after a purchase or a sale of the local hero.
#include "battle_ui/shop/ShopWidgets.h"

#include <vector>

class Layer_MobaEquipment : public platform::Component {
public:
    using ObjectRef = platform::Ref<platform::SceneObject>;
    using ButtonRef = platform::Ref<platform::Button>;
    using TransformRef = platform::Ref<platform::SceneObject>;  // a transform, by its object
    using TextRef = platform::Ref<platform::Text>;

    // [SECTION] Widgets (set by the template)
    ButtonRef btn_buy, btn_sell, btn_back;
    ButtonRef btn_all_equip, btn_attack_equip, btn_defend_equip, btn_move_equip;
    ButtonRef btn_lv_info;
    ButtonRef btn_recommend, btn_custom_general, btn_custom_hero;
    ButtonRef btn_confirm_submit, btn_free_submit;
    TransformRef root_myequip;
    TransformRef root_l1equip, root_l2equip, root_l3equip;
    TransformRef root_requires;
    TransformRef root_select;
    TransformRef content;
    TextRef txt_equipInfo, txt_need, txt_coin, txt_lv_rest;
    ObjectRef root_equip, root_lv;
    ObjectRef root_recommend, root_Lv_Equip;
    ObjectRef lvPoint;
    platform::Ref<platform::Image> img_selectEquip;
    ObjectRef txt_noSet;
    platform::Ref<Item_LvBtn> lv_btn_a, lv_btn_b, lv_btn_s, lv_btn_u, lv_btn_g, lv_btn_d;

    // [SECTION] State
    Equipment selectEquip = Equipment::count;
    platform::Ref<Bar_RecommendEquip> selectBar;

    // Shows the screen: the build page the first time, the item lists after a build was taken or
    // skipped. The coin display and the controls' shop button call it.
    void Open();
    // Redraws the owned items from the local hero's `eqs` after a purchase (false) or a sale (true).
    void RefreshEquip(const std::vector<Equipment>& eqs, bool isSell);

    // The tabs, as their buttons run them.
    void ShowBuiltInBuilds();
    void ShowGeneralBuilds();
    void ShowHeroBuilds();
    void ShowItems(EquipmentType type);
    void ShowLevelPage();
    void Confirm();
    void Free();
    void SelectItem(Equipment eq);

protected:
    void onCreate() override;
    void onEnable() override;
    void onFrame() override;

private:
    void wire();
    void highlightTab(const ButtonRef& tab);
    void addBuildRow(const std::string& value, const std::string& key);
    void showStoredBuilds(bool general);
    void showSelection(Equipment eq);
    void selectForSale(Equipment eq);
    void tickOwned(const std::vector<Equipment>& eqs);
    [[nodiscard]] std::vector<Equipment> heldItems() const;
};

namespace shopui {
// The shop screen made from its template under `canvas`, hidden; nullptr (logged) without one.
platform::SceneObject* MakeShop(platform::SceneObject* canvas);
// Opens the running battle's shop (the controls' shop button and the coin display call it); false
// (logged) in a battle without one.
bool OpenShop();
} // namespace shopui
