/*
 * Checks what the battle manager creates when it is added to a scene and what it does in its first
 * frames, using a small battle built in memory. SetUp makes a bundle of templates, a scene and two
 * barracks, roster writes the players into the shared BattlePlayersInfo, and makeManager adds the
 * camera with the manager on it. The order matters, because the manager reads the players and the
 * mode while it is being added, and the heroes exist when makeManager returns. Tests of random
 * draws seed the generator, repeat the expected draws by hand, and compare the number that
 * follows.
 */
#include "BattleFixture.h"

#include "battle_ui/BattleSceneView.h"
#include "battle_ui/BattleView.h"
#include "battle/BattleModeRules.h"
#include "battle/SoundSource.h"
#include "battle/modes/Barrack.h"
#include "battle_ui/BattleInterface.h"
#include "battle_ui/hud/BloodBar.h"
#include "battle_ui/hud/CameraFollowHero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/data/PlayerInfo.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundleFormat.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Random.h"

#include <limits>

namespace {

using platform::SceneObject;
using platform::Vec3;

// A battle scene built by hand: barracks, optional extra objects, then the camera with the manager.
class SetUpFixture : public GameTest {
protected:
    void SetUp() override {
        game.reset();  // a table of cases calls SetUp again: every case starts from a fresh game
        battleview::RegisterTypes();
        // The templates below name their components by string, so the types have to be registered
        // before a template is turned into an object.
        platform::assets::ComponentRegistry::define<SumHero>("SumHero");
        std::vector<platform::assets::AssetEntry> assets;
        // Stores the JSON text byte for byte as a template asset; nothing is parsed here.
        auto add = [&](const std::string& name, const std::string& json) {
            assets.push_back({name, platform::assets::AssetKind::Template, {json.begin(), json.end()}});
        };
        // The hero templates carry just the component the tests read from, and their names match
        // the heroes the roster uses.
        for (const char* hero : {"Spear", "SwordMaster", "Boxer"})
            add(hero, std::string(R"({"name": ")") + hero + R"(", "components": [{"type": "SumHero"}]})");
        add("Battle_Chest", R"({"name": "Battle_Chest", "components": [{"type": "BattleChest"}]})");
        add("Coin", R"({"name": "Coin", "components": [{"type": "ChestItem"}]})");
        // The refs name child objects, here HP and Name, and give the bar its Image and Text,
        // which the tests read back through HP and playerName.
        add("BloodBar_Hero", R"({"name": "BloodBar_Hero",
                                 "components": [{"type": "BloodBar_Hero",
                                                 "fields": {"HP": {"ref": "HP"}, "playerName": {"ref": "Name"}}}],
                                 "children": [{"name": "HP", "components": [{"type": "Image"}]},
                                              {"name": "Name", "components": [{"type": "Text"}]}]})");
        // BigCircle starts inactive, so finding it active later proves that the creation code
        // switched it on.
        add("HeroCircle", R"({"name": "HeroCircle", "components": [{"type": "HeroCircle"}],
                              "children": [{"name": "BigCircle", "active": false}]})");
        add("BloodBar_Unit", R"({"name": "BloodBar_Unit",
                                 "components": [{"type": "BloodBar_Unit", "fields": {"HP": {"ref": "HP"}}}],
                                 "children": [{"name": "HP", "components": [{"type": "Image"}]}]})");
        add("SoldierMelee", R"({"name": "SoldierMelee", "components": [{"type": "Soldier"}]})");
        // The entries are written out as a bundle and read back from memory, so the templates pass
        // through the real bundle format without touching the disk.
        AssetBundleLoader::Instance()->AB_prefabs =
            platform::assets::AssetBundle::loadFromMemory(platform::assets::writeBundle(assets), "test prefabs");
        platform::Scenes::setActiveScene(platform::Scenes::createScene("BattleScene_Test"));
        // The same UID as the human entry in roster; this match makes that hero the local one.
        PlayerInfo::Instance()->UID = 7;
        // The room key doubles as the seed of the battle's random numbers, and the music test
        // seeds with 4242 to repeat the first draw.
        bpi().roomKey = 4242;
        bpi().gameMode = GameMode::Solo;
        left = SceneObject::create("LeftBarrack");
        // The barracks stand at heights 1 and 2, so heroes found at y = 0 show that the barrack's
        // height is not taken over.
        left->transform().setPosition({-6.0f, 1.0f, 3.0f});
        right = SceneObject::create("RightBarrack");
        right->transform().setPosition({6.0f, 2.0f, -1.0f});
    }
    static BattlePlayersInfo& bpi() { return *BattlePlayersInfo::Instance(); }

    // Writes one human in the left camp and one computer player in the right. Call it after SetUp,
    // which starts a fresh game, and before makeManager, which reads the entries.
    void roster(UnitName human, UnitName cpu) {
        bpi().PlayersCount = 2;
        bpi().NoAIPlayersCount = 1;
        PlayerHeroInfo me;
        me.UID = 7;
        me.pos = 0;
        me.Camp = eCamp::leftCamp;
        me.HeroName = human;
        me.SkinCode = 9;
        me.ColorCode = 9;
        // The skin "2_1" differs from the codes 9 and 9 above, so a test can tell which of the two
        // the hero was dressed from.
        me.hero_skin[static_cast<std::size_t>(human)] = "2_1";
        me.PlayerName = "me";
        bpi().AddPlayer(me);
        PlayerHeroInfo ai;
        ai.UID = -1;
        ai.pos = 1;
        ai.isCpu = true;
        ai.Camp = eCamp::rightCamp;
        ai.HeroName = cpu;
        ai.SkinCode = 1;
        ai.ColorCode = 3;
        // This differs from the codes 1 and 3 as well, and for a computer player the codes are
        // expected to win.
        ai.hero_skin[static_cast<std::size_t>(cpu)] = "2_2";
        bpi().AddPlayer(ai);
        bpi().AddListFrameHeroPos();
    }
    // The camera with the manager; with the screens' view before it unless `headless`.
    BattleManager* makeManager(bool headless = false) {
        SceneObject* camera = SceneObject::create("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<platform::Camera>();
        camera->addComponent<SoundSource>();
        follow = camera->addComponent<CameraFollowHero>();
        // The view has to be on the camera before the manager, because the heroes get their bars
        // and circles while the manager is being added.
        if (!headless) camera->addComponent<BattleView>();
        // Added last, since this call already creates the heroes and looks for what else the scene
        // holds.
        return camera->addComponent<BattleManager>();
    }

    PreferencesFolder prefs;
    platform::LogCapture log{true};
    SceneObject* left = nullptr;
    SceneObject* right = nullptr;
    // Null until makeManager runs.
    CameraFollowHero* follow = nullptr;
};

// An empty reference gives null. The tests use the result without a check, so they first make sure
// that the heroes exist.
SumHero* heroOf(const ObjectRef& o) { return o ? o->getComponent<SumHero>() : nullptr; }

TEST_F(SetUpFixture, CreationPutsTheRosterOnTheField) {
    roster(UnitName::Spear, UnitName::Boxer);
    BattleManager* bm = makeManager();
    // Stops here on a wrong count, because the lines below index both heroes.
    ASSERT_EQ(bm->allHero.size(), 2u);
    EXPECT_EQ(bm->allHero[0]->name(), "Spear");
    EXPECT_EQ(bm->allHero[1]->name(), "Boxer");
    EXPECT_EQ(bm->allUnit.size(), 2u);
    EXPECT_EQ(bm->leftCampHero, ObjectList{bm->allHero[0]});
    EXPECT_EQ(bm->rightCampUnit, ObjectList{bm->allHero[1]});
    // Each camp's team of one is spread out by -1 along z.
    EXPECT_EQ(bm->allHero[0]->transform().position(), (Vec3{-6.0f, 0.0f, 2.0f}));
    // The right barrack is at (6, 2, -1), so z becomes -1 - 1 = -2 and y becomes 0. On the left, z
    // = 3 becomes 2.
    EXPECT_EQ(bm->allHero[1]->transform().position(), (Vec3{6.0f, 0.0f, -2.0f}));
    EXPECT_EQ(bm->MyHero, bm->allHero[0]);
    EXPECT_EQ(bm->MyHeroCamp, eCamp::leftCamp);
    EXPECT_EQ(follow->followHero, bm->allHero[0]);
    EXPECT_TRUE(bm->isCreateNeedNextUpdate);
    // The human's skin comes from hero_skin, the computer's stays as the roster has it.
    EXPECT_EQ(heroOf(bm->allHero[0])->skinName, "Spear_2_1");
    // Had the sources been swapped, the names would be Spear_9_9 and Boxer_2_2.
    EXPECT_EQ(heroOf(bm->allHero[1])->skinName, "Boxer_1_3");
    EXPECT_EQ(heroOf(bm->allHero[0])->uid, 7);
    EXPECT_EQ(heroOf(bm->allHero[0])->aiRanked, 0);
    // The human has 0 and the computer player 1. The tutorial test below expects 0 for the
    // computer player too.
    EXPECT_EQ(heroOf(bm->allHero[1])->aiRanked, 1);
    // Blood bars and circles are bound; the local hero's circle shows its big ring.
    ASSERT_TRUE(heroOf(bm->allHero[0])->bloodbar);
    EXPECT_EQ(heroOf(bm->allHero[0])->bloodbar->getComponent<BloodBar_Hero>()->playerName->text(), "me");
    // The local hero's bar is green and the opponent's red.
    EXPECT_EQ(heroOf(bm->allHero[0])->bloodbar->getComponent<BloodBar_Hero>()->HP->color, (platform::Color{0, 1, 0, 1}));
    EXPECT_EQ(heroOf(bm->allHero[1])->bloodbar->getComponent<BloodBar_Hero>()->HP->color, (platform::Color{1, 0, 0, 1}));
    ASSERT_TRUE(heroOf(bm->allHero[0])->circle);
    EXPECT_TRUE(heroOf(bm->allHero[0])->circle->transform().find("BigCircle")->sceneObject().isActive());
    // For the other hero the ring keeps the inactive state of its template.
    EXPECT_FALSE(heroOf(bm->allHero[1])->circle->transform().find("BigCircle")->sceneObject().isActive());
}

// The logic must come out as it does with a view, with the same heroes, positions and local hero,
// while nothing that is only for the screen exists.
TEST_F(SetUpFixture, WithoutAViewTheSameRosterMakesNoWidgets) {
    roster(UnitName::Spear, UnitName::Boxer);
    BattleManager* bm = makeManager(true);
    ASSERT_EQ(bm->allHero.size(), 2u);
    EXPECT_EQ(bm->MyHero, bm->allHero[0]);
    EXPECT_EQ(bm->allHero[0]->transform().position(), (Vec3{-6.0f, 0.0f, 2.0f}));
    for (const ObjectRef& hero : bm->allHero) {
        EXPECT_FALSE(heroOf(hero)->bloodbar);
        EXPECT_FALSE(heroOf(hero)->circle);
    }
    EXPECT_FALSE(follow->followHero);
    // A search by name shows that no widget was created at all, not merely that none was tied to a
    // hero.
    EXPECT_FALSE(SceneObject::find("BloodBar_Hero"));
    EXPECT_FALSE(SceneObject::find("HeroCircle"));
}

// The neutral point's monster is made inside a logic frame of a running battle; the view gives it
// its red bar there, and the whole game then ends with the fixture (clean under the sanitizers).
TEST_F(SetUpFixture, TheNeutralPointsMonsterGetsARedBarFromTheView) {
    roster(UnitName::Spear, UnitName::Boxer);
    BattleManager* bm = makeManager();
    auto* point = SceneObject::create("NeutralPoint")->addComponent<NeutralPoint>();
    // The monster takes a number of updates to appear. The limit of 1000 turns one that never
    // comes into a failed check instead of an endless loop.
    for (int i = 0; i < 1000 && !point->soldierMelee; ++i) point->OnUpdate();
    SceneObject* monster = point->soldierMelee.get();
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(bm->neutralSoldiers, ObjectList{monster});
    const Unit* unit = monster->getComponent<Unit>();
    ASSERT_TRUE(unit && unit->bloodbar);
    const auto* bar = unit->bloodbar->getComponent<BloodBar_Unit>();
    ASSERT_NE(bar, nullptr);
    // The bar points back to the unit it belongs to, so the link is checked in both directions.
    EXPECT_EQ(bar->unit.get(), unit);
    EXPECT_EQ(bar->HP->color, (platform::Color{1, 0, 0, 1}));
}

// The battle scene leaving: its camera is destroyed at the end of the frame, but the frame's logic
// still runs. A monster made then gets no bar from the view that is going.
TEST_F(SetUpFixture, AViewBeingDestroyedIsToldNothing) {
    roster(UnitName::Spear, UnitName::Boxer);
    BattleManager* bm = makeManager();
    auto* point = SceneObject::create("NeutralPoint")->addComponent<NeutralPoint>();
    // Checked before the destroy, so that the null afterwards is known to come from it.
    ASSERT_NE(bm->Presenter(), nullptr);
    // The destroy takes effect at the end of the frame. Until then bm still points to a live
    // object, but the manager no longer hands out its view.
    SceneObject::destroy(&bm->sceneObject());
    EXPECT_EQ(bm->Presenter(), nullptr);
    for (int i = 0; i < 1000 && !point->soldierMelee; ++i) point->OnUpdate();
    SceneObject* monster = point->soldierMelee.get();
    ASSERT_NE(monster, nullptr);
    EXPECT_FALSE(monster->getComponent<Unit>()->bloodbar);
    // After this call bm points to a destroyed component, so the remaining checks use only the
    // neutral point.
    frame();  // the camera goes with its view; the monster stays, without a bar
    EXPECT_FALSE(BattleView::Find());
    EXPECT_TRUE(point->soldierMelee);
}

TEST_F(SetUpFixture, TutorialHandsNoComputerPlayerToABrain) {
    // Replaces the Solo mode from SetUp and has to come before makeManager, because the ranks are
    // given out during creation.
    bpi().gameMode = GameMode::BasicTutor;
    roster(UnitName::Spear, UnitName::Boxer);
    BattleManager* bm = makeManager();
    EXPECT_EQ(heroOf(bm->allHero[1])->aiRanked, 0);
}

TEST_F(SetUpFixture, MusicIsTheFirstDrawAfterTheSeedAndDoesNotRestart) {
    roster(UnitName::Spear, UnitName::Boxer);
    BattleManager* bm = makeManager();
    // Seeding with the room key and drawing once repeats the manager's own first draw. If creation
    // drew anything before the music, k could differ from the track chosen.
    platform::Random::initState(4242);
    const int k = platform::Random::range(1, 3);
    EXPECT_EQ(bm->defaultBGM, "battle_loop_" + std::to_string(k));
    auto* music = bm->getComponent<SoundSource>();
    ASSERT_EQ(music->playCount, 1);
    // Asking for the clip that is already playing must not start it again, so the count stays at
    // 1.
    bm->PlayBGM(bm->defaultBGM);
    EXPECT_EQ(music->playCount, 1);
    bm->ChangeBossBGM(true);
    EXPECT_EQ(music->clipName, "bgm_boss_loop");
    // While this flag is set, turning the boss music off has no effect.
    bm->isAlwaysBossBGM = true;
    bm->ChangeBossBGM(false);
    EXPECT_EQ(music->clipName, "bgm_boss_loop");
    bm->isAlwaysBossBGM = false;
    bm->ChangeBossBGM(false);
    EXPECT_EQ(music->clipName, bm->defaultBGM);
    // The three starts are the default track, the boss track, and the default track again. The
    // repeated and the blocked requests add none.
    EXPECT_EQ(music->playCount, 3);
}

// The second case creates the points out of order and expects them by number. The third leaves out
// the object named BuffPoint, and the numbered points are then ignored.
TEST_F(SetUpFixture, FirstFrameFindsBuffPointsOnlyUnderTheMarker) {
    struct Case { bool marker; std::vector<const char*> points; std::vector<std::string> expected; };
    const Case cases[] = {
        {true, {"BuffPoint1", "BuffPoint3"}, {"BuffPoint1", "BuffPoint3"}},
        {true, {"BuffPoint4", "BuffPoint2", "BuffPoint1"}, {"BuffPoint1", "BuffPoint2", "BuffPoint4"}},
        {false, {"BuffPoint1", "BuffPoint2"}, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        // With no players the manager creates no heroes, so the case needs no roster.
        bpi().PlayersCount = 0;
        if (c.marker) SceneObject::create("BuffPoint");
        for (const char* p : c.points) SceneObject::create(p);
        BattleManager* bm = makeManager();
        // Runs the first frame with no time passing.
        platform::Engine::step(0.0f);
        std::vector<std::string> names;
        for (const auto& r : bm->BuffPointList) names.push_back(r->name());
        EXPECT_EQ(names, c.expected);
    }
}

// The three solo modes start in round 1 with 60 seconds on the clock and differ in the ready time,
// which is 15 for Solo_Wheel and 5 for the other two. Standard has no round and no clock.
TEST_F(SetUpFixture, FirstFrameSetsTheModesCountdown) {
    struct Case { GameMode mode; float ready; int round; float cd; };
    for (const Case c : {Case{GameMode::Solo, 5.0f, 1, 60.0f}, Case{GameMode::Solo_Wheel, 15.0f, 1, 60.0f},
                         Case{GameMode::Solo_Wheel_Random, 5.0f, 1, 60.0f}, Case{GameMode::Standard, 5.0f, 0, 0.0f}}) {
        SetUp();
        // Set after SetUp, which puts the mode back to Solo for each case.
        bpi().gameMode = c.mode;
        bpi().PlayersCount = 0;
        BattleManager* bm = makeManager();
        bm->isPaused = true;  // only the first frame, no stepping
        platform::Engine::step(0.0f);
        EXPECT_EQ(bm->ReadyTime, c.ready) << static_cast<int>(c.mode);
        EXPECT_EQ(bm->Round, c.round);
        EXPECT_EQ(bm->battleCDTime, c.cd);
    }
}

TEST_F(SetUpFixture, MyCampHeroesFollowTheLocalCamp) {
    roster(UnitName::Spear, UnitName::Boxer);
    BattleManager* bm = makeManager();
    EXPECT_EQ(bm->GetMyCampHero(), bm->leftCampHero);
    // Only the local camp changes here; the lists of heroes stay as creation filled them. The
    // neutral camp, tried last, gets the heroes of both sides.
    bm->MyHeroCamp = eCamp::rightCamp;
    EXPECT_EQ(bm->GetMyCampHero(), bm->rightCampHero);
    bm->MyHeroCamp = eCamp::neutral;
    EXPECT_EQ(bm->GetMyCampHero(), bm->allHero);
}

TEST_F(SetUpFixture, AdventureRightCampDeadHeroIsDestroyedWithItsBarAndCircle) {
    bpi().gameMode = GameMode::Adventure;
    roster(UnitName::Spear, UnitName::Boxer);
    BattleManager* bm = makeManager();
    bm->SetRules(std::make_shared<BattleModeRules>());  // the frame loop's removal alone, no batches
    // Ends the countdown before the fight, so the frame below runs as part of the battle.
    bm->ReadyTime = 0.0f;
    // The references are copied before the frame because allHero[1] no longer exists after it.
    // They turn false when their objects are destroyed.
    const ObjectRef enemy = bm->allHero[1];
    const ObjectRef bar = heroOf(enemy)->bloodbar;
    const ObjectRef circle = heroOf(enemy)->circle;
    heroOf(enemy)->isDead = true;
    // One call is enough: the hero, its bar and its circle are gone when it returns, without a
    // step of the engine.
    bm->FrameUpdate();
    EXPECT_FALSE(enemy);
    EXPECT_FALSE(bar);
    EXPECT_FALSE(circle);
    EXPECT_EQ(bm->allHero.size(), 1u);
    EXPECT_TRUE(bm->rightCampHero.empty());
}

// The number of random draws must not depend on whether a chest could be made, or every later draw
// in the battle would shift. The second pass removes the bundle and expects the same three draws
// with no chest.
TEST_F(SetUpFixture, ChestDrawsOneHeroAndTwoOffsetsWhateverTheTemplateGives) {
    roster(UnitName::Spear, UnitName::Boxer);
    BattleManager* bm = makeManager();
    for (bool withTemplate : {true, false}) {
        if (!withTemplate) AssetBundleLoader::Instance()->AB_prefabs = nullptr;
        platform::Random::initState(31);
        (void)platform::Random::range(0, 2);
        (void)platform::Random::range(-10.0f, 10.0f);
        (void)platform::Random::range(-10.0f, 10.0f);
        // The number that follows the three draws. CreateChest must leave the generator at exactly
        // this point.
        const std::uint32_t after = platform::Random::next();
        platform::Random::initState(31);
        // Cleared first because creating the heroes has already set it. It must be set again even
        // when no chest comes out.
        bm->isCreateNeedNextUpdate = false;
        SceneObject* chest = bm->CreateChest(ChestItemType::Crown);
        EXPECT_TRUE(bm->isCreateNeedNextUpdate);
        EXPECT_EQ(platform::Random::next(), after);
        EXPECT_EQ(chest != nullptr, withTemplate);
        if (chest) {
            EXPECT_EQ(chest->getComponent<BattleChest>()->itemType, ChestItemType::Crown);
            EXPECT_TRUE(chest->getComponent<BattleChest>()->falling);
            // The chest object stands on the ground from the start, even though it is marked as
            // falling.
            EXPECT_EQ(chest->transform().position().y, 0.0f);
        }
    }
    // Only the pass with a template adds to the list; the failed one leaves no empty entry.
    EXPECT_EQ(bm->chests.size(), 1u);
}

TEST_F(SetUpFixture, ChestItemLiesAtTheCutPosition) {
    bpi().PlayersCount = 0;
    BattleManager* bm = makeManager();
    bm->CreateChestItem(ChestItemType::Coin, {1.239f, 0.5f, -2.781f});
    ASSERT_EQ(bm->chestItems.size(), 1u);
    EXPECT_EQ(bm->chestItems[0]->type, ChestItemType::Coin);
    // The digits after the second decimal are dropped, not rounded: 1.239 gives 1.23 where
    // rounding would give 1.24. The cut goes towards zero, as -2.781 gives -2.78 and not -2.79.
    EXPECT_EQ(bm->chestItems[0]->transform().position(), (Vec3{1.23f, 0.5f, -2.78f}));
    // This type yields no item, and the list keeps its single entry.
    bm->CreateChestItem(static_cast<ChestItemType>(9), {});
    EXPECT_EQ(bm->chestItems.size(), 1u);
}

// A hero without tower talents must leave the random sequence untouched. With a count of 2 for the
// buff points the same call does draw.
TEST_F(SetUpFixture, NoTalentTowersDrawNothing) {
    roster(UnitName::Spear, UnitName::Boxer);
    BattleManager* bm = makeManager();
    platform::Random::initState(3);
    const std::uint32_t first = platform::Random::next();
    platform::Random::initState(3);
    bm->CreateBuffTower(bm->allHero[0].get());
    EXPECT_EQ(platform::Random::next(), first);
    heroOf(bm->allHero[0])->attribute.set(ATTR::PVE_BuffPoint_Count, 2.0f);
    platform::Random::initState(3);
    bm->CreateBuffTower(bm->allHero[0].get());
    // Only a change in the sequence is checked here, not the number of draws.
    EXPECT_NE(platform::Random::next(), first);  // four draws for the two places
}

TEST_F(SetUpFixture, TowerCountsOutsideTheTableRangeMakeNothing) {
    roster(UnitName::Spear, UnitName::Boxer);
    BattleManager* bm = makeManager();
    // NaN fails every ordered comparison, and 3.0e9 is above 2147483647, the largest 32-bit int.
    // Converting NaN, an infinity or a value that does not fit to an integer is undefined in C++,
    // so the count has to be checked while it is still a float.
    const float inf = std::numeric_limits<float>::infinity();
    for (const float count : {std::numeric_limits<float>::quiet_NaN(), -1.0f, 3.0e9f, inf, -inf}) {
        for (const ATTR key : {ATTR::PVE_Tower_Count, ATTR::PVE_BuffPoint_Count}) {
            // Both counts go back to 0 first, so each call sees one bad value and the one from the
            // round before cannot mix in.
            heroOf(bm->allHero[0])->attribute.set(ATTR::PVE_Tower_Count, 0.0f);
            heroOf(bm->allHero[0])->attribute.set(ATTR::PVE_BuffPoint_Count, 0.0f);
            heroOf(bm->allHero[0])->attribute.set(key, count);
            platform::Random::initState(3);
            const std::uint32_t first = platform::Random::next();
            platform::Random::initState(3);
            bm->CreateBuffTower(bm->allHero[0].get());
            // An unchanged next number shows that no place was drawn for a tower.
            EXPECT_EQ(platform::Random::next(), first) << count;
        }
    }
    // Checked after all ten calls, five values for each of the two counts, so one object from any
    // of them would show.
    EXPECT_TRUE(bm->leftTowers.empty());
    EXPECT_TRUE(bm->BuffPointList.empty());
}

} // namespace
