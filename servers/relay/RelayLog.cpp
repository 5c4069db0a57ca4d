/*
 * Limits log lines by counting them in windows of at least one second, and passes on those within
 * the limit, stamped if asked. A window opens at the first write after the last one ran out, so
 * the suppressed count waits for that write.
 */
#include "RelayLog.h"

#include "platform/core/Log.h"

#include <cstdio>
#include <ctime>

bool RelayLog::Allowed(TimePoint now) {
    if (now - second >= std::chrono::seconds(1)) {
        second = now;
        written = 0;
        // Goes straight to Emit, so it uses none of the new window's allowance. With perSecond 2,
        // five lines in one window write two and later report 3.
        if (suppressed) Emit(std::to_string(suppressed) + " log lines suppressed");
        suppressed = 0;
    }
    if (written >= perSecond) {
        ++suppressed;
        ++suppressedTotal;
        return false;
    }
    ++written;
    return true;
}

void RelayLog::Emit(const std::string& line) const {
    if (!withTimes) return platform::log(line);
    const auto wall = std::chrono::system_clock::now();
    const std::time_t secs = std::chrono::system_clock::to_time_t(wall);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&secs, &utc);
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(millis));
    platform::log(stamp + line);
}
