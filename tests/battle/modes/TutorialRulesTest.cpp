// The tutorials' hero change on real hero templates: the new hero takes the old one's places in the
// lists (so the next logic frame steps it and not the old one), starts with skin 0 and colour 0,
// becomes the local player's hero, and the dummy is put back.
#include "battle/modes/ModeRules.h"
#include "battle/modes/TutorialRules.h"
#include "fighters/HeroFixture.h"
#include "framework/core/MyTimer.h"
#include "framework/data/PlayerInfo.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

// Swaps the local player's hero in a tutorial battle and checks that the battle's lists no longer
// hold the old one. The fixture registers two players, a local Fencer at position 0 and a
// SwordMaster dummy at position 1, and has the battle create both. The mode is set before the
// battle is made, and the player entries are added before the heroes that are built from them. The
// tests then call the tutorial's rules directly and read the shared battle state.
class TutorialRulesTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
        bpi.gameMode = GameMode::HeroTutor;
        PlayerInfo::Instance()->UID = 7;
        makeBattle();
        for (int pos : {0, 1}) {
            PlayerHeroInfo phi;
            phi.pos = pos;
            phi.UID = pos == 0 ? 7 : -1;
            phi.Camp = pos == 0 ? eCamp::leftCamp : eCamp::rightCamp;
            phi.HeroName = pos == 0 ? UnitName::Fencer : UnitName::SwordMaster;
            // Skin 1 on trial, so that the change to skin 0 shows up later as Monk_0_0.
            phi.SkinCode = 1;
            phi.isTrySkin = true;
            bpi.AddPlayer(phi);
        }
        bpi.PlayersCount = 2;
        for (int pos : {0, 1}) battle->CreateHero(*bpi.GetPHIbyPos(pos), false, 0);
    }
    platform::LogCapture quiet{true};
};

TEST_F(TutorialRulesTest, ATutorialHasNoCountdownAndNoEnd) {
    const auto rules = MakeModeRules(GameMode::BasicTutor);
    battle->ReadyTime = 5.0f;
    rules->SetUp(*battle);
    EXPECT_EQ(battle->ReadyTime, 0.0f);
    battle->FrameUpdate();
    EXPECT_TRUE(battle->isReady) << "ready on the first logic frame";
    for (int i = 0; i < 200; ++i) rules->FrameRules(*battle);
    EXPECT_FALSE(battle->isGameOver);
}

TEST_F(TutorialRulesTest, TheNewHeroTakesTheOldOnesPlacesAndTheDummyIsPutBack) {
    // Kept for a comparison by address; the change removes this hero, so the pointer is not
    // followed afterwards.
    platform::SceneObject* old = battle->allHero[0].get();
    Hero& dummy = *battle->allHero[1]->getComponent<Hero>();
    dummy.attribute.set(ATTR::HP, 1.0f);
    TutorialRules::ChangeHero(*battle, UnitName::Monk);
    platform::SceneObject* hero = battle->allHero[0].get();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(hero, old);
    EXPECT_EQ(hero->name(), "Monk");
    EXPECT_EQ(hero->getComponent<Hero>()->skinName, "Monk_0_0");
    EXPECT_EQ(battle->MyHero.get(), hero);
    EXPECT_EQ(battle->leftCampHero[0].get(), hero);
    EXPECT_EQ(battle->allUnit.size(), 2u);
    // One entry for the new hero in a list of two means that it replaced the old one and was not
    // added beside it.
    EXPECT_EQ(std::count(battle->allUnit.begin(), battle->allUnit.end(), battle->allHero[0]), 1);
    EXPECT_EQ(BattlePlayersInfo::Instance()->GetPHIbyPos(0)->HeroName, UnitName::Monk);
    EXPECT_EQ(dummy.attribute.get(ATTR::HP), dummy.HPMax());
    // The step lets the engine finish the removal; an entry still naming the old hero would read
    // as null after it.
    platform::Engine::step(MyTimer::fixedDeltaTime);
    EXPECT_FALSE(battle->allHero[0].get() == nullptr);
    for (const ObjectRef& unit : battle->allUnit) EXPECT_NE(unit.get(), nullptr) << "the old hero is not stepped";
}
