#pragma once
// The network test panel: connect, disconnect, post a game-logic event, and send the test login in
// the binary codec (4096) and in Protocol Buffers (8192); the echoed replies come back to its own
// handlers, which log what they decode. The passwords are settings and are never logged.
#include "framework/net/Frame.h"
#include "framework/net/MessageCenter.h"

#include <any>
#include <string>

struct TestLogin {
    std::string binaryAccount = "Rookie";
    std::string binaryPassword = "739204";
    std::string protobufAccount = "ProtoBuf_LogicData";
    std::string protobufPassword = "LogicKey_880417";
};

class Client : public platform::Component {
public:
    explicit Client(TestLogin loginData = {}) : login(std::move(loginData)) {}
    Client(const Client&) = delete;

    void OnButton_Connect();
    void OnButton_DisConnect();
    void OnButton_PostEvent();
    void OnButton_ProtoBuff_SendMsg();
    void OnButton_Binary_SendMsg();

    void CallBack_PoseEvent(const std::any& data);
    void CallBack_ProtoBuff_LoginServer(const Bytes& _data);
    void CallBack_Binary_LoginServer(const Bytes& _data);

    // The body of message 8192.
    [[nodiscard]] Bytes ProtobufLoginBody() const;

protected:
    void onEnable() override;
    void onDisable() override;
    void onApplicationQuit() override;

private:
    Callback_GameLogic_Handle noticeListener() const;
    Callback_NetMessage_Handle protobufHandler() const;
    Callback_NetMessage_Handle binaryHandler() const;

    TestLogin login;
};
