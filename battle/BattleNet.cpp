#include "battle/BattleNet.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/SocketManager.h"

namespace {

ByteStreamBuff header() {
    ByteStreamBuff body;
    body.Write_Int(BattlePlayersInfo::Instance()->roomKey);
    body.Write_Int(PlayerInfo::Instance()->UID);
    return body;
}

} // namespace

void SocketBattleNet::SendKeepAlive() {
    SocketManager::Instance().SendUDPMsg(eProtocal::pvpKeepAlive, header());
}

void SocketBattleNet::SendLostFrames(const std::vector<int>& frames) {
    ByteStreamBuff body = header();
    body.Write_Int(static_cast<std::int32_t>(frames.size()));
    for (int f : frames) body.Write_Int(f);
    SocketManager::Instance().SendUDPMsg(eProtocal::lostFrameData, body);
}

void SocketBattleNet::SendSynCode(int frame, std::int32_t checksum) {
    ByteStreamBuff body = header();
    body.Write_Int(frame);
    body.Write_Int(checksum);
    SocketManager::Instance().SendUDPMsg(eProtocal::playerSyn, body);
}

void SocketBattleNet::SendInput(std::uint16_t code) {
    ByteStreamBuff body = header();
    body.Write_uShort(code);
    SocketManager::Instance().SendUDPMsg(eProtocal::battleInput, body);
}
