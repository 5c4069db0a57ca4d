/*
 * Wraps the battle loop's messages for the battle server: each send reads the room key and player
 * id afresh, encodes them ahead of the message's own fields and hands the bytes to the shared
 * socket manager. No state is kept here, so a new room key applies from the next send.
 */
#include "battle/BattleNet.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/BattleMessages.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/SocketManager.h"

#include <span>

namespace {

BattleMessages::ClientHeader header() { return {BattlePlayersInfo::Instance()->roomKey, PlayerInfo::Instance()->UID}; }

void send(eProtocal id, const Bytes& body) {
    SocketManager::Instance().SendUDPMsg(id, ByteStreamBuff(std::span<const std::uint8_t>(body)));
}

} // namespace

void SocketBattleNet::SendKeepAlive() { send(eProtocal::pvpKeepAlive, BattleMessages::EncodeClientHeader(header())); }

void SocketBattleNet::SendLostFrames(const std::vector<int>& frames) {
    // An empty frame list still sends a request.
    send(eProtocal::lostFrameData, BattleMessages::EncodeLostFrameRequest({header(), {frames.begin(), frames.end()}}));
}

void SocketBattleNet::SendSynCode(int frame, std::int32_t checksum) {
    send(eProtocal::playerSyn, BattleMessages::EncodePlayerSyn({header(), frame, checksum}));
}

void SocketBattleNet::SendInput(std::uint16_t code) {
    send(eProtocal::battleInput, BattleMessages::EncodeBattleInput({header(), code}));
}
