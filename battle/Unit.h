#pragma once
// The common base of every battlefield object that the battle loop steps as a unit and that attacks
// are tested against. The base versions make a unit that cannot be hit, so buildings that only exist
// to be stepped need no code for it. Also the hit feedback every unit kind shares.
#include "framework/rules/AttackAttribute.h"
#include "framework/rules/Attributes.h"
#include "framework/rules/HeroEnums.h"
#include "framework/core/MyBehaviour.h"
#include "framework/rules/Camp.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <string>
#include <utility>

struct sAdventureLevel;
class BattleManager;

enum class eUnitType : int { hero = 0, tower = 1, soldier = 2, building = 3, chest = 4 };

enum class OnHitResult : int { nohit = 0, hit = 1 };

// Marker type that unit templates may carry; nothing refers to it.
class UnitComponents : public platform::Component {};

class Unit : public MyBehaviour {
public:
    Unit() = default;

    eCamp camp = eCamp::leftCamp;
    eUnitType unitType = eUnitType::hero;
    bool isDead = false;
    bool isHide = false;
    Attributes attribute;
    platform::Ref<platform::SceneObject> bloodbar;
    platform::Ref<BattleManager> bm;
    platform::Ref<platform::SceneObject> skin;
    platform::Ref<platform::SceneObject> master;
    float hitLightTime = 0.0f;
    int textDirect = 1;
    float hitShakeTime = 0.0f;

    [[nodiscard]] virtual float HPMax() { return 0.0f; }
    void OnUpdate() override {}
    [[nodiscard]] virtual bool isAttackState() { return false; }
    // The creation hook: every subclass's hook calls this first.
protected:
    void onCreate() override;

public:
    virtual OnHitResult OnHit(AttackAttribute aa);
    [[nodiscard]] virtual bool isState(HeroState s);
    // Body extent on the x axis as (min, max).
    [[nodiscard]] virtual std::pair<float, float> GetBodyRangeX() { return {0.0f, 0.0f}; }
    [[nodiscard]] virtual bool IsHit() { return true; }
    virtual void UpdateHitShake(platform::Transform& child);
    // The hero's skin name ("Spear_1_0"); other units have none. Read by the hit effects.
    [[nodiscard]] virtual std::string SkinName() const { return {}; }

    void SetStrength(const sAdventureLevel& al);
    void UpdateHitLight();
    void OnHitParticle(const AttackAttribute& aa, platform::Vec3 p);
    void ShowDamage(float damage, platform::SceneObject* attacker, bool isCritical);
    void ShowCoin(float coin);

    // The x offset of the hit shake for k = trunc(remaining shake time x 30).
    [[nodiscard]] static float HitShakeOffset(int k) noexcept;

private:
    void ParticlePlaySound(platform::SceneObject* e);
    void setSkinSwitch(const char* name, float v);
    [[nodiscard]] bool isMyHero(const platform::SceneObject* o) const;
};
