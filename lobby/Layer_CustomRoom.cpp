/*
 * Fills the seat bars of a room from BattlePlayersInfo and sends the seat-swap and leave requests
 * to the lobby. Refresh picks the bars that the mode uses and hands each one its entry by
 * position. ChangeHero and Ready then update a single bar, found by the uid that SetPHI stored in
 * it. They reach only the bars listed by the last Refresh, so that has to run first. The swap and
 * leave clicks change nothing on the screen themselves.
 */
#include "lobby/Layer_CustomRoom.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/assets/UiSprite.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/data/GameModeManager.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/eProtocal.h"
#include "lobby/LobbyMatch.h"
#include "lobby/LobbyMatchUi.h"

using namespace platform;

using matchui::Show;

//-----------------------------------------------------------------------------
// [SECTION] Seat bar
//-----------------------------------------------------------------------------

void Bar_CustomRoomHero::onCreate() {
    matchui::Wire(invite, this, &Bar_CustomRoomHero::OnClick_Invite);
    matchui::Wire(change, this, &Bar_CustomRoomHero::OnClick_Change);
}

void Bar_CustomRoomHero::SetPHI(const PlayerHeroInfo* phi) {
    // A seat without an entry is shown as an empty computer seat.
    uid = phi ? phi->UID : 0;
    // The player's own seat offers no swap.
    Show(change, uid != PlayerInfo::Instance()->UID);
    if (Text* t = playerName.get()) t->setText(phi ? phi->PlayerName : std::string());
    // SetCrown also switches the ready mark, so the Ready call at the end must stay after it: the
    // occupant's state has the last word.
    SetCrown(uid == BattlePlayersInfo::Instance()->roomMasterUID);
    // An empty seat keeps the former shownSkin; hiding root is what takes the old occupant out of
    // view.
    if (phi) ChangeHero(phi->HeroName, phi->SkinCode, phi->ColorCode);
    const bool computerSeat = uid <= 0;
    Show(root, !computerSeat);
    Show(invite, computerSeat);
    Ready(phi && phi->state == ClientState::ClientState_Ready);
}

void Bar_CustomRoomHero::SetCrown(bool isMaster) {
    Show(crown, isMaster);
    Show(ready, !isMaster);
}

void Bar_CustomRoomHero::Ready(bool isReady) { Show(ready, isReady); }

// Changes the wording inside the ready mark, while Ready decides whether the mark is visible.
void Bar_CustomRoomHero::SetReady(bool isReady) {
    if (SceneObject* o = ready.get())
        if (auto* t = o->getComponentInChildren<Text>(true)) t->setText(isReady ? "准备" : "未准备");
}

void Bar_CustomRoomHero::ChangeHero(UnitName hero, int skin, int color) {
    // Recorded even when there is no image or the sprite can't be set, since that result is
    // discarded.
    shownSkin = std::string(toString(hero)) + "_" + std::to_string(skin) + "_" + std::to_string(color);
    if (Image* image = heroImg.get()) (void)SetSpriteByName(*image, shownSkin);
}

void Bar_CustomRoomHero::OnClick_Invite() {
    LobbyMatch* lobby = LobbyMatch::Current();
    if (lobby && lobby->hooks.showFriendScreen) lobby->hooks.showFriendScreen();
}

void Bar_CustomRoomHero::OnClick_Change() {
    // Holds the occupant's uid, not a position. It is copied at the click, so a refresh while the
    // dialog is open does not alter the request.
    const int seat = uid;
    MessageBoxManager::TwoButtonSetTextDelegate("是否交换位置？", "取消", "确定", {},
                                                [seat] { matchui::SendInt(eProtocal::changeRoomPos, seat); });
}

//-----------------------------------------------------------------------------
// [SECTION] Room screen
//-----------------------------------------------------------------------------

void Layer_CustomRoom::onCreate() {
    bars.clear();
    matchui::Wire(leave, this, &Layer_CustomRoom::OnClick_Leave);
}

void Layer_CustomRoom::Refresh() {
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    SetRoomNum("房间号 " + std::to_string(bpi.roomNum));
    const auto& modes = GameModeManager::Instance()->dic_mode_info;
    const auto info = modes.find(bpi.gameMode);
    SetMode(info != modes.end() ? info->second.gname : std::string());
    // Emptied before the switch, so in a mode without seats ChangeHero and Ready find no bar to
    // update.
    bars.clear();
    switch (bpi.gameMode) {
    // The index in this list is the position asked of GetPHIbyPos, left side first: R1 is position
    // 3 here, 2 in Duo and 1 in the solo modes.
    case GameMode::Ball: case GameMode::Wagon: case GameMode::Moba: bars = {L1, L2, L3, R1, R2, R3}; break;
    case GameMode::Solo: case GameMode::Solo_Wheel: case GameMode::Solo_Wheel_Random: bars = {L1, R1}; break;
    case GameMode::Duo: bars = {L1, L2, R1, R2}; break;
    default: return;  // no seats in other modes: the bars keep what they showed
    }
    const std::size_t seats = bars.size();
    Show(L1, true);
    Show(R1, true);
    // Two seats show only the first pair, four add the second and six the third.
    Show(L2, seats != 2);
    Show(R2, seats != 2);
    Show(L3, seats == 6);
    Show(R3, seats == 6);
    for (std::size_t i = 0; i < seats; ++i)
        if (Bar_CustomRoomHero* bar = bars[i].get())
            bar->SetPHI(BattlePlayersInfo::Instance()->GetPHIbyPos(static_cast<int>(i)));
}

// Updates the picture of the first bar with this uid and leaves its name and marks alone; a uid
// without a bar is ignored.
void Layer_CustomRoom::ChangeHero(const PlayerHeroInfo& phi) {
    for (const auto& ref : bars)
        if (Bar_CustomRoomHero* bar = ref.get(); bar && bar->uid == phi.UID) {
            bar->ChangeHero(phi.HeroName, phi.SkinCode, phi.ColorCode);
            return;
        }
}

void Layer_CustomRoom::Ready(int uid, bool isReady) {
    for (const auto& ref : bars)
        if (Bar_CustomRoomHero* bar = ref.get(); bar && bar->uid == uid) {
            bar->Ready(isReady);
            return;
        }
}

void Layer_CustomRoom::OnClick_Leave() { SendToLobby(static_cast<int>(eProtocal::leaveRoom)); }

void Layer_CustomRoom::SetMode(const std::string& text) {
    if (Text* t = gameMode.get()) t->setText(text);
}

void Layer_CustomRoom::SetRoomNum(const std::string& text) {
    if (Text* t = roomNum.get()) t->setText(text);
}
