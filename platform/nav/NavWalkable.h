#pragma once
// Marks a scene object as walkable ground for the navigation mesh the bundler bakes for its scene.
// Plain data: nothing happens at run time; the bundler reads it from the scene's JSON.
//
//   {"type": "NavWalkable", "fields": {"shape": "plane", "size": [40, 0, 30]}}
//
// The object's world position is the centre; `size` (full extents, times the object's world scale)
// spans the shape. A "plane" is a horizontal rectangle of size.x by size.z at the centre's height;
// a "box" is an axis-aligned block whose top face is walkable and whose sides block. Walkable
// objects are not rotated, and an inactive object (or one under an inactive parent) adds nothing.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <string>

namespace platform::nav {

class NavWalkable : public Component {
public:
    std::string shape = "plane";  // "plane" or "box"
    Vec3 size{1.0f, 1.0f, 1.0f};
};

} // namespace platform::nav
