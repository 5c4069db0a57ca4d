#pragma once
// The app's built-in resources: text files installed beside the bundles in the streaming-assets
// folder, "<name>.txt". Names are plain words (letters, digits, "_", "-"), never paths.
#include <optional>
#include <string>
#include <string_view>

namespace platform::assets {

// nullopt when the file cannot be read (the caller reports it) or the name is not a plain word
// (logged here).
[[nodiscard]] std::optional<std::string> loadBuiltInText(std::string_view name);

} // namespace platform::assets
