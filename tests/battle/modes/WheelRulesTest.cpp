// The rotation duels' line-ups: picks through the input command, the fill at the end of the first
// countdown, and the random additions that never repeat a hero.
#include "battle/BattleFixture.h"
#include "battle/modes/WheelRules.h"

#include <algorithm>
#include <set>

// Seats players straight into the roster, without a lobby or a battle start, so each test can call
// the line-up rules directly and read the result from the player's entry.
class WheelRulesTest : public BattleFixture {
protected:
    // AddPlayer may move the entries, so the result is looked up by position, and a reference from
    // an earlier call must be fetched again. PlayersCount only grows: seating position 1 before 0
    // still leaves 2.
    PlayerHeroInfo& seat(int pos, int uid, bool cpu) {
        PlayerHeroInfo phi;
        phi.pos = pos;
        phi.UID = uid;
        phi.isCpu = cpu;
        phi.Camp = pos == 0 ? eCamp::leftCamp : eCamp::rightCamp;
        // Each entry has the form skin_color, so "2_3" below yields skin 2 and color 3.
        for (std::string& s : phi.hero_skin) s = "0_0";
        bpi().AddPlayer(phi);
        bpi().PlayersCount = std::max(bpi().PlayersCount, pos + 1);
        return *bpi().GetPHIbyPos(pos);
    }
    // A set drops repeats, so its size equals the list's only when no hero occurs twice.
    static std::set<UnitName> namesOf(const PlayerHeroInfo& phi) {
        std::set<UnitName> out;
        for (const WheelHero& w : phi.List_wheelHeros) out.insert(w.name);
        return out;
    }
};

TEST_F(WheelRulesTest, APickTakesItsSkinAndALineUpHoldsThreeDifferentHeroes) {
    PlayerHeroInfo& me = seat(0, 7, false);
    me.hero_skin[static_cast<std::size_t>(UnitName::Monk)] = "2_3";
    // The second Monk is refused, Hulk and Spear fill places 1 and 2, and Fencer finds the line-up
    // full. Spear at index 2 therefore proves both rules.
    for (UnitName un : {UnitName::Monk, UnitName::Monk, UnitName::Hulk, UnitName::Spear, UnitName::Fencer})
        WheelRules::SelectWheelHero(*bm, 0, un);
    ASSERT_EQ(me.List_wheelHeros.size(), 3u);
    EXPECT_EQ(me.List_wheelHeros[0].name, UnitName::Monk);
    EXPECT_EQ(me.List_wheelHeros[0].skin, 2);
    EXPECT_EQ(me.List_wheelHeros[0].color, 3);
    EXPECT_EQ(me.List_wheelHeros[2].name, UnitName::Spear);
    EXPECT_TRUE(log.contains("SelectWheelHero"));
}

TEST_F(WheelRulesTest, TheFirstCountdownFillsAHumansLineUpAndReplacesAComputersPicks) {
    seat(0, 7, false);
    seat(1, -1, true);
    PlayerHeroInfo& me = *bpi().GetPHIbyPos(0);  // after the roster is complete: entries may move
    PlayerHeroInfo& cpu = *bpi().GetPHIbyPos(1);
    WheelRules::SelectWheelHero(*bm, 0, UnitName::Tachi);
    for (UnitName un : {UnitName::Monk, UnitName::Hulk, UnitName::Spear}) WheelRules::SelectWheelHero(*bm, 1, un);
    for (int seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        platform::Random::initState(seed);
        // Cutting back to Tachi leaves two places open for each seed; the computer's list keeps
        // whatever the previous round left.
        me.List_wheelHeros.resize(1);
        WheelRules::AutoSelectWheelHero();
        ASSERT_EQ(me.List_wheelHeros.size(), 3u) << seed;
        EXPECT_EQ(me.List_wheelHeros[0].name, UnitName::Tachi) << "the pick stays, seed " << seed;
        EXPECT_EQ(namesOf(me).size(), 3u) << seed;
        ASSERT_EQ(cpu.List_wheelHeros.size(), 3u) << seed;
        EXPECT_EQ(namesOf(cpu).size(), 3u) << seed;
    }
}

TEST_F(WheelRulesTest, ARandomAdditionDrawsAgainUntilTheHeroIsNew) {
    PlayerHeroInfo& me = seat(0, 7, false);
    // Fourteen heroes in the list: the draw repeats until it finds the last one.
    me.List_wheelHeros.clear();
    for (int u = 0; u < unitNameCount; ++u)
        if (static_cast<UnitName>(u) != UnitName::Hammer) me.List_wheelHeros.emplace_back(static_cast<UnitName>(u));
    platform::Random::initState(3);
    WheelRules::RandomHeroAddList(me);
    EXPECT_EQ(me.List_wheelHeros.back().name, UnitName::Hammer);
    // The rejected draw is logged, so this line proves that seed 3 hit a listed hero at least once
    // before Hammer.
    EXPECT_TRUE(log.contains("same hero next"));
}
