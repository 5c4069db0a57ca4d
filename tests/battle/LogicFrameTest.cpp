/*
 * Runs the battle manager one logic frame at a time and checks what a frame does to units, the
 * countdown, the controls, the checksum, the kill feed and the players' input. Tests set the match
 * state and the manager's lists directly, call FrameUpdate, StepRenderedFrame, CheckSum or
 * ExecuteBattleMsg, and read the outcome from the manager, from probes that count their steps or
 * from the recorder of presses. Where a table case leaves units or heroes behind, the test calls
 * SetUp again before the next one.
 */
#include "BattleFixture.h"

#include "battle_ui/BattleInterface.h"
#include "battle_ui/BattleView.h"
#include "battle_ui/hud/ScoreBars.h"
#include "platform/ui/Graphics.h"

#include <limits>

namespace {

using LogicFrame = BattleFixture;

// Units are walked from the end of the list, so a newcomer added while b steps lies behind the
// walk and gets its first step one frame later.
TEST_F(LogicFrame, UnitsStepFromLastToFirstAndNewcomersWaitAFrame) {
    std::vector<std::string> order;
    Probe* a = addProbe("a");
    Probe* b = addProbe("b");
    Probe* c = addProbe("c");
    for (Probe* p : {a, b, c}) p->onStep = [&order](Probe& self) { order.push_back(self.sceneObject().name()); };
    Probe* late = nullptr;
    b->onStep = [&](Probe& self) {
        order.push_back(self.sceneObject().name());
        if (!late) late = addProbe("late");
    };
    bm->FrameUpdate();
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(late->steps, 0);
    bm->FrameUpdate();
    EXPECT_EQ(late->steps, 1);
}

// In all cases the dead unit enters removeUnits, but just some leave allUnit: soldiers, chests
// and, in Adventure, heroes of the right camp. The tower, the building and the other heroes of the
// table stay, dead but present.
TEST_F(LogicFrame, DeadUnitsAreRemovedByKind) {
    struct Case { eUnitType type; GameMode mode; eCamp camp; bool removed; };
    const Case cases[] = {
        {eUnitType::soldier, GameMode::Solo, eCamp::leftCamp, true},
        {eUnitType::chest, GameMode::Moba, eCamp::neutral, true},
        {eUnitType::tower, GameMode::Moba, eCamp::leftCamp, false},
        {eUnitType::building, GameMode::Moba, eCamp::leftCamp, false},
        {eUnitType::hero, GameMode::Solo, eCamp::rightCamp, false},
        {eUnitType::hero, GameMode::Adventure, eCamp::leftCamp, false},
        {eUnitType::hero, GameMode::Adventure, eCamp::rightCamp, true},
    };
    for (const Case& c : cases) {
        SetUp();
        bpi().gameMode = c.mode;
        Probe* p = addProbe();
        p->unitType = c.type;
        p->camp = c.camp;
        bm->leftSoldiers.emplace_back(&p->sceneObject());
        bm->allHero.emplace_back(&p->sceneObject());
        int steps = 0;
        p->onStep = [&steps](Probe& self) {
            ++steps;
            self.isDead = true;
        };
        // The Ref turns empty when its object is destroyed, so it can be asked after the frame,
        // when p may no longer be read.
        const platform::Ref<platform::SceneObject> ref(&p->sceneObject());
        bm->FrameUpdate();  // a dead adventure enemy is destroyed at once: read nothing of it after
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(bm->removeUnits.size(), 1u);
        EXPECT_EQ(bm->allUnit.empty(), c.removed) << static_cast<int>(c.type) << " in " << static_cast<int>(c.mode);
        platform::Engine::step(0.0f);  // deferred destroys happen at the end of the frame
        EXPECT_EQ(!ref, c.removed);
    }
}

// The digit shown is the whole seconds left plus one: 5.0 s shows 6 and 4.98333 s shows 5.
TEST_F(LogicFrame, CountdownThenReadyShowsTheControls) {
    auto* controller = platform::SceneObject::create("Controller");
    controller->setActive(false);
    auto* view = bm->sceneObject().addComponent<BattleView>();
    view->Controller = controller;
    auto* cd = platform::SceneObject::create("GameStartCD")->addComponent<platform::Text>();
    view->gameStartCD = cd;
    bm->ReadyTime = 5.0f;
    bm->battleCDTime = 60.0f;
    bm->FrameUpdate();
    EXPECT_EQ(cd->text(), "6");
    EXPECT_EQ(cd->fontSize, 140);
    bm->FrameUpdate();  // 4.98333 s left: a new digit starts large
    EXPECT_EQ(cd->text(), "5");
    EXPECT_EQ(cd->fontSize, 231);
    int frames = 2;
    while (!bm->isReady && frames < 1000) {
        bm->FrameUpdate();
        ++frames;
    }
    EXPECT_EQ(frames, 301);  // 300 countdown frames of 1/60 s, then the start
    EXPECT_TRUE(controller->isActive());
    // The frame that ends the countdown is also the first of the match: both clocks have moved by
    // one step, and the 300 frames before left them alone.
    EXPECT_EQ(bm->gameTime, MyTimer::normalDeltaTime);
    EXPECT_EQ(bm->battleCDTime, 60.0f - MyTimer::normalDeltaTime);
}

// One frame is enough for a replay to be ready, while a live match counts ReadyTime down first;
// the controls stay hidden.
TEST_F(LogicFrame, ReplayStartsWithoutControls) {
    bpi().isReplay = true;
    auto* controller = platform::SceneObject::create("Controller");
    controller->setActive(false);
    bm->sceneObject().addComponent<BattleView>()->Controller = controller;
    bm->FrameUpdate();
    EXPECT_TRUE(bm->isReady);
    EXPECT_FALSE(controller->isActive());
}

TEST_F(LogicFrame, ChecksumTruncatesEachProductAndWraps) {
    bpi().PlayersCount = 2;
    auto make = [&](platform::Vec3 p, float hp, float en, float dps) {
        auto* h = platform::SceneObject::create("hero")->addComponent<SumHero>();
        h->transform().setLocalPosition(p);
        h->attribute.set(ATTR::HP, hp);
        h->attribute.set(ATTR::EN, en);
        h->dps = dps;
        bm->allHero.emplace_back(&h->sceneObject());
        return h;
    };
    make({-1.239f, 5.0f, 2.5f}, 100.0f, 50.5f, 3.33f);
    make({0.019f, 0.0f, -0.019f}, 20000000.0f, 0.0f, 0.0f);
    // -123 + 250 + 33 + 10000 + 5050, then 1 + (-1) + 2000000000
    const std::int64_t wide = -123 + 250 + 33 + 10000 + 5050 + 1 - 1 + 2000000000LL;
    EXPECT_EQ(bm->CheckSum(), static_cast<std::int32_t>(static_cast<std::uint32_t>(wide)));
    // A third hero beyond PlayersCount does not count.
    make({1.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(bm->CheckSum(), static_cast<std::int32_t>(static_cast<std::uint32_t>(wide)));
}

TEST_F(LogicFrame, ChecksumWrapsInThirtyTwoBits) {
    bpi().PlayersCount = 2;
    for (int i = 0; i < 2; ++i) {
        auto* h = platform::SceneObject::create("hero")->addComponent<SumHero>();
        h->attribute.set(ATTR::HP, 20000000.0f);  // 2e9 each
        bm->allHero.emplace_back(&h->sceneObject());
    }
    // 4000000000 is past the signed range and wraps to 4000000000 - 4294967296 = -294967296; the
    // casts do the same modulo step.
    EXPECT_EQ(bm->CheckSum(), static_cast<std::int32_t>(static_cast<std::uint32_t>(4000000000LL)));
}

TEST_F(LogicFrame, ChecksumOfValuesBeyondInt32IsDefined) {
    // Each product is cut as MyFloat cuts: NaN counts 0, a product past the range its limit, either
    // infinity INT32_MIN; the rest of the sum is the position, HP and EN of the hero (all 0).
    struct Case { float dps; std::int32_t sum; };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {3.0e9f, std::numeric_limits<std::int32_t>::max()},
        {-3.0e9f, std::numeric_limits<std::int32_t>::min()},
        {inf, std::numeric_limits<std::int32_t>::min()},
        {-inf, std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        // Each case needs a manager with an empty hero list, or a hero of an earlier case would
        // take the one counted place.
        SetUp();
        bpi().PlayersCount = 1;
        auto* h = platform::SceneObject::create("hero")->addComponent<SumHero>();
        h->dps = c.dps;
        bm->allHero.emplace_back(&h->sceneObject());
        EXPECT_EQ(bm->CheckSum(), c.sum) << c.dps;
    }
}

TEST_F(LogicFrame, KillFeedStepsOncePerLogicFrame) {
    auto* kills = platform::SceneObject::create("HeroKillBar")->addComponent<Bar_HeroKill>();
    bm->sceneObject().addComponent<BattleView>()->HeroKillBar = kills;
    kills->BarsEnqueue({"SwordMaster", "Spear", true});
    bpi().isReplay = true;
    bpi().AddFrameData(0, {0});
    // The extra millisecond keeps rounding from losing the third step and is too short to bring a
    // fourth.
    bm->StepRenderedFrame(3 * MyTimer::fixedDeltaTime + 0.001f);
    EXPECT_EQ(kills->showFrameCount, kills->showFrameCountMax - 3);
}

// The code at index i belongs to the position at index i of list_frameHeroPos, and 2 presses A.
// The frame 0, 2, 2 therefore presses for positions 2 and 5.
TEST_F(LogicFrame, InputFrameCodesGoToTheHumansPositionsAndShortFramesStop) {
    bpi().NoAIPlayersCount = 3;
    bpi().list_frameHeroPos = {0, 2, 5};
    struct Case { std::vector<int> frame; std::vector<int> pressed; };
    const Case cases[] = {
        {{2, 2, 2}, {0, 2, 5}},
        {{0, 2, 2}, {2, 5}},
        {{2}, {0}},                   // a frame shorter than the human count
        {{2, 2, 2, 2, 2}, {0, 2, 5}},  // codes beyond the human count are not read
        {{99999, 2, -4}, {2}},         // codes no client writes are ignored
    };
    for (const Case& c : cases) {
        recorder.pressA.clear();
        EXPECT_TRUE(bm->ExecuteBattleMsg(&c.frame));
        EXPECT_EQ(recorder.pressA, c.pressed);
    }
    // The shorter of the two lists ends the reading: three codes but one position give one press,
    // for position 1.
    bpi().list_frameHeroPos = {1};  // fewer positions than humans
    recorder.pressA.clear();
    const std::vector<int> three{2, 2, 2};
    EXPECT_TRUE(bm->ExecuteBattleMsg(&three));
    EXPECT_EQ(recorder.pressA, std::vector<int>{1});
    EXPECT_FALSE(bm->ExecuteBattleMsg(nullptr));
}

} // namespace
