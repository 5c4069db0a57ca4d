// What the battle manager starts and ends beside the loop: the ping to the battle server on its first
// frame, and the resent-frame handler that ends with the battle.
#include "BattleFixture.h"

#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"

namespace {

using ManagerLifetime = BattleFixture;

TEST_F(ManagerLifetime, DisablingRemovesTheResentFrameHandlerTheLoadingSceneRegistered) {
    MessageCenter& mc = *MessageCenter::Instance();
    BattlePlayersInfo::RegisterFrameHandlers(mc);
    ASSERT_TRUE(mc.HasObserver(eProtocal::resendFrameData));
    bm->setEnabled(false);
    EXPECT_FALSE(mc.HasObserver(eProtocal::resendFrameData));
    EXPECT_TRUE(mc.HasObserver(eProtocal::frameData));  // the frame stream is the next battle's
}

TEST_F(ManagerLifetime, FirstFramePingsTheBattleServerOnlineOnly) {
    for (const bool online : {false, true}) {
        SetUp();
        SocketManager::Options so;
        so.udpBindAddress = "127.0.0.1";
        so.queue = std::make_shared<NetMessageQueue>();
        so.frameTime = [] { return 0.0f; };
        SocketManager sockets(so);
        sockets.SetUdpIPEndPoint("127.0.0.1", 9);
        bpi().sockets = &sockets;
        bpi().isBattleOnline = online;
        EXPECT_FALSE(bm->ping);
        platform::Engine::step(0.0f);
        EXPECT_EQ(static_cast<bool>(bm->ping), online);
        TearDown();
    }
}

} // namespace
