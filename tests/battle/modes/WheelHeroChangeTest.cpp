// The rotation duels' change of heroes on real hero templates: each camp plays the line-up entry
// that the other camp's score names, the winner of the last round keeps its health plus 200, and
// after a draw or in the first round both start at full health.
#include "battle/modes/WheelRules.h"
#include "fighters/HeroFixture.h"

class WheelHeroChangeTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
        bpi.gameMode = GameMode::Solo_Wheel;
        makeBattle();
        for (int pos : {0, 1}) {
            PlayerHeroInfo phi;
            phi.pos = pos;
            phi.UID = pos == 0 ? 7 : -1;
            phi.isCpu = pos == 1;
            phi.Camp = pos == 0 ? eCamp::leftCamp : eCamp::rightCamp;
            for (std::string& s : phi.hero_skin) s = "0_0";
            const UnitName (&lineUp)[3] = pos == 0 ? left : right;
            for (UnitName un : lineUp) phi.AddWheelHero(un);
            bpi.AddPlayer(phi);
        }
        bpi.PlayersCount = 2;
    }
    Hero* heroAt(int pos) const {
        platform::SceneObject* o = battle->allHero.at(static_cast<std::size_t>(pos)).get();
        return o ? o->getComponent<Hero>() : nullptr;
    }
    static PlayerHeroInfo& entry(int pos) { return *BattlePlayersInfo::Instance()->GetPHIbyPos(pos); }

    const UnitName left[3] = {UnitName::Monk, UnitName::Fencer, UnitName::Hulk};
    const UnitName right[3] = {UnitName::Spear, UnitName::Tachi, UnitName::Boxer};
};

TEST_F(WheelHeroChangeTest, TheLoserPlaysItsNextHeroAndTheWinnerKeepsItsHealthPlus200) {
    WheelRules::ChangeWheelHero(*battle);  // the first round: the first heroes, full health
    ASSERT_EQ(battle->allHero.size(), 2u);
    EXPECT_EQ(heroAt(0)->sceneObject().name(), "Monk");
    EXPECT_EQ(heroAt(1)->sceneObject().name(), "Spear");
    EXPECT_EQ(heroAt(0)->attribute.get(ATTR::HP), heroAt(0)->HPMax());

    // The left camp won the first round with 300 HP left and 2 kills so far.
    battle->isWheelFirstRound = false;
    battle->LeftScore = 1;
    entry(0).wheel_HP = 300;
    entry(0).kill = 2;
    entry(1).wheel_HP = 0;
    WheelRules::ChangeWheelHero(*battle);
    ASSERT_EQ(battle->allHero.size(), 2u);
    EXPECT_EQ(battle->allUnit.size(), 2u) << "the old heroes left the field";
    EXPECT_EQ(heroAt(0)->sceneObject().name(), "Monk");
    EXPECT_EQ(heroAt(1)->sceneObject().name(), "Tachi");
    EXPECT_EQ(heroAt(0)->attribute.get(ATTR::HP), 500.0f);
    EXPECT_EQ(heroAt(0)->KillCount, 2);
    EXPECT_EQ(heroAt(1)->attribute.get(ATTR::HP), heroAt(1)->HPMax());

    // A drawn round: both score, nobody carries health.
    battle->LeftScore = 2;
    battle->RightScore = 1;
    battle->isDraw = true;
    WheelRules::ChangeWheelHero(*battle);
    EXPECT_EQ(heroAt(0)->sceneObject().name(), "Fencer");
    EXPECT_EQ(heroAt(1)->sceneObject().name(), "Boxer");
    EXPECT_EQ(heroAt(0)->attribute.get(ATTR::HP), heroAt(0)->HPMax());
    EXPECT_FALSE(battle->isDraw);
}
