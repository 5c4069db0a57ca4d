#include "CombatFixture.h"

#include "fighters/Damage.h"
#include "platform/core/Random.h"

#include <cstdint>
#include <cstring>
#include <vector>

// The whole path of a strike: the button, the clip, its attack event at its time, the reach of the
// swung weapon, the damage formula and the victim's reaction.
TEST_F(CombatTest, FirstComboHitLandsOnANearFoeThroughTheClipEvent) {
    Hero& h = fighter(UnitName::SwordMaster, eCamp::leftCamp);
    Hero& near = fighter(UnitName::Spear, eCamp::rightCamp, {1.5f, 0.0f, 0.0f});
    Hero& far = fighter(UnitName::Boxer, eCamp::rightCamp, {6.0f, 0.0f, 0.0f});
    step(h);  // the move set comes with the first step
    const float full = near.attribute.get(ATTR::HP);
    controller->ProcessInputCommand(2, 0);  // attack
    int hitAt = -1;
    for (int s = 0; s < 30 && hitAt < 0; ++s) {
        step(h);
        if (near.HitCount > 0) hitAt = s;
    }
    ASSERT_GE(hitAt, 0) << "the attack event never hit";
    EXPECT_EQ(near.HitCount, 1);
    EXPECT_LT(near.attribute.get(ATTR::HP), full);
    EXPECT_EQ(h.DPSCount, full - near.attribute.get(ATTR::HP));
    EXPECT_EQ(h.count_EnemyHit, 1);
    EXPECT_EQ(far.HitCount, 0);
    EXPECT_EQ(near.fallBackFrame, 20);  // level 1: a stagger
    step(h, 30);
    EXPECT_EQ(near.HitCount, 1);  // one event, one hit
}

namespace {

struct FightEnd {
    std::vector<std::uint32_t> bits;
    int hits = 0;
    friend bool operator==(const FightEnd&, const FightEnd&) = default;
};

std::uint32_t bitsOf(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

} // namespace

// Two heroes close together trade combos, skills and dodges: the same seed and inputs give the same
// bits, and the fight really hits.
TEST_F(CombatTest, ACloseFightIsTheSameEveryTime) {
    const auto fight = [this] {
        platform::Random::initState(31);
        Hero& a = fighter(UnitName::SwordMaster, eCamp::leftCamp, {0.0f, 0.0f, 0.0f});
        Hero& b = fighter(UnitName::SwordMaster, eCamp::rightCamp, {1.4f, 0.0f, 0.0f});
        const int codes[] = {2, 2, 2, 3, 2, 12, 2, 4, 2, 2, 5, 2};
        for (int s = 0; s < 600; ++s) {
            if (s % 9 == 0) controller->ProcessInputCommand(codes[(s / 9) % std::size(codes)], 0);
            if (s % 11 == 0) controller->ProcessInputCommand(codes[(s / 11 + 3) % std::size(codes)], 1);
            a.OnUpdate();
            b.OnUpdate();
        }
        FightEnd end;
        for (const Hero* h : {&a, &b}) {
            for (ATTR k : {ATTR::HP, ATTR::EN, ATTR::SEN, ATTR::Armor})
                end.bits.push_back(bitsOf(h->attribute.get(k)));
            end.bits.push_back(bitsOf(h->transform().position().x));
            end.hits += h->HitCount;
        }
        battle->allUnit.clear();
        battle->leftCampUnit.clear();
        battle->rightCampUnit.clear();
        dropHeroes();
        return end;
    };
    const FightEnd first = fight();
    EXPECT_GT(first.hits, 2);
    EXPECT_EQ(fight(), first);
}
