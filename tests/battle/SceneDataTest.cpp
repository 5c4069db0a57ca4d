// The battle scenes' wiring is data: the bundler reads each scene with the game's component types, so
// a reference to an object the scene does not have, or to an object without the component the field
// names, stops the build with the file and the field, instead of reaching the battle as a null.
#include "support/Command.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path bundler = fs::path(CLIENT_BINARY_DIR) / "bin" / "bundler";
const fs::path soloScene =
    fs::path(CLIENT_SOURCE_DIR) / "content/bundles/scene/battlescene_solo/BattleScene_Solo.scene.json";

std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Bundles the solo arena with `from` replaced by `to`; the bundler's status and message.
CommandOutput bundleEdited(const TempFolder& tmp, const std::string& from, const std::string& to) {
    std::string text = readAll(soloScene);
    if (!from.empty()) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    const fs::path source = tmp.path / "src";
    fs::create_directories(source);
    std::ofstream(source / "BattleScene_Solo.scene.json") << text;
    return runCommand(bundler.string() + " bundle scene/battlescene_solo " + source.string() + " " +
                      (tmp.path / "out").string() + " 2>&1");
}

TEST(BattleSceneFiles, TheBundlerRefusesAReferenceContentDoesNotHold) {
    struct Case { std::string from, to, message; };
    const Case cases[] = {
        {"", "", ""},  // the scene as it stands builds
        {"\"Canvas/GameInfo\"", "\"Canvas/NoSuchText\"", "BattleView.gameInfo: no object at \"Canvas/NoSuchText\""},
        {"\"Canvas/TutorialBoard\"", "\"Canvas/Missing\"", "Tutorial.board: no object at \"Canvas/Missing\""},
        {"\"Canvas/ReplayControl/X4\"", "\"Canvas/LvPoint\"", "ReplayControl.x4: the object has no component"},
    };
    for (const Case& c : cases) {
        TempFolder tmp("scenedata");
        const CommandOutput run = bundleEdited(tmp, c.from, c.to);
        if (c.message.empty()) {
            EXPECT_EQ(run.status, 0) << run.text;
            continue;
        }
        EXPECT_NE(run.status, 0) << c.from;
        EXPECT_NE(run.text.find("BattleScene_Solo.scene.json"), std::string::npos) << run.text;
        EXPECT_NE(run.text.find(c.message), std::string::npos) << run.text;
    }
}

} // namespace
