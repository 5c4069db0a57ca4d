/*
 * Covers two stages of a scene's navigation mesh. For baking, it walks an object tree and turns
 * the marked ground into boxes and planes. At run time, it makes the mesh stored in a bundle the
 * active one and remembers which scene brought it, so that a later load can drop the mesh once
 * that scene is gone.
 */
#include "platform/assets/SceneNavMesh.h"

#include "platform/assets/AnimationAssets.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavWalkable.h"

#include <cmath>

namespace platform::assets {
namespace {

// Bounds the x, y and z parts of a unit quaternion, which are all 0 without rotation; 1e-4 allows
// a turn of about 0.01 degrees.
constexpr float rotationTolerance = 1e-4f;

nav::Point point(Vec3 v) { return {v.x, v.y, v.z}; }

void collect(const SceneObject& object, const std::string& path, const std::string& origin, nav::Geometry& out) {
    // An inactive object hides its whole subtree, since the recursion below is never reached.
    if (!object.isActive()) return;
    for (const nav::NavWalkable* w : object.getComponents<nav::NavWalkable>()) {
        const std::string where = origin + ": " + path + ": NavWalkable";
        const Transform& t = object.transform();
        const Quat r = t.rotation();
        if (std::fabs(r.x) > rotationTolerance || std::fabs(r.y) > rotationTolerance ||
            std::fabs(r.z) > rotationTolerance)
            throw ReadError(where + ": walkable ground must not be rotated");
        const Vec3 scale = t.worldScale();
        const Vec3 size{w->size.x * scale.x, w->size.y * scale.y, w->size.z * scale.z};
        const bool box = w->shape == "box";
        if (!box && w->shape != "plane") throw ReadError(where + ".shape: expected \"plane\" or \"box\"");
        // Written as !(x > 0) so that NaN is refused along with zero and negative sizes. A plane
        // has no height, so its y is not checked.
        if (!(size.x > 0.0f) || !(size.z > 0.0f) || (box && !(size.y > 0.0f)))
            throw ReadError(where + ".size: every extent the shape uses must be above 0");
        const nav::Point centre = point(t.position());
        // The geometry takes half extents: a size of 4 under a scale of 2 is 8 wide and is stored
        // as 4.
        if (box) out.boxes.push_back({centre, {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f}});
        else out.planes.push_back({centre, size.x * 0.5f, size.z * 0.5f});
    }
    const Transform& t = object.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        const SceneObject& child = t.child(i)->sceneObject();
        collect(child, path + "/" + child.name(), origin, out);
    }
}

// The scene whose mesh is active, so a load that unloads it also drops its mesh.
struct MeshOwner {
    Scene* scene = nullptr;
};

// Returns a reference into the current world's service, so callers assign through it and each
// world has its own owner.
Scene*& meshOwner() { return World::current().service<MeshOwner>().scene; }

// Compares addresses only and never reads through `scene`, which may already be destroyed when
// this is asked.
bool isLoaded(const Scene* scene) {
    for (const Scene* s : Scenes::loadedScenes())
        if (s == scene) return true;
    return false;
}

} // namespace

std::string navMeshAssetName(std::string_view sceneName) { return std::string(sceneName) + "_NavMesh"; }

nav::Geometry walkableGeometry(const Template& holder, std::string_view origin) {
    nav::Geometry geometry;
    const Transform& top = holder.root().transform();
    for (std::size_t i = 0; i < top.childCount(); ++i) {
        const SceneObject& root = top.child(i)->sceneObject();
        collect(root, root.name(), std::string(origin), geometry);
    }
    return geometry;
}

void activateSceneNavMesh(AssetBundle& bundle, Scene& scene) {
    const std::string name = navMeshAssetName(scene.name());
    const std::shared_ptr<const NavMeshAsset> asset = bundle.load<NavMeshAsset>(name);
    if (!asset) return;
    std::optional<nav::NavMesh> mesh = nav::NavMesh::load(asset->bytes());
    // Returning here leaves both the active mesh and its recorded owner as they were, so the two
    // still match.
    if (!mesh) {
        platform::log("navigation mesh " + name + " of " + bundle.origin() + " not loaded");
        return;
    }
    nav::setActiveNavMesh(std::make_shared<const nav::NavMesh>(std::move(*mesh)));
    meshOwner() = &scene;
}

void dropUnloadedSceneNavMesh() {
    // Without a recorded owner nothing is dropped, so a mesh that was made active by other means
    // stays.
    if (meshOwner() && !isLoaded(meshOwner())) {
        nav::setActiveNavMesh(nullptr);
        meshOwner() = nullptr;
    }
}

} // namespace platform::assets
