// The client's offline battle road as a user runs it headless: the loading scene, the mode's battle
// scene, the result screen passed through its own buttons, and the lobby; bad battle options end the
// client before it starts.
#include "support/Command.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

CommandOutput runClient(const std::string& args) {
    return runCommand(std::string(CLIENT_BINARY_DIR) + "/bin/client " + args + " 2>&1");
}

// The lines of `text` that start with one of the prefixes, in order.
std::vector<std::string> linesStarting(const std::string& text, const std::vector<std::string>& prefixes) {
    std::vector<std::string> out;
    for (const std::string& line : linesOf(text))
        if (std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return line.starts_with(p); }))
            out.push_back(line);
    return out;
}

} // namespace

TEST(ClientBattleTest, AnOfflineBattleGoesThroughLoadingAndTheResultScreenToTheLobby) {
    TempFolder data("client-battle");
    // Both heroes steered by the computer, so the battle ends by the rules whoever wins; the fixed
    // step runs it as fast as the machine allows. The frame cap is far beyond the longest duel.
    const CommandOutput run = runClient("--headless --fixed-step --battle Solo --heroes SwordMaster,Spear --computers all "
                                        "--seed 2 --frames 60000 --data-dir '" + data.path.string() + "'");
    ASSERT_EQ(run.status, 0) << run.text;
    const std::vector<std::string> expected = {
        "scene LoadingScene",
        "scene BattleScene_Solo",
        "result screen: WinOrLoseLayer/Btn_NextResult",
        "result screen: ResultLayer/Btn_ShowRank",
        "result screen: RankLayer/BackLobby1",
        "scene LobbyScene",
        // No lobby connection was ever made: the lobby's connection policy sends the player to log in.
        "scene LoginScene",
    };
    EXPECT_EQ(linesStarting(run.text, {"scene ", "result screen: "}), expected) << run.text;
}

TEST(ClientBattleTest, BadBattleOptionsEndTheClientWithStatusTwo) {
    struct Case { const char* args; const char* message; };
    const Case cases[] = {
        {"--headless --battle NoSuchMode", "no game mode NoSuchMode"},
        {"--headless --battle Solo --heroes SwordMaster,Nobody", "no hero list"},
        {"--headless --heroes Spear", "--heroes requires --battle"},
        {"--headless --battle Solo --computers 2", "--computers"},
        {"--headless --battle Solo --computers 1,1", "--computers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const CommandOutput run = runClient(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.text.find(c.message), std::string::npos) << run.text;
    }
}

TEST(ClientBattleTest, MoreHeroesThanTheModeTakesIsAnError) {
    TempFolder data("client-battle");
    const CommandOutput run = runClient("--headless --battle Solo --heroes SwordMaster,Spear,Hulk --data-dir '" +
                                        data.path.string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.text.find("3 heroes for Solo, which takes at most 2"), std::string::npos) << run.text;
}
