// The score and time bar, the kill feed and the combo panel: what each shows of the battle.
#include "battle/BattleManager.h"
#include "battle_ui/hud/HudFixture.h"
#include "battle_ui/hud/ScoreBars.h"
#include "battle_ui/panels/MobaPanels.h"
#include "battle/BattlePlayersInfo.h"
#include "fighters/Combo.h"
#include "platform/ui/UiDriver.h"

#include <string>
#include <vector>

namespace {

using platform::SceneObject;
using platform::UiDriver;

// Each test builds one widget under the canvas, writes the battle's values straight into the
// fields the widget reads, lets the widget run by an engine frame or a direct call, and reads the
// outcome back by scene path or from the widget's own fields. The battle manager is a bare holder
// of scores, round, camp and local hero, shared through `bm`. The combo tests add a hero with a
// combo on top of it and refresh the panel by hand. Values are set before the frame or call that
// should show them, since nothing else carries them over.
class ScoreBarsTest : public HudFixture {
protected:
    // The base goes first: it makes the scene and the canvas that everything below attaches to.
    void SetUp() override {
        HudFixture::SetUp();
        // The manager's state only: on an inactive object it never starts.
        SceneObject* battle = SceneObject::create("Battle");
        // Switched off before the component is added, so that the manager is never on an active
        // object, not even for a moment.
        battle->setActive(false);
        bm = battle->addComponent<BattleManager>();
    }
    // Makes an object called `name` under the canvas with the widget on it. The name becomes the
    // second part of the scene path, so it must match the "Canvas/<name>/..." strings the tests
    // look up.
    template <class T>
    T* display(const char* name) {
        return SceneObject::create(name, canvas->transform())->addComponent<T>();
    }
    BattleManager* bm = nullptr;
};

TEST_F(ScoreBarsTest, TheTopBarShowsTimeScoresAndRoundWithTheLocalSideInBlue) {
    constexpr platform::Color blue{0.0f, 0.6f, 1.0f, 0.4f};
    constexpr platform::Color red{1.0f, 0.1f, 0.0f, 0.4f};
    // Both camps are tried, so a bar that always paints the left side blue fails on the second
    // pass.
    for (eCamp mine : {eCamp::leftCamp, eCamp::rightCamp}) {
        auto* top = display<BattleScoreTimeBar>("ScoreTimeBar");
        top->BM = bm;
        // The camp is set before the bar's first frame, so the colours are right however early the
        // bar reads it.
        bm->MyHeroCamp = mine;
        frame();
        const bool leftMine = mine == eCamp::leftCamp;
        EXPECT_EQ(top->l_bg->color, leftMine ? blue : red);
        EXPECT_EQ(top->r_bg->color, leftMine ? red : blue);
        // Removed at once, not at the end of a frame: the next bar has the same name, and a lookup
        // by path must find just that one.
        SceneObject::destroyAtOnce(&top->sceneObject());
    }
    auto* top = display<BattleScoreTimeBar>("ScoreTimeBar");
    top->BM = bm;
    // Three different numbers, so a score shown on the wrong side or in the round's place is
    // noticed.
    bm->LeftScore = 3;
    bm->RightScore = 12;
    bm->Round = 4;
    frame();
    EXPECT_EQ(UiDriver::text("Canvas/ScoreTimeBar/Bar_ScoreTime/Score/L_Bg/Left"), "3");
    EXPECT_EQ(UiDriver::text("Canvas/ScoreTimeBar/Bar_ScoreTime/Score/R_Bg/Right"), "12");
    // The round's text is already filled in while its object is still hidden, as the next check
    // shows.
    EXPECT_EQ(UiDriver::text("Canvas/ScoreTimeBar/Bar_ScoreTime/Round"), "第 4 关");
    EXPECT_FALSE(UiDriver::isActive("Canvas/ScoreTimeBar/Bar_ScoreTime/Round")) << "hidden until a stage shows it";
    EXPECT_FALSE(UiDriver::isActive("Canvas/ScoreTimeBar/Bar_ScoreTime/LeftWheelBar")) << "wheel rows in the wheel modes only";
    top->ShowRound(true);
    EXPECT_TRUE(UiDriver::isActive("Canvas/ScoreTimeBar/Bar_ScoreTime/Round"));
    top->SetScoreActive(false);
    EXPECT_FALSE(UiDriver::isActive("Canvas/ScoreTimeBar/Bar_ScoreTime/Score"));
}

// A queued kill is not shown at once. The first appears on the 45th logic frame, the second
// replaces it on the 90th, and the bar closes on the 135th.
TEST_F(ScoreBarsTest, KillsShowOneAfterAnotherFortyFiveLogicFramesEach) {
    auto* feed = display<Bar_HeroKill>("HeroKillBar");
    frame();
    const char* bar = "Canvas/HeroKillBar/Bar_HeroKillRow/Bar";
    EXPECT_FALSE(UiDriver::isActive(bar));
    // The flag picks the bar's picture: true gives kill_bar_1, false kill_bar_2. The first name is
    // the one whose icon stands on the left.
    feed->BarsEnqueue({"SwordMaster", "Spear", true});
    feed->BarsEnqueue({"Hulk", "Monk", false});
    // Shown: what is on the bar after each logic frame, in runs of equal frames.
    struct Run { int frames; bool shown; const char* sprite; const char* killer; };
    // The runs of 44 and 1 pin each change to its exact frame: 44 + 1 = 45 shows the first kill,
    // 45 more the second, 45 more hide the bar. The last 100 prove that an empty queue stays
    // quiet. An empty sprite or a null killer means that part is not checked; the hidden bar keeps
    // its last picture.
    const Run runs[] = {{44, false, "", nullptr},           {1, true, "kill_bar_1", "Icon_SwordMaster"},
                        {44, true, "kill_bar_1", nullptr},  {1, true, "kill_bar_2", "Icon_Hulk"},
                        {44, true, "kill_bar_2", nullptr},  {1, false, "kill_bar_2", nullptr},
                        {100, false, "kill_bar_2", nullptr}};
    for (const Run& r : runs) {
        // Only these calls advance the feed's count. The engine frame below must not add to it, or
        // the runs would drift off the exact frames.
        for (int i = 0; i < r.frames; ++i) feed->OnUpdate();
        frame();  // the old icons go at the end of the frame
        EXPECT_EQ(UiDriver::isActive(bar), r.shown) << r.frames << " " << r.sprite;
        if (*r.sprite) {
            EXPECT_EQ(UiDriver::spriteName(bar), r.sprite);
        }
        if (!r.killer) continue;
        const SceneObject* left = feed->left.get();
        // Exactly one child: the previous killer's icon is gone, and taking child 0 is valid.
        ASSERT_EQ(left->transform().childCount(), 1u);
        const SceneObject& icon = left->transform().child(0)->sceneObject();
        EXPECT_EQ(icon.name(), r.killer);
        EXPECT_FLOAT_EQ(icon.transform().localScale().x, 0.58f);
        EXPECT_EQ(feed->right->transform().childCount(), 1u);
    }
    // The count rests at 0 after 100 idle calls, so the next kill would again wait its full 45
    // frames.
    EXPECT_EQ(feed->showFrameCount, 0) << "idle again";
    EXPECT_TRUE(feed->bars.empty());
}

// The local hero: a stand-in with a combo.
class ComboPanelTest : public ScoreBarsTest {
protected:
    // The hero, its combo and the manager's link to the hero are in place before the panel gets
    // its first frame. The combo sits on the hero's own object.
    void SetUp() override {
        ScoreBarsTest::SetUp();
        hero = unit({0.0f, 0.0f, 0.0f});
        combo = hero->sceneObject().addComponent<Combo>();
        bm->MyHero = &hero->sceneObject();
        panel = display<UI_Bar_Combo>("Bar_Combo");
        panel->bm = bm;
        frame();
    }
    StandIn* hero = nullptr;
    Combo* combo = nullptr;
    UI_Bar_Combo* panel = nullptr;
};

TEST_F(ComboPanelTest, ThePanelShowsWhileAComboRunsWithItsTimeLeft) {
    const char* root = "Canvas/Bar_Combo/Bar_ComboPanel";
    // No combo has been set on the hero yet, so a refresh leaves the panel closed.
    panel->Refresh();
    EXPECT_FALSE(UiDriver::isActive(root));
    hero->attribute.set(ATTR::Combo, 3.0f);
    combo->ComboTime = 1.0f;
    panel->Refresh();
    EXPECT_TRUE(UiDriver::isActive(root));
    // The slider holds the share of time left, not seconds: with a maximum of 4 s, 1 s left would
    // give 0.25.
    EXPECT_FLOAT_EQ(panel->slider_combo_cd->value(), 1.0f / combo->GetMaxComboTime());
    // The number is checked only after this call; the refresh above is checked for visibility and
    // the slider alone.
    panel->Combo();
    EXPECT_EQ(UiDriver::text(std::string(root) + "/Combo"), "3");
    EXPECT_EQ(UiDriver::color(std::string(root) + "/Combo"), platform::Color::white());
}

TEST_F(ComboPanelTest, TechniqueTipsHideAtNoneAndCountFromTwo) {
    // One hit is enough to keep the panel open, without which no tip could be seen.
    hero->attribute.set(ATTR::Combo, 1.0f);
    struct Case { int n; bool tip; bool count; const char* text; };
    const Case cases[] = {{0, false, false, ""}, {1, true, false, ""}, {3, true, true, "x3"}};
    for (const Case& c : cases) {
        // All three counters get the same number, so one set of expectations serves every tip: 0
        // hides it, 1 shows it bare, 3 adds "x3".
        combo->counter = combo->backAtk = combo->cntAtk = c.n;
        panel->Refresh();
        for (const char* tip : {"Counter", "BackAtk", "CntAtk"}) {
            const std::string path = std::string("Canvas/Bar_Combo/Bar_ComboPanel/Tips/") + tip;
            EXPECT_EQ(UiDriver::isActive(path), c.tip) << tip << " " << c.n;
            EXPECT_EQ(UiDriver::isActive(path + "/Text_count"), c.count) << tip << " " << c.n;
            if (c.count) {
                EXPECT_EQ(UiDriver::text(path + "/Text_count"), c.text);
            }
        }
    }
}

TEST_F(ComboPanelTest, TheRankShowsItsWordColourAndPicture) {
    hero->attribute.set(ATTR::Combo, 1.0f);
    struct Case { Combo::ComboRank rank; const char* word; const char* sprite; platform::Color colour; };
    const Case cases[] = {
        {Combo::ComboRank::C, "普通", "rank_c_cn", {0.19f, 0.7f, 1.0f, 1.0f}},
        {Combo::ComboRank::B, "熟练", "rank_b_cn", {0.32f, 1.0f, 0.83f, 1.0f}},
        {Combo::ComboRank::A, "精湛", "rank_a_cn", {0.28f, 0.94f, 0.17f, 1.0f}},
        {Combo::ComboRank::S, "高超", "rank_s_cn", {1.0f, 0.9f, 0.17f, 1.0f}},
        {Combo::ComboRank::SS, "非凡", "rank_ss_cn", {1.0f, 0.58f, 0.17f, 1.0f}},
        {Combo::ComboRank::SSS, "超凡", "rank_sss_cn", {1.0f, 0.0f, 0.4f, 1.0f}},
    };
    for (const Case& c : cases) {
        combo->rank = c.rank;
        panel->Refresh();
        EXPECT_EQ(UiDriver::text("Canvas/Bar_Combo/Bar_ComboPanel/Txt_Rank"), c.word);
        EXPECT_EQ(UiDriver::color("Canvas/Bar_Combo/Bar_ComboPanel/Txt_Rank"), c.colour);
        EXPECT_EQ(UiDriver::spriteName("Canvas/Bar_Combo/Bar_ComboPanel/Rank"), c.sprite);
    }
    // 9 lies past the six ranks. The loop ended on SSS, so its word must still be there.
    combo->rank = static_cast<Combo::ComboRank>(9);
    panel->Refresh();
    EXPECT_EQ(UiDriver::text("Canvas/Bar_Combo/Bar_ComboPanel/Txt_Rank"), "超凡") << "a rank outside the table changes nothing";
}

TEST_F(ComboPanelTest, APulseShrinksFromOnePointFourToOneOnRealTime) {
    hero->attribute.set(ATTR::Combo, 1.0f);
    combo->counter = 1;
    panel->Refresh();
    panel->Big_Counter();
    auto* fx = UiDriver::find("Canvas/Bar_Combo/Bar_ComboPanel/Tips/Counter/Label")->getComponent<ComboBigFX>();
    ASSERT_TRUE(fx);
    EXPECT_FLOAT_EQ(fx->dt, 0.2f);
    // With game time stopped the pulse must still move by the seconds passed to Step. The scale is
    // global, so it is set back to 1 at the end.
    platform::Time::setTimeScale(0.0f);
    fx->Step(0.05f);
    EXPECT_FLOAT_EQ(fx->transform().localScale().x, 1.3f);
    fx->Step(0.15f);
    // Taking 0.05 and 0.15 from 0.2 in floats need not give exactly zero, hence the tolerance.
    EXPECT_NEAR(fx->transform().localScale().x, 1.0f, 1e-5f);
    platform::Time::setTimeScale(1.0f);
}

} // namespace

TEST_F(ScoreBarsTest, TheWheelRowsShowBothLineUpsAndDarkenTheHeroesAlreadyBeaten) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    bpi.gameMode = GameMode::Solo_Wheel;
    // Position 0 fills the left row and position 1 the right one.
    const auto add = [&](int pos, std::vector<WheelHero> lineUp) {
        PlayerHeroInfo phi;
        phi.UID = 10 + pos;
        phi.pos = pos;
        phi.List_wheelHeros = std::move(lineUp);
        bpi.AddPlayer(std::move(phi));
    };
    // Line-ups of three and two, so that swapped rows show in the counts alone.
    add(0, {WheelHero(UnitName::Spear), WheelHero(UnitName::Hulk), WheelHero(UnitName::Monk)});
    add(1, {WheelHero(UnitName::Boxer), WheelHero(UnitName::Tachi)});
    auto* top = display<BattleScoreTimeBar>("ScoreTimeBar");
    top->BM = bm;
    frame();
    top->ShowWheelHero();
    // No frame runs between this call and the counts below, so the old heads must be gone at once:
    // three on the left, not six.
    top->ShowWheelHero();  // a second call rebuilds, never appends
    // Collects a row's heads in order. A child without the component gives a null entry, which the
    // checks below catch before any head is used.
    const auto heads = [&](const platform::Ref<SceneObject>& bar) {
        std::vector<Head_Wheel_Hero*> out;
        for (std::size_t i = 0; i < bar->transform().childCount(); ++i)
            out.push_back(bar->transform().child(i)->sceneObject().getComponent<Head_Wheel_Hero>());
        return out;
    };
    const std::vector<Head_Wheel_Hero*> left = heads(top->left_wheel_bar);
    const std::vector<Head_Wheel_Hero*> right = heads(top->right_wheel_bar);
    ASSERT_EQ(left.size(), 3u);
    ASSERT_EQ(right.size(), 2u);
    for (Head_Wheel_Hero* h : left) ASSERT_NE(h, nullptr);
    for (Head_Wheel_Hero* h : right) ASSERT_NE(h, nullptr);
    EXPECT_EQ(left[1]->hero, UnitName::Hulk);
    EXPECT_EQ(right[1]->hero, UnitName::Tachi);
    const auto dark = [](const Head_Wheel_Hero* h) { return h->dark.get() && h->dark->isActive(); };

    // The right player won one round: the left line-up's first hero is beaten.
    bm->RightScore = 1;
    // Each side's score counts the beaten heroes of the other side, from the front: a right score
    // of 1 darkens left head 0 only.
    top->HideLoseWheelHeroIcon();
    EXPECT_TRUE(dark(left[0]));
    EXPECT_FALSE(dark(left[1]));
    EXPECT_FALSE(dark(right[0]));
    bm->LeftScore = 5;  // more than the line-up holds: every head, nothing past the end
    top->HideLoseWheelHeroIcon();
    EXPECT_TRUE(dark(right[0]));
    EXPECT_TRUE(dark(right[1]));
    // The right score is still 1, so the left row's third head stays lit however high the left
    // score goes.
    EXPECT_FALSE(dark(left[2]));
}
