// What a battle brings: rank, pass and level progress and coins by outcome, with levels carried over
// and nothing below zero.
#include "MatchProgress.h"

#include <gtest/gtest.h>

// Feeds Advance a table of progress before a battle and an outcome, and compares the whole
// resulting record, so a change in a field the case is not about fails too.
TEST(MatchProgress, AdvancesByOutcomeAndCarriesLevels) {
    struct Case {
        const char* what;
        MatchProgress before;
        MatchOutcome outcome;
        MatchProgress after;
    };
    // The values are rank, pass level, pass points, level, level points and coins. A win adds 60
    // level points: 90 + 60 = 150 reaches level 2 with 50 left.
    const Case cases[] = {
        {"a first win", {}, MatchOutcome::win, {20, 0, 200, 1, 60, 100}},
        {"a first loss keeps rank at 0", {}, MatchOutcome::loss, {0, 0, 80, 1, 25, 30}},
        {"a draw", {50, 2, 10, 3, 0, 7}, MatchOutcome::draw, {50, 2, 130, 3, 40, 67}},
        {"level up with the rest carried", {0, 0, 0, 1, 90, 0}, MatchOutcome::win, {20, 0, 200, 2, 50, 100}},
        {"pass level up at 1000", {0, 3, 900, 1, 0, 0}, MatchOutcome::win, {20, 4, 100, 1, 60, 100}},
        {"top pass level holds below 1000", {0, 100, 950, 1, 0, 0}, MatchOutcome::win, {20, 100, 999, 1, 60, 100}},
        {"coins do not overflow", {0, 0, 0, 1, 0, 2147483600}, MatchOutcome::win, {20, 0, 200, 1, 60, 2147483647}},
        {"a damaged level of 0 counts as 1", {0, 0, 0, 0, 0, 0}, MatchOutcome::loss, {0, 0, 80, 1, 25, 30}},
    };
    for (const Case& c : cases) EXPECT_EQ(Advance(c.before, c.outcome), c.after) << c.what;
}
