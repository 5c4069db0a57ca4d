/*
 * Registers three handlers with the message center while the component is enabled, sends test
 * logins through the socket manager and logs what comes back. Each login is sent under the same
 * message id that its handler listens to, so an echoed body reaches the code that can decode it.
 * The binary body has no field names: writer and reader agree by order alone.
 */
#include "Client.h"

#include "ProtoBuf.h"
#include "framework/net/SocketManager.h"
#include "gprotocol.pb.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

#include <charconv>

namespace {

// Plain to_chars gives the shortest text that reads back as the same float: 99.99f logs as 99.99,
// where std::to_string would give 99.989998.
std::string shortest(float v) {
    char text[32];
    const auto [end, err] = std::to_chars(text, text + sizeof text, v);
    return err == std::errc() ? std::string(text, end) : std::to_string(v);
}

} // namespace

// The handle is built anew at each call; onEnable and onDisable share this function, so both name
// the same object and method.
Callback_GameLogic_Handle Client::noticeListener() const {
    return Callback_GameLogic_Handle::Bind(platform::Ref<Client>(this), &Client::CallBack_PoseEvent);
}
Callback_NetMessage_Handle Client::protobufHandler() const {
    return Callback_NetMessage_Handle::Bind(platform::Ref<Client>(this), &Client::CallBack_ProtoBuff_LoginServer);
}
Callback_NetMessage_Handle Client::binaryHandler() const {
    return Callback_NetMessage_Handle::Bind(platform::Ref<Client>(this), &Client::CallBack_Binary_LoginServer);
}

void Client::onEnable() {
    MessageCenter* center = MessageCenter::Instance();
    center->AddEventListener(eGameLogicEventType::NoticeInfo, noticeListener());
    center->addObsever(eProtocal::sc_protobuf_login, protobufHandler());
    center->addObsever(eProtocal::sc_binary_login, binaryHandler());
}

void Client::onDisable() {
    MessageCenter* center = MessageCenter::Instance();
    if (!center) return;
    center->RemoveEventListener(eGameLogicEventType::NoticeInfo, noticeListener());
    center->removeObserver(eProtocal::sc_protobuf_login, protobufHandler());
    center->removeObserver(eProtocal::sc_binary_login, binaryHandler());
}

void Client::onApplicationQuit() { SocketManager::Instance().Close(); }

void Client::OnButton_Connect() { SocketManager::Instance().Connect(); }
void Client::OnButton_DisConnect() { SocketManager::Instance().Close(); }

void Client::OnButton_PostEvent() {
    // The explicit std::string matters: CallBack_PoseEvent casts to that exact type and ignores a
    // payload of another one.
    MessageCenter::Instance()->PostEvent(eGameLogicEventType::NoticeInfo, std::string("GameLogicEvent"));
}

Bytes Client::ProtobufLoginBody() const {
    gprotocol::CS_LOGINSERVER message;
    message.set_account(login.protobufAccount);
    message.set_password(login.protobufPassword);
    return ProtoBuf_Serializer(message);
}

void Client::OnButton_ProtoBuff_SendMsg() {
    // The temporary body lives until the end of this statement, so the span is valid during the
    // call and must not be kept.
    SocketManager::Instance().SendMsg(eProtocal::sc_protobuf_login, std::span<const std::uint8_t>(ProtobufLoginBody()));
}

void Client::OnButton_Binary_SendMsg() {
    // CallBack_Binary_LoginServer reads int, float, account, password in this order; change both
    // together.
    ByteStreamBuff body;
    body.Write_Int(1314);
    body.Write_Float(99.99f);
    body.Write_UniCodeString(login.binaryAccount);
    body.Write_UniCodeString(login.binaryPassword);
    SocketManager::Instance().SendMsg(eProtocal::sc_binary_login, body);
    body.Close();
}

void Client::CallBack_PoseEvent(const std::any& data) {
    if (const auto* text = std::any_cast<std::string>(&data)) platform::log(*text);
}

void Client::CallBack_ProtoBuff_LoginServer(const Bytes& _data) {
    // A malformed body throws std::runtime_error, which is not caught here.
    const auto message = ProtoBuf_Deserialize<gprotocol::CS_LOGINSERVER>(_data);
    platform::log(message.account());
}

void Client::CallBack_Binary_LoginServer(const Bytes& _data) {
    ByteStreamBuff body(_data);
    const std::int32_t number = body.Read_Int();
    const float value = body.Read_Float();
    const std::string account = body.Read_UniCodeString();
    (void)body.Read_UniCodeString();  // the password: read, never logged
    body.Close();
    platform::log(std::to_string(number));
    platform::log(shortest(value));
    platform::log(account);
}
