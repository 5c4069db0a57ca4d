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
// leaves either the old file or the new one, never a mix. Creates missing parent folders. The file and
// its temporary are readable by the user only (0600). Each write makes its own temporary,
// "<name>.tmp.<pid>.<n>", created exclusively, so two writers (threads or processes) never write into
// one temporary file.
bool writeAtomically(const Path& path, std::string_view bytes);

// Removes the temporaries that writeAtomically left beside `path` when its process died mid-write
// ("<name>.tmp" of older builds too). Call it only while holding a FolderLock that every writer of
// `path` takes, or it may remove a live writer's temporary.
void removeLeftoverTemporaries(const Path& path);

// An exclusive lock on a folder, held from construction to destruction: flock on the file ".lock" in
// it (made when missing, with the folder). It serialises processes that read, change and write files
// of one folder. The system drops the lock when its process dies, so a killed holder blocks nobody.
// Not a lock between threads of one process.
class FolderLock {
public:
    explicit FolderLock(const Path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // False when the lock file could not be made or locked (logged); the caller goes on unlocked.
    [[nodiscard]] bool held() const noexcept { return fd >= 0; }

private:
    int fd = -1;
};

} // namespace platform::files
