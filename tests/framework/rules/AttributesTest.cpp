/*
 * Checks how hero attributes are filled with defaults, how the HP and EN maxima are derived, and
 * how a change is cut, clamped and reported. The change tests start from the level-1 hero, apply
 * SafeChangeAttribute and read the values back, with a recording effects object where the
 * callbacks matter and null elsewhere. Table rows each run on a fresh hero, so no row affects the
 * next.
 */
#include "framework/rules/Attributes.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct RecordingEffects : SafeChangeEffects {
    std::vector<int> senGiven;
    int deaths = 0;
    int armorLosses = 0;
    void attackerGainsSEN(int p) override { senGiven.push_back(p); }
    void died() override { ++deaths; }
    void armorLost() override { ++armorLosses; }
};

// A level-1 hero with 1000 maximum HP.
Attributes hero() {
    Attributes a;
    // Set before the call below, which fills HP from the maximum it works out of HP_Base.
    a.set(ATTR::HP_Base, 1000.0f);
    InitHeroAttributes(a, false);
    return a;
}

TEST(Attributes, InitFillsEveryKeyAndTheHeroDefaults) {
    Attributes a;
    a.set(ATTR::Coin, 7.0f);
    a.set(ATTR::Level, 4.0f);
    // With true the level of 4 survives, so EN is 200 plus 8 for each of the 3 levels above the
    // first, 224.
    InitHeroAttributes(a, true);
    EXPECT_EQ(a.size(), attrCount);
    EXPECT_EQ(a.get(ATTR::Coin), 7.0f);   // present keys keep their value
    EXPECT_EQ(a.get(ATTR::Level), 4.0f);  // kept when the hero has levelled up
    EXPECT_EQ(a.get(ATTR::EN), 200.0f + 8.0f * 3.0f);
    EXPECT_EQ(a.get(ATTR::HP), 100.0f);   // HPMax never below 100
    EXPECT_EQ(a.get(ATTR::HP_Recover_CD), 1.5f);
    EXPECT_EQ(a.get(ATTR::EN_Recover_CD), 1.3f);
    EXPECT_EQ(a.get(ATTR::SLOW), 1.0f);
    EXPECT_EQ(a.get(ATTR::moba_lv_rest), 1.0f);
    EXPECT_EQ(a.get(ATTR::Stun), 0.0f);

    Attributes fresh;
    InitHeroAttributes(fresh, false);
    EXPECT_EQ(fresh.get(ATTR::Level), 1.0f);
}

TEST(Attributes, Maxima) {
    Attributes a;
    a.set(ATTR::HP_Base, 50.0f);
    a.set(ATTR::Level, 1.0f);
    EXPECT_EQ(HeroHPMax(a), 100.0f);
    a.set(ATTR::HP_Base, 2000.0f);
    a.set(ATTR::HP_BasePerLv, 100.0f);
    a.set(ATTR::PvePoint_HP, 50.0f);
    a.set(ATTR::HP_AddPer, 10.0f);
    a.set(ATTR::Level, 3.0f);
    // The 10 percent applies to the whole sum of 2300, giving 2530.
    EXPECT_EQ(HeroHPMax(a), 2300.0f * 110.0f / 100.0f);
    a.set(ATTR::EN_Base, 200.0f);
    a.set(ATTR::EN_BasePerLv, 8.0f);
    a.set(ATTR::PvePoint_EN, 2.0f);
    EXPECT_EQ(HeroENMax(a), 220.0f);
}

TEST(Attributes, HitGivesSpecialEnergyAndDeathClampsToZero) {
    Attributes a = hero();
    RecordingEffects fx;
    SafeChangeAttribute(a, ATTR::HP, -100.0f, &fx);
    EXPECT_EQ(a.get(ATTR::HP), 900.0f);
    EXPECT_EQ(a.get(ATTR::SEN), 15.0f);
    EXPECT_EQ(fx.senGiven, std::vector<int>{15});

    // The killing hit is clamped at 0 instead of leaving -4100, and still gives the attacker
    // energy, the second entry counted below.
    SafeChangeAttribute(a, ATTR::HP, -5000.0f, &fx);
    EXPECT_EQ(a.get(ATTR::HP), 0.0f);
    EXPECT_EQ(fx.deaths, 1);

    // At 0 HP neither a heal nor a hit does anything, and nobody gains energy.
    SafeChangeAttribute(a, ATTR::HP, 50.0f, &fx);
    SafeChangeAttribute(a, ATTR::HP, -30.0f, &fx);
    EXPECT_EQ(a.get(ATTR::HP), 0.0f);
    EXPECT_EQ(fx.senGiven.size(), 2u);
    EXPECT_EQ(fx.deaths, 1);
}

TEST(Attributes, ChangesAreCutToTwoDecimals) {
    Attributes a = hero();
    a.set(ATTR::Coin, 1.0f);
    // The change is cut, not the result: -0.016 becomes -0.01 and leaves 0.99, where cutting 0.984
    // would give 0.98.
    SafeChangeAttribute(a, ATTR::Coin, -0.016f, nullptr);
    EXPECT_EQ(a.get(ATTR::Coin), 0.99f);
    SafeChangeAttribute(a, ATTR::HP, 500.0f, nullptr);
    EXPECT_EQ(a.get(ATTR::HP), 1000.0f);  // a heal stops at HPMax
}

struct SenCase { float sen, count, gain, wantSen, wantCount; };

// A change adds at most one charge: 0 + 250 leaves 150 and one charge. 90 + 20 carries 10 over,
// but when that charge is the third the gauge drops to 0, and at three charges a gain is lost.
TEST(Attributes, SpecialEnergyCarriesOneChargePerChange) {
    const SenCase cases[] = {
        {90.0f, 1.0f, 20.0f, 10.0f, 2.0f},
        {90.0f, 2.0f, 20.0f, 0.0f, 3.0f},
        {0.0f, 3.0f, 40.0f, 0.0f, 3.0f},
        {0.0f, 0.0f, 250.0f, 150.0f, 1.0f},
        {80.0f, 0.0f, 20.0f, 100.0f, 0.0f},  // a full gauge carries only above 100
    };
    for (const SenCase& c : cases) {
        Attributes a = hero();
        a.set(ATTR::SEN, c.sen);
        a.set(ATTR::SENCount, c.count);
        SafeChangeAttribute(a, ATTR::SEN, c.gain, nullptr);
        EXPECT_EQ(a.get(ATTR::SEN), c.wantSen) << c.sen << "+" << c.gain << " at " << c.count;
        EXPECT_EQ(a.get(ATTR::SENCount), c.wantCount) << c.sen << "+" << c.gain << " at " << c.count;
    }
}

struct ClampCase { ATTR key; float start, change, want; };

TEST(Attributes, KeysClampToTheirRanges) {
    const ClampCase cases[] = {
        {ATTR::EN, 150.0f, 100.0f, 200.0f}, {ATTR::EN, 10.0f, -30.0f, 0.0f},
        {ATTR::Armor, 90.0f, 30.0f, 100.0f}, {ATTR::Armor, 10.0f, -30.0f, 0.0f},
        {ATTR::SENCount, 2.0f, 5.0f, 3.0f}, {ATTR::DodgeCD, 0.5f, -1.0f, 0.0f},
        {ATTR::Coin, 10.0f, -30.0f, -20.0f},  // no clamp
    };
    for (const ClampCase& c : cases) {
        Attributes a = hero();
        a.set(c.key, c.start);
        RecordingEffects fx;
        SafeChangeAttribute(a, c.key, c.change, &fx);
        EXPECT_EQ(a.get(c.key), c.want) << toString(c.key);
        // The row that takes 30 from 10 armour reports one loss; the gain reports none.
        EXPECT_EQ(fx.armorLosses, c.key == ATTR::Armor && c.change < 0.0f ? 1 : 0) << toString(c.key);
    }
}

TEST(Attributes, NumbersThatAreNoKeyAreIgnored) {
    Attributes a = hero();
    const int before = a.size();
    platform::LogCapture log;
    SafeChangeAttribute(a, static_cast<ATTR>(500), 1.0f, nullptr);
    a.set(ATTR::count, 3.0f);
    EXPECT_EQ(a.size(), before);
    // One line for each refused write; the read of key -3 comes later and is not counted here.
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(a.get(static_cast<ATTR>(-3)), 0.0f);
}

} // namespace
