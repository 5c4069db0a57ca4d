/*
 * Fills the shared battle state from the match, points the UDP socket at the battle server and
 * sends the first message.
 */
#include "lobby/MatchStart.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"

namespace matchstart {

void EnterOnlineBattle(const Match& match, MessageCenter& mc) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // The handlers are registered before anything is sent, so an answer from the battle server
    // finds them in place.
    BattlePlayersInfo::RegisterLobbyHandlers(mc);
    bpi.gameMode = match.mode;
    bpi.roomKey = match.roomKey;
    bpi.ip = match.relayHost;
    bpi.port = match.relayPort;
    bpi.isBattleOnline = true;
    bpi.isReplay = false;
    bpi.frameLimit = match.frameLimit;
    bpi.ClearMatch();
    SocketManager& sm = bpi.Sockets();
    sm.SetUdpIPEndPoint(match.relayHost, match.relayPort);
    if (match.rejoin) {
        bpi.Send_UDP_ReturnGame();
        return;
    }
    sm.InitRUDP();
    sm.dic_int_MSG.clear();
    bpi.Send_RUDP_ConnectPVP_new();
}

} // namespace matchstart
