#pragma once
// A flying shot: a pistol bullet, a move set's projectile, a tower's or a ranged soldier's bullet.
// It carries a finished attack, flies straight, hits every enemy unit it overlaps and ends on a
// hit, when its life runs out or when it leaves the navigation mesh. The engine never steps it:
// its owner steps it in the battle step (last to first), and destroys it once isHit is set.
#include "battle/Unit.h"
#include "framework/core/MyBehaviour.h"
#include "framework/rules/AttackAttribute.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

#include <string>
#include <utility>
#include <vector>

class Projectile : public MyBehaviour {
public:
    float speed = 0.0f;
    std::string muzzlePrefab;  // launch effect template, or empty
    std::string hitPrefab;     // impact effect template, or empty
    std::string shotSFX;       // launch sound, or empty
    std::string hitSFX;
    AttackAttribute aa;
    int lifeTime = 1000;
    float VerticalAtkRng = 1.5f;
    eCamp camp = eCamp::leftCamp;
    float projectileScale = 1.0f;
    bool isHit = false;
    platform::Vec3 direct{};
    bool isTowerBullet = false;
    platform::Vec3 hitPos{};

    void SetProjectileScale(float f);
    [[nodiscard]] std::pair<float, float> GetAttackRangeX() const;
    void OnUpdate() override;
    void AttackEnemy(Unit& enemy);
    void HitAndDestroy();
    // An owner dropping all its shots at once (death, reset): from the last to the first, each is
    // marked hit, ends and leaves the list.
    static void DestroyAll(std::vector<platform::Ref<Projectile>>& shots);

protected:
    void onFirstFrame() override;

private:
    void move();
};
