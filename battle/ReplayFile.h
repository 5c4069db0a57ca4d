#pragma once
// The replay file: everything that determines a battle (versions, mode, room key, roster, input
// codes), little-endian without padding. A string is its UTF-8 byte count as an unsigned 7-bit
// variable-length integer (least significant group first), then the bytes.
//
//   app version, resource version         string, string
//   gameMode, roomKey                     int32, int32
//   NoAIPlayersCount N, PlayersCount P    int32, int32
//   P roster entries                      (below)
//   year, month, day, hour, min, sec      6 x int32
//   F input frames                        int32, then F x N x uint16
//   roster entry: UID, pos, lv (int32), isCpu (1 byte), ai_Level, rank (int32), PlayerName (string),
//                 HeroName, SkinCode, ColorCode, vip (int32), pveStr (string), 15 skin strings
//
// The reader trusts nothing: every count and length is checked against the bytes left, and a file
// whose mode or roster cannot be a battle's (an unknown mode; positions, heroes, AI levels, levels,
// skin and colour codes out of range; the human count) is refused as damaged.
#include "framework/core/UnitName.h"

#include <array>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <variant>
#include <vector>

// One participant as a replay stores it. The camp is not stored: the reader's caller computes it.
struct ReplayPlayer {
    std::int32_t UID = 0;
    std::int32_t pos = 0;
    std::int32_t lv = 0;
    bool isCpu = false;
    std::int32_t ai_Level = 0;
    std::int32_t rank = 0;
    std::string PlayerName;
    UnitName HeroName = UnitName::SwordMaster;
    std::int32_t SkinCode = 0;
    std::int32_t ColorCode = 0;
    std::int32_t vip = 0;
    std::string pveStr;
    std::array<std::string, unitNameCount> hero_skin;
    friend bool operator==(const ReplayPlayer&, const ReplayPlayer&) = default;
};

struct ReplayDate {
    std::int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    friend bool operator==(const ReplayDate&, const ReplayDate&) = default;
};

struct ReplayFile {
    std::string appVer;
    std::string resVer;
    std::int32_t gameMode = 0;
    std::int32_t roomKey = 0;
    std::int32_t NoAIPlayersCount = 0;  // codes per input frame
    std::int32_t PlayersCount = 0;
    std::vector<ReplayPlayer> players;  // roster order
    ReplayDate date;
    std::vector<std::vector<std::uint16_t>> frames;  // frame k: NoAIPlayersCount codes
    friend bool operator==(const ReplayFile&, const ReplayFile&) = default;
};

namespace replayfile {

inline constexpr std::int32_t maxPlayers = 16;  // far above any mode's roster
inline constexpr int ailevelCount = 3;
// The bounds of the player-info text a battle's roster comes from: a level of at most four digits, a
// skin and a colour of at most three.
inline constexpr std::int32_t maxLevel = 9999;
inline constexpr std::int32_t maxSkinCode = 999;

// The file's bytes. The caller keeps the roster consistent (as the battle's own roster is).
[[nodiscard]] std::string write(const ReplayFile& file);

// Reads the versions only, so that a file of another version is recognised even when the rest of
// its layout changed. nullopt-like error text when even they cannot be read.
struct Versions { std::string appVer, resVer; };
[[nodiscard]] std::variant<Versions, std::string> readVersions(std::span<const std::uint8_t> bytes);

// The whole file, or the reason it is refused (a short message for the log).
[[nodiscard]] std::variant<ReplayFile, std::string> read(std::span<const std::uint8_t> bytes);

// Frames 0 to F - 1 of an input-frame store, F being the number of stored frames. A frame missing
// from the store, or of another length, is written as N zero codes (no input); a code outside the
// 16-bit range as 0.
[[nodiscard]] std::vector<std::vector<std::uint16_t>> framesFromStore(
    const std::map<int, std::vector<int>>& store, int codesPerFrame);

} // namespace replayfile
