// The battle-server messages of the match state: the reliable pre-battle and result exchange, the
// frame messages that fill the input-frame store, the rejoin and the room cancellation.
#include "battle/BattlePlayersInfo.h"

#include "battle/LoadingSceneCamera.h"
#include "framework/core/MyFloat.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/AdventureManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/ShowPlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

#include <algorithm>
#include <span>

namespace {

using platform::log;

// The match state for a handler: the dispatcher may outlive any one instance, so the handlers find
// the current one when they run.
struct CurrentMatch {
    [[nodiscard]] BattlePlayersInfo* get() const { return BattlePlayersInfo::Instance(); }
    // The same for each CurrentMatch, so a handler bound a second time just to be removed carries
    // the same id as the registered one.
    [[nodiscard]] int id() const noexcept { return 0; }
};

void observe(MessageCenter& mc, eProtocal id, void (BattlePlayersInfo::*op)(const Bytes&)) {
    mc.addObsever(id, Callback_NetMessage_Handle::Bind(CurrentMatch{}, op));
}

// Returns void so that a handler can log and leave in one statement, "return dropped(...)". Only
// the message name and body size are logged, not the content.
void dropped(const char* what, std::size_t bytes) {
    log(std::string(what) + " dropped: body of " + std::to_string(bytes) + " bytes does not decode");
}

// Widens the 16-bit codes of the message to the int that the input-frame store holds.
std::vector<int> toCodes(const std::vector<std::uint16_t>& codes) { return {codes.begin(), codes.end()}; }

// Null when there is no main camera or when it carries no loading driver, as in other scenes.
// Callers must test the result, because messages can arrive at such times.
LoadingSceneCamera* loadingDriver() {
    platform::Camera* cam = platform::Camera::main();
    return cam ? cam->getComponent<LoadingSceneCamera>() : nullptr;
}

// A body encoded by the battle-message codec, as the socket takes it.
ByteStreamBuff bodyOf(const Bytes& bytes) { return ByteStreamBuff(std::span<const std::uint8_t>(bytes)); }

} // namespace

SocketManager& BattlePlayersInfo::Sockets() const { return sockets ? *sockets : SocketManager::Instance(); }

void BattlePlayersInfo::RegisterLobbyHandlers(MessageCenter& mc) {
    observe(mc, eProtocal::ack_battleRUDP, &BattlePlayersInfo::Ack_battleRUDP);
    observe(mc, eProtocal::battleRUDP, &BattlePlayersInfo::BattleRUDP);
    observe(mc, eProtocal::returnGameInfo_new, &BattlePlayersInfo::CallBack_returnGameInfo);
    observe(mc, eProtocal::gameRoomCancel, &BattlePlayersInfo::GameRoomCancel);
}

void BattlePlayersInfo::RegisterFrameHandlers(MessageCenter& mc) {
    observe(mc, eProtocal::resendFrameData, &BattlePlayersInfo::ProcessResendFrameData);
    observe(mc, eProtocal::frameData, &BattlePlayersInfo::ProcessFrameData);
    observe(mc, eProtocal::frameData2, &BattlePlayersInfo::ProcessFrameData2);
    observe(mc, eProtocal::frameData3, &BattlePlayersInfo::ProcessFrameData3);
}

void BattlePlayersInfo::RemoveResendFrameHandler(MessageCenter& mc) {
    // The binding is built again with the same target and method as in RegisterFrameHandlers. If
    // either side changes alone, the two no longer describe the same handler.
    mc.removeObserver(eProtocal::resendFrameData,
                      Callback_NetMessage_Handle::Bind(CurrentMatch{}, &BattlePlayersInfo::ProcessResendFrameData));
}

//-----------------------------------------------------------------------------
// Input-frame store
//-----------------------------------------------------------------------------

void BattlePlayersInfo::ResetFrameData() {
    // These fields describe one stream and are reset together. If recvFrameNum kept its old value,
    // frames of the next battle below it would pass for late arrivals and the gaps between them
    // would not be listed. lostPackageCount is left as it is.
    Dic_Frame_Data.clear();
    List_LostFrameNum.clear();
    recvFrameNum = 0;
    lostListedUpTo = 0;
}

namespace {

// Appends the missing frames from `from` up to `to` - 1 while the list has room; returns where it
// stopped (the first number not looked at).
int listMissing(BattlePlayersInfo& bpi, int from, int to) {
    int f = from;
    // The store is checked for each number because a frame in the range may already be there: a
    // resend can store one without moving recvFrameNum, and a late frame can arrive while its
    // number still waits to be listed.
    for (; f < to && bpi.List_LostFrameNum.size() < BattlePlayersInfo::maxLostFrameList; ++f)
        if (!bpi.GetFrameData(f)) bpi.List_LostFrameNum.push_back(f);
    // Below `to` when the list filled up first. Callers keep this value in lostListedUpTo and go
    // on from it later, so no missing number is skipped.
    return f;
}

// Does nothing when the number is not listed. Erasing one match is enough, since the cursor only
// moves forward and lists a number once; the order of the rest is kept.
void unlist(std::vector<int>& list, int f) {
    const auto it = std::find(list.begin(), list.end(), f);
    if (it != list.end()) list.erase(it);
}

} // namespace

// recvFrameNum is one past the highest frame received here, and lostListedUpTo is how far the
// search for gaps has come. Example: both are 5 and frame 8 arrives. Then 5, 6 and 7 are listed,
// lostPackageCount grows by 3, and both numbers become 9.
void BattlePlayersInfo::ReceiveFrame(int frame, std::vector<int> codes) {
    // A repeated frame or one past the limit must leave before the counters change; otherwise it
    // would be counted as a new gap or move recvFrameNum.
    if (frame >= frameLimit || GetFrameData(frame)) return;
    AddFrameData(frame, std::move(codes));
    if (frame > recvFrameNum) {
        // Counts each number that was skipped when the gap appeared. It is not lowered when the
        // frame turns up later.
        lostPackageCount += frame - recvFrameNum;
        // Numbers that did not fit the list before come first; then the new gap.
        if (lostListedUpTo < recvFrameNum) lostListedUpTo = listMissing(*this, lostListedUpTo, recvFrameNum);
        // Runs only once the older backlog is fully listed. Starting at recvFrameNum while earlier
        // numbers still wait would move the cursor past them, and they would never be asked for.
        if (lostListedUpTo >= recvFrameNum) lostListedUpTo = listMissing(*this, recvFrameNum, frame);
        if (List_LostFrameNum.size() >= maxLostFrameList && lostListedUpTo < frame)
            log("lost frame list full at " + std::to_string(maxLostFrameList) + "; frames from " +
                std::to_string(lostListedUpTo) + " wait");
        recvFrameNum = frame + 1;
        // The frame itself has just been stored, so a cursor that reached it may step over it. A
        // cursor that stopped earlier on a full list stays where it is.
        if (lostListedUpTo == frame) lostListedUpTo = recvFrameNum;
    } else if (frame == recvFrameNum) {
        recvFrameNum = frame + 1;
        // The frame came in order, so there is no gap to list. The cursor follows only if it had
        // caught up; otherwise it still marks the first waiting number.
        if (lostListedUpTo == frame) lostListedUpTo = recvFrameNum;
    } else {
        // A late frame fills an old gap, and taking it off the list may make room for a waiting
        // number. Example, with a limit above 3000: frame 3000 comes first, so 0 to 1999 are
        // listed and the cursor stops at 2000. When frame 0 arrives, its place goes to 2000 and
        // the cursor moves to 2001.
        unlist(List_LostFrameNum, frame);
        if (lostListedUpTo < recvFrameNum) lostListedUpTo = listMissing(*this, lostListedUpTo, recvFrameNum);
    }
}

std::vector<int> BattlePlayersInfo::LostFrameWindow(std::size_t count) const {
    // Bounded by the request, the list and the codec's own limit: asking for 50 with 3 listed
    // gives 3. The list is in ascending order, so its front holds the oldest frames. Nothing is
    // removed here, so a frame is returned again until it arrives.
    const std::size_t n = std::min({count, List_LostFrameNum.size(), static_cast<std::size_t>(BattleMessages::maxLostFrames)});
    return {List_LostFrameNum.begin(), List_LostFrameNum.begin() + static_cast<std::ptrdiff_t>(n)};
}

void BattlePlayersInfo::ProcessFrameData(const Bytes& msg) {
    // Decoding depends on NoAIPlayersCount, so the roster must be filled before frames are
    // handled. A body that fails to decode stores none of its frames.
    const auto frames = BattleMessages::DecodeFrameData(msg, NoAIPlayersCount);
    if (!frames) return dropped("frameData", msg.size());
    for (const auto& f : *frames) ReceiveFrame(f.frame, toCodes(f.codes));
}

void BattlePlayersInfo::ProcessFrameData2(const Bytes& msg) { FrameData(msg, 2); }
void BattlePlayersInfo::ProcessFrameData3(const Bytes& msg) { FrameData(msg, 3); }

// `c` goes to the run decoder and also selects the message name for the log. Both callers pass the
// number in their own name.
void BattlePlayersInfo::FrameData(const Bytes& msg, int c) {
    const auto frames = BattleMessages::DecodeFrameRun(msg, c, NoAIPlayersCount);
    if (!frames) return dropped(c == 2 ? "frameData2" : "frameData3", msg.size());
    for (const auto& f : *frames) ReceiveFrame(f.frame, toCodes(f.codes));
}

// Unlike ReceiveFrame, this moves neither recvFrameNum nor lostPackageCount: a resend fills gaps
// but does not advance the stream.
void BattlePlayersInfo::ProcessResendFrameData(const Bytes& msg) {
    const auto frames = BattleMessages::DecodeResendFrameData(msg, NoAIPlayersCount);
    if (!frames) return dropped("resendFrameData", msg.size());
    for (const auto& f : *frames) {
        if (f.frame >= frameLimit) continue;
        if (!GetFrameData(f.frame)) AddFrameData(f.frame, toCodes(f.codes));
        // Done even when the frame was already stored, so a number that no longer needs a resend
        // cannot stay on the list.
        unlist(List_LostFrameNum, f.frame);
    }
    // Once after the whole batch, the freed places are given to numbers that did not fit before.
    if (lostListedUpTo < recvFrameNum) lostListedUpTo = listMissing(*this, lostListedUpTo, recvFrameNum);
}

//-----------------------------------------------------------------------------
// Reliable messages
//-----------------------------------------------------------------------------

void BattlePlayersInfo::BattleRUDP(const Bytes& msg) {
    const auto m = BattleMessages::DecodeServerReliable(msg);
    if (!m) return dropped("battleRUDP", msg.size());
    log("recv udp num is " + std::to_string(m->number));
    const SocketManager::RudpReceipt receipt = Sockets().ReceiveRUDP(m->number);
    // The acknowledgement comes before the test for acceptance, because the receipt decides the
    // two separately: a message that is not to be processed may still need an answer. It also goes
    // out before a callback can change the scene.
    if (receipt.ackNumber) SendUdpAck(*receipt.ackNumber);
    if (!receipt.accepted) return;
    if (const auto* l = std::get_if<BattleMessages::LoadingRelay>(&m->payload)) Callback_battlePre_loading(*l);
    else if (std::holds_alternative<BattleMessages::GameStart>(m->payload)) Callback_battlePre_gameStart();
    else if (const auto* b = std::get_if<BattleMessages::PlayerInfoBlock>(&m->payload)) Callback_battlePre_playerInfo(*b);
}

void BattlePlayersInfo::Callback_battlePre_loading(const BattleMessages::LoadingRelay& m) {
    // The report only matters while the loading scene shows a card for that UID. Without the
    // driver, the UID or the card it is ignored.
    LoadingSceneCamera* lc = loadingDriver();
    if (!lc) return;
    const auto it = lc->dic_uid_icon.find(m.UID);
    if (it == lc->dic_uid_icon.end()) return;
    if (UI_Loading_Hero* card = it->second.get()) card->SetPlayerLoadingPercent(static_cast<float>(m.percent));
}

void BattlePlayersInfo::Callback_battlePre_gameStart() {
    log("game start");
    isAllow = true;
}

void BattlePlayersInfo::Callback_battlePre_playerInfo(const BattleMessages::PlayerInfoBlock& block) {
    // The roster is filled before the scene change, so the loading scene finds it ready. The
    // cleared flag marks a fresh battle; the rejoin path sets it instead.
    GetPlayerInfo(block);
    isReturnOrReplayLoading = false;
    platform::Scenes::loadScene("LoadingScene");
}

void BattlePlayersInfo::Ack_battleRUDP(const Bytes& msg) {
    const auto n = BattleMessages::DecodeServerAck(msg);
    if (!n) return dropped("ack_battleRUDP", msg.size());
    Sockets().RemoveOneUDPMsg(*n);
}

void BattlePlayersInfo::CallBack_returnGameInfo(const Bytes& msg) {
    if (!isReturningGame) {
        log("returnGameInfo_new dropped: no return to a running battle was asked");
        return;
    }
    const auto block = BattleMessages::DecodePlayerInfoBlock(msg);
    if (!block) return dropped("returnGameInfo_new", msg.size());
    // Cleared only after a successful decode, so a damaged answer leaves the request open for
    // another one, while a second good answer is dropped by the test above.
    isReturningGame = false;
    GetPlayerInfo(*block);
    isReturnOrReplayLoading = true;
    platform::Scenes::loadScene("LoadingScene");
}

void BattlePlayersInfo::GameRoomCancel(const Bytes&) {
    isBattleOnline = false;
    // An answer to an earlier rejoin request that arrives after the cancellation is then dropped
    // instead of loading the cancelled battle.
    isReturningGame = false;
    const platform::Scene* active = platform::Scenes::activeScene();
    if (!active || active->name() != "LobbyScene") platform::Scenes::loadScene("LobbyScene");
}

void BattlePlayersInfo::GetPlayerInfo(const BattleMessages::PlayerInfoBlock& block) {
    // Clients with the same key and block draw the same computer players only if the draws happen
    // in the same order. Adding, removing or moving a random call below changes all later draws.
    platform::Random::initState(roomKey);
    list_frameHeroPos.clear();
    dic_pos_uid.clear();
    dic_UID_PlayerHeroInfo.clear();
    // The codec accepts only consistent blocks; the counts are checked again against the roster's own
    // bound before anything is sized by them.
    if (!ValidPlayerCounts(block.NoAIPlayersCount, block.PlayersCount) ||
        block.entries.size() != static_cast<std::size_t>(block.PlayersCount)) {
        // The roster was emptied above, so a refused block leaves no participants, while the two
        // player counts keep their earlier values.
        log("player info with " + std::to_string(block.NoAIPlayersCount) + " of " +
            std::to_string(block.PlayersCount) + " players ignored");
        return;
    }
    // Both counts are set before the loop because the camp of each entry is worked out from
    // PlayersCount.
    NoAIPlayersCount = block.NoAIPlayersCount;
    PlayersCount = block.PlayersCount;
    int levelSum = 0;
    for (const BattleMessages::PlayerEntry& e : block.entries) {
        PlayerHeroInfo phi;
        phi.UID = e.UID;
        phi.pos = e.pos;
        phi.Camp = GetPlayerCamp(e.pos, PlayersCount);
        phi.rank = e.rank;
        // A starting value: ApplyInfoText keeps it for a human whose level is malformed, and the
        // last loop replaces it for computer players.
        phi.lv = 1;
        log("uid is " + std::to_string(e.UID) + " pos is " + std::to_string(e.pos));
        if (e.UID <= 0) {
            phi.isCpu = true;
            phi.PlayerName = RandomName();
            phi.HeroName = static_cast<UnitName>(platform::Random::range(0, 15));
            phi.pveStr.clear();
            for (auto& s : phi.hero_skin) s = "0_0";
            const UnitName h = phi.HeroName;
            // The second draw happens only for these three heroes, because && stops early. The
            // number of draws therefore depends on the hero, which stays repeatable under the same
            // seed.
            if ((h == UnitName::Boxer || h == UnitName::Sickle || h == UnitName::Spear) &&
                platform::Random::range(0, 2) == 0)
                phi.hero_skin[static_cast<std::size_t>(h)] = "1_0";
        } else {
            phi.isCpu = false;
            phi.PlayerName = BoundedName(e.PlayerName);
            // Must be set before ApplyInfoText, which picks the skin and colour codes by HeroName.
            // The clamp keeps a number from the message within the known heroes.
            phi.HeroName = static_cast<UnitName>(std::clamp(e.HeroName, 0, unitNameCount - 1));
            ApplyInfoText(phi, BattleMessages::FormatInfoText(e.info));
            levelSum += phi.lv;
        }
        if (e.UID == PlayerInfo::Instance()->UID) PlayerInfo::Instance()->teamPos = e.pos;
        dic_pos_uid[e.pos] = e.UID;
        // The roster is keyed by UID and put replaces an existing entry, so computer players need
        // distinct UIDs as well.
        dic_UID_PlayerHeroInfo.put(e.UID, std::move(phi));
    }
    AddListFrameHeroPos();
    // A second pass is needed because the level of a computer player is the average of all human
    // levels, known only now. Integer division drops the fraction: levels 10 and 15 give 25 / 2 =
    // 12. Without human players the level starts from 0.
    for (auto& [uid, phi] : dic_UID_PlayerHeroInfo) {
        if (!phi.isCpu) continue;
        phi.lv = NoAIPlayersCount > 0 ? levelSum / NoAIPlayersCount : 0;
        AdjustAILvRank(phi);
    }
}

//-----------------------------------------------------------------------------
// Sending
//-----------------------------------------------------------------------------

namespace {

BattleMessages::ClientHeader headerOf(const BattlePlayersInfo& bpi) {
    return {bpi.roomKey, PlayerInfo::Instance()->UID};
}

// Adds the header and the socket manager's current send number to the payload. `sub` and the
// payload type must belong together; nothing here checks that they match.
template <class Payload>
void sendReliable(BattlePlayersInfo& bpi, RUDP_Protocal sub, Payload payload) {
    SocketManager& sm = bpi.Sockets();
    BattleMessages::ClientReliable m{headerOf(bpi), sm.send_udp_number, static_cast<std::int32_t>(sub), std::move(payload)};
    sm.SendUDPMsgSafe(eProtocal::battleRUDP, bodyOf(BattleMessages::EncodeClientReliable(m)));
}

} // namespace

void BattlePlayersInfo::SendUdpAck(int num) {
    Sockets().SendUDPMsg(eProtocal::ack_battleRUDP, bodyOf(BattleMessages::EncodeClientAck({headerOf(*this), num})));
}

void BattlePlayersInfo::Send_RUDP_ConnectPVP_new() {
    const PlayerInfo& me = *PlayerInfo::Instance();
    BattleMessages::ConnectFields c;
    c.PlayerName = me.name;
    // The stored choice may be missing or out of range: a missing one gives hero 0, others are
    // clamped to the known heroes.
    c.HeroName = std::clamp(PlayerPrefsManager::GetInt(PlayerPrefsType::SelectHero, 0), 0, unitNameCount - 1);
    c.info.lv = me.lv;
    c.info.vip = me.vip;
    c.info.pveStr = pve_add_point_string;
    for (int i = 0; i < unitNameCount; ++i)
        c.info.hero_skin[static_cast<std::size_t>(i)] = PlayerPrefsManager::GetHeroSkin(static_cast<UnitName>(i));
    // Joining a new battle gives up any pending rejoin, so its late answer cannot replace the new
    // roster.
    isReturningGame = false;
    sendReliable(*this, RUDP_Protocal::battlePre_connectPVP_new, std::move(c));
}

void BattlePlayersInfo::Send_RUDP_Loading() {
    LoadingSceneCamera* lc = loadingDriver();
    const int p = lc ? MyFloat::truncateToInt32(lc->targetValue * 100.0f) : 0;
    log("load is" + std::to_string(p));
    // Only the finished state is reported: a targetValue of 0.5 gives 50 and sends nothing, 1.0
    // gives 100 and is sent. Each further call at 100 sends again, so the caller decides how
    // often.
    if (p < 100 || !lc) return;
    sendReliable(*this, RUDP_Protocal::battlePre_loading, BattleMessages::LoadingReport{p});
}

void BattlePlayersInfo::Send_UDP_ReturnGame() {
    // Set before sending, because CallBack_returnGameInfo refuses an answer while the flag is off.
    isReturningGame = true;
    Sockets().SendUDPMsg(eProtocal::playerReturnGame, bodyOf(BattleMessages::EncodeClientHeader(headerOf(*this))));
}

BattleMessages::ResultFields BattlePlayersInfo::ResultFieldsOf(GameResult result) const {
    BattleMessages::ResultFields r;
    // The sum runs over battle positions and includes computer players; a position without a
    // participant adds nothing.
    for (int p = 0; p < PlayersCount; ++p) {
        auto it = dic_pos_uid.find(p);
        const PlayerHeroInfo* phi = it == dic_pos_uid.end() ? nullptr : dic_UID_PlayerHeroInfo.find(it->second);
        if (phi) r.scoreSum += ShowPlayerInfo::Instance()->GetScore(*phi);
    }
    r.gameTime = gameTime;
    r.NoAIPlayersCount = NoAIPlayersCount;
    for (const auto& [uid, phi] : dic_UID_PlayerHeroInfo) {
        // Participants with a negative UID count in scoreSum but get no entry of their own.
        if (phi.UID < 0) continue;
        BattleMessages::ResultEntry e;
        e.UID = phi.UID;
        // The outcome is seen from the participant's camp: 2 for a draw, 1 for a win, 0 for a
        // loss. With rightWin, a left-camp player gets 0 and a right-camp player 1.
        if (result == GameResult::draw) e.outcome = 2;
        else if (result == GameResult::leftWin) e.outcome = phi.Camp == eCamp::leftCamp ? 1 : 0;
        else e.outcome = phi.Camp == eCamp::rightCamp ? 1 : 0;
        e.kill = phi.kill;
        e.assi = phi.assi;
        e.combo = phi.combo;
        e.dps = phi.dps;
        e.post = phi.post;
        e.guard = phi.guard;
        e.score = ShowPlayerInfo::Instance()->GetScore(phi);
        log("kill " + std::to_string(phi.kill) + "AssiCount " + std::to_string(phi.assi) + "MaxCombo " +
            std::to_string(phi.combo) + "DPSCount " + std::to_string(phi.dps) + "GetPostScore " +
            std::to_string(phi.post) + "GetGuardScore " + std::to_string(phi.guard));
        r.entries.push_back(e);
    }
    return r;
}

void BattlePlayersInfo::SendGameResult(GameResult result, float battleTime) {
    // Must come before the send, since ResultFieldsOf reads gameTime from the match state.
    gameTime = MyFloat::truncateToInt32(battleTime);
    // Gives 2 points for each full 4 seconds: 90.7 seconds become 90, a quarter is 22.5, cut to
    // 22, so GameEXP is 44.
    GameEXP = 2 * MyFloat::truncateToInt32(static_cast<float>(gameTime) * 0.25f);
    const PlayerHeroInfo* me = dic_UID_PlayerHeroInfo.find(PlayerInfo::Instance()->UID);
    MyScore = me ? ShowPlayerInfo::Instance()->GetScore(*me) : 0;
    if (gameMode == GameMode::Adventure) SendResult_Adventure(result);
    else SendResult_No_Adventure(result);
}

void BattlePlayersInfo::SendResult_Adventure(GameResult result) {
    // Only a win of the left camp is reported; any other adventure result sends nothing.
    if (result != GameResult::leftWin) return;
    const AdventureManager& am = *AdventureManager::Instance();
    ByteStreamBuff body;
    body.Write_Int(am.adventure_chapter);
    body.Write_Int(am.adventure_level);
    body.Write_Int(adventure_stars);
    Sockets().SendMsg(eProtocal::adventure_result, body);
}

void BattlePlayersInfo::SendResult_No_Adventure(GameResult result) {
    BattleMessages::ResultFields r = ResultFieldsOf(result);
    if (isBattleOnline) {
        sendReliable(*this, RUDP_Protocal::battleEnd_gameResult, std::move(r));
        return;
    }
    ByteStreamBuff body;
    // The fields have no names on the wire, so their order is the format. Four numbers come first,
    // then nine for each entry, 13 in all for a single one. The number of entries is not written
    // separately.
    body.Write_Int(static_cast<std::int32_t>(gameMode));
    body.Write_Int(r.scoreSum);
    body.Write_Int(r.gameTime);
    body.Write_Int(r.NoAIPlayersCount);
    for (const auto& e : r.entries)
        for (std::int32_t v : {e.UID, e.outcome, e.kill, e.assi, e.combo, e.dps, e.post, e.guard, e.score}) body.Write_Int(v);
    Sockets().SendMsg(eProtocal::offlineGameResult, body);
}
