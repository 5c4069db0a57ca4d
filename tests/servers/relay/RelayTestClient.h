#pragma once
// A scripted battle client for relay tests: it speaks the client's side of the battle-server
// messages (its reliable numbering, acknowledgements by the client's rule, resends of everything
// unacknowledged every 0.5 s, lost-frame requests) over any transport: datagrams go out through
// `send` and come in through Receive. Time is the caller's.
#include "framework/net/BattleMessages.h"
#include "framework/net/Frame.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class RelayTestClient {
public:
    using Clock = std::chrono::steady_clock;
    using Send = std::function<void(const Bytes&)>;

    RelayTestClient(std::int32_t room, std::int32_t player, Send sender) : roomKey(room), uid(player), send(std::move(sender)) {}

    // ---- what it sends
    void Connect(const std::string& name, std::int32_t hero, Clock::time_point now) {
        BattleMessages::ConnectFields c{.PlayerName = name, .HeroName = hero};
        c.info.lv = 7;
        c.info.vip = 1;
        c.info.hero_skin[std::size_t(hero)] = "1_2";
        SendReliable(RUDP_Protocal::battlePre_connectPVP_new, c, now);
    }
    void Loaded(Clock::time_point now) { SendReliable(RUDP_Protocal::battlePre_loading, BattleMessages::LoadingReport{100}, now); }
    void Result(Clock::time_point now) {
        BattleMessages::ResultFields r{.scoreSum = 10, .gameTime = 3, .NoAIPlayersCount = 2};
        r.entries.push_back({.UID = uid, .outcome = 1, .kill = 2, .score = 5});
        SendReliable(RUDP_Protocal::battleEnd_gameResult, r, now);
    }
    void Input(std::uint16_t code) { Plain(eProtocal::battleInput, BattleMessages::EncodeBattleInput({Head(), code})); }
    void KeepAlive() { Plain(eProtocal::pvpKeepAlive, BattleMessages::EncodeClientHeader(Head())); }
    void Rejoin() { Plain(eProtocal::playerReturnGame, BattleMessages::EncodeClientHeader(Head())); }
    void Syn(std::int32_t frame, std::int32_t checksum) {
        Plain(eProtocal::playerSyn, BattleMessages::EncodePlayerSyn({Head(), frame, checksum}));
    }
    void AskLost(std::vector<std::int32_t> lost) {
        Plain(eProtocal::lostFrameData, BattleMessages::EncodeLostFrameRequest({Head(), std::move(lost)}));
    }
    // A new process: numbering from 0 again, nothing received yet.
    void Restart() {
        sendNumber = recvNumber = 0;
        pending.clear();
        frames.clear();
    }

    // Resends and lost-frame requests, every 0.5 s; a keep-alive every second.
    void Tick(Clock::time_point now) {
        if (now >= nextResend) {
            nextResend = now + std::chrono::milliseconds(500);
            std::vector<Bytes> due;  // copied first: a send may be answered before it returns
            for (const auto& [n, frame] : pending) due.push_back(frame);
            for (const Bytes& frame : due) send(frame);
            const std::vector<std::int32_t> lost = Missing(200);
            if (!lost.empty()) AskLost(lost);
        }
        if (now >= nextKeepAlive) {
            nextKeepAlive = now + std::chrono::seconds(1);
            KeepAlive();
        }
    }

    // ---- what it receives
    void Receive(std::span<const std::uint8_t> datagram) {
        DataBuffer cutter(2048);
        cutter.AddUDPBuffer(datagram);
        sSocketData frame;
        if (!cutter.GetData(frame)) return;
        const std::span<const std::uint8_t> body(frame._data);
        const int n = block ? block->NoAIPlayersCount : 0;
        switch (frame._protocallType) {
        case eProtocal::ack_battleRUDP:
            if (const auto number = BattleMessages::DecodeServerAck(body)) pending.erase(*number);
            break;
        case eProtocal::battleRUDP: OnReliable(body); break;
        case eProtocal::frameData:
            if (const auto f = BattleMessages::DecodeFrameData(body, n)) {
                Store(std::vector(f->begin(), f->end()));
                newestPerMessage.push_back(f->back().frame);
            }
            break;
        case eProtocal::frameData2:
        case eProtocal::frameData3:
            if (const auto f = BattleMessages::DecodeFrameRun(body, frame._protocallType == eProtocal::frameData2 ? 2 : 3, n)) {
                Store(*f);
                newestPerMessage.push_back(f->back().frame);
            }
            break;
        case eProtocal::resendFrameData:
            ++resendMessages;
            largestDatagram = std::max(largestDatagram, datagram.size());
            if (const auto f = BattleMessages::DecodeResendFrameData(body, n)) Store(*f);
            break;
        case eProtocal::returnGameInfo_new:
            if (auto b = BattleMessages::DecodePlayerInfoBlock(body)) {
                block = *b;
                rejoinBlocks.push_back(std::move(*b));
            }
            break;
        case eProtocal::roomOver: ++roomOvers; break;
        default: break;
        }
    }

    // Frames below the highest one received that have not come.
    std::vector<std::int32_t> Missing(std::size_t max) const {
        std::vector<std::int32_t> lost;
        if (frames.empty()) return lost;
        for (std::int32_t f = 0; f < frames.rbegin()->first && lost.size() < max; ++f)
            if (!frames.contains(f)) lost.push_back(f);
        return lost;
    }
    // Number of frames held from 0 without a gap.
    std::int32_t Contiguous() const {
        std::int32_t f = 0;
        while (frames.contains(f)) ++f;
        return f;
    }

    std::int32_t roomKey;
    std::int32_t uid;
    std::vector<BattleMessages::ServerReliable> accepted;  // in the order accepted
    std::optional<BattleMessages::PlayerInfoBlock> block;
    std::vector<BattleMessages::PlayerInfoBlock> rejoinBlocks;
    bool gameStarted = false;
    std::map<std::int32_t, std::vector<std::uint16_t>> frames;  // first copy wins
    std::vector<std::int32_t> newestPerMessage;                // the last frame number of each 1004, 1011, 1012
    int roomOvers = 0;
    int resendMessages = 0;
    std::size_t largestDatagram = 0;
    std::map<std::int32_t, Bytes> pending;
    std::int32_t sendNumber = 0;
    std::int32_t recvNumber = 0;

private:
    BattleMessages::ClientHeader Head() const { return {roomKey, uid}; }
    void Plain(eProtocal id, const Bytes& body) { send(DataToBytes(id, body)); }

    template <class Payload> void SendReliable(RUDP_Protocal type, Payload payload, Clock::time_point now) {
        const BattleMessages::ClientReliable m{Head(), sendNumber, std::int32_t(type), std::move(payload)};
        const Bytes frame = DataToBytes(eProtocal::battleRUDP, BattleMessages::EncodeClientReliable(m));
        pending[sendNumber++] = frame;
        send(frame);
        nextResend = now + std::chrono::milliseconds(500);
    }

    // The client's rule: the expected number is accepted and acknowledged, a repeat acknowledged with
    // its own number, an early one neither.
    void OnReliable(std::span<const std::uint8_t> body) {
        const auto m = BattleMessages::DecodeServerReliable(body);
        if (!m) return;
        const bool inOrder = m->number == recvNumber;
        if (inOrder || (m->number >= 0 && m->number < recvNumber))
            Plain(eProtocal::ack_battleRUDP, BattleMessages::EncodeClientAck({Head(), m->number}));
        if (!inOrder) return;
        recvNumber += 1;
        accepted.push_back(*m);
        if (const auto* b = std::get_if<BattleMessages::PlayerInfoBlock>(&m->payload)) block = *b;
        if (std::holds_alternative<BattleMessages::GameStart>(m->payload)) gameStarted = true;
    }

    void Store(const std::vector<BattleMessages::InputFrame>& got) {
        for (const auto& f : got) frames.emplace(f.frame, f.codes);
    }

    Send send;
    Clock::time_point nextResend{};
    Clock::time_point nextKeepAlive{};
};

// The sub-types of the reliable messages the client accepted, in order.
inline std::vector<std::int32_t> SubTypes(const RelayTestClient& c) {
    std::vector<std::int32_t> types;
    for (const auto& m : c.accepted) types.push_back(m.subType);
    return types;
}
