#pragma once
// The debug log: plain text lines, the game's own messages as they stand. No levels, no log file.
// Lines go to standard error; tests capture them with LogCapture. Safe from any thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

void log(std::string_view line);

// While one exists, lines are kept in it (and still printed unless `quiet`). Captures nest.
class LogCapture {
public:
    explicit LogCapture(bool quiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::vector<std::string> lines() const;
    [[nodiscard]] bool contains(std::string_view text) const;  // any line containing `text`
    void clear();

private:
    friend void log(std::string_view line);
    std::vector<std::string> kept;
    bool quiet;
    LogCapture* outer;
};

} // namespace platform
