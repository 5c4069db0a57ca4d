#pragma once
// The match state wired to a socket manager of its own that talks to a fake battle server on
// loopback: the test encodes what the server sends, hands it to the handlers and reads what the
// client sent back. Receives wait at most a second.
#include "battle/BattlePlayersInfo.h"
#include "framework/assets/AssetBundleLoader.h"
#include "platform/assets/AssetBundle.h"
#include "platform/core/Files.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/BattleMessages.h"
#include "framework/net/Frame.h"
#include "framework/net/SocketManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Socket.h"
#include "support/GameFixture.h"
#include "support/PreferencesFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class FakeBattleServer {
public:
    FakeBattleServer() {
        std::string error;
        socket.bind(*platform::net::Endpoint::parse("127.0.0.1", 0), error);
    }
    [[nodiscard]] std::uint16_t port() const { return socket.localEndpoint().port; }
    // The next frame the client sent, or nullopt after `wait`.
    std::optional<sSocketData> Receive(std::chrono::milliseconds wait = std::chrono::milliseconds(1000)) {
        std::array<std::uint8_t, 4096> buf{};
        const auto r = socket.receiveFrom(buf, wait);
        if (r.status != platform::net::ReceiveResult::Status::data) return std::nullopt;
        DataBuffer cutter(2048);
        cutter.AddUDPBuffer(std::span(buf.data(), r.count));
        sSocketData frame;
        if (!cutter.GetData(frame)) return std::nullopt;
        return frame;
    }
    // Frames until none comes for a short while.
    std::vector<sSocketData> Drain() {
        std::vector<sSocketData> out;
        while (auto f = Receive(std::chrono::milliseconds(100))) out.push_back(*f);
        return out;
    }

private:
    platform::net::UdpSocket socket;
};

class OnlineFixture : public GameTest {
protected:
    void SetUp() override {
        // The built tables: computer players' names are checked against the word list.
        ASSERT_TRUE(loadBundle("res/texts"));
        SocketManager::Options so;
        so.udpBindAddress = "127.0.0.1";
        so.queue = std::make_shared<NetMessageQueue>();
        so.frameTime = [] { return 0.0f; };
        sockets = std::make_unique<SocketManager>(so);
        sockets->SetUdpIPEndPoint("127.0.0.1", server.port());
        bpi().sockets = sockets.get();
        bpi().roomKey = 4321;
        bpi().isBattleOnline = true;
        PlayerInfo::Instance()->UID = 7;
    }
    static BattlePlayersInfo& bpi() { return *BattlePlayersInfo::Instance(); }

    // Two human players (uid 7 at position 0, uid 8 at 1) unless the test says otherwise.
    static BattleMessages::PlayerInfoBlock TwoPlayers() {
        BattleMessages::PlayerInfoBlock b{.NoAIPlayersCount = 2, .PlayersCount = 2};
        b.entries.push_back({.UID = 7, .pos = 0, .rank = 1000, .PlayerName = "alice", .HeroName = 3});
        b.entries.push_back({.UID = 8, .pos = 1, .rank = 1200, .PlayerName = "bob", .HeroName = 11});
        b.entries[0].info.lv = 12;
        b.entries[1].info.lv = 20;
        b.entries[1].info.hero_skin[11] = "2_3";
        return b;
    }
    static Bytes ReliableMsg(std::int32_t number, RUDP_Protocal sub,
                          std::variant<std::monostate, BattleMessages::LoadingRelay, BattleMessages::GameStart,
                                       BattleMessages::PlayerInfoBlock> payload = std::monostate{}) {
        return BattleMessages::EncodeServerReliable({number, static_cast<std::int32_t>(sub), std::move(payload)});
    }
    static Bytes Frames(std::int32_t a, std::int32_t b, std::uint16_t code = 0) {
        return BattleMessages::EncodeFrameData({a, {code, code}}, {b, {code, code}});
    }
    static Bytes Run(std::int32_t first, int count, std::uint16_t code = 0) {
        std::vector<std::vector<std::uint16_t>> codes(static_cast<std::size_t>(count), {code, code});
        return BattleMessages::EncodeFrameRun(first, codes);
    }
    static Bytes Resend(std::vector<std::int32_t> numbers, std::uint16_t code = 0) {
        std::vector<BattleMessages::InputFrame> frames;
        for (std::int32_t n : numbers) frames.push_back({n, {code, code}});
        return BattleMessages::EncodeResendFrameData(frames);
    }

    PreferencesFolder prefs;
    platform::LogCapture log{true};
    FakeBattleServer server;
    std::unique_ptr<SocketManager> sockets;
};
