#pragma once
// The navigation agent: keeps its object on the scene's navigation mesh. Battle code moves it by
// explicit offsets each logic step; the agent's own speed plays no part and it never moves by itself.
//
// Rules: move() and setDestination() start from the object's world position (snapped to the mesh),
// so code that sets the position by hand is always what the next query starts from. With
// updatePosition off, the agent still computes nextPosition but leaves the transform alone. A
// disabled agent, or one with no mesh loaded, moves nothing and finds no path.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform::nav {

// The mesh of the loaded battle scene; set by whoever loads the scene, read by every agent.
void setActiveNavMesh(std::shared_ptr<const NavMesh> mesh);
[[nodiscard]] std::shared_ptr<const NavMesh> activeNavMesh();

// The nearest point of the active mesh within `maxDistance`, if any.
[[nodiscard]] std::optional<Vec3> samplePosition(Vec3 p, float maxDistance);

struct NavMeshPath {
    std::vector<Vec3> corners;  // starts at the agent's position
    PathStatus status = PathStatus::Invalid;
};

class NavMeshAgent : public Component {
public:
    bool updatePosition = true;  // the agent writes the object's position

    // Places the agent (and, with updatePosition, the object) at the mesh point nearest `position`.
    // False when no mesh point lies within NavMesh::queryExtent.
    bool warp(Vec3 position);
    // Moves by `offset` along the mesh, stopped by its edges.
    void move(Vec3 offset);
    // A path from the object to `target`; true when one was found (complete or partial).
    bool calculatePath(Vec3 target, NavMeshPath& path) const;
    // Computes and keeps the path to `target`.
    bool setDestination(Vec3 target);
    [[nodiscard]] const NavMeshPath& path() const noexcept { return current; }
    [[nodiscard]] Vec3 nextPosition() const noexcept { return next; }

protected:
    void onEnable() override;

private:
    // The active mesh when the agent is enabled, else nullptr.
    [[nodiscard]] const NavMesh* usableMesh() const;
    Vec3 next{};
    NavMeshPath current;
    // A move is a function of the mesh, the start and the offset alone, and a unit standing still
    // asks the same one every step: the last answer is kept, keyed by the bits of its question
    // and the serial of the mesh it was asked of.
    struct LastMove {
        std::uint64_t mesh = 0;  // 0: none yet
        Vec3 from{}, offset{}, to{};
    };
    LastMove last;
};

} // namespace platform::nav
