/*
 * Runs the lobby's activity screen with its reward pages, and adds collected rewards to the
 * player's local data. A tab button shows the loading sign and sends a request; the reply handler
 * opens the page and fills it. A collect button sends a day or row number, and the reply returns
 * it, with 0 for failure, so the same number picks the reward to add and the entry to mark as
 * taken. Rewards are added before the screen is looked up, so they count even when no screen
 * exists. The row tables serve both display and reward, which keeps the two in step.
 */
#include "lobby/Layer_Activity.h"

#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/SkinManager.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "lobby/Layer_InviteCode.h"
#include "lobby/LobbySceneCamera.h"
#include "lobby/ReplyInts.h"
#include "lobby/ScreenText.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"

using namespace platform;

namespace {

// Connects a button to a method of `self`. The listener holds a Ref and tests it at each click, so
// a click after the owner is gone does nothing; an unset button is skipped.
template <class T>
void Wire(const Ref<Button>& b, T* self, void (T::*op)()) {
    if (Button* button = b.get())
        button->onClick.addListener([owner = Ref<T>(self), op] {
            if (T* s = owner.get()) (s->*op)();
        });
}

// The label is the component on the button's child named "Text"; if a link of that chain is
// missing, nothing changes.
void SetButtonText(const Ref<Button>& b, const std::string& s) {
    if (Button* button = b.get())
        if (Transform* t = button->transform().find("Text"))
            if (auto* text = t->sceneObject().getComponent<Text>()) text->setText(s);
}

// Changes the local balance only and sends nothing. An item other than COIN or GEM adds nothing.
void AddCurrency(const std::string& item, int amount) {
    PlayerInfo& me = *PlayerInfo::Instance();
    if (item == "COIN") me.coin += amount;
    else if (item == "GEM") me.gem += amount;
}

// A skin reward: owned from now on, or 388 gems when it is owned already.
void GrantSkin(const std::string& name) {
    SkinInfo* skin = SkinManager::Instance()->Find(name);
    if (skin && skin->own <= 0) {
        skin->own = 1;
        return;
    }
    // Reached for a skin that is already owned as well as for one the table lacks; both pay the
    // gems, but only the second is logged.
    if (!skin) log("activity skin not in the skin table: " + name + "; gems instead");
    PlayerInfo::Instance()->gem += 388;
}

// A collect reply's result, or nothing (logged) for a body too short to hold one.
std::optional<std::int32_t> CollectResult(const Bytes& msg, const char* what) {
    const auto v = ReadReplyInts<1>(msg);
    if (!v) {
        log(std::string(what) + " reply refused: too short");
        return std::nullopt;
    }
    return (*v)[0];
}

// The shared start of a collect reply: the dialog, and whether the reward is to be added.
bool Collected(std::int32_t a) {
    // Zero alone means failure. Any other value is a success, and for the numbered rewards it also
    // tells which one was collected.
    if (a == 0) {
        MessageBoxManager::OneButtonSetTextDelegate("领取失败。", std::string("确定"));
        return false;
    }
    MessageBoxManager::OneButtonSetTextDelegate("领取成功。", std::string("确定"));
    return true;
}

// Row `a` (1-based) of a page's grid, if it was made.
Bar_ActivityReward* Row(const Ref<SceneObject>& grid, int a) {
    SceneObject* g = grid.get();
    // Children stand in the order FillRows made them, so row 5 is child 4. A number outside the
    // grid gives nullptr, for instance when the page was not filled yet.
    if (!g || a < 1 || static_cast<std::size_t>(a) > g->transform().childCount()) return nullptr;
    return g->transform().child(std::size_t(a - 1))->sceneObject().getComponent<Bar_ActivityReward>();
}

// A row's position plus one is the number sent to the server and returned by it, so reordering the
// rows changes which reward is paid. The first four targets are measured against the level, the
// last four against the rank, as Layer_GrowUpReward::Refresh lines them up.
constexpr std::array<ActivityRow, 8> growUpRows{{
    {10218, "10", 10, "COIN", "1000"},
    {10218, "20", 20, "COIN", "1000"},
    {10218, "50", 50, "COIN", "2000"},
    {10218, "100", 100, "GEM", "150"},
    {10219, "1500", 1500, "COIN", "1000"},
    {10219, "2000", 2000, "COIN", "2000"},
    {10219, "3000", 3000, "GEM", "100"},
    {10219, "4000", 4000, "GEM", "150"},
}};
// Position matters here too: a reply of 3 pays the third row, 100 gems.
constexpr std::array<ActivityRow, 6> inviteRows{{
    {10199, "3", 3, "COIN", "1000"},
    {10199, "10", 10, "COIN", "2000"},
    {10199, "20", 20, "GEM", "100"},
    {10200, "50", 50, "COIN", "1000"},
    {10200, "100", 100, "COIN", "2000"},
    {10200, "200", 200, "GEM", "200"},
}};

template <std::size_t N>
void GrantRow(const std::array<ActivityRow, N>& rows, int item) {
    // `item` comes from a reply, so it is checked before it becomes an index; a number outside 1
    // to N pays nothing.
    if (item < 1 || static_cast<std::size_t>(item) > N) return;
    const ActivityRow& r = rows[std::size_t(item - 1)];
    // The amount is stored as the text the row displays and converted here, so it must stay a
    // plain number.
    AddCurrency(r.item, std::stoi(r.amount));
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Seven days

void Icon_7Day_item::onCreate() {
    // Listens to the button on the icon's own object; an icon without one can't be clicked.
    if (auto* b = getComponent<Button>()) b->onClick.addListener([self = Ref<Icon_7Day_item>(this)] {
        if (Icon_7Day_item* s = self.get()) s->OnClick_Receive();
    });
}

void Icon_7Day_item::Set(int day_count, int reward) {
    canReceive = false;
    // Days up to the count are open: with a count of 3, days 1 to 3 are unlocked and day 4 stays
    // locked.
    if (day_count < day) {
        screentext::Show(_lock, true);
        return;
    }
    screentext::Show(_lock, false);
    // A nonzero flag means the reward was taken already; only an open day with flag 0 can be
    // collected.
    if (reward != 0) {
        screentext::Show(receive, false);
        screentext::Show(check, true);
    } else {
        canReceive = true;
        screentext::Show(receive, true);
        screentext::Show(check, false);
    }
}

// Puts the icon into its taken state after a successful collect, without asking for the whole page
// again; clearing `canReceive` stops further requests.
void Icon_7Day_item::Check() {
    canReceive = false;
    screentext::Show(_lock, false);
    screentext::Show(receive, false);
    screentext::Show(check, true);
}

void Icon_7Day_item::OnClick_Receive() {
    if (!canReceive) return;
    ByteStreamBuff body;
    // The day number is the whole body. The icon itself changes only when the reply calls Check.
    body.Write_Int(day);
    SendToLobby(static_cast<int>(eProtocal::get7DayReward), body.ToArray());
}

Icon_7Day_item* Layer_7Day::Item(int i) const {
    const Ref<Icon_7Day_item>* items[] = {&item1, &item2, &item3, &item4, &item5, &item6, &item7};
    // Days count from 1 while the array starts at 0. An unset slot also gives nullptr, so callers
    // test the result.
    if (i < 1 || i > 7) return nullptr;
    return items[i - 1]->get();
}

// `flags[0]` belongs to day 1, and each item compares its own day with `d`.
void Layer_7Day::Refresh(int d, const std::array<std::int32_t, 7>& flags) {
    days = d;
    for (int i = 1; i <= 7; ++i)
        if (Icon_7Day_item* item = Item(i)) item->Set(d, flags[std::size_t(i - 1)]);
}

void Layer_7Day::Receive(int i) {
    if (Icon_7Day_item* item = Item(i)) item->Check();
}

// ---------------------------------------------------------------------------------------------------
// Reward rows

void Bar_ActivityReward::onCreate() { Wire(submit, this, &Bar_ActivityReward::Onclick_ReceiveReward); }

void Bar_ActivityReward::SetLabel(const std::string& s) { SetButtonText(submit, s); }

// Fills a row from one table entry and the server's flag. `prot` and `tid` are what a later click
// sends, so this must run before the button is of use.
void Bar_ActivityReward::SetBar(int _id, int _isReceive, const std::string& _info, int _process, int _max,
                                const std::string& _item, const std::string& _reward, eProtocal _prot) {
    prot = _prot;
    tid = _id;
    isReceive = _isReceive == 1;
    if (isReceive) SetLabel("已领取");
    screentext::Show(coin, _item == "COIN");
    screentext::Show(gem, _item == "GEM");
    screentext::Set(info, _info);
    int shown = _process;
    if (_process < _max) {
        isComplete = false;
        SetLabel("未完成");
    } else {
        isComplete = true;
        // Progress beyond the target is capped for display: 12 of 10 shows "10 / 10", while 7 of
        // 10 shows "7 / 10".
        shown = _max;
        // The condition preserves the label set above for a reward already taken.
        if (!isReceive) SetLabel("领取");
    }
    screentext::Set(process, std::to_string(shown) + " / " + std::to_string(_max));
    screentext::Set(reward, _reward);
}

// Called once the server has confirmed; from then on the click handler turns further clicks away.
void Bar_ActivityReward::Receive() {
    isReceive = true;
    SetLabel("已领取");
}

void Bar_ActivityReward::Onclick_ReceiveReward() {
    // Only a completed row that was not taken yet may send a request.
    if (!isComplete || isReceive) {
        log("无法领取。");
        return;
    }
    log("领取。");
    ByteStreamBuff body;
    // The growth and invite pages share this class; `prot` tells the server which of them the row
    // number belongs to.
    body.Write_Int(tid);
    SendToLobby(static_cast<int>(prot), body.ToArray());
}

void Layer_GrowUpReward::Refresh(const std::array<std::int32_t, 8>& flags) {
    const PlayerInfo& me = *PlayerInfo::Instance();
    // One value for each row of `growUpRows`, in the same order: four times the level, then four
    // times the rank. A change to that table needs the same change here.
    const std::array<int, 8> progress{me.lv, me.lv, me.lv, me.lv, me.rank, me.rank, me.rank, me.rank};
    activity::FillRows(grid, growUpRows, flags, progress, eProtocal::getGrowUpReward);
}

// ---------------------------------------------------------------------------------------------------
// One-time reward

void Layer_RMB6::onCreate() { Wire(submit, this, &Layer_RMB6::Onclick_Submit); }

// 1 means ready to collect, -1 taken and 0 that the button leads to the store. Other values are
// stored but leave the label as it is.
void Layer_RMB6::Set(int r) {
    ret = r;
    if (r == 1) SetButtonText(submit, "领取");
    else if (r == -1) SetButtonText(submit, "已领取");
    else if (r == 0) SetButtonText(submit, "前往商店");
}

void Layer_RMB6::Onclick_Submit() {
    if (ret == 1) {
        SendToLobby(static_cast<int>(eProtocal::getRMB6Reward));
    } else if (ret == 0) {
        // The activity screen is hidden before the store opens. With `ret` at -1 a click does
        // nothing.
        if (Layer_Activity* screen = Layer_Activity::Current()) screen->sceneObject().setActive(false);
        if (LobbySceneCamera* lobby = LobbySceneCamera::Current()) lobby->Button_Store();
    }
}

// ---------------------------------------------------------------------------------------------------
// The screen

void Layer_Activity::onCreate() {
    Wire(btn_7day, this, &Layer_Activity::OnClick_7Day);
    Wire(btn_growUp, this, &Layer_Activity::OnClick_GrowUp);
    Wire(inviteCode, this, &Layer_Activity::Onclick_inviteCode);
    Wire(btn_6rmb, this, &Layer_Activity::OnClick_6RMB);
    if (Button* b = back.get())
        b->onClick.addListener([self = Ref<Layer_Activity>(this)] {
            // Back only hides the screen; the object and its pages remain for the next opening.
            if (Layer_Activity* s = self.get()) s->sceneObject().setActive(false);
        });
}

void Layer_Activity::Loading() {
    // An empty page hides all four. ShowPage also turns the loading sign off, so the sign has to
    // be shown after this call.
    ShowPage({});
    screentext::Show(loading, true);
}

// Shows the given page and hides the others, so at most one is visible. An unset `page` matches
// none, even if a page slot is unset itself.
void Layer_Activity::ShowPage(const Ref<SceneObject>& page) {
    for (const Ref<SceneObject>* p : {&layer_7day, &layer_growUp, &layer_inviteCode, &layer_6rmb})
        screentext::Show(*p, page && p->get() == page.get());
    screentext::Show(loading, false);
}

// The click only asks; CallBack_refresh7DayReward shows the page when the answer comes. The other
// three tabs work the same way with their own messages.
void Layer_Activity::OnClick_7Day() {
    Loading();
    SendToLobby(static_cast<int>(eProtocal::refresh7DayReward));
}
void Layer_Activity::OnClick_GrowUp() {
    Loading();
    SendToLobby(static_cast<int>(eProtocal::refreshGrowUpReward));
}
void Layer_Activity::Onclick_inviteCode() {
    Loading();
    SendToLobby(static_cast<int>(eProtocal::refreshInviteReward));
}
void Layer_Activity::OnClick_6RMB() {
    Loading();
    SendToLobby(static_cast<int>(eProtocal::refreshRMB6Reward));
}

// An unset page or one without the component gives nullptr, so the callers test the pointer before
// filling it.
template <class T>
static T* PageOf(const Ref<SceneObject>& page) {
    return page ? page->getComponent<T>() : nullptr;
}
Layer_7Day* Layer_Activity::SevenDay() const { return PageOf<Layer_7Day>(layer_7day); }
Layer_GrowUpReward* Layer_Activity::GrowUp() const { return PageOf<Layer_GrowUpReward>(layer_growUp); }
Layer_InviteCode* Layer_Activity::Invite() const { return PageOf<Layer_InviteCode>(layer_inviteCode); }
Layer_RMB6* Layer_Activity::RMB6() const { return PageOf<Layer_RMB6>(layer_6rmb); }

// Finds the screen through the current lobby and doesn't ask whether it is visible, so a reply can
// also update a hidden screen.
Layer_Activity* Layer_Activity::Current() {
    LobbySceneCamera* lobby = LobbySceneCamera::Current();
    return lobby && lobby->layer_activity ? lobby->layer_activity->getComponent<Layer_Activity>() : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Replies

void Layer_Activity::CallBack_refresh7DayReward(const Bytes& msg) {
    // Eight numbers: the day count, then the flags of days 1 to 7.
    const auto v = ReadReplyInts<8>(msg);
    if (!v) {
        log("refresh7DayReward reply refused: too short");
        return;
    }
    Layer_Activity* screen = Current();
    if (!screen) return;
    screen->ShowPage(screen->layer_7day);
    std::array<std::int32_t, 7> flags{};
    // Skips the day count, so that `flags[0]` is the flag of day 1.
    std::copy(v->begin() + 1, v->end(), flags.begin());
    if (Layer_7Day* page = screen->SevenDay()) page->Refresh((*v)[0], flags);
}

void Layer_Activity::CallBack_get7DayReward(const Bytes& msg) {
    const auto a = CollectResult(msg, "get7DayReward");
    // A short body ends here without a dialog; a result of 0 has shown the failure dialog inside
    // Collected.
    if (!a || !Collected(*a)) return;
    // The result is the day. A reply of 4 adds 100 gems and then marks the fourth icon, if the
    // page exists.
    GrantSevenDay(*a);
    if (Layer_Activity* screen = Current())
        if (Layer_7Day* page = screen->SevenDay()) page->Receive(*a);
}

void Layer_Activity::Callback_refreshGrowUpReward(const Bytes& msg) {
    // Eight flags and nothing before them, one for each row of `growUpRows`, so they are passed on
    // as they are.
    const auto v = ReadReplyInts<8>(msg);
    if (!v) {
        log("refreshGrowUpReward reply refused: too short");
        return;
    }
    Layer_Activity* screen = Current();
    if (!screen) return;
    screen->ShowPage(screen->layer_growUp);
    if (Layer_GrowUpReward* page = screen->GrowUp()) page->Refresh(*v);
}

void Layer_Activity::Callback_getGrowUpReward(const Bytes& msg) {
    const auto a = CollectResult(msg, "getGrowUpReward");
    if (!a || !Collected(*a)) return;
    // A reply of 8 adds the 150 gems of the last row, then Row finds child 7 of the grid to mark
    // it.
    GrantGrowUp(*a);
    if (Layer_Activity* screen = Current())
        if (Layer_GrowUpReward* page = screen->GrowUp())
            if (Bar_ActivityReward* row = Row(page->grid, *a)) row->Receive();
}

void Layer_Activity::Callback_refreshInviteReward(const Bytes& msg) {
    // Nine numbers: three values handed to the page separately, then one flag for each of the six
    // rows of `inviteRows`.
    const auto v = ReadReplyInts<9>(msg);
    if (!v) {
        log("refreshInviteReward reply refused: too short");
        return;
    }
    Layer_Activity* screen = Current();
    if (!screen) return;
    screen->ShowPage(screen->layer_inviteCode);
    std::array<std::int32_t, 6> flags{};
    // The flags start at index 3, and the six that follow fill the array exactly.
    std::copy(v->begin() + 3, v->end(), flags.begin());
    if (Layer_InviteCode* page = screen->Invite()) page->Refresh((*v)[0], (*v)[1], (*v)[2], flags);
}

void Layer_Activity::Callback_getInviteReward(const Bytes& msg) {
    const auto a = CollectResult(msg, "getInviteReward");
    if (!a || !Collected(*a)) return;
    // Uses the same numbering as the grid: a reply of 2 adds 2000 coins and marks the second row.
    GrantInvite(*a);
    if (Layer_Activity* screen = Current())
        if (Layer_InviteCode* page = screen->Invite())
            if (Bar_ActivityReward* row = Row(page->grid, *a)) row->Receive();
}

void Layer_Activity::Callback_InviteCode(const Bytes& msg) {
    const auto r = CollectResult(msg, "inviteCode");
    if (!r) return;
    // Has its own dialogs, so it doesn't go through Collected. A result other than 0 or 1 shows
    // nothing and pays nothing.
    if (*r == 0) {
        MessageBoxManager::OneButtonSetTextDelegate("好友码兑换已达20次或错误。", std::string("确定"));
    } else if (*r == 1) {
        MessageBoxManager::OneButtonSetTextDelegate("提交成功,获得1000金币。", std::string("确定"));
        PlayerInfo::Instance()->coin += 1000;
    }
}

// The single number is the state that Layer_RMB6::Set understands: 1, 0 or -1.
void Layer_Activity::CallBack_refreshRMB6Reward(const Bytes& msg) {
    const auto v = ReadReplyInts<1>(msg);
    if (!v) {
        log("refreshRMB6Reward reply refused: too short");
        return;
    }
    log("rmb6 is " + std::to_string((*v)[0]));
    Layer_Activity* screen = Current();
    if (!screen) return;
    screen->ShowPage(screen->layer_6rmb);
    if (Layer_RMB6* page = screen->RMB6()) page->Set((*v)[0]);
}

void Layer_Activity::CallBack_getRMB6Reward(const Bytes& msg) {
    const auto a = CollectResult(msg, "getRMB6Reward");
    if (!a || !Collected(*a)) return;
    // There is only one reward here, so the result serves just to tell success from failure; the
    // page is then set to -1, its taken state.
    GrantRMB6();
    if (Layer_Activity* screen = Current())
        if (Layer_RMB6* page = screen->RMB6()) page->Set(-1);
}

// Days 1 to 3 pay 1000 coins each, days 4 to 6 pay 100 gems each and day 7 gives a skin. Another
// number pays nothing.
void Layer_Activity::GrantSevenDay(int day) {
    if (day >= 1 && day <= 3) AddCurrency("COIN", 1000);
    else if (day >= 4 && day <= 6) AddCurrency("GEM", 100);
    else if (day == 7) GrantSkin("Tachi_0_3");
}
void Layer_Activity::GrantGrowUp(int item) { GrantRow(growUpRows, item); }
void Layer_Activity::GrantInvite(int item) { GrantRow(inviteRows, item); }
// Goes through GrantSkin, so a player who owns this skin gets the 388 gems instead.
void Layer_Activity::GrantRMB6() { GrantSkin("Spear_0_3"); }

// ---------------------------------------------------------------------------------------------------
// Notice panel

void Layer_Board::onCreate() {
    Wire(Day7, this, &Layer_Board::OnClick_Day7);
    Wire(RMB6, this, &Layer_Board::OnClick_RMB6);
}
// The text is the name of the tab button that belongs to the wanted page.
void Layer_Board::OnClick_Day7() { activity::OpenActivity("btn_7day"); }
void Layer_Board::OnClick_RMB6() { activity::OpenActivity("btn_6rmb"); }

namespace activity {

// The tables are local to this source file; these accessors lend them out by reference, and they
// live as long as the program.
const std::array<ActivityRow, 8>& GrowUpRows() { return growUpRows; }
const std::array<ActivityRow, 6>& InviteRows() { return inviteRows; }

// Builds the rows of a reward page anew, so it can run on every refresh. The three spans are
// matched by index, and the shortest one sets how many rows appear.
void FillRows(const Ref<SceneObject>& grid, std::span<const ActivityRow> rows, std::span<const std::int32_t> flags,
              std::span<const int> progress, eProtocal prot) {
    screentext::ClearChildren(grid);
    SceneObject* parent = grid.get();
    if (!parent) return;
    for (std::size_t i = 0; i < rows.size() && i < flags.size() && i < progress.size(); ++i) {
        SceneObject* made = AssetBundleLoader::Instance()->GetPrefabPosZero("Bar_ActivityReward", &parent->transform());
        Bar_ActivityReward* bar = made ? made->getComponent<Bar_ActivityReward>() : nullptr;
        if (!bar) {
            log("activity: no template \"Bar_ActivityReward\"");
            // Stops at the first failure, as the next rows would ask for the same template; rows
            // made before it stay.
            return;
        }
        const ActivityRow& r = rows[i];
        // The row number starts at 1, matching what Row and GrantRow expect back from the server.
        // A missing translation leaves the text empty but keeps the row.
        bar->SetBar(static_cast<int>(i + 1), flags[i], LocalizationManager::GetLocalDynamicText(r.textId, r.value).value_or(""),
                    progress[i], r.target, r.item, r.amount, prot);
    }
}

void OpenActivity(std::string_view tab) {
    // Written before the lobby is looked up, so the preference is stored even when no screen can
    // be opened, and is in place when the red dot is refreshed.
    Preferences::setInt(LobbySceneCamera::ActivityKey(), 1);
    LobbySceneCamera* lobby = LobbySceneCamera::Current();
    if (!lobby) return;
    lobby->ShowReddot();
    LobbySceneCamera::ShowScreen(lobby->layer_activity.get(), tab);
}

void RegisterActivityHandlers(MessageCenter& mc) {
    // Takes plain function pointers, which is why the handlers are static and look up the screen
    // for themselves. The names carry the prefix LobbySceneCamera although the functions belong to
    // Layer_Activity.
    const auto on = [&mc](eProtocal id, const char* name, void (*fn)(const Bytes&)) {
        mc.addObsever(id, Callback_NetMessage_Handle(name, fn));
    };
    using A = Layer_Activity;
    on(eProtocal::refresh7DayReward, "LobbySceneCamera::CallBack_refresh7DayReward", &A::CallBack_refresh7DayReward);
    on(eProtocal::get7DayReward, "LobbySceneCamera::CallBack_get7DayReward", &A::CallBack_get7DayReward);
    on(eProtocal::refreshGrowUpReward, "LobbySceneCamera::Callback_refreshGrowUpReward", &A::Callback_refreshGrowUpReward);
    on(eProtocal::getGrowUpReward, "LobbySceneCamera::Callback_getGrowUpReward", &A::Callback_getGrowUpReward);
    on(eProtocal::refreshInviteReward, "LobbySceneCamera::Callback_refreshInviteReward", &A::Callback_refreshInviteReward);
    on(eProtocal::getInviteReward, "LobbySceneCamera::Callback_getInviteReward", &A::Callback_getInviteReward);
    on(eProtocal::inviteCode, "LobbySceneCamera::Callback_InviteCode", &A::Callback_InviteCode);
    on(eProtocal::refreshRMB6Reward, "LobbySceneCamera::CallBack_refreshRMB6Reward", &A::CallBack_refreshRMB6Reward);
    on(eProtocal::getRMB6Reward, "LobbySceneCamera::CallBack_getRMB6Reward", &A::CallBack_getRMB6Reward);
}

} // namespace activity
