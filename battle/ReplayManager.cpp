/*
 * Keeps a player's replays as files in a folder of their own and turns them back into battles'
 * data. Listing is the base of the other folder operations: it creates the folder and returns
 * sorted paths, which recording uses to drop the oldest files before it writes. Failures are
 * logged and reported through return values. Loading checks the versions before it parses the
 * rest.
 */
#include "battle/ReplayManager.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace fs = std::filesystem;

platform::files::Path ReplayManager::ReplayFolder(int uid) {
    return platform::files::persistentDataPath() / std::to_string(uid) / "replays";
}

std::string ReplayManager::ReplayFileName(const ReplayDate& d) {
    char name[64];
    // Zero padding makes text order equal time order: month 09 sorts before 10, where a plain 9
    // would sort after it.
    std::snprintf(name, sizeof name, "replay_%04d_%02d_%02d_%02d_%02d_%02d.rpy", d.year, d.month, d.day, d.hour,
                  d.minute, d.second);
    return name;
}

ReplayDate ReplayManager::LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // The C calendar counts years from 1900 and months from 0, so 124 and 2 become 2024 and 3.
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

std::vector<platform::files::Path> ReplayManager::GetAllReplays(int uid) {
    const fs::path folder = ReplayFolder(uid);
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::vector<fs::path> files;
    // The error-code overloads avoid exceptions; a folder that cannot be opened or advanced ends
    // the walk, and the files found so far are still returned.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".rpy") files.push_back(it->path());
    if (ec) platform::log(ec.message() + "\n Cannot list Replay.");
    // Directory iteration has no defined order, and RecordGame relies on the oldest file coming
    // first.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) platform::log(f.string());
    return files;
}

void ReplayManager::DeleteAllReplays(int uid) {
    for (const fs::path& f : GetAllReplays(uid)) DeleteReplay(f);
}

bool ReplayManager::DeleteReplay(const platform::files::Path& path) {
    std::error_code ec;
    // Removing a file that does not exist gives false without an error, so nothing is logged for
    // it.
    const bool removed = fs::remove(path, ec);
    if (ec) platform::log(ec.message() + "\n Cannot delete Replay.");
    return removed;
}

std::optional<platform::files::Path> ReplayManager::RecordGame(int uid, const ReplayFile& file) {
    if (file.appVer.empty() || file.resVer.empty()) return std::nullopt;
    const std::vector<fs::path> existing = GetAllReplays(uid);
    const std::size_t keep = maxReplays - 1;
    // Room is made for the new file: with 12 files and 9 to keep, the first 3 go. The size test
    // comes first because the unsigned subtraction would wrap for fewer than 9.
    for (std::size_t i = 0; existing.size() > keep && i < existing.size() - keep; ++i) DeleteReplay(existing[i]);
    const fs::path path = ReplayFolder(uid) / ReplayFileName(file.date);
    replayPath = path.string();
    if (!platform::files::writeAtomically(path, replayfile::write(file))) {
        platform::log("could not write " + path.string() + "\n Cannot create Replay.");
        return std::nullopt;
    }
    return path;
}

ReplayManager::Loaded ReplayManager::LoadReplay(const platform::files::Path& path, const std::string& localAppVer,
                                                const std::string& resVer) const {
    Loaded out;
    const std::optional<std::vector<std::uint8_t>> bytes = platform::files::readBytes(path);
    if (!bytes) {
        platform::log("could not read " + path.string() + "\n Cannot open Replay.");
        out.status = LoadStatus::cannotOpen;
        return out;
    }
    // The versions come first on their own: a file of another version may not follow this layout.
    const auto versions = replayfile::readVersions(*bytes);
    // If even the versions cannot be read, control falls through to the full read, which fails on
    // the same strings and reports the file as damaged.
    if (const auto* v = std::get_if<replayfile::Versions>(&versions)) {
        // The app version is compared first, so it is the one logged when both differ.
        const char* mismatch = v->appVer != localAppVer ? "app ver is error"
                               : v->resVer != resVer    ? "res ver is error"
                                                        : nullptr;
        if (mismatch) {
            platform::log(mismatch);
            out.status = LoadStatus::oldVersion;
            return out;
        }
    }
    auto result = replayfile::read(*bytes);
    if (const std::string* why = std::get_if<std::string>(&result)) {
        platform::log(path.string() + ": " + *why + "\n Cannot load Replay.");
        out.status = LoadStatus::damaged;
        return out;
    }
    out.file = std::move(std::get<ReplayFile>(result));
    out.status = LoadStatus::ok;
    return out;
}
