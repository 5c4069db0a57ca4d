/*
 * Each world holds one active mesh, and agents turn their transform's position into queries on it.
 * Agent queries first go through usableMesh(), so without an enabled agent and a mesh they return
 * early and leave next as it was. A warp or move lands in next and reaches the transform only
 * under updatePosition. A path lands in current, which move() neither reads nor advances, so the
 * caller has to turn corners into offsets.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <atomic>
#include <bit>

namespace platform::nav {
namespace {

struct ActiveMesh {
    std::shared_ptr<const NavMesh> mesh;
    std::uint64_t serial = 0;  // unique in the process for each mesh set, 0 for none
};

ActiveMesh& active() { return World::current().service<ActiveMesh>(); }
std::shared_ptr<const NavMesh>& activeMesh() { return active().mesh; }

std::atomic<std::uint64_t> meshesSet{0};

// Compares bits, not values: 0.0 and -0.0 count as different, and a NaN equals itself, so a
// repeated question still matches.
bool sameBits(Vec3 a, Vec3 b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

Point toPoint(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 toVec(Point p) { return {p.x, p.y, p.z}; }

} // namespace

void setActiveNavMesh(std::shared_ptr<const NavMesh> mesh) {
    ActiveMesh& a = active();
    // The serial, not the pointer, identifies a mesh, since a new mesh may be allocated at a freed
    // one's address.
    a.serial = mesh ? ++meshesSet : 0;
    a.mesh = std::move(mesh);
}
std::shared_ptr<const NavMesh> activeNavMesh() { return activeMesh(); }

std::optional<Vec3> samplePosition(Vec3 p, float maxDistance) {
    const std::shared_ptr<const NavMesh> mesh = activeNavMesh();
    if (!mesh) return std::nullopt;
    const std::optional<Point> s = mesh->samplePosition(toPoint(p), maxDistance);
    return s ? std::optional<Vec3>(toVec(*s)) : std::nullopt;
}

void NavMeshAgent::onEnable() {
    // Re-enabled after a teleport: take up the object's position again.
    next = transform().position();
}

const NavMesh* NavMeshAgent::usableMesh() const { return isEnabledInTree() ? activeMesh().get() : nullptr; }

bool NavMeshAgent::warp(Vec3 position) {
    const NavMesh* mesh = usableMesh();
    if (!mesh) return false;
    const Point e = NavMesh::queryExtent;
    // The radius is the half diagonal of the query box: sqrt(1 + 4 + 1), about 2.45.
    const std::optional<Point> on =
        mesh->samplePosition(toPoint(position), std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z));
    if (!on) return false;
    next = toVec(*on);
    current = {};
    if (updatePosition) transform().setPosition(next);
    return true;
}

void NavMeshAgent::move(Vec3 offset) {
    const NavMesh* mesh = usableMesh();
    if (!mesh) return;
    const std::uint64_t serial = active().serial;
    const Vec3 from = transform().position();
    // Serial 0 in a fresh LastMove matches no set mesh, as those count from 1, so the first move
    // always asks the mesh.
    if (last.mesh != serial || !sameBits(last.from, from) || !sameBits(last.offset, offset))
        last = {serial, from, offset, toVec(mesh->move(toPoint(from), toPoint(offset)))};
    next = last.to;
    if (updatePosition) transform().setPosition(next);
}

bool NavMeshAgent::calculatePath(Vec3 target, NavMeshPath& out) const {
    out.corners.clear();
    out.status = PathStatus::Invalid;
    const NavMesh* mesh = usableMesh();
    if (!mesh) return false;
    std::vector<Point> corners;
    out.status = mesh->calculatePath(toPoint(transform().position()), toPoint(target), corners);
    for (const Point& c : corners) out.corners.push_back(toVec(c));
    return out.status != PathStatus::Invalid;
}

bool NavMeshAgent::setDestination(Vec3 target) { return calculatePath(target, current); }

} // namespace platform::nav
