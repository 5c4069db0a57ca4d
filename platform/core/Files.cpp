#include "platform/core/Files.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unistd.h>

namespace platform::files {
namespace {

std::mutex pathsMutex;
std::string appName = "client";
std::optional<Path> persistentOverride;
std::optional<Path> streamingOverride;

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

} // namespace

Path persistentDataPath() {
    std::scoped_lock lock(pathsMutex);
    if (persistentOverride) return *persistentOverride;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return Path(xdg) / appName;
    const char* home = std::getenv("HOME");
    return Path(home && *home ? home : ".") / ".local" / "share" / appName;
}

void setPersistentDataPath(Path path) {
    std::scoped_lock lock(pathsMutex);
    persistentOverride = std::move(path);
}

Path streamingAssetsPath() {
    std::scoped_lock lock(pathsMutex);
    return streamingOverride.value_or(Path("StreamingAssets"));
}

void setStreamingAssetsPath(Path path) {
    std::scoped_lock lock(pathsMutex);
    streamingOverride = std::move(path);
}

void setApplicationName(std::string name) {
    std::scoped_lock lock(pathsMutex);
    appName = std::move(name);
}

std::optional<std::string> readText(const Path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<std::vector<std::uint8_t>> readBytes(const Path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool writeAtomically(const Path& path, std::string_view bytes) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    Path temp = path;
    temp += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        log("cannot write " + path.string());
        return false;
    }
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || std::rename(temp.c_str(), path.c_str()) != 0) {
        log("cannot write " + path.string());
        std::filesystem::remove(temp, ec);
        return false;
    }
    // Make the rename itself durable.
    const Path dir = path.has_parent_path() ? path.parent_path() : Path(".");
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

} // namespace platform::files
