#pragma once
// A hero's combo: the hits it lands while a short window stays open (every hit renews it), the
// rank from C to SSS by the distinct special moves of the combo and its length, the three
// technique counters, and what the combo pays: a super-energy factor, coins when it ends, damage
// through the hero's Dmg_Combo_Add. The count itself is the hero's attribute Combo.
#include "framework/core/MyBehaviour.h"
#include "framework/data/ComboRewardSingleton.h"
#include "framework/rules/HeroEnums.h"
#include "platform/core/Ref.h"

#include <string>
#include <vector>

class BattleManager;
class Hero;
enum class ComboBarCall;

class Combo : public MyBehaviour {
public:
    enum class ComboRank { C = 0, B = 1, A = 2, S = 3, SS = 4, SSS = 5 };
    enum class eTech { counter = 0, backAtk = 1, cntAtk = 2 };
    enum class ComboType { Self = 0, Team = 1 };

    float ComboTime = 0.0f;     // left of the running window; 0 when no combo runs
    float ComboMaxTime = 2.0f;  // the window's base length
    platform::Ref<BattleManager> bm;
    int MaxCombo = 0;  // the longest combo of the battle
    std::vector<HeroState> PostLists;  // the distinct special moves of the running combo
    ComboRank rank = ComboRank::C;
    ComboRank rank_max = ComboRank::C;
    int counter = 0, backAtk = 0, cntAtk = 0;
    std::vector<std::string> RewardStringList;  // reward texts waiting to be shown

    [[nodiscard]] Hero* hero() const;
    [[nodiscard]] float GetMaxComboTime() const;
    void SelfCombo();
    void TeamCombo();
    // After the hero's attack hit: a special move new to this combo raises the rank.
    void AddRank();
    void AddTech(eTech t);
    // The factor of super-energy gains: by rank, plus SEN_Rate / 100, plus 0.25 with the sword.
    [[nodiscard]] float GetSENPlus() const;
    [[nodiscard]] float GetExpPlus() const;
    // Ends the combo and pays its coins.
    void ResetComboCounts();
    void ResetComboTime();
    void OnUpdate() override;
    void ShowRewardString(const std::string& s);
    void ShowReward(const std::string& s);
    void CheckComboReward();
    void CheckOneReward(AD_Combo_Reward re);

protected:
    void onCreate() override;
    void onFirstFrame() override;

private:
    void CalculateComboCounts(ComboType type);
    [[nodiscard]] bool isOwnHero() const;
    void tellBar(ComboBarCall call) const;
};
