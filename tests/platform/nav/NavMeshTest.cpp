/*
 * Bakes small geometries into bytes, loads the bytes as a NavMesh and checks paths, moves and
 * nearest points against known coordinates. Most query tests share one mesh, baked on first use. A
 * fixed script of queries, printed bit for bit, is compared between two bakes and between separate
 * processes to show that results repeat exactly. The remaining tests damage good bytes at computed
 * offsets, or bake unusable geometry, and expect a refusal together with a log line that gives the
 * reason.
 */
#include "platform/nav/NavMesh.h"

#include "platform/core/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace platform::nav;

namespace {

// Two fields joined by a bridge along their far edge, a raised step on the right field, and an
// island nobody can reach.
Geometry testScene() {
    Geometry g;
    g.planes.push_back({{-5.5f, 0.0f, 0.0f}, 4.5f, 5.0f});   // x -10..-1
    g.planes.push_back({{5.5f, 0.0f, 0.0f}, 4.5f, 5.0f});    // x 1..10
    // Spans x -1.5 to 1.5, so it overlaps each field by 0.5 and closes the gap of x -1 to 1 there
    // only.
    g.planes.push_back({{0.0f, 0.0f, 4.0f}, 1.5f, 1.0f});    // bridge at z 3..5
    g.boxes.push_back({{6.0f, 0.1f, -3.0f}, {1.0f, 0.1f, 1.0f}});  // a 0.2 step, climbable
    g.planes.push_back({{30.0f, 0.0f, 0.0f}, 2.0f, 2.0f});   // island
    return g;
}

// Baked once and shared by the tests, so it must stay const. The lambda aborts on failure because
// gtest's ASSERT macros need a function that returns void.
const NavMesh& sceneMesh() {
    static const NavMesh mesh = [] {
        std::optional<std::vector<std::uint8_t>> bytes = bakeNavMesh(testScene());
        if (!bytes) std::abort();
        std::optional<NavMesh> m = NavMesh::load(*bytes);
        if (!m) std::abort();
        return std::move(*m);
    }();
    return mesh;
}

// Prints the bit pattern, not the decimal value, so that a difference in the last bit shows and 0
// differs from -0. For example, 1.0f gives "3f800000".
std::string bits(float f) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<std::uint32_t>(f));
    return buf;
}

std::string describe(const Point& p) { return bits(p.x) + "," + bits(p.y) + "," + bits(p.z); }

// Every query the battle makes, on a fixed script, printed bit for bit.
std::string scriptResults(const NavMesh& mesh) {
    std::ostringstream out;
    std::vector<Point> corners;
    const std::vector<std::pair<Point, Point>> paths = {
        {{-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}},
        {{-9.0f, 0.0f, -4.0f}, {6.0f, 0.2f, -3.0f}},
        {{2.0f, 0.0f, 1.0f}, {30.0f, 0.0f, 0.0f}},
        {{-3.3f, 0.0f, 2.2f}, {-7.7f, 0.0f, -1.1f}},
    };
    for (const auto& [from, to] : paths) {
        out << "path " << int(mesh.calculatePath(from, to, corners));
        for (const Point& c : corners) out << " " << describe(c);
        out << "\n";
    }
    // Each result is the next start, so one differing bit can carry on through the rest of the
    // walk. The first 25 steps ask for 25 * 0.25 = 6.25 in x, while the field's edge at x = -1 is
    // only 4 away, so the script covers clamped moves as well as free ones.
    Point p{-5.0f, 0.0f, 0.0f};
    for (int step = 0; step < 200; ++step) {
        const float ox = step % 50 < 25 ? 0.25f : -0.05f;
        const float oz = step % 7 < 3 ? 0.1f : -0.07f;
        p = mesh.move(p, {ox, 0.0f, oz});
        out << "move " << describe(p) << "\n";
    }
    for (const Point& q : {Point{0.0f, 0.0f, 0.0f}, Point{-2.0f, 0.5f, 0.0f}, Point{6.0f, 1.0f, -3.0f}}) {
        const std::optional<Point> s = mesh.samplePosition(q, 1.5f);
        out << "sample " << (s ? describe(*s) : "none") << "\n";
    }
    return out.str();
}

// Overwrites sizeof(T) bytes in place, so the argument's type decides how much is written: an
// int32 or a float replaces 4 bytes. It checks no bounds; the caller must keep offset + sizeof(T)
// within the buffer. memcpy is used because the offset need not be aligned for T.
template <class T>
void put(std::vector<std::uint8_t>& b, std::size_t offset, T value) {
    std::memcpy(b.data() + offset, &value, sizeof value);
}

using Damage = std::pair<const char*, std::function<void(std::vector<std::uint8_t>&)>>;

// Every damage done to a copy of `good` is refused with a log line holding `logged`, or the
// damage's own name when `logged` is null.
void expectRefused(const std::vector<std::uint8_t>& good, const std::vector<Damage>& damages, const char* logged) {
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        // A fresh copy and a fresh log capture for each case keep one damage, or its message, from
        // making the next case pass.
        std::vector<std::uint8_t> bytes = good;
        damage(bytes);
        platform::LogCapture log;
        EXPECT_FALSE(NavMesh::load(bytes));
        EXPECT_TRUE(log.contains(logged ? logged : name));
    }
}

} // namespace

TEST(NavMesh, PathsGoRoundTheGap) {
    const NavMesh& mesh = sceneMesh();
    std::vector<Point> corners;
    ASSERT_EQ(mesh.calculatePath({-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}, corners), PathStatus::Complete);
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(corners.front().x, -5.0f, 0.01f);  // the first corner is the start
    EXPECT_NEAR(corners.back().x, 5.0f, 0.01f);
    bool crossesOnTheBridge = false;
    // A corner past z = 2.9 and within 1.6 of x = 0 lies at the bridge, whose near edge is z = 3;
    // a straight line between the ends would stay at z = 0.
    for (const Point& c : corners) crossesOnTheBridge |= c.z > 2.9f && std::abs(c.x) <= 1.6f;
    EXPECT_TRUE(crossesOnTheBridge);

    ASSERT_EQ(mesh.calculatePath({2.0f, 0.0f, 1.0f}, {30.0f, 0.0f, 0.0f}, corners), PathStatus::Partial);
    EXPECT_LT(corners.back().x, 10.0f);  // ends where it gets closest, on the right field
    // The island ends at x = 32, so no mesh lies near x = 50. The vector still holds the partial
    // path from the call above, so finding it empty shows that an invalid query clears it.
    EXPECT_EQ(mesh.calculatePath({0.0f, 0.0f, -4.0f}, {50.0f, 0.0f, 0.0f}, corners), PathStatus::Invalid);
    EXPECT_TRUE(corners.empty());
}

TEST(NavMesh, MovesAreClampedToTheMesh) {
    const NavMesh& mesh = sceneMesh();
    struct Case {
        const char* name;
        Point from, offset;
        float minX, maxX, minZ, maxZ;
    };
    // The limits allow for a baked edge that lies inside the geometry's edge: 9 + 3 = 12 must stop
    // between 9.6 and 9.85, not at 10. In the sliding case x is stopped in the same way while z
    // still gets its full 1.
    const std::vector<Case> cases = {
        {"a free move", {5.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.25f}, 5.49f, 5.51f, 0.24f, 0.26f},
        {"stopped by the far edge", {9.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, 9.6f, 9.85f, -0.01f, 0.01f},
        {"stopped by the gap", {2.0f, 0.0f, -2.0f}, {-3.0f, 0.0f, 0.0f}, 1.1f, 1.4f, -2.01f, -1.99f},
        {"slides along an edge", {9.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 1.0f}, 9.6f, 9.85f, 0.9f, 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Point p = mesh.move(c.from, c.offset);
        EXPECT_GE(p.x, c.minX);
        EXPECT_LE(p.x, c.maxX);
        EXPECT_GE(p.z, c.minZ);
        EXPECT_LE(p.z, c.maxZ);
    }
    // 4 + 2 = 6 is the middle of the box, whose top is at 0.1 + 0.1 = 0.2. The offset has no
    // height, so the rise comes from the mesh.
    const Point up = mesh.move({4.0f, 0.0f, -3.0f}, {2.0f, 0.0f, 0.0f});  // onto the step
    EXPECT_NEAR(up.y, 0.2f, 0.1f);  // the detail mesh keeps heights within a cell or two
}

TEST(NavMesh, NearestPointWithinADistance) {
    const NavMesh& mesh = sceneMesh();
    const std::optional<Point> above = mesh.samplePosition({-5.0f, 0.75f, 1.0f}, 1.0f);
    ASSERT_TRUE(above);
    EXPECT_NEAR(above->y, 0.0f, 0.06f);
    EXPECT_NEAR(above->x, -5.0f, 0.01f);
    // The fields begin at least 1 away on either side, so a reach of 1.5 finds one and the reach
    // of 0.5 below finds none.
    const std::optional<Point> inGap = mesh.samplePosition({0.0f, 0.0f, -2.0f}, 1.5f);
    ASSERT_TRUE(inGap);
    EXPECT_GE(std::abs(inGap->x), 1.0f);
    EXPECT_FALSE(mesh.samplePosition({0.0f, 0.0f, -2.0f}, 0.5f));
    EXPECT_FALSE(mesh.samplePosition({0.0f, 5.0f, 0.0f}, -1.0f));
    const std::optional<Point> anywhere = mesh.samplePosition({-5.0f, 0.75f, 1.0f}, 1.0e12f);  // stays quick
    ASSERT_TRUE(anywhere);
    EXPECT_NEAR(anywhere->x, -5.0f, 0.01f);
    // Squaring 1.0e30 overflows a float, so this query must end with no point instead of a result
    // built on infinity.
    EXPECT_FALSE(mesh.samplePosition({1.0e30f, 0.0f, 0.0f}, 3.0e38f));
}

TEST(NavMesh, SameResultsTwiceInOneProcess) {
    const std::optional<std::vector<std::uint8_t>> a = bakeNavMesh(testScene());
    const std::optional<std::vector<std::uint8_t>> b = bakeNavMesh(testScene());
    ASSERT_TRUE(a && b);
    // Equal bytes are checked first, so that a difference in the script further down points at
    // loading or querying, not at baking.
    EXPECT_EQ(*a, *b);
    const std::optional<NavMesh> other = NavMesh::load(*b);
    ASSERT_TRUE(other);
    EXPECT_EQ(scriptResults(sceneMesh()), scriptResults(*other));
}

// Run by SameResultsInTwoProcesses in child processes; skipped otherwise.
TEST(NavMesh, PrintScriptForAnotherProcess) {
    const char* file = std::getenv("NAV_SCRIPT_OUTPUT");
    if (!file) GTEST_SKIP() << "only run as a child process";
    std::optional<std::vector<std::uint8_t>> bytes = bakeNavMesh(testScene());
    ASSERT_TRUE(bytes);
    std::optional<NavMesh> mesh = NavMesh::load(*bytes);
    ASSERT_TRUE(mesh);
    // The temporary stream is flushed and closed at the end of this statement, so the parent finds
    // the whole script once the child has exited.
    std::ofstream(file) << scriptResults(*mesh);
}

TEST(NavMesh, SameResultsInTwoProcesses) {
    // Resolved here because inside the shell that std::system starts, the same link would name the
    // shell and not this test program.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const TempFolder temp("nav-script");
    const std::filesystem::path& dir = temp.path;
    std::vector<std::string> outputs;
    for (int run = 0; run < 2; ++run) {
        const std::filesystem::path file = dir / ("nav_script_" + std::to_string(::getpid()) + "_" + std::to_string(run));
        const std::string command = "NAV_SCRIPT_OUTPUT='" + file.string() + "' '" + self.string() +
                                    "' --gtest_filter=NavMesh.PrintScriptForAnotherProcess > /dev/null 2>&1";
        // std::system waits for the child, so the file is complete when it is read. A failed
        // assertion in the child gives a non-zero exit status and stops the test here.
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(file);
        outputs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::filesystem::remove(file);
    }
    // A child that skipped its test would still exit with 0, and a file that was never written
    // reads as an empty string; without this check two such runs would compare equal.
    ASSERT_FALSE(outputs[0].empty());
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(outputs[0], scriptResults(sceneMesh()));
}

TEST(NavMesh, DamagedBytesAreRefused) {
    const std::optional<std::vector<std::uint8_t>> good = bakeNavMesh(testScene());
    ASSERT_TRUE(good);
    // Fixes the value's type as int32, so that 4 bytes are overwritten whatever literal a case
    // passes.
    auto at = [](std::vector<std::uint8_t>& b, std::size_t offset, std::int32_t value) { put(b, offset, value); };
    // Offsets inside the Detour header follow our 12-byte header: polyCount at 24, vertCount at 28.
    expectRefused(*good, {
        {"empty", [](auto& b) { b.clear(); }},
        {"wrong magic", [](auto& b) { b[0] = 'X'; }},
        {"wrong version", [](auto& b) { b[4] = 9; }},
        {"truncated", [](auto& b) { b.resize(b.size() / 2); }},
        {"size does not match", [](auto& b) { b.push_back(0); }},
        {"too many polygons", [&](auto& b) { at(b, 12 + 24, 1 << 19); }},
        {"negative vertex count", [&](auto& b) { at(b, 12 + 28, -5); }},
        {"a polygon names a missing vertex", [&](auto& b) { at(b, 12 + 28, 2); }},
        {"detour magic", [&](auto& b) { at(b, 12, 0); }},
    }, "navigation mesh not loaded");
}

// Tiles that pass the size and index checks yet would crash or stall Detour's queries.
TEST(NavMesh, TilesDetourCannotQueryAreRefused) {
    const std::optional<std::vector<std::uint8_t>> good = bakeNavMesh(testScene());
    ASSERT_TRUE(good);
    auto i32 = [](const std::vector<std::uint8_t>& b, std::size_t offset) {
        std::int32_t v;
        std::memcpy(&v, b.data() + offset, sizeof v);
        return v;
    };
    // The tile follows our 12-byte header: its own header (100 bytes), vertices, polygons (32 bytes),
    // links (12), detail meshes (12), detail vertices, detail triangles (4), tree nodes (16).
    constexpr std::size_t tile = 12;
    const std::size_t verts = tile + 100;
    // Each section starts where the one before ends, and its length is an element size times a
    // count from the tile's header. The vertices, for instance, start at 12 + 100 = 112 and take
    // 12 bytes each.
    const std::size_t links = verts + 12 * std::size_t(i32(*good, tile + 28)) + 32 * std::size_t(i32(*good, tile + 24));
    const std::size_t detailTris = links + 12 * std::size_t(i32(*good, tile + 32)) +
                                   12 * std::size_t(i32(*good, tile + 36)) + 12 * std::size_t(i32(*good, tile + 40));
    const std::size_t nodes = detailTris + 4 * std::size_t(i32(*good, tile + 44));
    // The sections must add up to the exact size of the file. If the layout ever changes, the test
    // stops here instead of damaging the wrong bytes.
    ASSERT_EQ(nodes + 16 * std::size_t(i32(*good, tile + 48)), good->size());

    // The erase comes first because it reads the old link count to find the end of the section.
    // The count and the size at offset 8 are then rewritten to match, so that the load gets past
    // the size check and is refused for the links themselves.
    auto keepLinks = [&](std::vector<std::uint8_t>& b, std::int32_t kept) {  // drops the rest
        b.erase(b.begin() + std::ptrdiff_t(links + 12 * std::size_t(kept)),
                b.begin() + std::ptrdiff_t(links + 12 * std::size_t(i32(b, tile + 32))));
        put(b, tile + 32, kept);
        put(b, 8, std::uint32_t(b.size() - tile));
    };
    // Each damage is named by the reason logged for it.
    expectRefused(*good, {
        {"a polygon's detail triangles have no boundary edge",
         [&](auto& b) {
             // The fourth byte of each detail triangle holds its edge flags; clearing it in every
             // triangle leaves no edge marked as a boundary.
             for (std::size_t t = detailTris; t < nodes; t += 4) b[t + 3] = 0;
         }},
        {"the tile has no room for links", [&](auto& b) { keepLinks(b, 0); }},
        {"the tile has fewer links than shared polygon edges", [&](auto& b) { keepLinks(b, 1); }},
        {"a tree node is out of range", [&](auto& b) { put(b, nodes + 12, -i32(b, tile + 48) - 1); }},
        {"a tile vertex is out of range", [&](auto& b) { put(b, verts, 1.0e30f); }},
        {"the tile's bounds are out of range", [&](auto& b) { put(b, tile + 72, 1.0e9f); }},
        {"the tile's agent sizes or tree scale are out of range", [&](auto& b) { put(b, tile + 96, -1.0f); }},
    }, nullptr);
}

TEST(NavMesh, BadGeometryIsNotBaked) {
    // NaN makes every ordered comparison false, so a check such as "size <= 0" alone would let it
    // through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::pair<const char*, Geometry>> cases = {
        {"nothing", Geometry{}},
        {"a plane of no size", Geometry{{}, {WalkablePlane{{0.0f, 0.0f, 0.0f}, 0.0f, 1.0f}}}},
        {"a box that is not finite", Geometry{{WalkableBox{{nan, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}}, {}}},
        {"too large for its cells", Geometry{{}, {WalkablePlane{{0.0f, 0.0f, 0.0f}, 1.0e6f, 1.0e6f}}}},
    };
    for (const auto& [name, g] : cases) {
        SCOPED_TRACE(name);
        platform::LogCapture log;
        EXPECT_FALSE(bakeNavMesh(g));
        EXPECT_TRUE(log.contains("navigation mesh not baked"));
    }
}
