#pragma once
// What the battle manager asks of a hero it creates, steps and destroys. The hero component
// implements it beside its unit base; the manager finds it on the hero's object.
#include "battle/Unit.h"
#include "framework/core/UnitName.h"
#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"

#include <string>

class PlayerHeroInfo;

class HeroSetup {
public:
    virtual ~HeroSetup() = default;
    // Creation, in the order the manager calls them.
    virtual void LoadSkin(UnitName un, int skin, int color) = 0;
    virtual void SetUnitName(UnitName un) = 0;
    virtual void SetCamp(eCamp c) = 0;
    virtual void SetUid(int uid) = 0;
    virtual void SetSkinName(const std::string& name) = 0;
    // Puts the hero and its navigation agent at `p`.
    virtual void PlaceAt(platform::Vec3 p) = 0;
    virtual void SetBossBounds(const platform::Bounds& b) = 0;
    virtual void SetPvePoint(const std::string& pveStr, int vip) = 0;
    virtual void SetRedOutline() = 0;
    virtual void SetBottomCircle(platform::SceneObject* circle) = 0;
    [[nodiscard]] virtual platform::SceneObject* GetBottomCircle() const = 0;
    // Hands a computer player's roster entry to the hero's brain.
    virtual void SetAIRank(const PlayerHeroInfo& phi) = 0;
    // The damage the hero has dealt, read by the checksum.
    [[nodiscard]] virtual float GetDPSCount() const = 0;
    // The hero leaves the battle for good: its projectiles and shadows go.
    virtual void OnDestroyed() = 0;
};
