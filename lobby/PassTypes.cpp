// The template names and fields of the pass screen and the activity screen.
#include "lobby/Layer_Activity.h"
#include "lobby/Layer_InviteCode.h"
#include "lobby/Layer_PassTask.h"
#include "platform/assets/ComponentRegistry.h"

using platform::assets::ComponentRegistry;

namespace {

// Ties the pass screen's two component types to their template names. Each field pairs a text key
// with a member pointer: renaming a member stops the build until the pointer follows, but a
// changed key still compiles and no longer agrees with the templates that use it. The alias only
// shortens the member pointers and is no part of the registered name.
void registerPass() {
    using C = Pass_Level;
    ComponentRegistry::define<C>("Pass_Level")
        .presentation()
        .field("lv", &C::lv).field("_num", &C::_num).field("_color", &C::_color).field("_top", &C::_top)
        .field("golden", &C::golden).field("lv_lock", &C::lv_lock).field("pass_lock", &C::pass_lock)
        .field("bg", &C::bg).field("check", &C::check).field("_double", &C::_double)
        .field("_receive", &C::_receive).field("_rect", &C::_rect);
    using P = Layer_PassTask;
    // The keys "passExp" and "passEXP" differ only in case and lead to two separate members, so
    // neither may be folded into the other.
    ComponentRegistry::define<P>("Layer_PassTask")
        .presentation()
        .field("pass", &P::pass).field("task", &P::task).field("challenge", &P::challenge)
        .field("openChoose", &P::openChoose).field("basic", &P::basic).field("deluxe", &P::deluxe)
        .field("upDeluxe", &P::upDeluxe).field("buyOneLevel", &P::buyOneLevel).field("buyTenLevel", &P::buyTenLevel)
        .field("layer_pass", &P::layer_pass).field("layer_task", &P::layer_task)
        .field("layer_challenge", &P::layer_challenge).field("layer_passinfo", &P::layer_passinfo)
        .field("layer_passChoose", &P::layer_passChoose).field("layer_upDeluxe", &P::layer_upDeluxe)
        .field("gpass_icon_lock", &P::gpass_icon_lock).field("passExp", &P::passExp).field("passEXP", &P::passEXP)
        .field("passLv", &P::passLv).field("passTips", &P::passTips).field("passContent", &P::passContent)
        .field("final_level", &P::final_level).field("back", &P::back);
}

// Does the same for the activity screen: the types of its inner pages and their rows come first,
// then Layer_Activity, whose own fields include the buttons and layers, and last Layer_Board.
void registerActivity() {
    using I = Icon_7Day_item;
    ComponentRegistry::define<I>("Icon_7Day_item")
        .presentation()
        .field("day", &I::day).field("_lock", &I::_lock).field("check", &I::check).field("receive", &I::receive);
    using D = Layer_7Day;
    // The seven items are separate members with a key each, not a list, so an eighth would need a
    // new member and a new field here.
    ComponentRegistry::define<D>("Layer_7Day")
        .presentation()
        .field("item1", &D::item1).field("item2", &D::item2).field("item3", &D::item3).field("item4", &D::item4)
        .field("item5", &D::item5).field("item6", &D::item6).field("item7", &D::item7);
    using B = Bar_ActivityReward;
    // The key here is "process", while Bar_TaskItem registers "proccess"; each matches its own
    // member, and the two spellings are not interchangeable.
    ComponentRegistry::define<B>("Bar_ActivityReward")
        .presentation()
        .field("submit", &B::submit).field("info", &B::info).field("process", &B::process).field("reward", &B::reward)
        .field("coin", &B::coin).field("gem", &B::gem);
    ComponentRegistry::define<Layer_GrowUpReward>("Layer_GrowUpReward").presentation().field("grid", &Layer_GrowUpReward::grid);
    using V = Layer_InviteCode;
    ComponentRegistry::define<V>("Layer_InviteCode")
        .presentation()
        .field("myCode", &V::myCode).field("friendCode", &V::friendCode).field("friendCodeBar", &V::friendCodeBar)
        .field("copy", &V::copy).field("submit", &V::submit).field("grid", &V::grid);
    ComponentRegistry::define<Layer_RMB6>("Layer_RMB6").presentation().field("submit", &Layer_RMB6::submit);
    using A = Layer_Activity;
    // The keys do not follow one pattern: three of the entries start with "btn_", but the invite
    // one is plain "inviteCode" beside "layer_inviteCode". Copy the key exactly when adding to a
    // template.
    ComponentRegistry::define<A>("Layer_Activity")
        .presentation()
        .field("btn_7day", &A::btn_7day).field("btn_growUp", &A::btn_growUp).field("inviteCode", &A::inviteCode)
        .field("btn_6rmb", &A::btn_6rmb).field("layer_7day", &A::layer_7day).field("layer_growUp", &A::layer_growUp)
        .field("layer_inviteCode", &A::layer_inviteCode).field("layer_6rmb", &A::layer_6rmb)
        .field("loading", &A::loading).field("back", &A::back);
    // "Day7" and "RMB6" are fields of Layer_Board itself, apart from the types Layer_7Day and
    // Layer_RMB6 registered above.
    ComponentRegistry::define<Layer_Board>("Layer_Board").presentation().field("Day7", &Layer_Board::Day7).field("RMB6", &Layer_Board::RMB6);
}

} // namespace

// The one function here visible to other files; the two helpers have internal linkage and pass
// nothing to each other. A new component of either screen goes into the matching helper, so that
// this call picks it up.
void registerPassComponents() {
    registerPass();
    registerActivity();
}
