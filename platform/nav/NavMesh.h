#pragma once
// Navigation meshes: a baker from walkable boxes and planes to stored bytes, and the queries the
// battle makes on a loaded mesh (nearest point, path corners, a move clamped to the mesh). Recast
// builds the mesh, Detour answers the queries. The same bytes and the same inputs give the same
// answers on every run of one build; queries belong inside the battle's logic step.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform::nav {

struct Point {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    friend bool operator==(const Point&, const Point&) = default;
};

// An axis-aligned box: its top face is walkable, its sides block.
struct WalkableBox {
    Point center;
    Point halfExtents;
};

// A horizontal rectangle at height center.y.
struct WalkablePlane {
    Point center;
    float halfWidthX = 0.5f;
    float halfWidthZ = 0.5f;
};

struct Geometry {
    std::vector<WalkableBox> boxes;
    std::vector<WalkablePlane> planes;
};

struct BakeSettings {
    float cellSize = 0.1f;
    float cellHeight = 0.05f;
    float agentHeight = 2.0f;
    float agentRadius = 0.2f;   // the mesh keeps this far from every edge
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;  // degrees
};

// Bakes `geometry` into the stored form (our header, then one Detour tile). Nothing when the geometry
// is empty, not finite, or gives no walkable polygon; the reason is logged.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> bakeNavMesh(const Geometry& geometry,
                                                                   const BakeSettings& settings = {});

enum class PathStatus : std::uint8_t { Invalid, Partial, Complete };

class NavMesh {
public:
    ~NavMesh();
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;

    // Checks the header, every count against the byte size and every index inside the tile; a
    // damaged mesh is logged and refused.
    [[nodiscard]] static std::optional<NavMesh> load(std::span<const std::uint8_t> bytes);

    // The nearest point of the mesh within `maxDistance` of `p` (measured in 3D), if any; the search
    // reaches no further than four thousand kilometres.
    [[nodiscard]] std::optional<Point> samplePosition(const Point& p, float maxDistance) const;

    // Path corners from the mesh point nearest `from` to the one nearest `to`; the first corner is
    // the start. Partial when `to` cannot be reached (the path then ends where it gets closest).
    PathStatus calculatePath(const Point& from, const Point& to, std::vector<Point>& corners) const;

    // `from` moved by `offset` along the mesh surface, stopped by its edges; the height follows the
    // mesh. Positions off the mesh first snap to the nearest point within queryExtent.
    [[nodiscard]] Point move(const Point& from, const Point& offset) const;

    // Half extents of the box searched around a position off the mesh.
    static constexpr Point queryExtent{1.0f, 2.0f, 1.0f};
    static constexpr int maxPathPolygons = 256;

private:
    struct Impl;
    explicit NavMesh(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl;
};

// Convenience for the bundler's callers: load or nothing.
[[nodiscard]] inline std::optional<NavMesh> loadNavMesh(std::span<const std::uint8_t> bytes) {
    return NavMesh::load(bytes);
}

} // namespace platform::nav
