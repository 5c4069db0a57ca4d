// Walkable ground: marked in scene JSON, baked by the bundler into the scene's bundle, made the
// active navigation mesh when the scene loads from its bundle.
#include "support/WorldFixture.h"

#include "platform/assets/AssetBundle.h"
#include "platform/assets/SceneNavMesh.h"
#include "platform/assets/TemplateReader.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "support/Command.h"

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;
using namespace platform::assets;

namespace {

// Both paths lie under the CLIENT_BINARY_DIR macro, so these tests need a build that has already
// produced the asset bundles and the bundler program.
const fs::path built = fs::path(CLIENT_BINARY_DIR) / "StreamingAssets";
const fs::path bundler = fs::path(CLIENT_BINARY_DIR) / "bin/bundler";

class SceneNavMeshTest : public WorldTest {
protected:
    void SetUp() override {
        registerEngineComponents();
        addBundleSceneSource();
        // The process id keeps two test processes that run at once out of each other's folder. The
        // removal that follows clears what an earlier process with the same id may have left.
        scratch = fs::temp_directory_path() / ("wiring-" + std::to_string(::getpid()));
        fs::remove_all(scratch);
    }
    void TearDown() override {
        fs::remove_all(scratch);
        WorldTest::TearDown();
    }

    // Runs the bundler; its exit status and what it wrote to stderr.
    static std::pair<int, std::string> runBundler(const std::string& arguments) {
        // The redirect joins stderr to stdout, so error messages end up in run.text, where the
        // tests of failing builds search for them.
        const std::string command = bundler.string() + " " + arguments + " 2>&1";
        CommandOutput run = runCommand(command);
        return {run.status, std::move(run.text)};
    }

    // A scene bundle built from one scene file.
    std::pair<int, std::string> bundleScene(const std::string& sceneName, const std::string& json) {
        // Each scene has a source folder of its own, since the bundler is given a folder and not a
        // file. For "arena" the file is src/arena/arena.scene.json and the bundle lands in
        // out/scene/arena.
        const fs::path source = scratch / "src" / sceneName;
        fs::create_directories(source);
        // EXPECT and not ASSERT, because an ASSERT macro returns without a value and this method
        // has to return one.
        EXPECT_TRUE(files::writeAtomically(source / (sceneName + ".scene.json"), json));
        return runBundler("bundle scene/" + sceneName + " " + source.string() + " " + (scratch / "out").string());
    }

    fs::path scratch;
};

// What one agent did, in a form two runs can be compared by. The defaulted comparison goes member
// by member and adds no tolerance, so the slightest drift in a corner counts as a difference.
struct Walk {
    std::vector<Vec3> corners;
    nav::PathStatus status = nav::PathStatus::Invalid;
    Vec3 clamped;
    friend bool operator==(const Walk&, const Walk&) = default;
};

// An agent in the loaded scene: warped to `from`, a path to `to`, then a long move along +x.
Walk walk(Vec3 from, Vec3 to) {
    SceneObject* hero = SceneObject::create("Hero");
    auto* agent = hero->addComponent<nav::NavMeshAgent>();
    Walk w;
    EXPECT_TRUE(agent->warp(from));
    EXPECT_TRUE(agent->setDestination(to));
    // Corners and status are taken before the move, so they describe the path as planned from the
    // warped position.
    w.corners = agent->path().corners;
    w.status = agent->path().status;
    // From x = 15 an unhindered move would end at x = 115, far beyond the floor, so the final
    // position shows where the mesh stopped the agent.
    agent->move({100.0f, 0.0f, 0.0f});
    w.clamped = hero->transform().position();
    return w;
}

} // namespace

TEST_F(SceneNavMeshTest, TheBuiltSoloArenaLoadsWithItsMeshAndAgentsWalkItTheSameTwice) {
    // Scenes are loaded by name from bundles already in memory, so both bundles come first. The
    // bundle names are lower case while the scene names keep their capitals.
    ASSERT_TRUE(AssetBundle::loadFromFile(built / "scene/battlescene_solo"));
    ASSERT_TRUE(AssetBundle::loadFromFile(built / "scene/lobbyscene"));
    std::vector<Walk> walks;
    // Each pass loads the scene again and makes a new agent, so equal walks show that neither the
    // mesh nor the path depends on what ran before.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(Scenes::loadSceneNow("BattleScene_Solo"));
        ASSERT_TRUE(nav::activeNavMesh());
        walks.push_back(walk({15.0f, 0.0f, 15.0f}, {30.0f, 0.0f, 25.0f}));
    }
    EXPECT_EQ(walks[0], walks[1]);
    const Walk& w = walks[0];
    EXPECT_EQ(w.status, nav::PathStatus::Complete);
    // Stops the test here on a short path, because front() and back() are undefined on an empty
    // vector.
    ASSERT_GE(w.corners.size(), 2u);
    EXPECT_NEAR(w.corners.front().x, 15.0f, 1e-3f);
    EXPECT_NEAR(w.corners.back().x, 30.0f, 1e-3f);
    EXPECT_NEAR(w.corners.back().z, 25.0f, 1e-3f);
    // The floor ends at x = 35, less the agent radius the mesh keeps from its edge.
    EXPECT_LT(w.clamped.x, 35.0f);
    // Together with the line above this allows an inset of less than half a unit.
    EXPECT_GT(w.clamped.x, 34.5f);

    // A scene without walkable ground, loaded in its place, leaves no mesh behind.
    ASSERT_TRUE(Scenes::loadSceneNow("LobbyScene"));
    EXPECT_FALSE(nav::activeNavMesh());
}

// Bakes a scene whose shapes have known edges, then samples points that only a correct bake can
// answer. The floor covers x from -10 to 10 and z from -5 to 5; the block covers x from 3 to 7
// with its top at y = 0.5 + 0.5 = 1.
TEST_F(SceneNavMeshTest, BoxesAndPlanesAreBakedIntoTheSceneBundle) {
    // A floor 20 x 10 and on it a block 1 high; under an inactive parent, a plane far away.
    const auto [status, output] = bundleScene("arena", R"({"objects": [
        {"name": "Floor", "position": [0, 0, 0], "scale": [2, 1, 1],
         "components": [{"type": "NavWalkable", "fields": {"size": [10, 0, 10]}}]},
        {"name": "Props", "children": [{"name": "Block", "position": [5, 0.5, 0],
         "components": [{"type": "NavWalkable", "fields": {"shape": "box", "size": [4, 1, 4]}}]}]},
        {"name": "Off", "active": false, "children": [{"name": "Far", "position": [100, 0, 0],
         "components": [{"type": "NavWalkable", "fields": {"size": [10, 0, 10]}}]}]}]})");
    ASSERT_EQ(status, 0) << output;
    const auto bundle = AssetBundle::loadFromFile(scratch / "out/scene/arena");
    ASSERT_TRUE(bundle);
    // The baked mesh is an asset of its own beside the scene, named after it with "_NavMesh"
    // added.
    EXPECT_EQ(bundle->assetNames(), (std::vector<std::string>{"arena", "arena_NavMesh"}));
    ASSERT_TRUE(Scenes::loadSceneNow("arena"));
    ASSERT_TRUE(nav::activeNavMesh());
    // Without the scale the floor would end at x = -5, four units from this point and beyond the
    // 0.5 search distance.
    const auto floor = nav::samplePosition({-9.0f, 0.0f, 4.0f}, 0.5f);  // the scale doubles the floor's x
    ASSERT_TRUE(floor);
    EXPECT_NEAR(floor->y, 0.0f, 0.1f);
    // The floor lies 1 below this point and the search reaches 0.5, so only the top of the block
    // can be found.
    const auto top = nav::samplePosition({5.0f, 1.0f, 0.0f}, 0.5f);
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->y, 1.0f, 0.1f);
    EXPECT_FALSE(nav::samplePosition({100.0f, 0.0f, 0.0f}, 2.0f));  // the inactive plane adds nothing
}

// Every case must give exit status 1, a message that names the file and the object's path, and no
// bundle. The path lists parents first, as in G/H for a child H of G.
TEST_F(SceneNavMeshTest, BadWalkableGroundFailsTheBuildNamingTheFileAndObject) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The third case is a box with height 0. A plane may have that, as the floor in the test above
    // does, but a box uses all three extents.
    const Case cases[] = {
        {R"({"objects": [{"name": "G", "rotation": [0, 45, 0], "components": [{"type": "NavWalkable"}]}]})",
         "G: NavWalkable: walkable ground must not be rotated"},
        {R"({"objects": [{"name": "G", "children": [{"name": "H",
            "components": [{"type": "NavWalkable", "fields": {"shape": "disc"}}]}]}]})",
         "G/H: NavWalkable.shape: expected \"plane\" or \"box\""},
        {R"({"objects": [{"name": "G", "components": [{"type": "NavWalkable", "fields": {"shape": "box",
            "size": [1, 0, 1]}}]}]})",
         "G: NavWalkable.size: every extent the shape uses must be above 0"},
        {R"({"objects": [{"name": "G", "components": [{"type": "NavWalkable", "fields": {"size": 3}}]}]})",
         "G: NavWalkable.size: expected [x, y, z]"},
    };
    // The counter gives the scenes the names bad0 to bad3, so no case can find the output of
    // another.
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "bad" + std::to_string(n++);
        const auto [status, output] = bundleScene(name, c.json);
        EXPECT_EQ(status, 1) << c.json;
        EXPECT_NE(output.find(name + ".scene.json: " + c.message), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(scratch / "out/scene" / name));
    }
}

TEST_F(SceneNavMeshTest, ABadMoveSetFailsTheBuildNamingTheFile) {
    const fs::path heroes = scratch / "heroes";
    fs::create_directories(heroes);
    // Common.json is put beside the hero files, as it is in the content folder.
    fs::copy_file(fs::path(CLIENT_SOURCE_DIR) / "content/heroes/Common.json", heroes / "Common.json");
    const std::string good = *files::readText(fs::path(CLIENT_SOURCE_DIR) / "content/heroes/SwordMaster.json");
    struct Case {
        const char* file;
        std::string text;
        const char* message;
    };
    // Replaces the first match only. If the text is not there, find gives npos and replace throws
    // std::out_of_range, so a change in the real file stops the test instead of letting an
    // unedited copy through.
    const auto edited = [&good](std::string_view from, std::string_view to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string renamed = edited("\"SwordMaster\"", "\"Spear\"");
    // Each case breaks one thing: the JSON is cut short, a transition leads to an unknown state,
    // the unit differs from the file name, or the file name belongs to no hero. The last uses the
    // good text unchanged, so only its name can be at fault.
    const Case cases[] = {
        {"Hunter.json", "{\"format\": \"hero-move-set\"", "not valid JSON"},
        {"SwordMaster.json", edited("\"idle run > a : Trigger_a\"", "\"idle run > nowhere : Trigger_a\""),
         "nowhere"},
        {"Boxer.json", renamed, "\"unit\" is \"Spear\", not the file's name"},
        {"Nobody.json", good, "the file name is no hero's UnitName"},
    };
    for (const Case& c : cases) {
        // The files of earlier cases stay in the folder, but each run names the one file it is to
        // build.
        ASSERT_TRUE(files::writeAtomically(heroes / c.file, c.text));
        const auto [status, output] = runBundler("hero " + (heroes / c.file).string() + " " + (scratch / "out").string());
        EXPECT_EQ(status, 1) << c.file;
        EXPECT_NE(output.find((heroes / c.file).string() + ": "), std::string::npos) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
    }
    // Checked once after the loop: none of the four failed runs may have created even the output
    // folder.
    EXPECT_FALSE(fs::exists(scratch / "out/hero"));
    // The real file builds.
    ASSERT_TRUE(files::writeAtomically(heroes / "SwordMaster.json", good));
    EXPECT_EQ(runBundler("hero " + (heroes / "SwordMaster.json").string() + " " + (scratch / "out").string()).first, 0);
    // The bundle's name is the hero's name in lower case.
    EXPECT_TRUE(fs::exists(scratch / "out/hero/swordmaster"));
}
