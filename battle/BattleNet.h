#pragma once
// What the battle loop sends to the battle server: the keep-alive, the lost-frame request and the
// checksum. The socket carries them by default; tests put a recorder in its place.
#include <cstdint>
#include <vector>

class BattleNet {
public:
    virtual ~BattleNet() = default;
    virtual void SendKeepAlive() = 0;                                  // 1003, unreliable
    virtual void SendLostFrames(const std::vector<int>& frames) = 0;   // 1006, unreliable
    virtual void SendSynCode(int frame, std::int32_t checksum) = 0;    // 1009
    virtual void SendInput(std::uint16_t code) = 0;                    // 1002, unreliable
};

// The battle server socket: each body starts with the room key and the player's id.
class SocketBattleNet : public BattleNet {
public:
    void SendKeepAlive() override;
    void SendLostFrames(const std::vector<int>& frames) override;
    void SendSynCode(int frame, std::int32_t checksum) override;
    void SendInput(std::uint16_t code) override;
};
