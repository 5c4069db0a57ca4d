// The template names and fields of the draw, chest, head, ranking and portrait screens.
#include "lobby/HeroPortrait.h"
#include "lobby/Layer_PlayerHead.h"
#include "lobby/Layer_RankingList.h"
#include "lobby/Layer_RollPiece.h"
#include "lobby/Layer_RollSkin.h"
#include "lobby/Layer_Treasure.h"
#include "lobby/MetaScreens.h"
#include "platform/assets/ComponentRegistry.h"

using platform::assets::ComponentRegistry;

namespace meta {

// Ties the screens' types and fields to the names their templates use. The one-letter aliases only
// shorten the member pointers and end with this function. Each entry calls presentation() before
// its fields, and a type added here should follow the same pattern. The strings are not checked by
// the compiler, so they must be kept equal to the names in the templates.
void RegisterTypes() {
    using P = Layer_RollPiece;
    // Numbered parts are separate fields and not a list: pools 1 to 3 each have a btn_pool and a
    // grid_pool, and the count has minus and plus buttons for 1 and 5. Another pool would need new
    // members and a new pair of lines here. root_choose and root_chooseCount are two different
    // objects, as are btn_choose and btn_submit_choose, so the similar names must not be swapped.
    ComponentRegistry::define<P>("Layer_RollPiece")
        .presentation()
        .field("btn_back", &P::btn_back).field("confirm_result", &P::confirm_result).field("btn_rule", &P::btn_rule)
        .field("btn_roll1", &P::btn_roll1).field("btn_roll10", &P::btn_roll10).field("btn_pool_1", &P::btn_pool_1)
        .field("btn_pool_2", &P::btn_pool_2).field("btn_pool_3", &P::btn_pool_3).field("btn_choose", &P::btn_choose)
        .field("back_root_chooseCount", &P::back_root_chooseCount).field("btn_minus_1", &P::btn_minus_1)
        .field("btn_minus_5", &P::btn_minus_5).field("btn_plus_1", &P::btn_plus_1).field("btn_plus_5", &P::btn_plus_5)
        .field("btn_submit_choose", &P::btn_submit_choose).field("root_menu", &P::root_menu)
        .field("root_result", &P::root_result).field("root_roll", &P::root_roll).field("root_choose", &P::root_choose)
        .field("grid_pool_1", &P::grid_pool_1).field("grid_pool_2", &P::grid_pool_2).field("grid_pool_3", &P::grid_pool_3)
        .field("show_optional_reward", &P::show_optional_reward).field("root_chooseCount", &P::root_chooseCount)
        .field("grid_piece", &P::grid_piece).field("grid_choose", &P::grid_choose)
        .field("txt_rest_optional_req", &P::txt_rest_optional_req).field("txt_optional_piece", &P::txt_optional_piece)
        .field("txt_select_Piece_cost", &P::txt_select_Piece_cost).field("txt_roll_piece", &P::txt_roll_piece)
        .field("select_Piece", &P::select_Piece);

    using R = Root_Roll_Skin;
    // The six txt_item fields equal in number the results 1 to 6 that validHistory accepts for a
    // pool. A change to the number of results touches both places.
    ComponentRegistry::define<R>("Root_Roll_Skin")
        .presentation()
        .field("txt_item_1", &R::txt_item_1).field("txt_item_2", &R::txt_item_2).field("txt_item_3", &R::txt_item_3)
        .field("txt_item_4", &R::txt_item_4).field("txt_item_5", &R::txt_item_5).field("txt_item_6", &R::txt_item_6)
        .field("btn_show_chance", &R::btn_show_chance).field("btn_roll", &R::btn_roll).field("complete", &R::complete);
    using S = Layer_RollSkin;
    // Spear, boxer and sickle each have a button and a root, three of each, and ReadRollSkinInfo
    // likewise reads exactly three pool histories. The item_ fields are registered singly, so a
    // new kind of item needs its own member and line.
    ComponentRegistry::define<S>("Layer_RollSkin")
        .presentation()
        .field("glow_red", &S::glow_red).field("glow_orange", &S::glow_orange).field("glow_blue", &S::glow_blue)
        .field("glow_green", &S::glow_green).field("btn_spear_1", &S::btn_spear_1).field("btn_boxer_1", &S::btn_boxer_1)
        .field("btn_sickle_1", &S::btn_sickle_1).field("btn_show_tips", &S::btn_show_tips)
        .field("btn_closeItem", &S::btn_closeItem).field("go_tips", &S::go_tips).field("layer_item", &S::layer_item)
        .field("layer_roll", &S::layer_roll).field("txt_gem", &S::txt_gem).field("item_head", &S::item_head)
        .field("item_frame", &S::item_frame).field("item_skin", &S::item_skin).field("item_emoji", &S::item_emoji)
        .field("item_bg", &S::item_bg).field("item_root", &S::item_root).field("root_spear_1", &S::root_spear_1)
        .field("root_boxer_1", &S::root_boxer_1).field("root_sickle_1", &S::root_sickle_1);
    // No fields are exposed, so a template can place this component but not configure it through
    // this entry.
    ComponentRegistry::define<RollingSkinPicture>("RollingSkinPicture").presentation();

    // The length comes from the template, so it can be matched to the animation there without a
    // rebuild.
    ComponentRegistry::define<ChestToTreasure>("ChestToTreasure")
        .presentation()
        .field("animationLength", &ChestToTreasure::animationLength);
    using T = Layer_Treasure;
    // Names are case-sensitive: the field layer_treasure is a member of this type, while
    // Layer_Treasure is the type itself. chest1 and chest10 are separate fields, as are ani_chest1
    // and chestTo1.
    ComponentRegistry::define<T>("Layer_Treasure")
        .presentation()
        .field("back", &T::back).field("chest1", &T::chest1).field("chest10", &T::chest10).field("confirm", &T::confirm)
        .field("ani_chest1", &T::ani_chest1).field("layer_chest", &T::layer_chest)
        .field("layer_treasure", &T::layer_treasure).field("show_treasure", &T::show_treasure)
        .field("img_stone", &T::img_stone).field("img_gem", &T::img_gem).field("img_coin", &T::img_coin)
        .field("light", &T::light).field("chestTo1", &T::chestTo1).field("chest_count", &T::chest_count)
        .field("text_gem", &T::text_gem).field("text_coin", &T::text_coin);

    using H = Layer_PlayerHead;
    // Head, frame and bg run in parallel, each with a content, a root and a btn field. Only head
    // and frame also have a preview root, so code that treats the three alike must allow for the
    // missing one.
    ComponentRegistry::define<H>("Layer_PlayerHead")
        .presentation()
        .field("back", &H::back).field("content_head", &H::content_head).field("content_frame", &H::content_frame)
        .field("content_bg", &H::content_bg).field("root_head_preview", &H::root_head_preview)
        .field("root_frame_preview", &H::root_frame_preview).field("root_head", &H::root_head)
        .field("root_frame", &H::root_frame).field("root_bg", &H::root_bg).field("btn_head", &H::btn_head)
        .field("btn_frame", &H::btn_frame).field("btn_bg", &H::btn_bg).field("btn_select", &H::btn_select);
    // Registered by name alone, with no field for a template to set.
    ComponentRegistry::define<Root_Head>("Root_Head").presentation();

    using F = Button_FriendBar;
    // The template's name "delete" is a C++ keyword, so the member is called delete_. This is the
    // one entry here where string and member differ; making them equal would break the match with
    // the template.
    ComponentRegistry::define<F>("Button_FriendBar")
        .presentation()
        .field("num", &F::num).field("pname", &F::pname).field("lv", &F::lv).field("rank", &F::rank)
        .field("delete", &F::delete_).field("watch", &F::watch).field("invite", &F::invite).field("online", &F::online)
        .field("Leader", &F::Leader).field("bg_bar_root", &F::bg_bar_root).field("btn_info", &F::btn_info);
    using L = Layer_RankingList;
    // There are two buttons but a single content field, so no separate content object is
    // registered for each ranking.
    ComponentRegistry::define<L>("Layer_RankingList")
        .presentation()
        .field("btn_personal", &L::btn_personal).field("btn_clan", &L::btn_clan).field("content", &L::content);

    // The fields are few enough to be written without an alias; the name matches the type and is
    // what a template has to use.
    ComponentRegistry::define<Bar_Hero_Roll_Piece>("Bar_Hero_Roll_Piece")
        .presentation()
        .field("uname", &Bar_Hero_Roll_Piece::uname)
        .field("root", &Bar_Hero_Roll_Piece::root);
}

} // namespace meta
