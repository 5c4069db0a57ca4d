/*
 * Hands each line to every linked capture and, unless one of them is quiet, to standard error; one
 * mutex guards both the chain of captures and their kept lines.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {
std::mutex logMutex;
LogCapture* innermost = nullptr;
} // namespace

void log(std::string_view line) {
    std::scoped_lock lock(logMutex);
    bool print = true;
    for (LogCapture* c = innermost; c; c = c->outer) {
        c->kept.emplace_back(line);
        // One quiet capture anywhere in the chain stops the printing, even if a capture nested
        // inside it is not quiet.
        if (c->quiet) print = false;
    }
    if (print) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

LogCapture::LogCapture(bool silent) : quiet(silent) {
    std::scoped_lock lock(logMutex);
    outer = innermost;
    innermost = this;
}

LogCapture::~LogCapture() {
    std::scoped_lock lock(logMutex);
    // Captures are scoped, so this is the innermost one unless a test leaked one across threads.
    for (LogCapture** p = &innermost; *p; p = &(*p)->outer) {
        if (*p == this) { *p = outer; break; }
    }
}

std::vector<std::string> LogCapture::lines() const {
    std::scoped_lock lock(logMutex);
    // The copy is made under the lock, so later log calls do not alter what the caller holds.
    return kept;
}

bool LogCapture::contains(std::string_view text) const {
    std::scoped_lock lock(logMutex);
    for (const std::string& line : kept)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

void LogCapture::clear() {
    std::scoped_lock lock(logMutex);
    kept.clear();
}

} // namespace platform
