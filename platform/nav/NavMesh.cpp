/*
 * Bakes walkable boxes and planes into a navigation mesh with Recast, and answers nearest-point,
 * path and movement queries on it with Detour. bakeNavMesh checks the settings, turns the geometry
 * into triangles and bakes them into bytes; load checks such bytes and gives the tile inside to
 * Detour. The steps of both report a fault as an optional text, where empty means success, and the
 * public function logs it and returns nothing. Queries first snap their points to a nearby polygon
 * and then work from that polygon, through the one query object and filter that load set up.
 */
#include "platform/nav/NavMesh.h"

#include "platform/core/Log.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>

namespace platform::nav {
namespace {

// Our stored form: magic, format version, tile byte count, then the Detour tile.
constexpr std::array<std::uint8_t, 4> magic{'C', 'N', 'A', 'V'};
constexpr std::uint32_t formatVersion = 1;
// Four bytes each for the magic, the version and the tile's byte count; the tile starts right
// behind them.
constexpr std::size_t headerBytes = 12;
// Bounds the product of both sides, not each side: 3000 by 3000 cells pass, 5000 by 5000 do not.
constexpr int maxGridCells = 4096 * 4096;
constexpr int maxCount = 1 << 20;  // far above any battle scene's mesh
// A thousand kilometres: far beyond any scene, and small enough that Detour's squared distances
// between tile points stay finite.
constexpr float maxCoordinate = 1.0e6f;
// Detour's grid cell, wide enough for every tile point and every query box around it (see addTile).
constexpr float gridCell = 4.0f * maxCoordinate;
// bake writes this flag into the stored polygons and load's filter asks for it. Changing one
// without the other would leave meshes already baked with no polygon a query accepts.
constexpr unsigned short walkableFlag = 1;
// The node pool of a path search. A search that uses it up ends with the best path so far, which
// calculatePath reports as partial.
constexpr int queryNodes = 2048;

bool finite(const Point& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Lowest byte first whatever the machine, as getU32 reads it: 1 is stored as 1, 0, 0, 0.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Reads byte by byte, so p needs no alignment; the caller makes sure that four bytes are there.
std::uint32_t getU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Triangle soup in Recast's form: three floats a vertex, three vertex indices a triangle.
struct Triangles {
    std::vector<float> verts;
    std::vector<int> tris;

    // Returns the new vertex's index: after the first one, 3 floats / 3 - 1 gives 0. Equal corners
    // are not merged.
    int vertex(float x, float y, float z) {
        verts.insert(verts.end(), {x, y, z});
        return static_cast<int>(verts.size() / 3 - 1);
    }
    // Quad a b c d wound so that an upward face has an upward normal for Recast.
    void quad(int a, int b, int c, int d) { tris.insert(tris.end(), {a, b, c, a, c, d}); }
};

// Corners x0/x1, z0/z1 at height y, wound minx-minz, minx-maxz, maxx-maxz, maxx-minz (upward).
std::array<int, 4> rectangle(Triangles& t, float x0, float x1, float y, float z0, float z1) {
    // A braced list is evaluated left to right, so the vertices are added in just this order.
    return {t.vertex(x0, y, z0), t.vertex(x0, y, z1), t.vertex(x1, y, z1), t.vertex(x1, y, z0)};
}

// Appends the geometry to t, or returns the fault. After a fault t may hold the shapes that came
// before it, and the caller drops it.
std::optional<std::string> toTriangles(const Geometry& g, Triangles& t) {
    for (const WalkableBox& b : g.boxes) {
        // Only the height may be 0: a flat box still has a top to walk on, but one without width
        // or depth has no area.
        if (!finite(b.center) || !finite(b.halfExtents) || b.halfExtents.x <= 0.0f || b.halfExtents.y < 0.0f ||
            b.halfExtents.z <= 0.0f) {
            return "a walkable box is not finite or has no size";
        }
        const float x0 = b.center.x - b.halfExtents.x, x1 = b.center.x + b.halfExtents.x;
        const float y0 = b.center.y - b.halfExtents.y, y1 = b.center.y + b.halfExtents.y;
        const float z0 = b.center.z - b.halfExtents.z, z1 = b.center.z + b.halfExtents.z;
        const std::array<int, 4> top = rectangle(t, x0, x1, y1, z0, z1);
        const std::array<int, 4> bottom = rectangle(t, x0, x1, y0, z0, z1);
        t.quad(top[0], top[1], top[2], top[3]);
        // Reversed corner order turns the normal down, so Recast does not mark the bottom as
        // walkable and the inside of the box does not become a floor.
        t.quad(bottom[3], bottom[2], bottom[1], bottom[0]);
        for (int i = 0; i < 4; ++i) {
            // The side from corner i to the next one; after corner 3 it wraps to 0 and closes the
            // ring. This order turns the sides' normals outward.
            const int j = (i + 1) % 4;
            t.quad(bottom[i], bottom[j], top[j], top[i]);
        }
    }
    for (const WalkablePlane& p : g.planes) {
        if (!finite(p.center) || !std::isfinite(p.halfWidthX) || !std::isfinite(p.halfWidthZ) ||
            p.halfWidthX <= 0.0f || p.halfWidthZ <= 0.0f) {
            return "a walkable plane is not finite or has no size";
        }
        const std::array<int, 4> r = rectangle(t, p.center.x - p.halfWidthX, p.center.x + p.halfWidthX, p.center.y,
                                               p.center.z - p.halfWidthZ, p.center.z + p.halfWidthZ);
        // One upward quad is enough: a plane has no thickness, so it needs no sides or bottom.
        t.quad(r[0], r[1], r[2], r[3]);
    }
    if (t.tris.empty()) return "no walkable geometry";
    return std::nullopt;
}

// Recast's working data, freed in one place.
struct BakeState {
    // The false switches off Recast's logging and timers.
    rcContext context{false};
    rcHeightfield* heightfield = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* mesh = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    // Runs on each way out of bake, so its many early returns need no clean-up of their own. The
    // struct owns what its pointers name, so a copy would free it twice.
    ~BakeState() {
        rcFreeHeightField(heightfield);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(mesh);
        rcFreePolyMeshDetail(detail);
    }
};

// The agent's sizes and slope may be 0, but the cell sizes may not, since bake divides by them.
std::optional<std::string> checkSettings(const BakeSettings& s) {
    const float values[] = {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope};
    for (float v : values) {
        if (!std::isfinite(v) || v < 0.0f) return "bake settings must be finite and not negative";
    }
    if (s.cellSize <= 0.0f || s.cellHeight <= 0.0f) return "cell sizes must be above 0";
    return std::nullopt;
}

// Runs Recast's steps from height field to polygon mesh, packs the result as a Detour tile and
// writes it behind the header. out is touched only once the tile exists, so a failed bake leaves
// it as it was.
std::optional<std::string> bake(const Triangles& t, const BakeSettings& s, std::vector<std::uint8_t>& out) {
    BakeState st;
    if (!st.heightfield || !st.compact || !st.contours || !st.mesh || !st.detail) return "out of memory";
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent, so the grid never promises more room than it has. With
    // cells 0.5 high, a height of 1.8 needs 4 cells (3.6 rounded up) and a climb of 0.9 allows 1
    // (1.8 rounded down); with cells 0.25 wide, a radius of 0.6 takes 3 (2.4 rounded up).
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    // Counted in cells, so the longest edge stays near 12 world units at any cell size: 48 cells
    // at 0.25.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Both areas count cells: isolated regions under 4 are dropped, and regions under 400, a 20 by
    // 20 patch, are merged into a neighbour where possible.
    cfg.minRegionArea = 4;
    cfg.mergeRegionArea = 400;
    // dtCreateNavMeshData refuses polygons with more corners than Detour's own limit.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    const int nverts = static_cast<int>(t.verts.size() / 3);
    const int ntris = static_cast<int>(t.tris.size() / 3);
    rcCalcBounds(t.verts.data(), nverts, cfg.bmin, cfg.bmax);
    // Worked out in double before rcCalcGridSize turns the sides into ints, so a huge extent is
    // refused here and does not overflow there.
    const double cellsX = std::ceil((double(cfg.bmax[0]) - double(cfg.bmin[0])) / double(cfg.cs));
    const double cellsZ = std::ceil((double(cfg.bmax[2]) - double(cfg.bmin[2])) / double(cfg.cs));
    if (cellsX * cellsZ > maxGridCells) return "the walkable geometry is too large for its cell size";
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // All start at 0, Recast's null area; rcMarkWalkableTriangles changes only those that are flat
    // enough.
    std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), 0);
    rcContext* ctx = &st.context;
    if (!rcCreateHeightfield(ctx, *st.heightfield, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        return "the height field could not be made";
    }
    rcMarkWalkableTriangles(ctx, cfg.walkableSlopeAngle, t.verts.data(), nverts, t.tris.data(), ntris, areas.data());
    // The climb passed here lets spans that merge keep the walkable mark when their tops are no
    // further apart than that.
    if (!rcRasterizeTriangles(ctx, t.verts.data(), nverts, t.tris.data(), areas.data(), ntris, *st.heightfield,
                              cfg.walkableClimb)) {
        return "the geometry could not be rasterized";
    }
    // The order matters: this filter makes low steps such as kerbs walkable, and would undo the
    // ledge filter's work if it ran after it.
    rcFilterLowHangingWalkableObstacles(ctx, cfg.walkableClimb, *st.heightfield);
    rcFilterLedgeSpans(ctx, cfg.walkableHeight, cfg.walkableClimb, *st.heightfield);
    rcFilterWalkableLowHeightSpans(ctx, cfg.walkableHeight, *st.heightfield);
    // Each step reads what the one before it made, and || stops at the first failure. Eroding
    // comes before the regions, so the mesh's edges already keep the agent's radius from walls and
    // drops. The 0 is the border size, as no other tile adjoins this one.
    if (!rcBuildCompactHeightfield(ctx, cfg.walkableHeight, cfg.walkableClimb, *st.heightfield, *st.compact) ||
        !rcErodeWalkableArea(ctx, cfg.walkableRadius, *st.compact) || !rcBuildDistanceField(ctx, *st.compact) ||
        !rcBuildRegions(ctx, *st.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea) ||
        !rcBuildContours(ctx, *st.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *st.contours) ||
        !rcBuildPolyMesh(ctx, *st.contours, cfg.maxVertsPerPoly, *st.mesh) ||
        !rcBuildPolyMeshDetail(ctx, *st.mesh, *st.compact, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *st.detail)) {
        return "the navigation mesh could not be built";
    }
    // Recast calls an empty mesh a success. A floor 1 wide and an agent radius of 0.6 get here:
    // eroding both sides leaves nothing.
    if (st.mesh->npolys == 0) return "no walkable polygon";
    for (int i = 0; i < st.mesh->npolys; ++i) {
        // A polygon left at 0 would be passed over by the filter's include flag.
        st.mesh->flags[i] = st.mesh->areas[i] == RC_WALKABLE_AREA ? walkableFlag : 0;
    }
    // Fields not set below stay 0: no off-mesh links, and tile position and layer 0, which
    // checkTile insists on when loading. The pointers only borrow from st.
    dtNavMeshCreateParams params{};
    params.verts = st.mesh->verts;
    params.vertCount = st.mesh->nverts;
    params.polys = st.mesh->polys;
    params.polyAreas = st.mesh->areas;
    params.polyFlags = st.mesh->flags;
    params.polyCount = st.mesh->npolys;
    params.nvp = st.mesh->nvp;
    params.detailMeshes = st.detail->meshes;
    params.detailVerts = st.detail->verts;
    params.detailVertsCount = st.detail->nverts;
    params.detailTris = st.detail->tris;
    params.detailTriCount = st.detail->ntris;
    // These three are in world units, not in cells as in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, st.mesh->bmin);
    rcVcopy(params.bmax, st.mesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return "the Detour tile could not be made";
    out.assign(magic.begin(), magic.end());
    putU32(out, formatVersion);
    putU32(out, static_cast<std::uint32_t>(size));
    out.insert(out.end(), data, data + size);
    // Detour allocated the tile and left it to the caller; out holds its own copy by now.
    dtFree(data);
    return std::nullopt;
}

// Rounds up to a multiple of 4, as Detour pads the arrays of a tile: 13 becomes 16, and 16 stays.
constexpr std::size_t align4(std::size_t n) { return (n + 3u) & ~std::size_t(3u); }

// Finite and within maxCoordinate of the origin.
bool inRange(const float* f, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        // Written as a negated <= so that NaN, which fails every comparison, counts as out of
        // range.
        if (!(std::abs(f[i]) <= maxCoordinate)) return false;
    }
    return true;
}

// A detail triangle's flag byte has two bits for each of its three edges, hence the shifts by 0, 2
// and 4.
constexpr unsigned anyBoundaryEdge = DT_DETAIL_EDGE_BOUNDARY | DT_DETAIL_EDGE_BOUNDARY << 2 |
                                     DT_DETAIL_EDGE_BOUNDARY << 4;

// Detour reads a tile's arrays by the counts in its header and follows the indices inside them
// unchecked, so a tile from outside is checked here against its byte size first.
std::optional<std::string> checkTile(const unsigned char* data, std::size_t size) {
    if (size < sizeof(dtMeshHeader)) return "the tile is shorter than its header";
    const auto* h = reinterpret_cast<const dtMeshHeader*>(data);
    if (h->magic != DT_NAVMESH_MAGIC || h->version != DT_NAVMESH_VERSION) return "not a Detour tile of this version";
    // Holding every count between 0 and maxCount first keeps the conversions to size_t and the
    // offset sums below from wrapping.
    const int counts[] = {h->polyCount,       h->vertCount,   h->maxLinkCount, h->detailMeshCount,
                          h->detailVertCount, h->detailTriCount, h->bvNodeCount};
    for (int c : counts) {
        if (c < 0 || c > maxCount) return "a tile count is out of range";
    }
    // Off-mesh links are stored as extra polygons from offMeshBase on, so equality with polyCount
    // means that every polygon is ground.
    if (h->offMeshConCount != 0 || h->offMeshBase != h->polyCount) return "the tile has off-mesh links";
    if (h->x != 0 || h->y != 0 || h->layer != 0) return "the tile is not the single tile";
    // The polygon loop below takes details[i] for polygon i, so there must be one each.
    if (h->detailMeshCount != h->polyCount) return "the tile's detail meshes do not match its polygons";
    if (!inRange(h->bmin, 3) || !inRange(h->bmax, 3) || h->bmin[0] > h->bmax[0] || h->bmin[1] > h->bmax[1] ||
        h->bmin[2] > h->bmax[2]) {
        return "the tile's bounds are out of range";
    }
    const float scales[] = {h->walkableHeight, h->walkableRadius, h->walkableClimb, h->bvQuantFactor};
    // An agent size of 0 is fine, as checkSettings allows it; the tree scale is 1 / cell size and
    // so is above 0 in any baked tile.
    if (!inRange(scales, 4) || *std::min_element(std::begin(scales), std::end(scales)) < 0.0f ||
        h->bvQuantFactor == 0.0f) {
        return "the tile's agent sizes or tree scale are out of range";
    }
    // Detour threads its free list of links through the last one, even when there are none.
    if (h->maxLinkCount < 1) return "the tile has no room for links";
    // The offsets follow the order in which Detour lays out a tile: vertices, polygons, links,
    // detail meshes, detail vertices, detail triangles, tree. Five vertices, for example, take 5 *
    // 12 = 60 bytes. A detail triangle takes 4: three vertex numbers and the edge flags.
    const std::size_t offVerts = align4(sizeof(dtMeshHeader));
    const std::size_t offPolys = offVerts + align4(sizeof(float) * 3 * std::size_t(h->vertCount));
    const std::size_t offLinks = offPolys + align4(sizeof(dtPoly) * std::size_t(h->polyCount));
    const std::size_t offDetail = offLinks + align4(sizeof(dtLink) * std::size_t(h->maxLinkCount));
    const std::size_t offDetailVerts = offDetail + align4(sizeof(dtPolyDetail) * std::size_t(h->detailMeshCount));
    const std::size_t offDetailTris = offDetailVerts + align4(sizeof(float) * 3 * std::size_t(h->detailVertCount));
    const std::size_t offBv = offDetailTris + align4(4 * std::size_t(h->detailTriCount));
    const std::size_t end = offBv + align4(sizeof(dtBVNode) * std::size_t(h->bvNodeCount));
    // From here on the arrays can be read by their counts; the checks that follow are on what they
    // hold.
    if (end > size) return "the tile is shorter than its counts";

    if (!inRange(reinterpret_cast<const float*>(data + offVerts), 3 * std::size_t(h->vertCount)) ||
        !inRange(reinterpret_cast<const float*>(data + offDetailVerts), 3 * std::size_t(h->detailVertCount))) {
        return "a tile vertex is out of range";
    }
    const auto* polys = reinterpret_cast<const dtPoly*>(data + offPolys);
    const auto* details = reinterpret_cast<const dtPolyDetail*>(data + offDetail);
    const auto* tris = data + offDetailTris;
    int internalEdges = 0;
    for (int i = 0; i < h->polyCount; ++i) {
        const dtPoly& p = polys[i];
        // The polygon's vertex and neighbour arrays have DT_VERTS_PER_POLYGON entries, so this
        // also bounds the loop over j.
        if (p.getType() != DT_POLYTYPE_GROUND || p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON) {
            return "a tile polygon is malformed";
        }
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h->vertCount) return "a tile polygon names a missing vertex";
            const unsigned short n = p.neis[j];
            if (n == 0 || (n & DT_EXT_LINK) != 0) continue;  // a wall, or a border to no other tile
            // Neighbours are stored plus one, since 0 means a wall: 5 names polygon 4.
            if (n - 1 >= h->polyCount) return "a tile polygon names a missing neighbour";
            ++internalEdges;
        }
        const dtPolyDetail& d = details[i];
        // Detour's closest-point search assumes every polygon has at least one detail triangle.
        if (d.triCount == 0) return "a polygon has no detail triangle";
        // Added as size_t, so a large base cannot wrap round to a small sum and pass.
        if (std::size_t(d.vertBase) + d.vertCount > std::size_t(h->detailVertCount) ||
            std::size_t(d.triBase) + d.triCount > std::size_t(h->detailTriCount)) {
            return "a detail mesh lies outside the tile";
        }
        // Detour's nearest point off a polygon is taken on its detail triangles' boundary edges and
        // assumes it finds one.
        bool boundary = false;
        for (std::size_t k = 0; k < d.triCount; ++k) {
            const unsigned char* tri = tris + 4 * (std::size_t(d.triBase) + k);
            for (int v = 0; v < 3; ++v) {
                // Numbers below the polygon's vertex count mean its own corners, the rest its
                // detail vertices: with 4 corners and 2 detail vertices, 0 to 5 are valid.
                if (tri[v] >= p.vertCount + d.vertCount) return "a detail triangle names a missing vertex";
            }
            boundary = boundary || (tri[3] & anyBoundaryEdge) != 0;
        }
        if (!boundary) return "a polygon's detail triangles have no boundary edge";
    }
    // Detour takes one link for each side of a shared edge, so two polygons with one edge in
    // common count 2 here. Without enough links some of those connections would be missing from
    // the mesh.
    if (internalEdges > h->maxLinkCount) return "the tile has fewer links than shared polygon edges";
    const auto* nodes = reinterpret_cast<const dtBVNode*>(data + offBv);
    for (int i = 0; i < h->bvNodeCount; ++i) {
        // A leaf names a polygon; an inner node skips its subtree, which must end inside the tree.
        if (nodes[i].i >= h->polyCount || nodes[i].i < i - h->bvNodeCount) return "a tree node is out of range";
    }
    return std::nullopt;
}

// Places the checked tile in a one-cell grid. Detour's own single-tile set-up sizes the cell by
// the tile's bounds, and queries walk every cell their box touches: a sliver-thin tile would make
// that walk endless.
bool addTile(dtNavMesh& mesh, unsigned char* data, std::size_t size) {
    const auto* h = reinterpret_cast<const dtMeshHeader*>(data);
    dtNavMeshParams params{};
    // With the grid's origin at the tile's lower corner, the tile falls in cell 0, 0, the position
    // checkTile required of its header.
    std::copy(h->bmin, h->bmin + 3, params.orig);
    params.tileWidth = params.tileHeight = gridCell;
    params.maxTiles = 1;
    params.maxPolys = h->polyCount;
    // DT_TILE_FREE_DATA hands data to the mesh only when adding succeeds; after a failure it still
    // belongs to the caller.
    return dtStatusSucceed(mesh.init(&params)) &&
           dtStatusSucceed(mesh.addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr));
}

void copy(const Point& p, float* out) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}

Point point(const float* f) { return {f[0], f[1], f[2]}; }

} // namespace

// Owns Detour's mesh and the query that runs on it. Either allocation may give null, which load
// checks before using them. Searches write to the query's node pool even from const methods, so
// calls on one NavMesh must not run at the same time.
struct NavMesh::Impl {
    dtNavMesh* mesh = dtAllocNavMesh();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtQueryFilter filter;
    ~Impl() {
        // The query points into the mesh, so it goes first.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    // The nearest polygon to `p` in the box `extent`, and the nearest point on it.
    dtPolyRef nearest(const Point& p, const Point& extent, float* onMesh) const {
        float c[3], e[3];
        copy(p, c);
        copy(extent, e);
        dtPolyRef ref = 0;
        // A failed call and an empty box both give 0, Detour's null reference. Callers must test
        // for it before reading onMesh.
        if (dtStatusFailed(query->findNearestPoly(c, e, &filter, &ref, onMesh))) return 0;
        return ref;
    }
};

NavMesh::NavMesh(std::unique_ptr<Impl> built) : impl(std::move(built)) {}
// Defined here, where Impl is complete, because unique_ptr needs the whole type to delete it. A
// NavMesh that was moved from has no Impl and cannot be queried.
NavMesh::~NavMesh() = default;
NavMesh::NavMesh(NavMesh&&) noexcept = default;
NavMesh& NavMesh::operator=(NavMesh&&) noexcept = default;

std::optional<std::vector<std::uint8_t>> bakeNavMesh(const Geometry& geometry, const BakeSettings& settings) {
    Triangles t;
    std::vector<std::uint8_t> out;
    std::optional<std::string> fault = checkSettings(settings);
    // Each step runs only while there is no fault, so the first one found is the one logged.
    if (!fault) fault = toTriangles(geometry, t);
    if (!fault) fault = bake(t, settings, out);
    if (fault) {
        platform::log("navigation mesh not baked: " + *fault);
        return std::nullopt;
    }
    return out;
}

std::optional<NavMesh> NavMesh::load(std::span<const std::uint8_t> bytes) {
    std::optional<std::string> fault;
    // The size is tested first, so the magic, the version and the byte count can be read without
    // passing the end.
    if (bytes.size() < headerBytes || !std::equal(magic.begin(), magic.end(), bytes.begin())) {
        fault = "not a navigation mesh";
    } else if (getU32(bytes.data() + 4) != formatVersion) {
        fault = "unknown navigation mesh version";
    } else if (getU32(bytes.data() + 8) != bytes.size() - headerBytes) {
        fault = "the navigation mesh's size does not match";
    }
    // The min keeps the subtraction from wrapping: 5 bytes give 0, and the fault is already set by
    // then.
    const std::size_t size = bytes.size() - std::min(bytes.size(), headerBytes);
    // Detour takes ownership of a dtAlloc'd copy; malloc alignment also suits its structs.
    auto* data = fault ? nullptr : static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (data) {
        std::memcpy(data, bytes.data() + headerBytes, size);
        // The check runs on the copy that Detour will use, which no longer depends on the caller's
        // bytes.
        fault = checkTile(data, size);
    } else if (!fault) {
        fault = "out of memory";
    }
    auto impl = std::make_unique<Impl>();
    if (!fault && (!impl->mesh || !impl->query)) fault = "out of memory";
    if (!fault && !addTile(*impl->mesh, data, size)) {
        fault = "Detour refused the tile";  // the tile stays ours to free
    }
    if (fault) {
        // On every path to here the tile is still ours; data is null if the header was already
        // refused.
        if (data) dtFree(data);
        platform::log("navigation mesh not loaded: " + *fault);
        return std::nullopt;
    }
    // By now the mesh owns the tile, so a failure must not free data: impl takes it along when it
    // goes.
    if (dtStatusFailed(impl->query->init(impl->mesh, queryNodes))) {
        platform::log("navigation mesh not loaded: the query could not start");
        return std::nullopt;
    }
    impl->filter.setIncludeFlags(walkableFlag);
    impl->filter.setExcludeFlags(0);
    return NavMesh(std::move(impl));
}

std::optional<Point> NavMesh::samplePosition(const Point& p, float maxDistance) const {
    if (!finite(p) || !std::isfinite(maxDistance) || maxDistance < 0.0f) return std::nullopt;
    // Every mesh point lies within a grid cell of any point that can reach it; a wider box would
    // only make Detour walk more cells.
    const float reach = std::min(maxDistance, gridCell);
    float onMesh[3];
    if (!impl->nearest(p, {reach, reach, reach}, onMesh)) return std::nullopt;
    const float dx = onMesh[0] - p.x, dy = onMesh[1] - p.y, dz = onMesh[2] - p.z;
    // Detour searches a box, but the limit is a distance. With a maxDistance of 1, a point 0.9
    // away on both x and z lies in the box, yet about 1.27 off, and is refused.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) > maxDistance) return std::nullopt;
    return point(onMesh);
}

// Finds the chain of polygons between the two snapped points, then pulls a straight path through
// it. corners is emptied first, so it holds nothing when the result is Invalid.
PathStatus NavMesh::calculatePath(const Point& from, const Point& to, std::vector<Point>& corners) const {
    corners.clear();
    if (!finite(from) || !finite(to)) return PathStatus::Invalid;
    float start[3], end[3];
    const dtPolyRef startRef = impl->nearest(from, queryExtent, start);
    const dtPolyRef endRef = impl->nearest(to, queryExtent, end);
    if (!startRef || !endRef) return PathStatus::Invalid;
    std::array<dtPolyRef, maxPathPolygons> polys{};
    int count = 0;
    const dtStatus status =
        impl->query->findPath(startRef, endRef, start, end, &impl->filter, polys.data(), &count, maxPathPolygons);
    if (dtStatusFailed(status) || count == 0) return PathStatus::Invalid;
    // The chain stops short when the goal cannot be reached, the node pool runs out or the chain
    // fills polys.
    const bool partial = polys[count - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
    // Moves the end onto the last polygon reached, so that the straight path stays within the
    // chain.
    if (partial) impl->query->closestPointOnPoly(polys[count - 1], end, end, nullptr);
    std::array<float, 3 * maxPathPolygons> straight{};
    int straightCount = 0;
    if (dtStatusFailed(impl->query->findStraightPath(start, end, polys.data(), count, straight.data(), nullptr,
                                                     nullptr, &straightCount, maxPathPolygons))) {
        return PathStatus::Invalid;
    }
    // Three floats a corner: corner 2 starts at index 6.
    for (int i = 0; i < straightCount; ++i) corners.push_back(point(&straight[3 * std::size_t(i)]));
    return partial ? PathStatus::Partial : PathStatus::Complete;
}

// Slides from the snapped start towards the offset, along walls where they block the way. Input
// that is not finite or too far from the mesh returns from unchanged; a failed slide returns the
// snapped start.
Point NavMesh::move(const Point& from, const Point& offset) const {
    if (!finite(from) || !finite(offset)) return from;
    float start[3];
    const dtPolyRef startRef = impl->nearest(from, queryExtent, start);
    if (!startRef) return from;
    const float target[3] = {start[0] + offset.x, start[1] + offset.y, start[2] + offset.z};
    float result[3];
    std::array<dtPolyRef, 16> visited{};
    int visitedCount = 0;
    if (dtStatusFailed(impl->query->moveAlongSurface(startRef, start, target, &impl->filter, result, visited.data(),
                                                     &visitedCount, static_cast<int>(visited.size()))) ||
        visitedCount == 0) {
        return point(start);
    }
    float height = result[1];
    // moveAlongSurface does not set its result on the surface's height, so this reads it from the
    // last polygon visited. If that fails, the height from the slide stays.
    if (dtStatusSucceed(impl->query->getPolyHeight(visited[std::size_t(visitedCount) - 1], result, &height))) {
        result[1] = height;
    }
    return point(result);
}

} // namespace platform::nav
