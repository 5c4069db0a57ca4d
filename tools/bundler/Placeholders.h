#pragma once
// Stand-in payloads for assets whose names bind but whose look and sound do not yet: a tiny solid
// image and a short silent clip.
#include <cstdint>
#include <string_view>
#include <vector>

namespace bundler {

// A 4x4 RGBA PNG of one colour derived from `name`, so different placeholders look different.
[[nodiscard]] std::vector<std::uint8_t> placeholderPng(std::string_view name);

// 0.1 s of 16-bit mono silence at 8000 Hz as a WAV file.
[[nodiscard]] std::vector<std::uint8_t> placeholderWav();

} // namespace bundler
