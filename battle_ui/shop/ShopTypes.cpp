/*
 * Registers the shop's screens and widgets with the component registry, giving each type the name
 * a template uses for it and tying field names to members. RegisterTypes is the single entry point
 * and runs three helpers: widgets, shop, then editor. Only members a template should fill are
 * listed; what the screens work out while running, such as the current selection or the build
 * being edited, is left out.
 */
#include "battle_ui/shop/ShopTypes.h"

#include "battle_ui/shop/Layer_CustomSet.h"
#include "battle_ui/shop/Layer_MobaEquipment.h"
#include "platform/assets/ComponentRegistry.h"

using platform::assets::ComponentRegistry;

namespace shopui {

namespace {

// Each string is the key a template uses, independent of the C++ member name: renaming a member
// leaves templates working, while changing the string breaks the link. A new widget member needs a
// line here, or it stays an empty reference. selectEquip and selectBar are absent because taps set
// them.
void registerShop() {
    using L = Layer_MobaEquipment;
    ComponentRegistry::define<L>("Layer_MobaEquipment")
        .presentation()
        .field("btn_buy", &L::btn_buy).field("btn_sell", &L::btn_sell).field("btn_back", &L::btn_back)
        .field("btn_all_equip", &L::btn_all_equip).field("btn_attack_equip", &L::btn_attack_equip)
        .field("btn_defend_equip", &L::btn_defend_equip).field("btn_move_equip", &L::btn_move_equip)
        .field("btn_lv_info", &L::btn_lv_info).field("btn_recommend", &L::btn_recommend)
        .field("btn_custom_general", &L::btn_custom_general).field("btn_custom_hero", &L::btn_custom_hero)
        .field("btn_confirm_submit", &L::btn_confirm_submit).field("btn_free_submit", &L::btn_free_submit)
        .field("root_myequip", &L::root_myequip).field("root_l1equip", &L::root_l1equip)
        .field("root_l2equip", &L::root_l2equip).field("root_l3equip", &L::root_l3equip)
        .field("root_requires", &L::root_requires).field("root_select", &L::root_select)
        .field("content", &L::content).field("txt_equipInfo", &L::txt_equipInfo).field("txt_need", &L::txt_need)
        .field("txt_coin", &L::txt_coin).field("txt_lv_rest", &L::txt_lv_rest)
        .field("root_equip", &L::root_equip).field("root_lv", &L::root_lv)
        .field("root_recommend", &L::root_recommend).field("root_Lv_Equip", &L::root_Lv_Equip)
        .field("lvPoint", &L::lvPoint).field("img_selectEquip", &L::img_selectEquip).field("txt_noSet", &L::txt_noSet)
        .field("lv_btn_a", &L::lv_btn_a).field("lv_btn_b", &L::lv_btn_b).field("lv_btn_s", &L::lv_btn_s)
        .field("lv_btn_u", &L::lv_btn_u).field("lv_btn_g", &L::lv_btn_g).field("lv_btn_d", &L::lv_btn_d);
}

// selectEquip is registered here because in the editor it is an image, whereas the shop's member
// of that name is the chosen item. The key btn_diret_add is spelled like its member, and templates
// must spell it the same way.
void registerEditor() {
    using C = Layer_CustomSet;
    ComponentRegistry::define<C>("Layer_CustomSet")
        .presentation()
        .field("root_direct", &C::root_direct).field("root_set", &C::root_set)
        .field("btn_general", &C::btn_general).field("btn_hero", &C::btn_hero)
        .field("content_hero", &C::content_hero).field("content_sets", &C::content_sets).field("txt_noSet", &C::txt_noSet)
        .field("btn_diret_add", &C::btn_diret_add).field("btn_change", &C::btn_change)
        .field("btn_direct_delete", &C::btn_direct_delete).field("btn_back_direct", &C::btn_back_direct)
        .field("content_equips", &C::content_equips).field("selectEquip", &C::selectEquip)
        .field("selectEquipInfo", &C::selectEquipInfo).field("selectCost", &C::selectCost).field("coin", &C::coin)
        .field("root_selectBar", &C::root_selectBar).field("inputField", &C::inputField)
        .field("btn_add", &C::btn_add).field("btn_delete", &C::btn_delete).field("btn_save", &C::btn_save)
        .field("btn_back_set", &C::btn_back_set);
}

// The icons' items and ticks and the row's item list are not registered, since Set, Check and
// UnCheck write them.
void registerWidgets() {
    ComponentRegistry::define<Icon_MobaEquipment>("Icon_MobaEquipment")
        .presentation()
        .field("info", &Icon_MobaEquipment::info)
        .field("img_equip", &Icon_MobaEquipment::img_equip);
    ComponentRegistry::define<Icon_MyEquipment>("Icon_MyEquipment")
        .presentation()
        .field("text", &Icon_MyEquipment::text)
        .field("check", &Icon_MyEquipment::check)
        .field("img", &Icon_MyEquipment::img);
    ComponentRegistry::define<Bar_RecommendEquip>("Bar_RecommendEquip")
        .presentation()
        .field("title", &Bar_RecommendEquip::title)
        .field("root", &Bar_RecommendEquip::root)
        .field("bg", &Bar_RecommendEquip::bg);
    // attr can come from a template, but the shop overwrites it for its own six level buttons in
    // onCreate.
    ComponentRegistry::define<Item_LvBtn>("Item_LvBtn")
        .presentation()
        .field("btn_lvUp", &Item_LvBtn::btn_lvUp)
        .field("attr", &Item_LvBtn::attr)
        .field("circle_lv", &Item_LvBtn::circle_lv)
        .field("info", &Item_LvBtn::info);
    // No fields are needed: this component looks up the Button and Image on its own object.
    ComponentRegistry::define<Button_MobaAutoBuyEquipment>("Button_MobaAutoBuyEquipment").presentation();
}

} // namespace

// The widgets come first, so Item_LvBtn is already defined when the shop registers its fields of
// that type.
void RegisterTypes() {
    registerWidgets();
    registerShop();
    registerEditor();
}

} // namespace shopui
