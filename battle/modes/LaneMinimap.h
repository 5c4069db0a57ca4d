#pragma once
// The lane mode's minimap as data: one head icon per hero of the two fighting camps, made when the
// map starts, placed and shown once per rendered frame. Teammates are shown while alive; an enemy
// only while it is visible and stands near a unit of the local player's camp. It reads the battle
// and changes nothing in it; the screens draw the icons.
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <string>
#include <vector>

class BattleManager;

struct MapHead {
    platform::Ref<platform::SceneObject> hero;
    std::string templateName;  // "Head_" + the hero's name + "_0"
    platform::Color colour;
    platform::Vec2 position{0.0f, 0.0f};  // inside the map area
    bool shown = false;
};

class MobaMap {
public:
    // The icons of every hero of `allHero` in order; neutral heroes get none.
    void Start(const BattleManager& bm);
    // Every icon placed and shown or hidden, from the last to the first.
    void UpdateAllPos(const BattleManager& bm);
    [[nodiscard]] const std::vector<MapHead>& Heads() const noexcept { return heads; }

    // The map position of world point (x, z).
    [[nodiscard]] static platform::Vec2 MapPosition(platform::Vec3 p) noexcept;
    // Closer than 6 along both x and z (edges excluded).
    [[nodiscard]] static bool IsInView(platform::Vec3 a, platform::Vec3 b) noexcept;

private:
    void UpdatePos(const BattleManager& bm, MapHead& head);
    std::vector<MapHead> heads;
};
