/*
 * Maps a resource name to a text file in the streaming-assets folder and returns its content.
 */
#include "platform/assets/BuiltInResources.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace platform::assets {

std::optional<std::string> loadBuiltInText(std::string_view name) {
    // With neither dots nor separators allowed, a name such as "../x" cannot leave the folder; an
    // empty name fails too.
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
    if (!plain) {
        platform::log("built-in resource name \"" + std::string(name) + "\" is not a plain name");
        return std::nullopt;
    }
    const files::Path path = files::streamingAssetsPath() / (std::string(name) + ".txt");
    return files::readText(path);
}

} // namespace platform::assets
