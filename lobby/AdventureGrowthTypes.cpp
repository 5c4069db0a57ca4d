// The template names and fields of the adventure team, growth, equipment, element and combo reward
// screens and their rows.
#include "lobby/AdventureHeroes.h"
#include "lobby/Layer_ComboReward.h"
#include "lobby/Layer_EditTeam.h"
#include "lobby/Layer_Element.h"
#include "lobby/Layer_HeroLevelUp.h"
#include "lobby/Layer_SelectADEquip.h"
#include "lobby/Layer_UpEquipment.h"
#include "lobby/RewardPanel.h"
#include "platform/assets/ComponentRegistry.h"

using platform::assets::ComponentRegistry;

namespace {

// The fields that both upgrade screens take from their shared base.
template <class P>
ComponentRegistry::Definition<P> DefineUpgradeScreen(const char* name) {
    using B = AD_UpgradeScreen;
    // A member inherited from AD_UpgradeScreen has the type "pointer to member of
    // AD_UpgradeScreen", even when it is written as &P::member. This helper turns it into a
    // pointer to member of the concrete screen P, the class being defined. M is the member's own
    // type: the expression yields a reference, which is stripped.
    const auto of = [](auto B::*member) {
        using M = std::remove_reference_t<decltype(std::declval<B&>().*member)>;
        // Compiles only when AD_UpgradeScreen is an accessible, unambiguous and non-virtual base
        // of P, so using the template for an unrelated screen fails at build time.
        return static_cast<M P::*>(member);
    };
    // Kept in a variable because it is returned below, after the shared fields have been added to
    // it.
    auto d = ComponentRegistry::define<P>(name);
    // Each string is the name under which content refers to the field, and here it equals the
    // member's name. Renaming a member is harmless as long as its string stays; changing the
    // string breaks the content that uses it.
    d.presentation()
        .field("txt_piece", of(&B::txt_piece)).field("txt_lv", of(&B::txt_lv)).field("txt_lvReq", of(&B::txt_lvReq))
        .field("txt_curLv", of(&B::txt_curLv)).field("txt_nextLv", of(&B::txt_nextLv)).field("txt_upCost", of(&B::txt_upCost))
        .field("root_stars", of(&B::root_stars)).field("layer_upLv", of(&B::layer_upLv)).field("bar_lvUp", of(&B::bar_lvUp))
        .field("bar_starUp", of(&B::bar_starUp)).field("btn_star", of(&B::btn_star)).field("btn_lv", of(&B::btn_lv))
        .field("btn_add1", of(&B::btn_add1)).field("btn_add5", of(&B::btn_add5)).field("btn_add10", of(&B::btn_add10))
        .field("btn_minus1", of(&B::btn_minus1)).field("btn_minus5", of(&B::btn_minus5))
        .field("btn_minus10", of(&B::btn_minus10)).field("btn_submitAdd", of(&B::btn_submitAdd));
    // Returned so that the caller can go on with .field for what only its own screen has;
    // presentation() has been called already and is not repeated there.
    return d;
}

} // namespace

namespace adgrowth {

// Reached through registerGameComponents, which a static initialiser runs before main(). Nothing
// here may therefore depend on something that main() sets up.
void RegisterTypes() {
    using H = Button_AD_Hero;
    // Button_AD_Hero::Set shows either txt_lv with grid_stars or txt_NotRecruited, depending on
    // whether the hero has a star, so a template needs all three.
    ComponentRegistry::define<H>("Button_AD_Hero")
        .presentation()
        .field("txt_lv", &H::txt_lv).field("txt_NotRecruited", &H::txt_NotRecruited).field("grid_stars", &H::grid_stars)
        .field("root_hero", &H::root_hero).field("img_bg", &H::img_bg).field("img_process", &H::img_process)
        .field("img_light", &H::img_light);
    using SH = SV_AD_Hero;
    // The two flags let one list component serve several screens from content alone: isEdit puts a
    // remove row in front, isShowAll appends the heroes without a star.
    ComponentRegistry::define<SH>("SV_AD_Hero")
        .presentation()
        .field("content", &SH::content).field("isEdit", &SH::isEdit).field("isShowAll", &SH::isShowAll);
    using E = Button_AD_Equipment;
    // root_owner holds the portrait of the hero who wears the item and is hidden while nobody
    // does.
    ComponentRegistry::define<E>("Button_AD_Equipment")
        .presentation()
        .field("txt_lv", &E::txt_lv).field("txt_NotObtained", &E::txt_NotObtained).field("txt_quality", &E::txt_quality)
        .field("grid_stars", &E::grid_stars).field("root_owner", &E::root_owner).field("img_bg", &E::img_bg)
        .field("img_eq", &E::img_eq).field("img_process", &E::img_process);
    // `content` is the parent of the rows and is cleared before each fill, so a template should
    // keep nothing permanent under it.
    ComponentRegistry::define<SV_AD_Equipment>("SV_AD_Equipment").presentation().field("content", &SV_AD_Equipment::content);

    using T = Layer_EditTeam;
    ComponentRegistry::define<T>("Layer_EditTeam")
        .presentation()
        .field("sv_hero", &T::sv_hero).field("root_head_1", &T::root_head_1).field("root_head_2", &T::root_head_2)
        .field("root_head_3", &T::root_head_3).field("title", &T::title);

    using L = Layer_HeroLevelUp;
    // The shared fields come first from DefineUpgradeScreen; only the fields particular to the
    // hero screen follow here.
    DefineUpgradeScreen<L>("Layer_HeroLevelUp")
        .field("sv_hero", &L::sv_hero).field("root_hero", &L::root_hero).field("piece", &L::piece)
        .field("btn_back_layer_upLv", &L::btn_back_layer_upLv);
    using U = Layer_UpEquipment;
    // The same shared base as the hero screen, so a field added to DefineUpgradeScreen appears in
    // both at once.
    DefineUpgradeScreen<U>("Layer_UpEquipment")
        .field("sv_ad_equip", &U::sv_ad_equip).field("img_selectEquip", &U::img_selectEquip)
        .field("select_equipment", &U::select_equipment);

    using SE = Button_AD_Select_Equip;
    ComponentRegistry::define<SE>("Button_AD_Select_Equip")
        .presentation()
        .field("img_eq", &SE::img_eq).field("txt", &SE::txt).field("img_selected", &SE::img_selected);
    using A = Layer_SelectADEquip;
    // Six separate buttons, three for attack, two for defence and one for movement, each
    // registered under its own name instead of as a list.
    ComponentRegistry::define<A>("Layer_SelectADEquip")
        .presentation()
        .field("sv_ad_hero", &A::sv_ad_hero).field("sv_ad_equipment", &A::sv_ad_equipment)
        .field("root_hero_img", &A::root_hero_img).field("layer_showEq", &A::layer_showEq)
        .field("btn_attack_1", &A::btn_attack_1).field("btn_attack_2", &A::btn_attack_2)
        .field("btn_attack_3", &A::btn_attack_3).field("btn_defend_1", &A::btn_defend_1)
        .field("btn_defend_2", &A::btn_defend_2).field("btn_move_1", &A::btn_move_1);

    using BE = Button_AD_Element;
    ComponentRegistry::define<BE>("Button_AD_Element")
        .presentation()
        .field("txt_lv", &BE::txt_lv).field("txt_NotObtained", &BE::txt_NotObtained).field("grid_stars", &BE::grid_stars)
        .field("root_owner", &BE::root_owner).field("img_bg", &BE::img_bg).field("img_el", &BE::img_el)
        .field("img_process", &BE::img_process).field("img_light", &BE::img_light);
    ComponentRegistry::define<SV_AD_Element>("SV_AD_Element").presentation().field("content", &SV_AD_Element::content);
    using EL = Layer_Element;
    // This screen holds two lists, sv_ad_element and sv_ad_hero, next to the layers layer_lvUp and
    // layer_hero.
    ComponentRegistry::define<EL>("Layer_Element")
        .presentation()
        .field("btn_lvUp", &EL::btn_lvUp).field("btn_equip", &EL::btn_equip).field("btn_equip_skill", &EL::btn_equip_skill)
        .field("btn_equip_ultimate", &EL::btn_equip_ultimate).field("layer_lvUp", &EL::layer_lvUp)
        .field("layer_hero", &EL::layer_hero).field("sv_ad_element", &EL::sv_ad_element).field("sv_ad_hero", &EL::sv_ad_hero);

    using BC = Button_AD_Combo_Reward;
    ComponentRegistry::define<BC>("Button_AD_Combo_Reward")
        .presentation()
        .field("img_check", &BC::img_check).field("img_light", &BC::img_light).field("txt_combo", &BC::txt_combo)
        .field("txt_lv", &BC::txt_lv);
    ComponentRegistry::define<SV_AD_Combo_Reward>("SV_AD_Combo_Reward")
        .presentation()
        .field("content", &SV_AD_Combo_Reward::content);
    using C = Layer_ComboReward;
    // Like every name passed to define, this one must match what the content writes, letter for
    // letter.
    ComponentRegistry::define<C>("Layer_ComboReward")
        .presentation()
        .field("btn_lvUp", &C::btn_lvUp).field("btn_equip", &C::btn_equip).field("layer_lvUp", &C::layer_lvUp)
        .field("layer_replace", &C::layer_replace).field("grid_replace", &C::grid_replace)
        .field("sv_ad_combo_reward", &C::sv_ad_combo_reward);
}

} // namespace adgrowth
