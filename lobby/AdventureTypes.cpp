// The template names and fields of the adventure hub, its chapter and stage buttons, and the PvE
// talent page with its rows.
#include "lobby/Layer_Adventure.h"
#include "lobby/Layer_PVE_Point.h"
#include "lobby/RewardPanel.h"
#include "platform/assets/ComponentRegistry.h"

using platform::assets::ComponentRegistry;

namespace adventure {

// Each define call gives one component class its template name, and each field call ties a name to
// a member through a member pointer. The compiler checks the pointer but not the string: renaming
// a member stops the build here, while a changed string compiles and merely registers the field
// under another name. Throughout this function the two are spelled alike, so keep them in step
// when either changes.
void RegisterTypes() {
    using A = Layer_Adventure;
    // The normal and elite sides mirror each other: each has a button, a scroll, a layer and two
    // content fields, one for chapters and one for details. A field added for one side usually
    // needs its twin in this chain.
    ComponentRegistry::define<A>("Layer_Adventure")
        .presentation()
        .field("btn_normal", &A::btn_normal).field("btn_elite", &A::btn_elite).field("btn_back1", &A::btn_back1)
        .field("btn_back2", &A::btn_back2).field("btn_back3", &A::btn_back3).field("btn_back4", &A::btn_back4)
        .field("btn_fight", &A::btn_fight).field("btn_levelUp", &A::btn_levelUp).field("btn_edit_team", &A::btn_edit_team)
        .field("btn_upEquip", &A::btn_upEquip).field("btn_selectEquip", &A::btn_selectEquip)
        .field("btn_element", &A::btn_element).field("btn_comboReward", &A::btn_comboReward)
        .field("btn_edit_element", &A::btn_edit_element).field("btn_edit_combo", &A::btn_edit_combo)
        .field("btn_close", &A::btn_close)
        .field("scroll_normal", &A::scroll_normal).field("scroll_elite", &A::scroll_elite)
        .field("layer_main", &A::layer_main).field("layer_normal", &A::layer_normal).field("layer_elite", &A::layer_elite)
        .field("layer_editTeam", &A::layer_editTeam).field("layer_levelUp", &A::layer_levelUp)
        .field("layer_upEquipment", &A::layer_upEquipment).field("layer_selectEquipment", &A::layer_selectEquipment)
        .field("layer_element", &A::layer_element).field("layer_comboReward", &A::layer_comboReward)
        .field("content_chapter_normal", &A::content_chapter_normal)
        .field("content_chapter_elite", &A::content_chapter_elite)
        .field("content_detail_normal", &A::content_detail_normal)
        .field("content_detail_elite", &A::content_detail_elite).field("grid_reward", &A::grid_reward);
    ComponentRegistry::define<Button_Adventure_Chapter>("Button_Adventure_Chapter")
        .presentation()
        .field("txt_num", &Button_Adventure_Chapter::txt_num);
    using D = Button_Adventure_Detail;
    // The spelling root_starts is used in both the string and the member, so altering the string
    // alone would change the registered name without any build error. The chapter and level
    // members are registered beside the visual ones.
    ComponentRegistry::define<D>("Button_Adventure_Detail")
        .presentation()
        .field("txt_num", &D::txt_num).field("root_starts", &D::root_starts).field("img_selected", &D::img_selected)
        .field("chapter", &D::chapter).field("level", &D::level);

    using P = Layer_PVE_Point;
    // The scroll views and their content objects are separate fields, so registering one does not
    // supply the other.
    ComponentRegistry::define<P>("Layer_PVE_Point")
        .presentation()
        .field("scrollview_pve_point", &P::scrollview_pve_point).field("scrollview_pve_hero", &P::scrollview_pve_hero)
        .field("content_pve_point", &P::content_pve_point).field("content_hero_lock", &P::content_hero_lock)
        .field("btn_pve_add_point", &P::btn_pve_add_point).field("btn_pve_hero_lock", &P::btn_pve_hero_lock)
        .field("txt_all_point", &P::txt_all_point);
    using B = Bar_PVE_Point;
    // The attr member goes through the same field call as the texts and buttons.
    ComponentRegistry::define<B>("Bar_PVE_Point")
        .presentation()
        .field("txt_title", &B::txt_title).field("txt_info", &B::txt_info).field("txt_req", &B::txt_req)
        .field("btn_add", &B::btn_add).field("btn_subtract", &B::btn_subtract).field("grid", &B::grid)
        .field("img_lock", &B::img_lock).field("attr", &B::attr);
    using H = Bar_PVE_Hero_Lock;
    // The name txtBg has no underscore, unlike star_grid beside it; the string has to keep that
    // exact form.
    ComponentRegistry::define<H>("Bar_PVE_Hero_Lock")
        .presentation()
        .field("root", &H::root).field("star_grid", &H::star_grid).field("txtBg", &H::txtBg);
}

} // namespace adventure
