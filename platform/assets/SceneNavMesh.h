#pragma once
// The navigation mesh of a bundle scene: the bundler bakes the scene's walkable ground (objects
// carrying NavWalkable) and stores it beside the scene as asset "<scene name>_NavMesh"; a scene
// loaded from a bundle makes its mesh the active one before its objects wake, so their agents
// find it. The mesh stays active until a loaded scene brings another, or until a load leaves the
// scene that brought it unloaded.
#include "platform/assets/AssetBundle.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMesh.h"

#include <string>
#include <string_view>

namespace platform::assets {

[[nodiscard]] std::string navMeshAssetName(std::string_view sceneName);

// The walkable ground of a scene tree (the roots of a scene as children of `holder`'s root, as
// readSceneTree gives it). Throws ReadError naming `origin` and the object's path for a bad shape,
// a size that is not positive, or a rotated walkable object. Empty when nothing is marked.
[[nodiscard]] nav::Geometry walkableGeometry(const Template& holder, std::string_view origin);

// Loads the mesh stored for `scene` in `bundle` and makes it active; a bundle scene without one
// leaves the active mesh alone. A mesh that does not load is logged and nothing is made active.
void activateSceneNavMesh(AssetBundle& bundle, Scene& scene);

// Drops the active mesh when the scene that brought it is no longer loaded; a scene-loaded
// listener (addBundleSceneSource adds it).
void dropUnloadedSceneNavMesh();

} // namespace platform::assets
