#pragma once
// What the draw, chest, head and ranking screens share: small widget helpers, and the readers of
// their server replies. A reader takes the whole body before anything changes and answers nullopt
// (with one log line) for a reply that is short, has a count or index out of range, or a text the
// screen cannot show; the screen then stays as it was and usable.
#include "framework/net/Frame.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace meta {

void SetText(const platform::Ref<platform::Text>& t, const std::string& s);
// A click of `b` runs `op` of the component while it exists.
template <class T>
void Wire(const platform::Ref<platform::Button>& b, const platform::Ref<T>& self, void (T::*op)()) {
    if (platform::Button* button = b.get())
        button->onClick.addListener([self, op] {
            if (T* s = self.get()) (s->*op)();
        });
}
void Show(const platform::Ref<platform::SceneObject>& o, bool shown);
// Destroys every child of `o` (detached at once, freed at the end of the frame).
void ClearChildren(const platform::Ref<platform::SceneObject>& o);
// A copy of template `name` under `parent` at local position zero, or nullptr (with a log line).
platform::SceneObject* Make(const std::string& name, const platform::Ref<platform::SceneObject>& parent);

// Replies ---------------------------------------------------------------------------------------

// 10108: n draws and their results; `failed` for the refusal text.
struct RollPieceReply {
    bool failed = false;
    std::int32_t n = 0;
    std::vector<std::string> results;
};
std::optional<RollPieceReply> ReadRollPiece(const Bytes& body);

struct OptionalPieceReply {
    std::string hero;
    std::int32_t count = 0;
};
std::optional<OptionalPieceReply> ReadOptionalPiece(const Bytes& body);

// 10099: the three pools' histories ("null" read as ""), each of distinct digits 1 to 6.
std::optional<std::vector<std::string>> ReadRollSkinInfo(const Bytes& body);
struct RollSkinReply {
    std::int32_t pool = 0;
    std::string result;
};
std::optional<RollSkinReply> ReadRollSkin(const Bytes& body);

struct OpenChestReply {
    std::int32_t result = 0, taken = 0, bought = 0, unused = 0, gems = 0, coins = 0;
};
std::optional<OpenChestReply> ReadOpenChest(const Bytes& body);

// One int32 (the head replies).
std::optional<std::int32_t> ReadOne(const Bytes& body, const char* what);

struct RankEntry {
    std::string name;
    std::int32_t rank = 0, lv = 0;
};
// 10063 with levels, 10064 without; at most `maxRankRows` entries.
inline constexpr std::int32_t maxRankRows = 1000;
std::optional<std::vector<RankEntry>> ReadRanks(const Bytes& body, bool withLevel);

// Client's copies of the draw constants.
inline constexpr int ticketsPerDrawTicket = 168;
inline constexpr int drawsPerBonus = 30;
inline constexpr int bonusPieces = 4;
inline constexpr int ticketsPerChest = 100;

} // namespace meta

namespace meta {
// Names the screens' components and their fields for templates (once, at start-up).
void RegisterTypes();
} // namespace meta
