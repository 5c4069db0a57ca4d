/*
 * Combo counting for one hero lives here. An own hit goes through SelfCombo, which raises the
 * count, grants super energy and reopens the window; a team hit only reopens it. AddRank derives
 * the rank from the special moves used and the count, and GetSENPlus and GetExpPlus turn that rank
 * into factors. When OnUpdate finds the window over, ResetComboCounts pays out and starts afresh.
 * The combo bar is told only about the local player's hero.
 */
#include "fighters/Combo.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/BattlePresenter.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphics.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t rankCount = 6;

// A rank outside the table gives the neutral factor 1.
float byRank(const std::array<float, rankCount>& table, Combo::ComboRank rank) {
    const int r = static_cast<int>(rank);
    return r >= 0 && r < static_cast<int>(rankCount) ? table[static_cast<std::size_t>(r)] : 1.0f;
}

// The special moves that raise a combo's rank, in the order they are looked for.
constexpr std::array<HeroState, 7> specialMoves = {HeroState::ultimate, HeroState::skill, HeroState::aaaaa,
                                                   HeroState::aaab,     HeroState::aab,   HeroState::bb,
                                                   HeroState::ab};

} // namespace

void Combo::onCreate() {
    bm = BattleManager::Find();
    PostLists.clear();
    RewardStringList.clear();
}

void Combo::onFirstFrame() {
    rank = rank_max = ComboRank::C;
    ComboTime = 0.0f;
    ComboMaxTime = 2.0f;
}

Hero* Combo::hero() const { return getComponent<Hero>(); }

bool Combo::isOwnHero() const {
    const BattleManager* m = bm.get();
    return m && m->MyHero && m->MyHero.get() == &sceneObject();
}

void Combo::tellBar(ComboBarCall call) const {
    if (!isOwnHero()) return;
    // bm can be used without a test here because isOwnHero is true only when it is set.
    if (BattlePresenter* view = bm->Presenter()) view->ComboBar(*bm, call);
}

// ComboTimePer is a percentage on top of the base window: 2 seconds with 50 gives 2 * 1.5 = 3
// seconds.
float Combo::GetMaxComboTime() const {
    const Hero* h = hero();
    const float per = h ? h->attribute.get(ATTR::ComboTimePer) : 0.0f;
    return MyFloat::GetNew(ComboMaxTime * (per / 100.0f + 1.0f), 2);
}

void Combo::SelfCombo() { CalculateComboCounts(ComboType::Self); }
void Combo::TeamCombo() { CalculateComboCounts(ComboType::Team); }

void Combo::CalculateComboCounts(ComboType type) {
    Hero* h = hero();
    if (!h) return;
    Attributes& a = h->attribute;
    if (type == ComboType::Team) {
        // A team hit keeps a running combo open but neither starts one nor adds to its count.
        if (a.get(ATTR::Combo) > 0.0f) ComboTime = GetMaxComboTime();
        tellBar(ComboBarCall::ResetCD);
        return;
    }
    if (a.get(ATTR::equip_gloves2_golden) > 0.0f) a.set(ATTR::Coin, a.get(ATTR::Coin) + 5.0f);
    // The count must rise before CheckComboReward, which compares rewards with the new number.
    a.set(ATTR::Combo, a.get(ATTR::Combo) + 1.0f);
    CheckComboReward();
    a.set(ATTR::Dmg_Combo_Add, a.get(ATTR::Dmg_Combo_Add) + 1.0f);
    h->SafeChangeAttribute(ATTR::SEN, a.get(ATTR::ComboSEN));
    if (a.get(ATTR::Combo) > static_cast<float>(MaxCombo)) MaxCombo = MyFloat::truncateToInt32(a.get(ATTR::Combo));
    ComboTime = GetMaxComboTime();
    tellBar(ComboBarCall::Combo);
}

void Combo::AddRank() {
    Hero* h = hero();
    if (!h) return;
    // Only the first matching state in the order of specialMoves is taken, so one call adds at
    // most one move.
    const auto move = std::find_if(specialMoves.begin(), specialMoves.end(), [h](HeroState s) { return h->isState(s); });
    if (move == specialMoves.end()) return;
    // A move already used in this combo leaves the rank as it is, even if the count has grown
    // since.
    if (std::find(PostLists.begin(), PostLists.end(), *move) != PostLists.end()) return;
    PostLists.push_back(*move);
    const int combo = MyFloat::truncateToInt32(h->attribute.get(ATTR::Combo));
    // Each distinct move is worth one rank and every full ten hits another, capped at SSS. The
    // third move at 24 hits gives 3 + 2 = 5, which is SSS; a first move below 10 hits gives B.
    const int n = std::min(5, static_cast<int>(PostLists.size()) + combo / 10);
    rank = static_cast<ComboRank>(n);
    if (n > static_cast<int>(rank_max)) rank_max = rank;
}

void Combo::AddTech(eTech t) {
    switch (t) {
    case eTech::counter: ++counter; tellBar(ComboBarCall::Big_Counter); break;
    case eTech::backAtk: ++backAtk; tellBar(ComboBarCall::Big_BackAtk); break;
    case eTech::cntAtk: ++cntAtk; tellBar(ComboBarCall::Big_CntAtk); break;
    }
}

float Combo::GetSENPlus() const {
    constexpr std::array<float, rankCount> table = {1.05f, 1.1f, 1.15f, 1.2f, 1.3f, 1.5f};
    const float a = byRank(table, rank);
    const Hero* h = hero();
    const float senRate = h ? h->attribute.get(ATTR::SEN_Rate) : 0.0f;
    const float b = MyFloat::GetNew(senRate / 100.0f, 2);
    const bool rapid = h && h->attribute.get(ATTR::equip_sword3_rapidSEN) > 0.0f;
    // The parts are added, not multiplied: rank A with SEN_Rate 20 and the sword gives 1.15 + 0.2
    // + 0.25 = 1.6.
    return rapid ? MyFloat::GetNew(a + b + 0.25f, 2) : MyFloat::GetNew(a + b, 2);
}

float Combo::GetExpPlus() const {
    constexpr std::array<float, rankCount> table = {1.1f, 1.15f, 1.2f, 1.3f, 1.5f, 1.8f};
    return byRank(table, rank);
}

void Combo::ResetComboCounts() {
    if (Hero* h = hero()) {
        Attributes& a = h->attribute;
        // Coins are paid before the count is overwritten below: ComboCoin 3 after 12 hits pays 36.
        if (a.get(ATTR::ComboCoin) > 0.0f) a.set(ATTR::Coin, a.get(ATTR::Coin) + a.get(ATTR::ComboCoin) * a.get(ATTR::Combo));
        // The next combo starts from ComboInit, which need not be zero. MaxCombo and rank_max are
        // left alone, as they span more than one combo.
        a.set(ATTR::Combo, a.get(ATTR::ComboInit));
        a.set(ATTR::Dmg_Combo_Add, 0.0f);
    }
    ComboTime = 0.0f;
    PostLists.clear();
    rank = ComboRank::C;
    counter = backAtk = cntAtk = 0;
}

void Combo::ResetComboTime() { ComboTime = GetMaxComboTime(); }

void Combo::OnUpdate() {
    if (MyTimer::isTimeOver(ComboTime)) ResetComboCounts();
}

void Combo::CheckComboReward() {
    for (AD_Combo_Reward re : BattlePlayersInfo::Instance()->ad_combo_rewards) CheckOneReward(re);
}

void Combo::CheckOneReward(AD_Combo_Reward re) {
    const auto& rewards = ComboRewardSingleton::Instance()->dic_reward;
    const auto it = rewards.find(re);
    const Hero* h = hero();
    if (it == rewards.end() || !h) return;
    const int combo = MyFloat::truncateToInt32(h->attribute.get(ATTR::Combo));
    // The test is for equality, so a reward matches at exactly its required count and not on the
    // hits after it.
    if (combo == it->second.req) platform::log(std::to_string(combo) + ":" + it->second.rname);
}

void Combo::ShowRewardString(const std::string& s) {
    if (!isOwnHero()) return;
    RewardStringList.push_back(s);
    // Only a text that finds the list empty is shown at once; later ones stay queued behind it.
    if (RewardStringList.size() == 1) ShowReward(s);
}

void Combo::ShowReward(const std::string& s) {
    platform::SceneObject* node = platform::SceneObject::find("ComboRewardNode");
    if (!node) return;  // no battle screens (headless)
    platform::SceneObject* text = AssetBundleLoader::Instance()->GetPrefab("Text_ComboReward", &node->transform(), false);
    if (!text) return;
    // Position and scale are relative to the parent node, so this places the text at the node's
    // origin in its normal size.
    text->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
    text->transform().setLocalScale({1.0f, 1.0f, 1.0f});
    if (auto* t = text->getComponentInChildren<platform::Text>()) t->setText(s);
}
