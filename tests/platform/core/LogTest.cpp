/*
 * Checks that nested log captures each keep the lines logged during their lifetime, so the outer
 * one holds both.
 */
#include "platform/core/Log.h"

#include <gtest/gtest.h>

TEST(Log, CaptureKeepsLinesAndNests) {
    platform::LogCapture outer;
    platform::log("one");
    {
        platform::LogCapture inner;
        platform::log("two");
        EXPECT_EQ(inner.lines(), std::vector<std::string>{"two"});
    }
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(outer.contains("tw"));
}
