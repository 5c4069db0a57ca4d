#include "fighters/AttackString.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct ValidCase {
    const char* text;
    AttackString want;
};

constexpr ValidCase validCases[] = {
    {"N0P100H1S50", {AttackPart::WeaponL, 100, 1, 50, 0}},
    {"N2P300H1S50T3", {AttackPart::HandL, 300, 1, 50, 6}},
    {"N7P0H4S0T0", {AttackPart::melee, 0, 4, 0, 0}},
    {"N6P200H4S100T2", {AttackPart::Body, 200, 4, 100, 4}},
    // The letters only separate: values are taken by position, repeated letters are one separator.
    {"S1H2P3N4", {AttackPart::WeaponR, 2, 3, 4, 0}},
    {"NN5PP10HH2SS30", {AttackPart::FootR, 10, 2, 30, 0}},
    {"1N2P3H4", {AttackPart::WeaponR, 2, 3, 4, 0}},
    {"N0P0100H01S050", {AttackPart::WeaponL, 100, 1, 50, 0}},
};

struct BadCase {
    const char* text;
    const char* why;
};

constexpr BadCase badCases[] = {
    {"", "fewer than four values"},
    {"N0P100H1", "fewer than four values"},
    {"T3", "fewer than four values"},          // begins with T: nothing before the pause
    {"TN0P100H1S50", "T part"},  // the pause part holds the whole attack
    {"N0P100H1S50T", "T part"},  // an empty pause
    {"N0P100H1S50T3T4", "not the last"},
    {"N0P1T3H1S50", "T part"},
    {"N0P100H1S50S7", "not a decimal integer"},  // the fourth piece keeps the rest
    {"N0PxH1S50", "not a decimal integer"},
    {"N0P-5H4S50", "not a decimal integer"},
    {"N0P 5H4S50", "not a decimal integer"},
    {"N0P+5H4S50", "not a decimal integer"},
    {"N0P99999999999H1S50", "not a decimal integer"},  // beyond int32
    {"N0P1H1S50T1073741824", "T part"},  // a pause that doubles beyond int32
    {"N8P100H1S50", "no such attack part"},
};

} // namespace

TEST(AttackString, ValidStringsGiveEveryField) {
    for (const ValidCase& c : validCases) {
        const std::optional<AttackString> got = ParseAttackString(c.text);
        ASSERT_TRUE(got) << c.text;
        EXPECT_EQ(*got, c.want) << c.text;
    }
}

TEST(AttackString, MalformedStringsAreRefusedWithOneLogLine) {
    for (const BadCase& c : badCases) {
        platform::LogCapture log;
        EXPECT_FALSE(ParseAttackString(c.text)) << c.text;
        ASSERT_EQ(log.lines().size(), 1u) << c.text;
        EXPECT_TRUE(log.contains(std::string("\"") + c.text + "\"")) << log.lines().front();
        EXPECT_TRUE(log.contains(c.why)) << c.text << ": " << log.lines().front();
    }
}
