#pragma once
// A tower: a unit that stands still, watches a rectangle of ground around itself and shoots at the
// nearest enemy soldier or hero inside it. The lane towers stand in the lane scene under "Towers";
// a PvE tower is built for a hero each PvE round. It looks for a target every 0.2 s and shoots at
// most every 2 s; the computer players read its target and its rectangle to keep out of it.
#include "battle/Unit.h"

#include <vector>

class BattleManager;
class Projectile;

enum class eTowerType : int { small = 0, big = 1, pve = 2 };

class Tower : public Unit {
public:
    platform::Ref<platform::SceneObject> crystal;
    eTowerType type = eTowerType::small;
    bool isBase = false;
    platform::Ref<platform::SceneObject> Enemy;
    std::vector<platform::Ref<Projectile>> projectiles;
    float bulletDeltaTime = 0.0f;
    platform::Ref<platform::SceneObject> redRect;
    int add = 0;
    float maxX = 0.0f, minX = 0.0f, maxZ = 0.0f, minZ = 0.0f;
    bool isEnemyInRange = false;
    float dt = 0.0f;
    int maxHP = 4000;

    Tower() { unitType = eUnitType::tower; }
    // Full HP of a tower of type t.
    [[nodiscard]] static int FullHP(eTowerType t) noexcept;

    void SetPveAdd(int i) { add = i; }
    // p inside the range rectangle, bounds included.
    [[nodiscard]] bool IsInRange(platform::Vec3 p) const noexcept {
        return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ;
    }
    void OnUpdateProjectiles();
    void DestroyProjectile();
    [[nodiscard]] DefendAttribute GetDefendAttribute();
    // The target the search finds now, or nullptr; shows the warning rectangle when it is the local
    // player's hero (lane towers only).
    platform::SceneObject* FindTarget();

    [[nodiscard]] float HPMax() override { return static_cast<float>(maxHP); }
    void OnUpdate() override;
    [[nodiscard]] bool isAttackState() override { return bulletDeltaTime < 0.2f; }
    OnHitResult OnHit(AttackAttribute aa) override;
    [[nodiscard]] std::pair<float, float> GetBodyRangeX() override;

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    platform::Ref<platform::SceneObject> shakePart;  // "Base/Crystal", found on the first frame
    void Shoot(platform::SceneObject& target);
    [[nodiscard]] bool Shielded() const;
};

// A tower's or ranged soldier's bullet from `from` + (0, 1, 0) (cut to 2 decimals) facing `d`, flying
// along `dir`; nullptr (logged) without its template.
Projectile* FireTowerBullet(BattleManager* bm, platform::Vec3 from, int d, const AttackAttribute& aa, eCamp camp,
                            platform::Vec3 dir);
// Steps the bullets from the last to the first and drops the ones that ended.
void StepShots(std::vector<platform::Ref<Projectile>>& shots);
// A unit's bullets dropped at once (a dead tower or soldier swept up); nothing for other units.
void DestroyUnitProjectiles(Unit& u);
