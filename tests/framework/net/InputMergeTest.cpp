// The rule that folds one player's codes of one input frame into one: as the relay applies it to the
// codes the clients send.
#include "framework/net/InputMerge.h"

#include <gtest/gtest.h>

namespace {

struct CodeCase { std::uint16_t pending, code, want; };

TEST(InputMerge, CodesFoldAsTheSlotsDo) {
    const CodeCase cases[] = {
        {0, 9002, 9002},          // the first code of the frame
        {9002, 9000, 9002},       // a press followed by a stick move: the press stays
        {9002, 18000, 18002},     // ... with the new direction
        {9000, 9002, 9002},       // a stick move followed by a press
        {9000, 2, 2},             // the new direction 0 (no change) replaces 90
        {9002, 36100, 36102},     // a press and then a release: both
        {36100, 18000, 36100},    // a pending release stays a release
        {36100, 3, 36103},        // ... and takes a button
        {1216, 9002, 1216},       // a pending command with its own argument is kept
        {9000, 1216, 1216},       // a new command with its own argument
        {2, 18000, 18002},
        {65535, 9002, 65535},     // no command: kept as it came, the clients ignore it alike
        {2, 65535, 65502},        // the largest inputs stay within 16 bits
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(InputMerge::MergeCode(c.pending, c.code), c.want) << c.pending << " + " << c.code;
}

} // namespace
