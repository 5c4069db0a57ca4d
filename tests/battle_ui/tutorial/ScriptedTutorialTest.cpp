#include "TutorialFixture.h"

#include "fighters/Hero.h"

namespace {

using ScriptedTutorial = TutorialBattle;

// The basic tutorial from its first lesson to its closing message, with the failure of each lesson
// that has one taken on the way: the attempts played are the script's lines in the chain's order.
TEST_F(ScriptedTutorial, BasicFromFirstLessonToTheLobby) {
    const std::string script = R"(
a        A
b        B until:b B^
ab       A wait:150              # A alone: the chain stops
ab       A until:a B until:ab B^
aaaa     A until:a A until:aa wait:150  # stopped after two
aaaa     A until:a A until:aa A until:aaa A
s        S
u        U
g        wait:200                # no guard: the blow lands
g        G wait:200
d        D
moved    stick:270 D             # backwards
moved    stick:90 wait:120 D
getArmor wait:130 stick:90     # the chest lands first
cola     wait:130 stick:90
)";
    ASSERT_TRUE(Start(GameMode::BasicTutor, script));
    ASSERT_TRUE(RunUntil([] { return ShownBox() != nullptr; }, 60 * 120)) << ::testing::PrintToString(player->played) << " in lesson " << enumName(tutorial().level);
    EXPECT_EQ(tutorial().level, TutorialLevel::complete);
    const std::vector<std::string> want{"a line 2", "b line 3", "ab line 4", "ab line 5", "aaaa line 6",
                                        "aaaa line 7", "s line 8", "u line 9", "g line 10", "g line 11",
                                        "d line 12", "moved line 13", "moved line 14", "getArmor line 15",
                                        "cola line 16"};
    EXPECT_EQ(player->played, want);
    EXPECT_TRUE(tutorial().updates.empty()) << "every check passed";
    MessageBox* box = ShownBox();
    EXPECT_EQ(box->message->text(), tutorial().dic_level_info.at(TutorialLevel::complete).info);
    EXPECT_FALSE(tutorial().tutorialBoard->isActive());
    box->confirm->onClick.invoke();
    platform::Engine::step(MyTimer::fixedDeltaTime);
    EXPECT_EQ(lobbyLoads, 1);
}

// A failed lesson is entered again from scratch, after a delay that runs in real time even while the
// battle stands still; the lesson's check runs on the frame it is entered.
TEST_F(ScriptedTutorial, AFailedLessonStartsAgainFromScratch) {
    ASSERT_TRUE(Start(GameMode::BasicTutor, "a A\nb B until:b B^\nab A wait:150\n"));
    ASSERT_TRUE(RunUntil([] { return tutorial().level == TutorialLevel::ab && tutorial().deltaTime > 0.0f; }, 60 * 30));
    Tutorial& t = tutorial();
    Bar_Tutorial& bar = *t.Bar();
    EXPECT_TRUE(bar.transform().find("cross")->sceneObject().isActive());
    EXPECT_EQ(bar.getComponent<platform::Image>()->color, (platform::Color{1, 0, 0, 1}));
    EXPECT_EQ(t.nextLevel, TutorialLevel::ab) << "the same lesson again";
    EXPECT_TRUE(t.updates.contains(TutorialLevel::ab));
    for (int b = 0; b < buttonNameCount; ++b) EXPECT_FALSE(player->IsShown(static_cast<ButtonName>(b)));
    t.Player()->attribute.set(ATTR::HP, 1.0f);
    t.bm->isPaused = true;
    const int entries = t.entries;
    ASSERT_TRUE(RunUntil([&] { return t.entries == entries + 1; }, 60 * 3)) << "the delay runs while paused";
    t.bm->isPaused = false;
    Hero* hero = t.Player();
    EXPECT_EQ(hero->attribute.get(ATTR::HP), hero->HPMax());
    EXPECT_NEAR(hero->transform().position().x, 15.0f, 0.01f);
    EXPECT_NEAR(hero->transform().position().z, 13.0f, 0.01f);
    EXPECT_EQ(player->down_a_count, 0);
    EXPECT_FALSE(bar.transform().find("cross")->sceneObject().isActive());
    EXPECT_EQ(bar.getComponent<platform::Image>()->color, (platform::Color{1, 1, 1, 1}));
    EXPECT_TRUE(player->IsShown(ButtonName::A));
    EXPECT_TRUE(player->IsShown(ButtonName::B));
    EXPECT_FALSE(player->IsShown(ButtonName::JOY));
}

// The medium tutorial: the battle stands still until J is touched, a jump attack after an attack on
// the ground, an ordinary block before the perfect one, then the quick rise with the stick.
TEST_F(ScriptedTutorial, MediumFromFirstLessonToTheLobby) {
    const std::string script = R"(
j        paused J
ja       A wait:90               # an attack on the ground
ja       J until:jumpDown A wait:90
perfectG G wait:240              # held from the start: an ordinary block
perfectG dummy:b G wait:120
rise     paused stick:90
)";
    ASSERT_TRUE(Start(GameMode::MediumTutor, script));
    ASSERT_TRUE(RunUntil([] { return ShownBox() != nullptr; }, 60 * 120))
        << ::testing::PrintToString(player->played) << " in lesson " << enumName(tutorial().level);
    const std::vector<std::string> want{"j line 2", "ja line 3", "ja line 4", "perfectG line 5", "perfectG line 6",
                                        "rise line 7"};
    EXPECT_EQ(player->played, want);
    EXPECT_EQ(tutorial().level, TutorialLevel::complete);
    EXPECT_FALSE(tutorial().bm->isPaused);
}

// The advanced tutorial: a blow from the front fails and one from behind passes; the air attack; the
// hero replaced by SwordMaster for the combo rank; the computer teammate of the team combo.
TEST_F(ScriptedTutorial, AdvancedFromFirstLessonToTheLobby) {
    const std::string script = R"(
backAttack A wait:90                                   # from the front
backAttack stick:90 wait:75 stick:270 wait:6 stick^ wait:10 A wait:90
airAttack  paused A
atkRank    A until:a B until:ab wait:20 A until:a A until:aa B wait:90
teamCombo  near:10 A wait:6 A until:idle
)";
    ASSERT_TRUE(Start(GameMode::AdvancedTutor, script, UnitName::Spear));
    ASSERT_TRUE(RunUntil([] { return tutorial().level == TutorialLevel::teamCombo; }, 60 * 120))
        << ::testing::PrintToString(player->played) << " in lesson " << enumName(tutorial().level);
    EXPECT_EQ(BattlePlayersInfo::Instance()->GetPHIbyPos(0)->HeroName, UnitName::SwordMaster);
    ASSERT_EQ(tutorial().bm->allHero.size(), 3u);
    EXPECT_EQ(BattlePlayersInfo::Instance()->PlayersCount, 3);
    const PlayerHeroInfo* mate = BattlePlayersInfo::Instance()->GetPHIbyPos(2);
    ASSERT_TRUE(mate);
    EXPECT_EQ(mate->PlayerName, "队友");
    EXPECT_EQ(mate->HeroName, UnitName::Captain);
    // Fifteen hits depend on how far the heroes' moves throw the dummy; the count is given here and
    // the rule checked: fourteen wait, fifteen pass.
    RunUntil([] { return false; }, 200);  // the script's hits land
    Hero* hero = tutorial().Player();
    hero->attribute.set(ATTR::Combo, 14.0f);
    platform::Engine::step(MyTimer::fixedDeltaTime);
    EXPECT_EQ(tutorial().deltaTime, 0.0f) << "not passed at fourteen";
    hero->attribute.set(ATTR::Combo, 15.0f);
    ASSERT_TRUE(RunUntil([] { return ShownBox() != nullptr; }, 60 * 5));
    const std::vector<std::string> want{"backAttack line 2", "backAttack line 3", "airAttack line 4", "atkRank line 5",
                                        "teamCombo line 6"};
    EXPECT_EQ(player->played, want);
    EXPECT_EQ(tutorial().level, TutorialLevel::completeAdvance);
    EXPECT_EQ(ShownBox()->message->text(), tutorial().dic_level_info.at(TutorialLevel::completeAdvance).info);
}

} // namespace
