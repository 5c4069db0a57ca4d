// battle-runner started from any folder finds the bundles of its own build (StreamingAssets beside its
// bin/ folder), skins included; --streaming-assets still points it elsewhere.
#include "support/Command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string runner() { return (fs::path(CLIENT_BINARY_DIR) / "bin" / "battle-runner").string(); }

} // namespace

TEST(BattleRunnerAssetsTest, FindsItsBuildsSkinsFromAnotherFolder) {
    const CommandOutput out = runCommand("cd / && '" + runner() + "' --mode Solo --frames 5 --verbose --move-sets '" +
                                         CLIENT_SOURCE_DIR + "/content/heroes' 2>&1");
    EXPECT_EQ(out.status, 0) << out.text;
    EXPECT_EQ(out.text.find("skin bundle"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("frame"), std::string::npos) << out.text;
}

TEST(BattleRunnerAssetsTest, AMissingStreamingAssetsFolderIsAnError) {
    const CommandOutput out = runCommand("cd / && '" + runner() +
                                         "' --mode Solo --frames 5 --streaming-assets /nonexistent-bundles 2>&1");
    EXPECT_NE(out.status, 0) << out.text;
}
