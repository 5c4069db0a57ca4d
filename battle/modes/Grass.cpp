// Tall grass: which patch a hero stands in, and how heroes and patches are drawn for the local
// player's camp. Only drawing changes; no battle value does.
#include "battle/BattleManager.h"
#include "battle/FieldObjects.h"
#include "fighters/Hero.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>

using platform::SceneObject;
using platform::Vec3;

namespace {

bool anyInside(const ObjectList& heroes, const GrassRect& patch) {
    return std::any_of(heroes.begin(), heroes.end(),
                       [&](const ObjectRef& h) { return h && patch.Contains(h->transform().position()); });
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Patches
//-----------------------------------------------------------------------------

platform::Bounds GrassRect::GetBounds() const {
    const SceneObject* p = plane.get();
    const auto* mesh = p ? p->getComponent<platform::MeshRenderer>() : nullptr;
    // Without a mesh the bounds shrink to a point, so Contains is true only at exactly the patch's
    // own x and z.
    if (!mesh) return platform::Bounds{transform().position(), Vec3{}};
    return mesh->worldBounds();
}

bool GrassRect::Contains(Vec3 p) const {
    const platform::Bounds b = GetBounds();
    // Height is ignored and the edges count as inside.
    return p.x >= b.center.x - b.extents.x && p.x <= b.center.x + b.extents.x && p.z >= b.center.z - b.extents.z &&
           p.z <= b.center.z + b.extents.z;
}

void GrassRect::onFirstFrame() {
    bm = BattleManager::Find();
    if (SceneObject* p = plane.get())
        if (auto* mesh = p->getComponent<platform::MeshRenderer>()) mesh->visible = false;
}

void GrassRect::Tint(float alpha) {
    SceneObject* r = root.get();
    if (!r) return;
    // Only meshes below root are tinted; a mesh on root itself keeps its colour.
    for (platform::MeshRenderer* mesh : r->getComponentsInChildren<platform::MeshRenderer>(true))
        if (&mesh->sceneObject() != r) mesh->color = platform::Color{1.0f, 1.0f, 1.0f, alpha};
}

void GrassRect::Opaque() { Tint(1.0f); }

void GrassRect::Transparent() { Tint(0.5f); }

void GrassRect::onFrame() {
    const BattleManager* m = bm.get();
    if (!m) return;
    const bool left = anyInside(m->leftCampHero, *this);
    const bool right = anyInside(m->rightCampHero, *this);
    // Starts from opaque each frame, so a patch turns solid again as soon as the condition below
    // fails.
    Opaque();
    // For a player of either camp this comes down to having an own hero in the patch; enemies
    // hiding there alone leave it opaque and so do not give themselves away.
    if ((left && right) || (left && m->MyHeroCamp == eCamp::leftCamp) || (right && m->MyHeroCamp == eCamp::rightCamp))
        Transparent();
}

void BattleGrass::onFirstFrame() {
    if (BattleManager* m = BattleManager::Find()) m->grass.emplace_back(this);
}

//-----------------------------------------------------------------------------
// [SECTION] Heroes in grass
//-----------------------------------------------------------------------------

void UnitInGrass::onCreate() {
    bm = BattleManager::Find();
    allGrass = SceneObject::find("GrassArea");
    hasGrass = static_cast<bool>(allGrass);
}

// Returns the child index of the first patch that holds the hero, so overlapping patches resolve
// by their order under the area. The index is what heroes compare with each other; grass keeps the
// last patch found even after the hero leaves.
int UnitInGrass::InWhichGrass() {
    const SceneObject* area = allGrass.get();
    if (!area) return -1;
    const Vec3 p = transform().position();
    for (std::size_t i = 0; i < area->transform().childCount(); ++i) {
        GrassRect* patch = area->transform().child(i)->sceneObject().getComponent<GrassRect>();
        if (patch && patch->Contains(p)) {
            grass = patch;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void UnitInGrass::OnUpdate() {
    if (!hasGrass) return;
    // Other heroes read this index in OnInGrass, so it is stored before any drawing is decided. A
    // hero updated earlier in the same pass still saw the previous value.
    GrassIndex = InWhichGrass();
    if (GrassIndex == -1) OnOutGrass();
    else OnInGrass();
}

void UnitInGrass::OnOutGrass() {
    if (Hero* h = getComponent<Hero>()) h->SetMeshesAlpha(1.0f);
}

void UnitInGrass::OnInGrass() {
    Hero* h = getComponent<Hero>();
    const BattleManager* m = bm.get();
    if (!h || !m) return;
    // A neutral hero has no opposing list and is therefore never revealed by this test.
    const ObjectList* opposing = h->camp == eCamp::leftCamp ? &m->rightCampHero
                                 : h->camp == eCamp::rightCamp ? &m->leftCampHero
                                                               : nullptr;
    const bool revealed = opposing && std::any_of(opposing->begin(), opposing->end(), [&](const ObjectRef& o) {
        const UnitInGrass* other = o ? o->getComponent<UnitInGrass>() : nullptr;
        // This hero's index is not -1 here, since OnUpdate comes this way only inside a patch, so
        // opponents standing in the open cannot match.
        return other && other->GrassIndex == GrassIndex;
    });
    if (revealed) h->SetMeshesAlpha(0.6f);
    else h->SetMeshesAlpha(h->camp == m->MyHeroCamp ? 0.6f : 0.0f);
}
