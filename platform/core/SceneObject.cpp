/*
 * Implements the object tree: positions in space, parents and children, activity, searching,
 * destruction and copying. Each object is owned by its parent's child list or by a scene's root
 * list, and moves between them by being detached as a unique_ptr and pushed elsewhere. Whether it
 * runs depends on its own flag, its ancestors' flags and the live flag, so operations that change
 * these compare isActiveInTree before and after and send notices only on a real change.
 * Destruction marks first and frees later through queues in EngineState. Copying first reserves
 * ids for the whole tree, then clones it, then links and activates it.
 */
#include "platform/core/SceneObject.h"

#include "platform/core/EngineState.h"
#include "platform/core/Log.h"
#include "platform/core/TreeCopy.h"

#include <algorithm>

namespace platform {

//-----------------------------------------------------------------------------
// [SECTION] Transform
//-----------------------------------------------------------------------------

Transform* Transform::parent() const noexcept {
    // The tree is stored only between objects; a transform reaches its parent through its owner.
    return owner->parentObject ? &owner->parentObject->xform : nullptr;
}

// Scales, rotates, then shifts, and hands the result up to the root. With position x=10 and scale
// 2, local x=1 becomes 12; a plain parent at x=5 makes it 17.
Vec3 Transform::transformPoint(Vec3 local) const {
    const Vec3 inParent = localPos + localRot * Vec3::scale(localScl, local);
    const Transform* p = parent();
    return p ? p->transformPoint(inParent) : inParent;
}

// Undoes transformPoint in reverse, from the root downwards: world x=17 becomes 12 in the parent
// at 5, then (12 - 10) / 2 = 1.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    const Transform* p = parent();
    const Vec3 inParent = p ? p->inverseTransformPoint(world) : world;
    const Vec3 v = localRot.inverse() * (inParent - localPos);
    // An axis scaled to zero has no inverse; 0 is given instead of an infinity or NaN.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(v.x, localScl.x), safeDiv(v.y, localScl.y), safeDiv(v.z, localScl.z)};
}

// localPos is already in the parent's space, so the parent converts it and this object's own scale
// and rotation play no part.
Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transformPoint(localPos) : localPos;
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parent();
    localPos = p ? p->inverseTransformPoint(world) : world;
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRot : localRot;
}

// Solves world = parent * local for local. The inverse has to stand on the left because quaternion
// products do not commute.
void Transform::setRotation(Quat world) {
    const Transform* p = parent();
    localRot = p ? p->rotation().inverse() * world : world;
}

// Multiplies axis by axis up the tree without regard to rotation: 3 under a parent of 2 gives 6.
Vec3 Transform::worldScale() const {
    const Transform* p = parent();
    return p ? Vec3::scale(p->worldScale(), localScl) : localScl;
}

void Transform::lookAt(Vec3 worldTarget) {
    const Vec3 dir = worldTarget - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (dir.sqrLength() > 0.0f) setRotation(Quat::lookRotation(dir));
}

std::size_t Transform::childCount() const noexcept { return owner->children.size(); }

Transform* Transform::child(std::size_t index) const noexcept {
    return index < owner->children.size() ? &owner->children[index]->xform : nullptr;
}

// Walks down one name per step and takes the first child that matches, without going back to try a
// later child of the same name. An empty path gives this transform, and inactive children are
// found too.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const auto& c : at->owner->children) {
            if (c->name() == part) {
                next = &c->xform;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

int Transform::siblingIndex() const noexcept {
    auto* list = EngineAccess::siblingsOf(*owner);
    if (!list) return 0;
    const auto it = findOwned(*list, owner);
    return it == list->end() ? 0 : int(it - list->begin());
}

// The index counts the list without this object: in A, B, C, moving A to 1 gives B, A, C. Negative
// values go to the front and too large ones to the end.
void Transform::setSiblingIndex(int index) {
    auto* list = EngineAccess::siblingsOf(*owner);
    if (!list) return;
    auto it = findOwned(*list, owner);
    if (it == list->end()) return;
    auto self = std::move(*it);
    list->erase(it);
    const std::size_t at = std::min<std::size_t>(std::size_t(std::max(index, 0)), list->size());
    list->insert(list->begin() + std::ptrdiff_t(at), std::move(self));
}

// A transform counts as a child of itself, which is how setParent also refuses to put an object
// under itself.
bool Transform::isChildOf(const Transform& ancestor) const noexcept {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() noexcept {
    Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return *t;
}

void Transform::setParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent()) return;
    if (newParent && newParent->isChildOf(*this)) {
        log("cannot parent " + owner->name() + " under its own descendant " + newParent->owner->name());
        return;
    }
    if (owner->destroying) return;
    // The world values and the activity must be read while the old parent is still linked; after
    // the detach they can no longer be worked out.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScl = worldScale();
    const bool wasActive = owner->isActiveInTree();

    std::unique_ptr<SceneObject> self = EngineAccess::detach(*owner);
    if (!self) return;
    Scene* scene = newParent ? newParent->owner->ownerScene : owner->ownerScene;
    if (newParent) {
        owner->parentObject = newParent->owner;
        newParent->owner->children.push_back(std::move(self));
    } else if (scene) {
        scene->roots.push_back(std::move(self));
    } else {
        // A detached root outside any scene (part of a template): it keeps living in the active scene.
        scene = Scenes::activeScene();
        if (!scene) return;
        scene->roots.push_back(std::move(self));
    }
    // Under a parent the object takes over the parent's live flag, so it turns inert when moved
    // into a tree that is not live. A root keeps its own.
    const bool live = newParent ? newParent->owner->live : owner->live;
    EngineAccess::setLive(*owner, scene, live);

    if (keepWorld) {
        // Done after the new link is in place, because both setters convert through the current
        // parent.
        setPosition(worldPos);
        setRotation(worldRot);
        const Vec3 ps = newParent ? newParent->worldScale() : Vec3::one();
        // World scale 6 under a parent of 2 gives local 3. Where the parent's scale is zero, the
        // world value is used unchanged.
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        localScl = {safeDiv(worldScl.x, ps.x), safeDiv(worldScl.y, ps.y), safeDiv(worldScl.z, ps.z)};
    }
    const bool nowActive = owner->isActiveInTree();
    // Comes last, so code run by the notices sees the final parent, scene and position. A move
    // that leaves the activity as it was sends none.
    if (!wasActive && nowActive) EngineAccess::activateTree(*owner);
    else if (wasActive && !nowActive) EngineAccess::deactivateTree(*owner);
}

//-----------------------------------------------------------------------------
// [SECTION] SceneObject
//-----------------------------------------------------------------------------

SceneObject::SceneObject(std::string name) { setName(std::move(name)); }

// Clones the subtree: this object, then its components, then its children. The order and the
// skipped parts must match reserveIds, which sets aside one id for each copied object. Scene and
// live flag are not taken over; instantiate sets them afterwards.
SceneObject::SceneObject(const SceneObject& other)
    : Object(other), objectTag(other.objectTag), active(other.active) {
    layer = other.layer;
    xform.localPos = other.xform.localPos;
    xform.localRot = other.xform.localRot;
    xform.localScl = other.xform.localScl;
    for (const auto& c : other.components) {
        if (c->destroying || !c->copier) continue;
        std::unique_ptr<Component> copy = c->copier(*c);
        copy->owner = this;
        components.push_back(std::move(copy));
    }
    for (const auto& child : other.children) {
        if (child->destroying) continue;
        std::unique_ptr<SceneObject> copy(new SceneObject(*child));
        copy->parentObject = this;
        children.push_back(std::move(copy));
    }
}

// The explicit order destroys the child subtrees before this object's own components, however the
// members are declared.
SceneObject::~SceneObject() {
    // Children and components go with the object; their handles read as absent from here on.
    children.clear();
    components.clear();
}

namespace {

// Where a new root goes: the scene being built, else the active scene, else a new empty one.
Scene& sceneForNewRoot() {
    EngineState& s = engineState();
    // The scene being built comes first, so objects that a builder makes through create land in
    // its scene and not in the active one.
    Scene* scene = s.building ? s.building : Scenes::activeScene();
    return scene ? *scene : *Scenes::createScene("Scene");
}

} // namespace

SceneObject* SceneObject::create(std::string name) { return sceneForNewRoot().createObject(std::move(name)); }

// Takes over scene and live flag from the parent. No activation is needed, as the new object has
// no components yet; adoptComponent wakes those added later.
SceneObject* SceneObject::create(std::string name, Transform& parent) {
    std::unique_ptr<SceneObject> object(new SceneObject(std::move(name)));
    SceneObject* raw = object.get();
    SceneObject& p = parent.sceneObject();
    raw->parentObject = &p;
    raw->ownerScene = p.ownerScene;
    raw->live = p.live;
    p.children.push_back(std::move(object));
    return raw;
}

Scene* SceneObject::scene() const noexcept { return ownerScene; }

// One inactive ancestor is enough for false. The live flag is asked last and keeps objects of an
// unfinished scene inactive.
bool SceneObject::isActiveInTree() const noexcept {
    for (const SceneObject* o = this; o; o = o->parentObject)
        if (!o->active) return false;
    return live;
}

void SceneObject::setActive(bool value) {
    if (active == value) return;
    // Compared around the change because the flag alone does not decide: under an inactive parent
    // it is stored but no notice goes out.
    const bool was = isActiveInTree();
    active = value;
    const bool now = isActiveInTree();
    if (!was && now) EngineAccess::activateTree(*this);
    else if (was && !now) EngineAccess::deactivateTree(*this);
}

Component* SceneObject::adoptComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner = this;
    components.push_back(std::move(component));
    // Owner and list are set before this, so the component can reach its object while it wakes. On
    // an inactive object it is only stored.
    if (isActiveInTree() && !destroying) EngineAccess::awaken(*raw);
    return raw;
}

namespace {

// Depth first, parent before children. An inactive object ends the search of its whole subtree,
// since nothing below it can be active.
SceneObject* findByName(SceneObject& o, std::string_view name) {
    if (!o.isActiveInTree()) return nullptr;
    if (o.name() == name) return &o;
    for (std::size_t i = 0; i < o.transform().childCount(); ++i)
        if (SceneObject* hit = findByName(o.transform().child(i)->sceneObject(), name)) return hit;
    return nullptr;
}

void collectTagged(SceneObject& o, std::string_view tag, std::vector<SceneObject*>& out) {
    if (!o.isActiveInTree()) return;
    if (o.hasTag(tag)) out.push_back(&o);
    for (std::size_t i = 0; i < o.transform().childCount(); ++i)
        collectTagged(o.transform().child(i)->sceneObject(), tag, out);
}

} // namespace

// The persistent scene comes last, so a match in a loaded scene wins.
std::vector<Scene*> SceneObject::searchOrder() {
    std::vector<Scene*> scenes = Scenes::loadedScenes();
    scenes.push_back(&Scenes::persistentScene());
    return scenes;
}

// A plain name matches at any depth, while a path such as "A/B" must start at a root named A. If
// that root lacks the rest, or the object found is inactive, later roots are still tried.
SceneObject* SceneObject::find(std::string_view nameOrPath) {
    const std::size_t slash = nameOrPath.find('/');
    for (Scene* scene : searchOrder()) {
        for (SceneObject* root : scene->rootObjects()) {
            if (slash == std::string_view::npos) {
                if (SceneObject* hit = findByName(*root, nameOrPath)) return hit;
                continue;
            }
            if (root->name() != nameOrPath.substr(0, slash)) continue;
            Transform* t = root->transform().find(nameOrPath.substr(slash + 1));
            if (t && t->sceneObject().isActiveInTree()) return &t->sceneObject();
        }
    }
    return nullptr;
}

std::vector<SceneObject*> SceneObject::findAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> out;
    for (Scene* scene : searchOrder())
        for (SceneObject* root : scene->rootObjects()) collectTagged(*root, tag, out);
    return out;
}

// A child is taken out of its parent and becomes a root of its own, bringing its subtree along.
void SceneObject::keepAcrossLoads() {
    if (destroying) return;
    Scene& persistent = Scenes::persistentScene();
    if (ownerScene == &persistent && !parentObject) return;
    std::unique_ptr<SceneObject> self = EngineAccess::detach(*this);
    if (!self) return;
    persistent.roots.push_back(std::move(self));
    EngineAccess::setLive(*this, &persistent, live);
}

// The object leaves its parent or scene at once but stays allocated in the queue. The mark makes a
// second call return early.
void SceneObject::destroy(SceneObject* object) {
    if (!object || object->destroying) return;
    EngineAccess::markDestroying(*object);
    if (std::unique_ptr<SceneObject> owned = EngineAccess::detach(*object))
        engineState().objectsToDestroy.push_back(std::move(owned));
}

void SceneObject::destroy(Component* component) {
    if (!component || component->destroying || !component->owner) return;
    component->destroying = true;
    auto& list = component->owner->components;
    auto it = findOwned(list, component);
    if (it == list.end()) return;
    // Moved out before the erase, which would otherwise free the component immediately.
    engineState().componentsToDestroy.push_back(std::move(*it));
    list.erase(it);
}

void SceneObject::destroyAtOnce(SceneObject* object) {
    if (!object) return;
    if (!object->destroying) EngineAccess::markDestroying(*object);
    if (std::unique_ptr<SceneObject> owned = EngineAccess::detach(*object)) {
        EngineAccess::destroyNow(std::move(owned));
        return;
    }
    // Already waiting for the end of the frame: destroy it from there now.
    auto& pending = engineState().objectsToDestroy;
    auto it = findOwned(pending, object);
    if (it != pending.end()) {
        // Taken out of the queue before destroyNow, so the queue no longer holds it if destruction
        // runs code that changes the queue.
        std::unique_ptr<SceneObject> owned = std::move(*it);
        pending.erase(it);
        EngineAccess::destroyNow(std::move(owned));
    }
}

namespace {

// Maps each old id to a new one for the whole tree before anything is cloned. A handle in the
// first child that points to the last child can then be redirected although that copy does not
// exist yet.
void reserveIds(const SceneObject& o, detail::TreeCopy& copy) {
    auto reserve = [&](const Object& source) {
        const ObjectId id = detail::reserveId();
        copy.reserved.push_back(id);
        copy.map[detail::key(source.objectId())] = id;
    };
    reserve(o);
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        const Component* c = o.componentAt(i);
        // Skips the same components as the copy constructor; an id reserved for a part that is not
        // copied would be left over.
        if (c->isBeingDestroyed()) continue;
        if (!c->copyFunction()) {
            log("component on " + o.name() + " cannot be copied; the copy goes without it");
            continue;
        }
        reserve(*c);
    }
    for (std::size_t i = 0; i < o.transform().childCount(); ++i) {
        const SceneObject& child = o.transform().child(i)->sceneObject();
        if (!child.isBeingDestroyed()) reserveIds(child, copy);
    }
}

} // namespace

SceneObject* SceneObject::instantiate(const SceneObject& source, Transform* parent) {
    detail::TreeCopy copy;
    reserveIds(source, copy);
    std::unique_ptr<SceneObject> made;
    {
        // Redirection lasts for this block only, so handles copied later, during activation for
        // instance, keep their targets.
        detail::TreeCopyScope scope(copy);
        made.reset(new SceneObject(source));
    }
    SceneObject* raw = made.get();
    Scene* scene;
    if (parent) {
        SceneObject& p = parent->sceneObject();
        raw->parentObject = &p;
        scene = p.ownerScene;
        p.children.push_back(std::move(made));
    } else {
        scene = &sceneForNewRoot();
        scene->roots.push_back(std::move(made));
    }
    // A root made while its scene is being built stays inert, and loadSceneNow brings it to life
    // with the others.
    const bool live = parent ? parent->sceneObject().live : (scene && !scene->building);
    EngineAccess::setLive(*raw, scene, live);
    // Waits until the copy is linked and its flags are set, so waking components find their parent
    // and scene.
    if (raw->isActiveInTree()) EngineAccess::activateTree(*raw);
    return raw;
}

} // namespace platform
