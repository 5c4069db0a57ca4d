#include "platform/nav/NavMeshAgent.h"

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace platform::nav {
namespace {

struct ActiveMesh {
    std::shared_ptr<const NavMesh> mesh;
};

std::shared_ptr<const NavMesh>& activeMesh() { return World::current().service<ActiveMesh>().mesh; }

Point toPoint(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 toVec(Point p) { return {p.x, p.y, p.z}; }

} // namespace

void setActiveNavMesh(std::shared_ptr<const NavMesh> mesh) { activeMesh() = std::move(mesh); }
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
    next = toVec(mesh->move(toPoint(transform().position()), toPoint(offset)));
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
