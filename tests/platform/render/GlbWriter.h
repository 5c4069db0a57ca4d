#pragma once
// Test models: glTF binaries packed from their JSON text and binary chunk.
#include <cstdint>
#include <string>
#include <vector>

namespace glbwriter {

inline void append(std::vector<std::uint8_t>& out, const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}
inline void append32(std::vector<std::uint8_t>& out, std::uint32_t v) { append(out, &v, 4); }

// The header, the JSON chunk (padded with blanks) and the binary chunk (padded with zeros).
inline std::vector<std::uint8_t> pack(std::string json, std::vector<std::uint8_t> bin) {
    while (json.size() % 4) json.push_back(' ');
    while (bin.size() % 4) bin.push_back(0);
    std::vector<std::uint8_t> out;
    append32(out, 0x46546C67u);  // "glTF"
    append32(out, 2);
    append32(out, std::uint32_t(12 + 8 + json.size() + 8 + bin.size()));
    append32(out, std::uint32_t(json.size()));
    append32(out, 0x4E4F534Au);  // "JSON"
    append(out, json.data(), json.size());
    append32(out, std::uint32_t(bin.size()));
    append32(out, 0x004E4942u);  // "BIN"
    append(out, bin.data(), bin.size());
    return out;
}

} // namespace glbwriter
