#pragma once
// The client's one network object: the TCP connection to the lobby server (receive thread, sends,
// keep-alive, the policy for a lost connection) and the UDP socket to the battle server (receive
// thread, plain and reliable sends, the resend store).
//
// Threads: the main thread connects, sends, runs the timers and the policy; one receive thread per
// lobby connection and one UDP receive thread only cut frames and push them to the message queue.
// Lobby sends only queue the frame: each connection's sender thread writes the queue to the socket in
// order and logs a failure, which the next send finds. A lost connection is handed to the main
// thread and acted on in CheckLostConnection().
//
// Index: [Settings] [Lobby connection] [Battle server] [Reliable layer]
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/Frame.h"
#include "framework/net/NetMessageQueue.h"
#include "framework/net/NetSessionHost.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

class SocketManager {
public:
    struct Options {
        std::string lobbyHost = "127.0.0.1";  // a name or an IPv4 text; resolved on each Connect
        int port = 1234;
        std::string udpBindAddress = "0.0.0.0";  // the UDP socket's local address (any free port)
        std::shared_ptr<NetMessageQueue> queue;   // default: NetMessageQueue::Shared()
        std::shared_ptr<NetSessionHost> host;     // default: a NetSessionHost that logs
        // Real (unscaled) time of the current frame, in seconds. Default: the engine clock
        // (platform::Time::unscaledDeltaTime).
        std::function<float()> frameTime;
        // A lobby send that the server does not take within this fails; the connection then counts
        // as lost at the next send.
        std::chrono::milliseconds sendTimeout{2000};
    };

    // The game's instance, made on first use with the default options.
    [[nodiscard]] static SocketManager& Instance();

    SocketManager();
    explicit SocketManager(Options options);
    ~SocketManager();  // closes the connection and stops both receive threads
    SocketManager(const SocketManager&) = delete;
    SocketManager& operator=(const SocketManager&) = delete;

    // -----------------------------------------------------------------------------------------------
    // [Settings]
    void SetLobbyHost(std::string host);
    [[nodiscard]] const std::string& LobbyHost() const noexcept;
    void SetSessionHost(std::shared_ptr<NetSessionHost> host);
    [[nodiscard]] NetSessionHost& Host() const noexcept;

    // -----------------------------------------------------------------------------------------------
    // [Lobby connection]
    void Connect();
    void SendMsg(eProtocal id, const ByteStreamBuff& body);
    void SendMsg(eProtocal id);
    void SendMsg(eProtocal id, std::int32_t i);
    // A body already encoded elsewhere (the Protocol Buffers test message).
    void SendMsg(eProtocal id, std::span<const std::uint8_t> body);
    void KeepSocketAlive();
    [[nodiscard]] std::string GetIP() const;  // the lobby host's first IPv4 address, or ""
    void Close();
    [[nodiscard]] bool IsConnceted() const noexcept;
    // Lobby frames queued and not yet handed to the socket.
    [[nodiscard]] std::size_t QueuedSends() const;
    void WrongSend();  // 12 bytes with no frame around them; only for testing a server's checks

    // Main thread, once per frame (MessageCenter): runs the policy when the receive thread has lost
    // the connection since the last call.
    void CheckLostConnection();
    // Main thread, once per frame (MessageCenter): the back key opens the quit dialog, whose
    // confirmation sends `logout` and quits.
    void CheckBackKey();

    // -----------------------------------------------------------------------------------------------
    // [Battle server]
    void SetUdpIPEndPoint(const std::string& ip, int port);
    void SendUDPMsg(eProtocal id, const ByteStreamBuff& body);
    [[nodiscard]] std::optional<std::uint16_t> UdpLocalPort() const;  // once the socket exists

    // -----------------------------------------------------------------------------------------------
    // [Reliable layer]
    void InitRUDP();
    // The caller has written send_udp_number into the body.
    void SendUDPMsgSafe(eProtocal id, const ByteStreamBuff& body);
    void Check_RUDP();
    void ResendUDPMsg(int i);
    void RemoveOneUDPMsg(int i);

    // The verdict on a reliable message numbered `number` from the battle server. In order: accepted
    // (recv_udp_number advances) and acknowledged with its number. A repeat of one already accepted:
    // not accepted, acknowledged with its own number. An early one: neither.
    struct RudpReceipt {
        bool accepted = false;
        std::optional<std::int32_t> ackNumber;
    };
    [[nodiscard]] RudpReceipt ReceiveRUDP(std::int32_t number);

    // -----------------------------------------------------------------------------------------------
    // State the scenes and the match state read and set (main thread).
    int Port = 1234;
    std::string _currIP;
    int _currPort = 0;
    float KeepSocketAlive_deltaTime = 0.0f;
    bool isLoginScene = true;
    bool isLostServer = false;
    std::string PvpSeverIP;
    bool isServerClosed = false;
    bool bReconnect = false;
    std::map<std::int32_t, Bytes> dic_int_MSG;  // sequence number -> whole frame, until acknowledged
    std::int32_t send_udp_number = 0;
    std::int32_t recv_udp_number = 0;
    float checkRUDPTime = 0.0f;
    float checkRUDPDeltaTime = 0.5f;

private:
    void _onConnet();
    void _close();
    void SendMsgBase(Bytes frame);
    void SendMsgUDPBase(const Bytes& frame);
    void TCP_DisconnectedLoadLoginScene();

    struct Impl;
    std::unique_ptr<Impl> impl;
};
