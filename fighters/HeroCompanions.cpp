/*
 * Turns a hero's combo rank, energy rate and sword bonus into one super-energy factor, and gives
 * projectiles their removal and scaling.
 */
#include "fighters/HeroCompanions.h"

#include "fighters/Hero.h"
#include "framework/core/MyFloat.h"
#include "platform/core/SceneObject.h"

#include <array>

float Combo::GetSENPlus() const {
    constexpr std::array<float, 6> byRank = {1.05f, 1.1f, 1.15f, 1.2f, 1.3f, 1.5f};
    const int r = static_cast<int>(rank);
    // A rank outside 0 to 5 counts as 1.0, so the table is not read past its ends.
    const float a = r >= 0 && r < 6 ? byRank[static_cast<std::size_t>(r)] : 1.0f;
    const Hero* hero = getComponent<Hero>();
    const float senRate = hero ? hero->attribute.get(ATTR::SEN_Rate) : 0.0f;
    const float b = MyFloat::GetNew(senRate / 100.0f, 2);
    const bool rapid = hero && hero->attribute.get(ATTR::equip_sword3_rapidSEN) > 0.0f;
    // Rank 2 with SEN_Rate 10 gives 1.15 + 0.10 = 1.25, or 1.5 with the sword.
    return rapid ? MyFloat::GetNew(a + b + 0.25f, 2) : MyFloat::GetNew(a + b, 2);
}

void Projectile::HitAndDestroy() { platform::SceneObject::destroy(&sceneObject()); }

void Projectile::SetProjectileScale(float f) {
    projectileScale = f;
    const platform::Vec3 s = transform().localScale();
    transform().setLocalScale({s.x * f, s.y * f, s.z * f});
}
