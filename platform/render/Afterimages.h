#pragma once
// Afterimages: frozen, fading copies of a skinned mesh's pose. A trail holds its live copies; the
// owner steps it once per rendered frame on real time and asks for a copy when one is due. Copies
// are presentation only: they are no scene objects, so making them changes nothing a battle reads.
// The scene renderer draws every trail's copies, translucent, after the solid meshes.
#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMesh.h"

#include <memory>
#include <vector>

namespace platform::render {

// One copy: its baked pose, its own material (the source's with "_ShadowToggle" and a colour
// toggle set) and its time left.
struct Afterimage {
    BakedMesh mesh;
    std::shared_ptr<Material> material;
    float duration = 0.0f;
    float deleteTime = 0.0f;
    bool isDestroy = false;  // hidden; leaves the list when its time runs out

    // One rendered frame of real time `dt`: false once the copy is due to leave the list.
    bool step(float dt);
    void remove() { isDestroy = true; }
};

enum class AfterimageColour { golden, blue };

class AfterimageTrail : public Component {
public:
    float duration = 0.3f;      // life of a copy, seconds
    float interval = 0.09f;     // time between copies, seconds
    float shadowOffset = 0.0f;  // depth (z) offset of the copies
    float timeCount = 0.0f;     // real time gathered towards the next copy
    std::vector<Afterimage> shadowList;

    // Steps every copy, from the last to the first, dropping those whose time has run out.
    void stepCopies(float dt);
    // Gathers `dt`; true when a copy is due (the remainder carries over, at most one a frame).
    bool copyDue(float dt);
    // Appends a copy of `source`'s current pose in `colour`.
    void addCopy(const SkinnedMeshRenderer& source, AfterimageColour colour);
    // Hides every copy at once; they leave the list when their time runs out.
    void clearCopies();
};

} // namespace platform::render
