#pragma once
// Buffs and debuffs: timed changes on one hero, stepped on the battle clock by the hero's
// BuffManager. Plain buffs (GetBuff) start at full strength and end on their timer. Move-set
// debuffs (GetDebuff) are built up by one attacker's hits: every hit within the window restarts
// it, and the hit that reaches ProccessMax starts the effect; a window that runs out first ends
// the debuff without effect. Ending always goes through OnEnd, which takes the effect back.
#include "framework/core/EnumNameTable.h"
#include "framework/core/MyBehaviour.h"
#include "framework/rules/HeroEnums.h"
#include "platform/core/Ref.h"

#include <memory>
#include <string_view>
#include <vector>

class Hero;
class BuffManager;
namespace platform {
class SceneObject;
}

// 1 to 6 are the move-set debuffs (and their blood-bar icons).
enum class BuffName : int {
    Buff_Null = 0, Debuff_Assassin_Poison = 1, Debuff_Sickle_Curse = 2, Debuff_Hammer_Stun = 3, Debuff_Spear_DEF = 4,
    Debuff_DrillMaster_EN = 5, Debuff_Fencer_EN = 6, Buff_Protect = 7, Buff_Reborn_MSPD = 8, Buff_Reborn_Immune = 9,
    Debuff_Equip_DEF = 10, Debuff_Equip_Slow = 11, Buff_Equip_Boots3_DEF = 12, count = 13
};
inline constexpr std::string_view buffNameNames[] = {
    "Buff_Null", "Debuff_Assassin_Poison", "Debuff_Sickle_Curse", "Debuff_Hammer_Stun", "Debuff_Spear_DEF",
    "Debuff_DrillMaster_EN", "Debuff_Fencer_EN", "Buff_Protect", "Buff_Reborn_MSPD", "Buff_Reborn_Immune",
    "Debuff_Equip_DEF", "Debuff_Equip_Slow", "Buff_Equip_Boots3_DEF", "count"};
template <>
struct EnumNameTable<BuffName> : GaplessEnumNames<BuffName, 13, buffNameNames> {};

enum class DebuffRequireType : int { none = 0, back = 1, fly = 2 };

// The debuff a move set's hits build on their victims (Buff_Null: none).
struct AttackerDebuff {
    BuffName debuffName = BuffName::Buff_Null;
    DebuffRequireType require = DebuffRequireType::none;
};

class Buff : public std::enable_shared_from_this<Buff> {
public:
    explicit Buff(Hero& carrier);
    Buff(Hero& carrier, BuffName name);
    virtual ~Buff() = default;
    Buff(const Buff&) = delete;
    Buff& operator=(const Buff&) = delete;

    // Registers the buff with its manager; the subclasses apply their change here.
    virtual void OnStart();
    // One build-up step of a debuff; true on the hit that activates it.
    virtual bool ResetBuff();
    // Takes the change back and leaves the manager's list.
    virtual void OnEnd();
    // One battle step of the timer; ends the buff on the step it runs out.
    virtual void OnUpdate();

    void Add();
    void Remove();
    void AddSuperposition();
    static void AddAttribute(Hero& h, ATTR attr, float value);

    [[nodiscard]] bool isActive() const { return buffLayerCount != 0; }

    float Proccess = 1.0f;
    float ProccessMax = 1.0f;
    ATTR attr = ATTR::HP;
    float value = 0.0f;
    platform::Ref<Hero> hero;
    BuffName buffName = BuffName::Buff_Null;
    platform::Ref<platform::SceneObject> attacker;
    float maxTime = 0.0f;
    float maxTime_activated = 0.0f;
    float curTime = 0.0f;
    platform::Ref<BuffManager> manager;
    bool isSuperpose = false;
    int buffLayerCount = 1;
    float buffLayerRatio = 0.0f;
    int buffLayerMax = 1;

protected:
    // A plain buff of `seconds` that changes `key` by `v` while it lasts.
    void plain(ATTR key, float v, float seconds);
    // A move-set debuff built by `hits` within windows of `window` seconds.
    void debuff(float hits, float window);
};

// Buffs and debuffs held by one hero, in the order they were made.
class BuffManager : public MyBehaviour {
public:
    std::vector<std::shared_ptr<Buff>> list_buff;

    [[nodiscard]] Hero* hero() const;
    // A new plain buff; a name without one (Buff_Null, Buff_Reborn_MSPD, the move-set debuffs)
    // makes nothing.
    void GetBuff(BuffName name);
    void GetBuff(std::string_view buffName);
    // One unblocked hit of the hero `attacker` on this hero: builds its move set's debuff.
    void GetDebuff(Hero& attacker);
    [[nodiscard]] Buff* GetAttackerBuff(const platform::SceneObject* attacker, BuffName name) const;
    void DeleteBuff(const Buff* buff);
    void OnUpdate() override;
    void DieToRemoveAll();

protected:
    void onCreate() override { list_buff.clear(); }

private:
    [[nodiscard]] bool holds(const Buff* buff) const;
};
