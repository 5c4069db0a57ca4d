#pragma once
// The move set: what one hero kind adds beyond its clips and table values. The base holds the skill
// and ultimate cooldowns, the steering flags of skill and ultimate, the jump-attack counter, the
// debuff its hits put on their targets, the projectiles it fired itself and the table of calls that
// clip events reach through a move-set call string ("ab:N0P100H1S50").
// Other code finds it by its base type; each hero kind has its own class, which sets its passive on
// its first frame.
#include "fighters/Buffs.h"
#include "fighters/HeroCompanions.h"
#include "framework/rules/AttackAttribute.h"
#include "framework/core/EnumNameTable.h"
#include "framework/core/MyBehaviour.h"
#include "framework/core/UnitName.h"
#include "platform/anim/Animator.h"

#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view posturePlusTypeNames[] = {"none", "ab", "aab", "aaab", "aaa", "aaaa",
                                                            "aaaaa", "bb", "bbb", "s", "u"};
template <>
struct EnumNameTable<PosturePlusType> : GaplessEnumNames<PosturePlusType, 11, posturePlusTypeNames> {};
[[nodiscard]] constexpr std::string_view toString(PosturePlusType e) noexcept { return enumName(e); }

class BattleManager;
class Hero;

class Posture : public MyBehaviour {
public:
    // A call of the table: one of the ten move operations, dispatched to the hero kind's override.
    using postureCall = void (Posture::*)(const std::string&);

    AttackerDebuff postureDebuff;  // what this hero kind's hits build on their victims
    float dodgeSucceedTime = 0.0f;
    int PostureLevel = 0;
    std::map<PosturePlusType, postureCall> postureDict;
    platform::Ref<Hero> hero;  // the hero on the same object
    int JumpAttackCountMax = 1;
    int JumpAttackCount = 1;
    platform::Ref<BattleManager> battle;  // the manager on the main camera
    float Skill_CD = 0.0f, Skill_CD_max = 0.0f, Ultimate_CD = 0.0f, Ultimate_CD_max = 0.0f;
    bool isUltimateCDStart = false, isSkillCDStart = false;
    bool isSkill_Move = false, isUltimate_Move = false;
    std::vector<platform::Ref<Projectile>> projectiles;

    virtual void HitEnemyReward() {}
    virtual void HitArmor(float) {}
    virtual void DodgeSucceedReward() { dodgeSucceedTime = 2.0f; }
    virtual void BlockSucceedReward() {}
    virtual void ParrySucceedReward() {}
    [[nodiscard]] virtual float PassiveAddDmgPer(PosturePlusType) { return 0.0f; }
    virtual void AttackBackReward() {}
    [[nodiscard]] virtual float PassiveAddBackDmgPer(PosturePlusType) { return 0.0f; }
    [[nodiscard]] virtual float PassiveAddAirDmgPer(PosturePlusType) { return 0.0f; }
    virtual void ResetSkillCD();
    virtual void ResetUltimateCD();
    virtual bool Skill();
    virtual bool Ultimate();
    virtual void s(const std::string&) {}
    virtual void u(const std::string&) {}
    virtual void bb(const std::string&) {}
    virtual void bbb(const std::string&) {}
    virtual void ab(const std::string&) {}
    virtual void aab(const std::string&) {}
    virtual void aaab(const std::string&) {}
    virtual void aaa(const std::string&) {}
    virtual void aaaa(const std::string&) {}
    virtual void aaaaa(const std::string&) {}
    void OnUpdate() override;

    void ResetJumpAttackCount() { JumpAttackCount = JumpAttackCountMax; }
    // Ends every projectile the move set fired, the last one first (the hero is going).
    void DestroyProjectile();

    // Runs the call of a move-set call string's first part with its second; false (logged) when the
    // first part names no call.
    bool Call(std::string_view type, const std::string& argument);

protected:
    void onCreate() override;
    void onFirstFrame() override;

private:
    void bindCalls();
};

// The fifteen move sets. Each sets its cooldowns to 0 and its passive on its first frame.
class Posture_SwordMaster : public Posture {
protected:
    void onFirstFrame() override;
};
class Posture_Hunter : public Posture {
protected:
    void onFirstFrame() override;
};
class Posture_Captain : public Posture {
public:
    void BlockSucceedReward() override {}
protected:
    void onFirstFrame() override;
};
class Posture_Boxer : public Posture {
protected:
    void onFirstFrame() override;
};
class Posture_Assassin : public Posture {
protected:
    void onFirstFrame() override;
};
class Posture_Alita : public Posture {
protected:
    void onFirstFrame() override;
    // Visual only, once per rendered frame: the skill's effect follows the pelvis's height.
    void onFrame() override;
};
class Posture_Hulk : public Posture {
protected:
    void onFirstFrame() override;
};
class Posture_Sickle : public Posture {
protected:
    void onFirstFrame() override;
};
class Posture_Hammer : public Posture {
protected:
    void onFirstFrame() override;
};
class Posture_Spear : public Posture {
protected:
    void onFirstFrame() override;
};
class Posture_DrillMaster : public Posture {
protected:
    void onFirstFrame() override;
};
class Posture_Viking : public Posture {
protected:
    void onFirstFrame() override;
};

// Fencer and Monk fire their skill's projectile from a clip event and step it themselves.
class Posture_Fencer : public Posture, public platform::anim::AnimationEventHandlers {
public:
    Posture_Fencer();
    void Event_Projectile_Fencer(const std::string& s);
    void OnUpdate() override;
protected:
    void onFirstFrame() override;
};
class Posture_Monk : public Posture, public platform::anim::AnimationEventHandlers {
public:
    Posture_Monk();
    void Event_Projectile_Monk(const std::string& s);
    void OnUpdate() override;
protected:
    void onFirstFrame() override;
};

// Tachi's ultimate strikes every unit of the other camps in a zone before it on a fixed rhythm.
class Posture_Tachi : public Posture, public platform::anim::AnimationEventHandlers {
public:
    bool isUltimate = false;
    int ultimateDeltaFrame = 3;
    float VerticalAtkRng = 1.5f;

    Posture_Tachi();
    void Event_StartUltimate(std::int32_t i);
    void OnUpdate() override;
    void UltimateAttack(platform::SceneObject& enemy);
protected:
    void onFirstFrame() override;
};

namespace platform {
class SceneObject;
}

// Adds the move set of `un` to `object`; nothing for `count`. Returns the added move set.
Posture* AddPostureFor(platform::SceneObject& object, UnitName un);
