#pragma once
// The Protocol Buffers helpers of the test client: a message to its bytes and back. Errors go to the
// caller: serializing an incomplete message and parsing a malformed body raise std::runtime_error.
#include <google/protobuf/message_lite.h>

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

inline std::vector<std::uint8_t> ProtoBuf_Serializer(const google::protobuf::MessageLite& message) {
    std::vector<std::uint8_t> bytes(message.ByteSizeLong());
    if (!message.IsInitialized() || !message.SerializeToArray(bytes.data(), int(bytes.size())))
        throw std::runtime_error("protobuf message could not be serialized");
    return bytes;
}

template <class T>
T ProtoBuf_Deserialize(std::span<const std::uint8_t> _data) {
    T message;
    if (!message.ParseFromArray(_data.data(), int(_data.size())))
        throw std::runtime_error("malformed protobuf body");
    return message;
}
