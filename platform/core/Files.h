#pragma once
// Files and folders: the persistent data folder (XDG data home, one folder per application) and the
// read-only streaming-assets folder where the built bundles are installed. Both are settings: the
// client sets them from its options, tests point them at temporary folders.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::files {

using Path = std::filesystem::path;

// The persistent data folder. Default: $XDG_DATA_HOME/<app>, or ~/.local/share/<app>.
[[nodiscard]] Path persistentDataPath();
void setPersistentDataPath(Path path);

// The streaming-assets folder. Default: the build tree's, set at compile time by the client.
[[nodiscard]] Path streamingAssetsPath();
void setStreamingAssetsPath(Path path);

void setApplicationName(std::string name);  // the folder name under the XDG data home

[[nodiscard]] std::optional<std::string> readText(const Path& path);
[[nodiscard]] std::optional<std::vector<std::uint8_t>> readBytes(const Path& path);

// Writes to a temporary file beside `path`, flushes it to disk, then renames it over `path`: a crash
// leaves either the old file or the new one, never a mix. Creates missing parent folders.
bool writeAtomically(const Path& path, std::string_view bytes);

} // namespace platform::files
