/*
 * Runs the piece draw and the exchange of optional pieces against the lobby server. A confirmed
 * draw or exchange only sends a request; the balances in PlayerInfo and the pieces in HeroStrength
 * change when the reply reaches CallBack_rollPiece or Callback_optionalPiece, which are registered
 * while the screen is enabled. selectPool goes out with each draw request, while selectUN and
 * select_Piece_count describe the exchange being prepared. Views are switched by showing and
 * hiding the root objects, and onFrame copies the counters to their texts, so the handlers need
 * not update those.
 */
#include "lobby/Layer_RollPiece.h"

#include "framework/core/EnumNameTable.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/data/Equipment.h"
#include "framework/data/HeroStrength.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "lobby/MetaScreens.h"
#include "platform/core/Log.h"

#include <algorithm>

using platform::Ref;

namespace {

void wire(const Ref<platform::Button>& b, std::function<void()> action) {
    if (platform::Button* button = b.get()) button->onClick.addListener(std::move(action));
}

std::string entryText(std::string_view name, int count) { return std::string(name) + " x" + std::to_string(count); }

void addEntry(const Ref<platform::SceneObject>& grid, std::string_view name, int count) {
    if (platform::SceneObject* row = meta::Make("Layer_RollPiece_Entry", grid))
        if (auto* t = row->findChild("txt") ? row->findChild("txt")->getComponent<platform::Text>() : nullptr)
            t->setText(entryText(name, count));
}

} // namespace

void Layer_RollPiece::onCreate() {
    const Ref<Layer_RollPiece> self(this);
    // The exchange grid: one entry per hero.
    meta::ClearChildren(grid_choose);
    // A row that cannot be made skips its hero, and the others are still tried. `un` is captured
    // by value, so each button keeps its own hero.
    for (int i = 0; i < unitNameCount; ++i) {
        const auto un = static_cast<UnitName>(i);
        platform::SceneObject* row = meta::Make("Layer_RollPiece_Entry", grid_choose);
        if (!row) continue;
        if (auto* t = row->findChild("txt") ? row->findChild("txt")->getComponent<platform::Text>() : nullptr)
            t->setText(std::string(enumName(un)));
        if (auto* b = row->getComponent<platform::Button>())
            b->onClick.addListener([self, un] {
                if (Layer_RollPiece* s = self.get()) s->ChooseHero(un);
            });
    }
    meta::Wire(btn_back, self, &Layer_RollPiece::OnClick_Back);
    meta::Wire(confirm_result, self, &Layer_RollPiece::CloseResult);
    meta::Wire(btn_roll1, self, &Layer_RollPiece::OnClick_Roll1);
    meta::Wire(btn_roll10, self, &Layer_RollPiece::OnClick_Roll10);
    meta::Wire(btn_rule, self, &Layer_RollPiece::OnClick_ShowRule);
    for (int k = 1; k <= 3; ++k) {
        const Ref<platform::Button>& b = k == 1 ? btn_pool_1 : k == 2 ? btn_pool_2 : btn_pool_3;
        wire(b, [self, k] {
            if (Layer_RollPiece* s = self.get()) s->OnClick_Pool(k);
        });
    }
    meta::Wire(btn_choose, self, &Layer_RollPiece::OnClick_Choose);
    meta::Wire(back_root_chooseCount, self, &Layer_RollPiece::OnClick_back_root_chooseCount);
    // `step = d` copies the step into the listener, because a C++17 lambda cannot capture a
    // structured binding by name.
    for (auto [b, d] : {std::pair{&btn_minus_1, -1}, {&btn_minus_5, -5}, {&btn_plus_1, 1}, {&btn_plus_5, 5}})
        wire(*b, [self, step = d] {
            if (Layer_RollPiece* s = self.get()) s->ChangeCount(step);
        });
    meta::Wire(btn_submit_choose, self, &Layer_RollPiece::OnClick_submit_choose);
    // Opens on pool 1, so that the grid shown and selectPool agree from the start.
    OnClick_Pool(1);
}

void Layer_RollPiece::onEnable() {
    // Puts away a result left open when the screen was last closed.
    CloseResult();
    const Ref<Layer_RollPiece> self(this);
    MessageCenter::Instance()->addObsever(eProtocal::rollPiece,
                                          Callback_NetMessage_Handle::Bind(self, &Layer_RollPiece::CallBack_rollPiece));
    MessageCenter::Instance()->addObsever(
        eProtocal::optionalPiece, Callback_NetMessage_Handle::Bind(self, &Layer_RollPiece::Callback_optionalPiece));
}

void Layer_RollPiece::onDisable() {
    // No handle was kept, so the same object and methods are bound again to name the observers to
    // remove; these pairs must match the ones in onEnable.
    const Ref<Layer_RollPiece> self(this);
    MessageCenter::Instance()->removeObserver(eProtocal::rollPiece,
                                              Callback_NetMessage_Handle::Bind(self, &Layer_RollPiece::CallBack_rollPiece));
    MessageCenter::Instance()->removeObserver(
        eProtocal::optionalPiece, Callback_NetMessage_Handle::Bind(self, &Layer_RollPiece::Callback_optionalPiece));
}

void Layer_RollPiece::onFrame() {
    const PlayerInfo& me = *PlayerInfo::Instance();
    // With 30 draws per bonus and 12 counted so far, this shows 18.
    meta::SetText(txt_rest_optional_req, std::to_string(meta::drawsPerBonus - me.piece_roll_count));
    meta::SetText(txt_optional_piece, std::to_string(me.optional_piece));
    meta::SetText(txt_select_Piece_cost, std::to_string(select_Piece_count));
    meta::SetText(txt_roll_piece, std::to_string(me.roll_piece));
}

// The body has no field names, so the order of pool, count and flag must stay. Nothing is paid
// here; CallBack_rollPiece takes the cost once the server has answered.
void Layer_RollPiece::SendRollPiece(int cnt, bool isHeroPool) {
    ByteStreamBuff b;
    b.Write_Int(selectPool);
    b.Write_Int(cnt);
    b.Write_Int(isHeroPool ? 1 : 0);
    SendToLobby(static_cast<int>(eProtocal::rollPiece), b.ToArray());
}

void Layer_RollPiece::OnClick_Back() { sceneObject().setActive(false); }

void Layer_RollPiece::CloseResult() {
    meta::Show(root_menu, true);
    meta::Show(root_result, false);
    meta::Show(show_optional_reward, false);
}

// Uses a draw ticket if there is one, else offers to pay with tickets. With too few of those as
// well, the click does nothing.
void Layer_RollPiece::OnClick_Roll1() {
    const PlayerInfo& me = *PlayerInfo::Instance();
    if (me.roll_piece >= 1) {
        SendRollPiece(1, true);
        return;
    }
    if (me.ticket < meta::ticketsPerDrawTicket) return;
    const Ref<Layer_RollPiece> self(this);
    MessageBoxManager::TwoButtonSetTextDelegate("1张抽奖券需要168点券，是否购买？", "取消", "确认", {}, [self] {
        if (Layer_RollPiece* s = self.get()) s->SendRollPiece(1, true);
    });
}

void Layer_RollPiece::OnClick_Roll10() {
    const PlayerInfo& me = *PlayerInfo::Instance();
    if (me.roll_piece >= 10) {
        SendRollPiece(10, true);
        return;
    }
    // With 7 draw tickets 3 are missing, which at the 168 tickets apiece named in OnClick_Roll1's
    // dialog cost 504. A negative count is taken as 0, so at most 10 are charged.
    const int missing = 10 - std::max(0, me.roll_piece);
    const int cost = missing * meta::ticketsPerDrawTicket;
    if (me.ticket < cost) return;
    const Ref<Layer_RollPiece> self(this);
    MessageBoxManager::TwoButtonSetTextDelegate(
        std::to_string(missing) + "张抽奖券需要" + std::to_string(cost) + "点券，是否购买？", "取消", "确认", {}, [self] {
            if (Layer_RollPiece* s = self.get()) s->SendRollPiece(10, true);
        });
}

void Layer_RollPiece::OnClick_ShowRule() { MessageBoxManager::OneButtonSetTextDelegate(ruleText, std::string("确定")); }

// Also the way back from the exchange, whose two views it hides. Setting selectPool here keeps the
// pool on show and the pool sent to the server the same.
void Layer_RollPiece::OnClick_Pool(int k) {
    meta::Show(root_roll, true);
    meta::Show(root_choose, false);
    meta::Show(root_chooseCount, false);
    meta::Show(grid_pool_1, k == 1);
    meta::Show(grid_pool_2, k == 2);
    meta::Show(grid_pool_3, k == 3);
    selectPool = k;
}

void Layer_RollPiece::OnClick_Choose() {
    meta::Show(root_roll, false);
    meta::Show(root_choose, true);
}

// Hero and count are set before showSelected, which reads both. The count starts at 1 even when
// the player has no optional pieces; OnClick_submit_choose refuses that case.
void Layer_RollPiece::ChooseHero(UnitName un) {
    select_Piece_count = 1;
    selectUN = un;
    showSelected();
    meta::Show(root_chooseCount, true);
    meta::Show(root_choose, false);
    meta::Show(root_menu, false);
}

void Layer_RollPiece::OnClick_back_root_chooseCount() {
    meta::Show(root_chooseCount, false);
    meta::Show(root_choose, true);
    meta::Show(root_menu, true);
}

// Steps down stop at 1: a count of 3 with -5 gives 1. Steps up are all or nothing: with 7 optional
// pieces a count of 4 stays 4 on +5, since 9 is too many, but becomes 5 on +1.
void Layer_RollPiece::ChangeCount(int delta) {
    const int next = select_Piece_count + delta;
    if (delta < 0) select_Piece_count = std::max(1, next);
    else if (PlayerInfo::Instance()->optional_piece >= next) select_Piece_count = next;
    showSelected();
}

void Layer_RollPiece::showSelected() {
    if (platform::SceneObject* o = select_Piece.get())
        if (auto* t = o->findChild("txt") ? o->findChild("txt")->getComponent<platform::Text>() : nullptr)
            t->setText(entryText(enumName(selectUN), select_Piece_count));
}

void Layer_RollPiece::OnClick_submit_choose() {
    if (PlayerInfo::Instance()->optional_piece < select_Piece_count) {
        MessageBoxManager::OneButtonSetTextDelegate("自选碎片不足，无法兑换。", std::string("确定"));
        return;
    }
    ByteStreamBuff b;
    // The hero travels by name rather than by enum number, and the reply names it the same way.
    b.Write_UTF8String(enumName(selectUN));
    b.Write_Int(select_Piece_count);
    SendToLobby(static_cast<int>(eProtocal::optionalPiece), b.ToArray());
}

void Layer_RollPiece::CallBack_rollPiece(const Bytes& body) {
    const std::optional<meta::RollPieceReply> reply = meta::ReadRollPiece(body);
    if (!reply) return;
    if (reply->failed) {
        platform::log("failed");
        return;
    }
    std::string joined;
    for (const auto& r : reply->results) joined += (joined.empty() ? "" : ",") + r;
    platform::log(joined);
    PlayerInfo& me = *PlayerInfo::Instance();
    // Both values are fixed before the balances change. For ten draws with 7 draw tickets, n is 10
    // and r is 7: 3 draws are paid at the ticket price and roll_piece drops by 7, the split that
    // OnClick_Roll10 offered.
    const int n = reply->n, r = std::max(0, me.roll_piece);
    me.ticket -= std::max(0, n - r) * meta::ticketsPerDrawTicket;
    me.roll_piece -= std::min(n, r);
    meta::Show(show_optional_reward, false);
    // The surplus carries over to the next bonus: 25 counted plus 10 new draws make 35, which at
    // 30 per bonus grants one and leaves 5.
    me.piece_roll_count += n;
    if (me.piece_roll_count >= meta::drawsPerBonus) {
        me.piece_roll_count -= meta::drawsPerBonus;
        me.optional_piece += meta::bonusPieces;
        meta::Show(show_optional_reward, true);
    }
    meta::Show(root_menu, false);
    meta::Show(root_result, true);
    meta::ClearChildren(grid_piece);
    HeroStrength& hs = *HeroStrength::Instance();
    // Two passes over the same results put the hero entries ahead of the equipment entries in the
    // grid.
    const auto first = reply->results.begin(), last = first + n;
    for (auto it = first; it != last; ++it)
        if (const auto un = enumFromName<UnitName>(*it); un && *un != UnitName::count) {
            ++hs.arr_hero_pieces[static_cast<std::size_t>(*un)];
            addEntry(grid_piece, *it, 1);
        }
    // The hero names come by again in this pass, so a name is logged as unknown only if it is no
    // UnitName either.
    for (auto it = first; it != last; ++it)
        if (const auto eq = enumFromName<Equipment>(*it); eq && *eq != Equipment::count) {
            ++hs.arr_equipment_pieces[static_cast<std::size_t>(*eq)];
            addEntry(grid_piece, *it, 1);
        } else if (!enumFromName<UnitName>(*it)) {
            platform::log("rollPiece: unknown piece " + *it);
        }
}

void Layer_RollPiece::Callback_optionalPiece(const Bytes& body) {
    const std::optional<meta::OptionalPieceReply> reply = meta::ReadOptionalPiece(body);
    if (!reply) return;
    const auto un = enumFromName<UnitName>(reply->hero);
    PlayerInfo& me = *PlayerInfo::Instance();
    // Tested first because the hero becomes an array index and the count is taken off the balance.
    // The reply's own hero and count are booked, not the screen's selection, which may have
    // changed since the request.
    if (!un || *un == UnitName::count || reply->count <= 0 || reply->count > me.optional_piece) {
        platform::log("optional piece refused: " + reply->hero + " " + std::to_string(reply->count));
        return;
    }
    OnClick_back_root_chooseCount();
    platform::log("optional " + reply->hero + std::to_string(reply->count));
    HeroStrength::Instance()->arr_hero_pieces[static_cast<std::size_t>(*un)] += reply->count;
    me.optional_piece -= reply->count;
    MessageBoxManager::OneButtonSetTextDelegate("兑换成功。", std::string("确定"));
}
