// The replay reader on arbitrary bytes: it never crashes, and whatever it accepts comes back
// unchanged through the writer and the reader again.
#include "battle/ReplayFile.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto first = replayfile::read(std::span<const std::uint8_t>(data, size));
    const auto* file = std::get_if<ReplayFile>(&first);
    if (!file) return 0;
    const std::string bytes = replayfile::write(*file);
    const auto again = replayfile::read(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    const auto* back = std::get_if<ReplayFile>(&again);
    if (!back || !(*back == *file)) std::abort();
    return 0;
}
