/*
 * Checks the script reader alone, with no engine or battle. The reader returns either the attempts
 * or an error text; one good script is checked step by step, then a table of bad ones must each be
 * refused with the offending word named.
 */
#include "battle_ui/tutorial/TutorialScript.h"

#include <gtest/gtest.h>

namespace {

TEST(TutorialScript, ReadsAttemptsAndNamesTheBadWord) {
    auto read = ReadTutorialScript("# a comment line\n\nab  A until:a B B^ # light then heavy\nrise paused stick:90 stick^ near:12 wait:3 dummy:flyB\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<TutorialScriptAttempt>>(read)) << std::get<std::string>(read);
    const auto& attempts = std::get<0>(read);
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_EQ(attempts[0].lesson, TutorialLevel::ab);
    EXPECT_EQ(attempts[0].line, 3);
    using K = TutorialScriptStep::Kind;
    // A, until:a, B and B^ are the four steps; the words after # add none.
    ASSERT_EQ(attempts[0].steps.size(), 4u);
    EXPECT_EQ(attempts[0].steps[1].kind, K::until);
    EXPECT_EQ(attempts[0].steps[1].state, HeroState::a);
    EXPECT_EQ(attempts[0].steps[3].kind, K::release);
    EXPECT_EQ(attempts[0].steps[3].button, ButtonName::B);
    ASSERT_EQ(attempts[1].steps.size(), 6u);
    EXPECT_EQ(attempts[1].steps[1].value, 90);
    EXPECT_EQ(attempts[1].steps[3].kind, K::near);
    EXPECT_EQ(attempts[1].steps[5].kind, K::untilDummy);

    const std::pair<const char*, const char*> bad[] = {
        {"walk A", "line 1: \"walk\" is no lesson"},
        {"a\nb X", "line 2: \"X\" is no step"},
        {"a stick:0", "\"stick:0\" is no step"},       // directions are 1 to 360
        {"a stick:361", "\"stick:361\" is no step"},
        {"a until:flying", "\"until:flying\" is no step"},
        {"a wait:-1", "\"wait:-1\" is no step"},
        {"a wait:x", "\"wait:x\" is no step"},
    };
    for (const auto& [text, error] : bad) {
        auto r = ReadTutorialScript(text);
        ASSERT_TRUE(std::holds_alternative<std::string>(r)) << text;
        // A search rather than equality, so table entries may leave out the line number.
        EXPECT_NE(std::get<std::string>(r).find(error), std::string::npos) << std::get<std::string>(r);
    }
}

} // namespace
