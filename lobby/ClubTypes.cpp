// The template names and fields of the club screen, its pages and rows.
#include "lobby/Layer_Club.h"
#include "lobby/Layer_CreateClub.h"
#include "platform/assets/ComponentRegistry.h"

using platform::assets::ComponentRegistry;

// Each string is the key a template uses and each `&T::member` the place its value goes, so a
// member may be renamed freely while its string stays. The keys are case-sensitive text that the
// compiler can't check against the templates.
void clubs::RegisterTypes() {
    using C = Layer_Club;
    // `clubname` and `clubName` are two separate fields that differ only in case; swapping them
    // still compiles if their types match.
    ComponentRegistry::define<C>("Layer_Club")
        .presentation()
        .field("layer_find", &C::layer_find).field("layer_club_info", &C::layer_club_info)
        .field("layer_club_create", &C::layer_club_create).field("content", &C::content)
        .field("clubname", &C::clubname).field("clubName", &C::clubName).field("clubInfo", &C::clubInfo)
        .field("btn_mine", &C::btn_mine).field("btn_find", &C::btn_find).field("btn_create", &C::btn_create)
        .field("btn_enter", &C::btn_enter).field("btn_backToRecommend", &C::btn_backToRecommend)
        .field("btn_search", &C::btn_search).field("back", &C::back).field("cid_selected", &C::cid_selected);
    using I = Layer_Club_Info;
    // `content` is registered for Layer_Club too; the keys belong to their own type, so the two
    // don't clash.
    ComponentRegistry::define<I>("Layer_Club_Info")
        .presentation()
        .field("cname", &I::cname).field("cinfo", &I::cinfo).field("content", &I::content)
        .field("leave", &I::leave).field("enter", &I::enter);
    using N = Layer_CreateClub;
    // `clubinfo` is all lower case here, unlike `clubInfo` of Layer_Club.
    ComponentRegistry::define<N>("Layer_CreateClub")
        .presentation()
        .field("clubname", &N::clubname).field("clubinfo", &N::clubinfo).field("btn_confirm", &N::btn_confirm);
    using B = Button_ClubBar;
    ComponentRegistry::define<B>("Button_ClubBar")
        .presentation()
        .field("clubName", &B::clubName).field("csize", &B::csize).field("cpoint", &B::cpoint);
    using M = Button_ClubMember;
    // `Leader` and `UID` keep their capitals, unlike the keys beside them.
    ComponentRegistry::define<M>("Button_ClubMember")
        .presentation()
        .field("number", &M::number).field("playername", &M::playername).field("online", &M::online)
        .field("Leader", &M::Leader).field("ranking", &M::ranking).field("invite", &M::invite).field("UID", &M::UID);
}
