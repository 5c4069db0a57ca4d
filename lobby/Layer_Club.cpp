/*
 * Drives the club screen from the player's cid: zero opens the search side with the recommended
 * clubs, any other value opens the club page. Button presses switch pages, open a question or send
 * a request; the replies come back through handlers registered in onEnable and removed in
 * onDisable. Joining and founding both store the new cid first and then ask for that club, so that
 * the findClub reply recognises it as the player's own. That reply fills Layer_Club_Info, which
 * keeps the club and redraws its member rows from it.
 */
#include "lobby/Layer_Club.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/eProtocal.h"
#include "lobby/Layer_CreateClub.h"
#include "lobby/LobbySceneCamera.h"
#include "lobby/LobbyScreenCalls.h"
#include "lobby/MetaScreens.h"
#include "platform/core/Log.h"
#include "platform/ui/Font.h"

#include <algorithm>
#include <climits>
#include <utility>

using platform::Ref;

namespace {

constexpr platform::Color unlit{0.0f, 0.0f, 0.0f, 0.5f};
constexpr platform::Color lit{0.0f, 0.3f, 0.5f, 0.5f};

// Presses `b` as a player would, so that whatever listens to it runs.
void Press(const Ref<platform::Button>& b) {
    if (platform::Button* button = b.get()) button->onClick.invoke();
}

// Does nothing for an empty reference. Layer_Club_Info has a member of the same name that hides
// this one, hence the ::Show calls there.
template <class W>
void Show(const Ref<W>& w, bool shown) {
    if (W* p = w.get()) p->sceneObject().setActive(shown);
}

void Ok(const std::string& text) { MessageBoxManager::OneButtonSetTextDelegate(text, std::string("确定")); }

void SetColor(platform::SceneObject& row, platform::Color c) {
    if (auto* image = row.getComponent<platform::Image>()) image->color = c;
}

// A cid of 0 stands for no club on the player's side too, so without the first test a club read
// with cid 0 would count as the own club of a player who has none.
bool IsOwn(const Club& c) { return c.cid != 0 && c.cid == PlayerInfo::Instance()->cid; }

// The club screen of the current lobby, if a lobby is current and has one.
Layer_Club* LobbyClubScreen() {
    LobbySceneCamera* lobby = LobbySceneCamera::Current();
    platform::SceneObject* screen = lobby ? lobby->layer_Club.get() : nullptr;
    return screen ? screen->getComponent<Layer_Club>() : nullptr;
}

// The eight handlers of the screen, by id.
template <class Each>
void ForEachHandler(Layer_Club* self, Each each) {
    // Registration and removal both walk this one table, so a handler added here is also taken off
    // again when the screen is hidden.
    const Ref<Layer_Club> ref(self);
    const std::pair<eProtocal, void (Layer_Club::*)(const Bytes&)> table[] = {
        {eProtocal::recommendClub, &Layer_Club::CallBack_RecommendClub},
        {eProtocal::findClub, &Layer_Club::CallBack_FindClub},
        {eProtocal::findClubNoName, &Layer_Club::CallBack_findClubNoName},
        {eProtocal::enterClub, &Layer_Club::CallBack_enterClub},
        {eProtocal::enterClubFailed, &Layer_Club::CallBack_enterClubFailed},
        {eProtocal::createClub, &Layer_Club::CallBack_createClub},
        {eProtocal::leaveClub, &Layer_Club::CallBack_leaveClub},
        {eProtocal::createClubFailed, &Layer_Club::CallBack_createClubFailed},
    };
    for (const auto& [id, op] : table) each(id, Callback_NetMessage_Handle::Bind(ref, op));
}

}  // namespace

//-------------------------------------------------------------------------------------------------
// Rows

void Button_ClubBar::SetBar(const Club& c) {
    club = c;
    meta::SetText(clubName, c.cname);
    meta::SetText(csize, std::to_string(c.csize) + "人");
    meta::SetText(cpoint, std::to_string(c.cpoint));
}

void Button_ClubBar::Light() {
    // The previously selected row is not remembered, so all siblings are cleared first, this row
    // among them; tinting it before the loop would be undone.
    if (platform::Transform* parent = transform().parent())
        for (std::size_t i = 0; i < parent->childCount(); ++i)
            if (auto* row = parent->child(i)->sceneObject().getComponent<Button_ClubBar>()) row->UnLight();
    SetColor(sceneObject(), lit);
}

void Button_ClubBar::UnLight() { SetColor(sceneObject(), unlit); }

void Button_ClubMember::onCreate() {
    meta::Wire(invite, Ref<Button_ClubMember>(this), &Button_ClubMember::Button_Invite);
}

void Button_ClubMember::SetBar(int i, const ClubMember& cb) {
    UID = cb.uid;
    meta::SetText(number, std::to_string(i));
    meta::SetText(playername, cb.name);
    meta::SetText(ranking, std::to_string(cb.ranking));
    Show(online, false);
}

void Button_ClubMember::SetLeader(bool b) { Show(Leader, b); }

void Button_ClubMember::Button_Invite() {
    ByteStreamBuff body;
    body.Write_Int(UID);
    const bool inRoom = BattlePlayersInfo::Instance()->roomNum > 0;
    SendToLobby(static_cast<int>(inRoom ? eProtocal::inviteToRoom : eProtocal::inviteFriend), body.ToArray());
    if (LobbySceneCamera* lobby = LobbySceneCamera::Current())
        lobby->InvitingFriend(playername ? playername->text() : std::string(), UID);
}

//-------------------------------------------------------------------------------------------------
// The club page

void Layer_Club_Info::onCreate() {
    const Ref<Layer_Club_Info> self(this);
    meta::Wire(enter, self, &Layer_Club_Info::OnClick_Enter);
    meta::Wire(leave, self, &Layer_Club_Info::OnClick_Leave);
}

void Layer_Club_Info::SetInfo(Club info) {
    club = std::move(info);
    Show();
}

void Layer_Club_Info::Show() {
    if (!club) return;
    meta::SetText(cname, club->cname);
    meta::SetText(cinfo, club->cinfo);
    // Rows are appended under content, so the earlier ones have to go first or each redraw would
    // add the members again.
    meta::ClearChildren(content);
    int i = 1;
    for (const ClubMember* m : club->Members()) {
        platform::SceneObject* o = meta::Make("Button_ClubMember", content);
        if (!o) break;
        if (auto* row = o->getComponent<Button_ClubMember>()) {
            row->SetBar(i, *m);
            row->SetLeader(m->uid == club->cleader);
            ::Show(row->invite, m->uid != PlayerInfo::Instance()->UID);  // no invitation to oneself
        }
        ++i;
    }
    // Exactly one of the two buttons is meant to show. For a player with cid 42, club 42 offers
    // leave and club 7 offers enter; with cid 0 both clubs offer enter.
    const bool own = IsOwn(*club);
    ::Show(leave, own);
    ::Show(enter, !own);
}

void Layer_Club_Info::OnClick_Enter() {
    if (club) clubs::AskToJoin(club->cid);
}

void Layer_Club_Info::OnClick_Leave() {
    // Leader or not, the request sent is the same leaveClub without a body; the test only picks
    // the wording, disband or leave.
    const bool leader = club && PlayerInfo::Instance()->UID == club->cleader;
    MessageBoxManager::TwoButtonSetTextDelegate(
        leader ? "要解散该战队吗？" : "要离开该战队吗？", LocalizationManager::Cancel(), leader ? "解散" : "离开", {},
        [] { SendToLobby(static_cast<int>(eProtocal::leaveClub)); }, "");
}

//-------------------------------------------------------------------------------------------------
// The screen

void clubs::AskToJoin(int cid) {
    // The id is captured by value, so selecting another row while the question is open does not
    // change which club is asked for.
    MessageBoxManager::TwoButtonSetTextDelegate(
        "要加入该战队吗？", LocalizationManager::Cancel(), "加入", {},
        [cid] {
            ByteStreamBuff body;
            body.Write_Int(cid);
            SendToLobby(static_cast<int>(eProtocal::enterClub), body.ToArray());
        },
        "");
}

Layer_Club_Info* Layer_Club::Info() const {
    platform::SceneObject* page = layer_club_info.get();
    return page ? page->getComponent<Layer_Club_Info>() : nullptr;
}

void Layer_Club::onCreate() {
    const Ref<Layer_Club> self(this);
    meta::Wire(btn_mine, self, &Layer_Club::OnClick_MyClub);
    meta::Wire(btn_find, self, &Layer_Club::OnClick_FindClub);
    meta::Wire(btn_create, self, &Layer_Club::OnClick_CreateClub);
    meta::Wire(btn_enter, self, &Layer_Club::OnClick_Enter);
    meta::Wire(btn_backToRecommend, self, &Layer_Club::OnClick_Back2Recommend);
    meta::Wire(btn_search, self, &Layer_Club::Button_FindClubName);
    if (platform::Button* b = back.get())
        b->onClick.addListener([self] {
            if (Layer_Club* s = self.get()) s->sceneObject().setActive(false);
        });
}

void Layer_Club::onEnable() {
    // The pages start hidden and the handlers are in place before the first request leaves, so its
    // reply finds a listener. The button press further down then opens the right page.
    ShowPages(false, false, false);
    MessageCenter& mc = *MessageCenter::Instance();
    ForEachHandler(this, [&mc](eProtocal message, const Callback_NetMessage_Handle& h) { mc.addObsever(message, h); });
    const int cid = PlayerInfo::Instance()->cid;
    if (cid != 0) {
        Show(btn_create, false);
        Show(btn_find, false);
        Show(btn_mine, true);
        // The press shows the page at once with the club kept from last time, if there is one; the
        // request then brings the current data, and CallBack_FindClub redraws it.
        Press(btn_mine);
        FindClub(cid);
    } else {
        SendRecommendClub();
        Show(btn_mine, false);
        Show(btn_create, true);
        Show(btn_find, true);
        Press(btn_find);
    }
}

void Layer_Club::onDisable() {
    MessageCenter& mc = *MessageCenter::Instance();
    ForEachHandler(this,
                   [&mc](eProtocal message, const Callback_NetMessage_Handle& h) { mc.removeObserver(message, h); });
}

void Layer_Club::ShowPages(bool find, bool info, bool create) {
    meta::Show(layer_find, find);
    meta::Show(layer_club_info, info);
    meta::Show(layer_club_create, create);
}

void Layer_Club::OnClick_MyClub() {
    Show(btn_backToRecommend, false);
    Show(btn_find, false);
    Show(btn_create, false);
    Show(btn_mine, true);
    ShowPages(false, true, false);
    if (Layer_Club_Info* info = Info(); info && info->club) info->Show();
}

void Layer_Club::OnClick_FindClub() {
    Show(btn_mine, false);
    Show(btn_backToRecommend, false);
    Show(btn_create, true);
    Show(btn_find, true);
    ShowPages(true, false, false);
}

void Layer_Club::OnClick_Back2Recommend() { OnClick_FindClub(); }

void Layer_Club::OnClick_CreateClub() { ShowPages(false, false, true); }

void Layer_Club::OnClick_Enter() {
    if (cid_selected != 0) clubs::AskToJoin(cid_selected);
}

void Layer_Club::Button_FindClubName() {
    const std::string name = clubname ? clubname->text() : std::string();
    // Counts characters, not bytes: ten common Chinese characters take 30 bytes in UTF-8 but still
    // pass the limit of 10, an eleventh is refused. An empty name is sent as it is.
    if (platform::utf8ToCodePoints(name).size() > Layer_CreateClub::maxName) return Ok("字数超过限制");
    ByteStreamBuff body;
    body.Write_UTF8String(name);
    SendToLobby(static_cast<int>(eProtocal::findClubByName), body.ToArray());
}

void Layer_Club::FindClub(int cid) {
    ByteStreamBuff body;
    body.Write_Int(cid);
    SendToLobby(static_cast<int>(eProtocal::findClub), body.ToArray());
}

void Layer_Club::SendRecommendClub() { SendToLobby(static_cast<int>(eProtocal::recommendClub)); }

void Layer_Club::Select(const Ref<Button_ClubBar>& row) {
    Button_ClubBar* bar = row.get();
    if (!bar) return;
    cid_selected = bar->club.cid;
    meta::SetText(clubName, bar->club.cname);
    meta::SetText(clubInfo, bar->club.cinfo);
    bar->Light();
}

void Layer_Club::CallBack_RecommendClub(const Bytes& msg) {
    std::optional<std::vector<Club>> list = clubs::ReadRecommendClubs(msg);
    if (!list) return;
    meta::ClearChildren(content);
    auto& recommended = ClubManager::Instance()->dic_cid_RecommendClub;
    // Cleared so that the dictionary holds the clubs of this reply only. Should a club id come
    // twice, both get a row but the dictionary keeps the later one.
    recommended.clear();
    const Ref<Layer_Club> self(this);
    for (Club& c : *list) {
        recommended[c.cid] = c;
        platform::SceneObject* o = meta::Make("Button_ClubBar", content);
        if (!o) break;
        auto* bar = o->getOrAddComponent<Button_ClubBar>();
        bar->SetBar(c);
        if (auto* b = o->getComponent<platform::Button>())
            b->onClick.addListener([self, row = Ref<Button_ClubBar>(bar)] {
                if (Layer_Club* s = self.get()) s->Select(row);
            });
    }
}

void Layer_Club::CallBack_FindClub(const Bytes& msg) {
    std::optional<Club> club = clubs::ReadClub(msg);
    if (!club) return;
    const bool own = IsOwn(*club);
    if (Layer_Club* screen = LobbyClubScreen()) {
        screen->ShowPages(false, true, false);
        // A searched club leads back to the list.
        if (!own && PlayerInfo::Instance()->cid == 0) Show(screen->btn_backToRecommend, true);
        if (Layer_Club_Info* info = screen->Info()) info->SetInfo(std::move(*club));
    }
    // Runs OnClick_MyClub(), which hides the search and founding buttons. This is how the screen
    // changes over to a member's layout after joining or founding, as those two handlers switch no
    // pages themselves. It comes after SetInfo() so that the page is redrawn from the new club,
    // not the previous one.
    if (own) Press(btn_mine);
}

void Layer_Club::CallBack_findClubNoName(const Bytes&) {
    MessageBoxManager::OneButtonSetTextDelegate(LocalizationManager::GetMyLocalText(10136).value_or(""),
                                                LocalizationManager::Confirm());
}

void Layer_Club::CallBack_enterClub(const Bytes& msg) {
    const std::optional<std::int32_t> cid = clubs::ReadClubId(msg, "enterClub");
    if (!cid) return;
    // Set before the request: the findClub reply is compared with this id, and with the old 0 the
    // joined club would be shown as a searched one, with the enter button.
    PlayerInfo::Instance()->cid = *cid;
    FindClub(*cid);
}

void Layer_Club::CallBack_enterClubFailed(const Bytes&) { Ok("战队人数已满"); }

void Layer_Club::CallBack_createClub(const Bytes& msg) {
    const std::optional<std::int32_t> cid = clubs::ReadClubId(msg, "createClub");
    if (!cid) return;
    PlayerInfo& player = *PlayerInfo::Instance();
    // Takes the price off the local count, 1500 becoming 500. The lower bound keeps the
    // subtraction within int: INT_MIN is first raised to INT_MIN + 1000 and ends at INT_MIN again.
    player.coin = std::max(player.coin, INT_MIN + Layer_CreateClub::price) - Layer_CreateClub::price;  // no wrap
    if (const auto& refresh = LobbyScreenCalls::Get().RefreshPlayerInfo) refresh();
    player.cid = *cid;
    FindClub(*cid);
}

void Layer_Club::CallBack_leaveClub(const Bytes&) {
    // The id goes first, then the kept club, so that neither IsOwn() nor a later OnClick_MyClub()
    // brings back the club just left. Pressing find restores the search and founding buttons, and
    // a list is requested because onEnable() asks for none when the player is a member.
    PlayerInfo::Instance()->cid = 0;
    if (Layer_Club_Info* info = Info()) info->club.reset();
    meta::Show(layer_club_info, false);
    Show(btn_mine, false);
    Press(btn_find);
    SendRecommendClub();
}

void Layer_Club::CallBack_createClubFailed(const Bytes&) { Ok("战队名已被注册"); }
