/*
 * Turns a table name into the text of `<folder>/<name>.csv`, asking for the file on every call, so
 * a folder set later applies to the reads that follow.
 */
#include "framework/data/TableSource.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

namespace {
std::filesystem::path& folder() {
    static std::filesystem::path f = platform::files::streamingAssetsPath() / "texts";
    return f;
}
} // namespace

void SetTableFolder(std::filesystem::path f) { folder() = std::move(f); }

std::string ReadTableText(std::string_view name) {
    const auto path = folder() / (std::string(name) + ".csv");
    if (auto text = platform::files::readText(path)) return *text;
    platform::log("table not found: " + std::string(name));
    return {};
}
