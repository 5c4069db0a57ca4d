// The replay reader on arbitrary bytes: it never crashes, whatever it accepts has every index and code
// in range, and comes back unchanged through the writer and the reader again.
#include "battle/ReplayFile.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto first = replayfile::read(std::span<const std::uint8_t>(data, size));
    const auto* file = std::get_if<ReplayFile>(&first);
    if (!file) return 0;
    for (const ReplayPlayer& p : file->players) {
        const bool inRange = p.pos >= 0 && p.pos < file->PlayersCount && p.lv >= 0 && p.lv <= replayfile::maxLevel &&
                             p.ai_Level >= 0 && p.ai_Level < replayfile::ailevelCount &&
                             static_cast<int>(p.HeroName) >= 0 && static_cast<int>(p.HeroName) < unitNameCount &&
                             p.SkinCode >= 0 && p.SkinCode <= replayfile::maxSkinCode && p.ColorCode >= 0 &&
                             p.ColorCode <= replayfile::maxSkinCode;
        if (!inRange) std::abort();
    }
    const std::string bytes = replayfile::write(*file);
    const auto again = replayfile::read(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    const auto* back = std::get_if<ReplayFile>(&again);
    if (!back || !(*back == *file)) std::abort();
    return 0;
}
