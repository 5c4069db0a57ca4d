/*
 * Resolves two configurable folders and reads, replaces and locks files by path. The folder
 * settings are process-wide and share one mutex, so each getter hands back a copy made under it. A
 * replacement goes through a fresh temporary, a full write, a flush and a rename. Processes that
 * rewrite the same file are expected to hold a FolderLock meanwhile, and the sweep of old
 * temporaries depends on that.
 */
#include "platform/core/Files.h"

#include "platform/core/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace platform::files {
namespace {

// Guards the three settings below. An override without a value means that the default is worked
// out anew on each call.
std::mutex pathsMutex;
std::string appName = "client";
std::optional<Path> persistentOverride;
std::optional<Path> streamingOverride;

// One write may accept fewer bytes than asked, so the view is trimmed by what went out: 10 bytes
// with 4 accepted leave 6 for the next turn. An empty view succeeds without a call.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

// Both the naming in openTemporary and the matching in removeLeftoverTemporaries use this, so the
// sweep finds what the writer makes.
constexpr std::string_view temporaryMark = ".tmp";
constexpr int temporaryAttempts = 16;

// A new temporary beside `path`, opened for writing; -1 when none could be made. The counter keeps the
// writes of one process apart, the pid those of two; O_EXCL keeps off a name some earlier process of
// the same pid left behind.
int openTemporary(const Path& path, Path& temp) {
    static std::atomic<std::uint64_t> counter{0};
    for (int attempt = 0; attempt < temporaryAttempts; ++attempt) {
        temp = path;
        // For save.dat, pid 41 and a counter of 7 this gives save.dat.tmp.41.7. The counter moves
        // on with each attempt, so a retry has a new name.
        temp += std::string(temporaryMark) + "." + std::to_string(::getpid()) + "." + std::to_string(counter++);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // Only a name collision is worth another attempt; any other error ends the loop with -1.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

} // namespace

Path persistentDataPath() {
    std::scoped_lock lock(pathsMutex);
    // An override is returned as it stands, without the application name added.
    if (persistentOverride) return *persistentOverride;
    // An empty variable counts as unset, here and for HOME. With neither, the path starts at the
    // working directory.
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
    // A folder that could not be made shows up as openTemporary failing, so ec is not looked at.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    Path temp;
    const int fd = openTemporary(path, temp);
    if (fd < 0) {
        log("cannot write " + path.string());
        return false;
    }
    // The contents must reach the disk before the rename, or a power cut could leave the final
    // name on an incomplete file.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ::close(fd);
    // rename replaces an existing target in one step, but only within one file system; a temporary
    // beside the target meets that.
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

void removeLeftoverTemporaries(const Path& path) {
    const Path dir = path.has_parent_path() ? path.parent_path() : Path(".");
    const std::string stem = path.filename().string() + std::string(temporaryMark);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The dot keeps out names that merely continue the stem: for a.txt, a.txt.tmp and
        // a.txt.tmp.41.7 go, while a.txt.tmpl stays.
        if (name == stem || name.starts_with(stem + ".")) {
            // Kept apart from ec, which the loop tests: one file that cannot be removed must not
            // end the walk.
            std::error_code removeError;
            std::filesystem::remove(it->path(), removeError);
        }
    }
}

FolderLock::FolderLock(const Path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The file stays after unlocking. Were it deleted, one process could hold the removed file
    // while another locks a new one.
    const Path lockFile = folder / ".lock";
    fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        log("cannot open the lock file " + lockFile.string());
        return;
    }
    int rc = 0;
    // The call blocks until the holder lets go; a signal can interrupt the wait, which is then
    // taken up again.
    while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {}
    if (rc != 0) {
        log("cannot lock " + lockFile.string());
        ::close(fd);
        // held() and the destructor both go by fd, so a closed descriptor must not stay in it.
        fd = -1;
    }
}

FolderLock::~FolderLock() {
    if (fd >= 0) ::close(fd);  // closing the last descriptor of the open file drops the lock
}

} // namespace platform::files
