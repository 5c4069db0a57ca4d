#pragma once
// Bodies of the battle-server messages (ids 1000 to 1013), both directions, written and read with
// ByteStreamBuff. The client's match state and the local battle relay share them.
//
// Decoding is defensive: a body shorter than its fields, a count or text length outside the bounds
// below, a malformed info text or an inconsistent roster yields nullopt and nothing else; the caller
// drops the message with a log line. Nothing reads past the end of a body. Bytes after the last field
// are ignored, except in the result, whose entries run to the end of the body. Texts are read as the
// codec reads them (broken UTF-8 becomes replacement characters); encoders raise the codec's
// ArgumentError for a text that is not UTF-8.
//
// Bounds (all with room over the real game, whose biggest mode has 10 participants, whose names are a
// few characters and whose info text is about 80 bytes):
//   participants per battle        1..16 (maxPlayersCount); humans 0..participants
//   player name                    at most 96 bytes of UTF-8
//   info text                      at most 512 bytes, exactly 18 items joined by ","
//   level, VIP level               decimal, 0..9999 and 0..99
//   talent text (pveStr)           at most 32 bytes, no ","
//   skin text                      at most 16 bytes, "skin_colour", each decimal 0..9999
//   hero                           0..14 (UnitName)
//   frame numbers                  0..maxFrameNumber (2^30: more than a year at 20 frames per second)
//   frames in a lost-frame request at most 200; in a resend (1005) at most 200
#include "framework/net/Frame.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// The sub-type of a reliable message (1001).
enum class RUDP_Protocal : std::int32_t {
    battlePre_connectPVP = 0,
    battlePre_loading = 1,
    battlePre_gameStart = 2,
    battlePre_playerInfo = 3,
    battleEnd_gameResult = 4,
    battlePre_connectPVP_new = 5,
    battlePre_playerInfo_new = 6,
};

namespace BattleMessages {

inline constexpr int maxPlayersCount = 16;
inline constexpr int heroCount = 15;
inline constexpr std::size_t maxNameBytes = 96;
inline constexpr std::size_t maxInfoTextBytes = 512;
inline constexpr std::size_t maxTalentTextBytes = 32;
inline constexpr std::size_t maxSkinTextBytes = 16;
inline constexpr int maxSkinNumber = 9999;
inline constexpr int maxLevel = 9999;
inline constexpr int maxVip = 99;
inline constexpr std::int32_t maxFrameNumber = 1 << 30;
inline constexpr int maxLostFrames = 200;
inline constexpr int maxResendFrames = 200;
inline constexpr int infoTextItems = 3 + heroCount;

// -------------------------------------------------------------------------------------------------
// Texts inside the bodies

// The info text of the connect message and the player-info block: level, VIP level, talent text and
// the fifteen skin texts, joined by ",".
struct PlayerInfoText {
    std::int32_t lv = 0;
    std::int32_t vip = 0;
    std::string pveStr{};
    std::array<std::string, heroCount> hero_skin{"0_0", "0_0", "0_0", "0_0", "0_0", "0_0", "0_0", "0_0",
                                                 "0_0", "0_0", "0_0", "0_0", "0_0", "0_0", "0_0"};
    bool operator==(const PlayerInfoText&) const = default;
};
[[nodiscard]] std::string FormatInfoText(const PlayerInfoText& info);
[[nodiscard]] std::optional<PlayerInfoText> ParseInfoText(std::string_view text);
// "skin_colour" -> (SkinCode, ColorCode).
[[nodiscard]] std::optional<std::pair<int, int>> ParseSkinText(std::string_view text);

// -------------------------------------------------------------------------------------------------
// Records

struct PlayerEntry {
    std::int32_t UID = 0;
    std::int32_t pos = 0;
    std::int32_t rank = 0;
    // Only for UID > 0 (a human player); a computer entry carries nothing more on the wire.
    std::string PlayerName{};
    std::int32_t HeroName = 0;
    PlayerInfoText info{};
    bool operator==(const PlayerEntry&) const = default;
};

// Sub-type 6 and message 1013. A decoded block is consistent: positions 0..PlayersCount-1 each once,
// UIDs each once, NoAIPlayersCount entries with UID > 0.
struct PlayerInfoBlock {
    std::int32_t NoAIPlayersCount = 0;
    std::int32_t PlayersCount = 0;
    std::vector<PlayerEntry> entries{};  // message order
    bool operator==(const PlayerInfoBlock&) const = default;
};

struct ConnectFields {  // sub-type 5
    std::string PlayerName{};
    std::int32_t HeroName = 0;
    PlayerInfoText info{};
    bool operator==(const ConnectFields&) const = default;
};

struct LoadingReport {  // sub-type 1, client to server
    std::int32_t percent = 100;
    bool operator==(const LoadingReport&) const = default;
};

struct LoadingRelay {  // sub-type 1, server to client
    std::int32_t UID = 0;
    std::int32_t percent = 0;
    bool operator==(const LoadingRelay&) const = default;
};

struct GameStart {  // sub-type 2, no fields
    bool operator==(const GameStart&) const = default;
};

struct ResultEntry {
    std::int32_t UID = 0;
    std::int32_t outcome = 0;  // 1 win, 0 loss, 2 draw
    std::int32_t kill = 0, assi = 0, combo = 0, dps = 0, post = 0, guard = 0;
    std::int32_t score = 0;
    bool operator==(const ResultEntry&) const = default;
};

// Sub-type 4 (after the reliable header) and, behind the game mode, the body of 10087.
struct ResultFields {
    std::int32_t scoreSum = 0;
    std::int32_t gameTime = 0;
    std::int32_t NoAIPlayersCount = 0;
    std::vector<ResultEntry> entries{};  // at most maxPlayersCount
    bool operator==(const ResultFields&) const = default;
};

// Every message a client sends starts with these two fields.
struct ClientHeader {
    std::int32_t roomKey = 0;
    std::int32_t UID = 0;
    bool operator==(const ClientHeader&) const = default;
};

// 1001 from a client. Sub-types the client never sends (0, 3, 2, 6, anything else) decode with no
// payload (monostate): the reliable layer still numbers and acknowledges them.
struct ClientReliable {
    ClientHeader head{};
    std::int32_t number = 0;
    std::int32_t subType = 0;
    std::variant<std::monostate, ConnectFields, LoadingReport, ResultFields> payload;
    bool operator==(const ClientReliable&) const = default;
};

// 1001 from the server. Sub-types the client does not handle decode with no payload.
struct ServerReliable {
    std::int32_t number = 0;
    std::int32_t subType = 0;
    std::variant<std::monostate, LoadingRelay, GameStart, PlayerInfoBlock> payload;
    bool operator==(const ServerReliable&) const = default;
};

struct ClientAck {  // 1000 from a client
    ClientHeader head{};
    std::int32_t number = 0;
    bool operator==(const ClientAck&) const = default;
};

struct BattleInput {  // 1002
    ClientHeader head{};
    std::uint16_t code = 0;
    bool operator==(const BattleInput&) const = default;
};

struct LostFrameRequest {  // 1006
    ClientHeader head{};
    std::vector<std::int32_t> frames{};
    bool operator==(const LostFrameRequest&) const = default;
};

struct PlayerSyn {  // 1009
    ClientHeader head{};
    std::int32_t frame = 0;
    std::int32_t checksum = 0;
    bool operator==(const PlayerSyn&) const = default;
};

// One input frame: its number and one code per human player, in ascending order of position.
struct InputFrame {
    std::int32_t frame = 0;
    std::vector<std::uint16_t> codes{};
    bool operator==(const InputFrame&) const = default;
};

// -------------------------------------------------------------------------------------------------
// Client to server

[[nodiscard]] Bytes EncodeClientAck(const ClientAck& m);                        // 1000
[[nodiscard]] Bytes EncodeClientReliable(const ClientReliable& m);              // 1001
[[nodiscard]] Bytes EncodeBattleInput(const BattleInput& m);                    // 1002
[[nodiscard]] Bytes EncodeClientHeader(const ClientHeader& m);                  // 1003, 1007
[[nodiscard]] Bytes EncodeLostFrameRequest(const LostFrameRequest& m);          // 1006
[[nodiscard]] Bytes EncodePlayerSyn(const PlayerSyn& m);                        // 1009

[[nodiscard]] std::optional<ClientAck> DecodeClientAck(std::span<const std::uint8_t> body);
[[nodiscard]] std::optional<ClientReliable> DecodeClientReliable(std::span<const std::uint8_t> body);
[[nodiscard]] std::optional<BattleInput> DecodeBattleInput(std::span<const std::uint8_t> body);
[[nodiscard]] std::optional<ClientHeader> DecodeClientHeader(std::span<const std::uint8_t> body);
[[nodiscard]] std::optional<LostFrameRequest> DecodeLostFrameRequest(std::span<const std::uint8_t> body);
[[nodiscard]] std::optional<PlayerSyn> DecodePlayerSyn(std::span<const std::uint8_t> body);

// -------------------------------------------------------------------------------------------------
// Server to client. The frame decoders take the number of codes per frame (NoAIPlayersCount).

[[nodiscard]] Bytes EncodeServerAck(std::int32_t number);                       // 1000
[[nodiscard]] Bytes EncodeServerReliable(const ServerReliable& m);              // 1001
[[nodiscard]] Bytes EncodeFrameData(const InputFrame& first, const InputFrame& second);  // 1004
[[nodiscard]] Bytes EncodeResendFrameData(std::span<const InputFrame> frames);  // 1005
// 1011 (two frames) and 1012 (three): the first number, then the codes of consecutive frames.
[[nodiscard]] Bytes EncodeFrameRun(std::int32_t first, std::span<const std::vector<std::uint16_t>> codes);
[[nodiscard]] Bytes EncodePlayerInfoBlock(const PlayerInfoBlock& block);        // 1013

[[nodiscard]] std::optional<std::int32_t> DecodeServerAck(std::span<const std::uint8_t> body);
[[nodiscard]] std::optional<ServerReliable> DecodeServerReliable(std::span<const std::uint8_t> body);
[[nodiscard]] std::optional<std::array<InputFrame, 2>> DecodeFrameData(std::span<const std::uint8_t> body,
                                                                       int codesPerFrame);
[[nodiscard]] std::optional<std::vector<InputFrame>> DecodeResendFrameData(std::span<const std::uint8_t> body,
                                                                           int codesPerFrame);
// `count` is 2 for 1011 and 3 for 1012.
[[nodiscard]] std::optional<std::vector<InputFrame>> DecodeFrameRun(std::span<const std::uint8_t> body, int count,
                                                                    int codesPerFrame);
[[nodiscard]] std::optional<PlayerInfoBlock> DecodePlayerInfoBlock(std::span<const std::uint8_t> body);

// Bytes of one frame inside 1005: the number and the codes.
[[nodiscard]] constexpr std::size_t ResendFrameBytes(int codesPerFrame) noexcept {
    return 4 + 2 * std::size_t(codesPerFrame > 0 ? codesPerFrame : 0);
}

} // namespace BattleMessages
