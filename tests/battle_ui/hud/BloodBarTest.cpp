// Blood bars and ground circles: what they show of their unit, where they stand on the screen, and
// the icons of their rows.
#include "battle_ui/hud/BarIcons.h"
#include "battle_ui/hud/BloodBar.h"
#include "battle_ui/hud/HudView.h"
#include "fighters/Elements.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MyTimer.h"
#include "battle_ui/hud/HudFixture.h"
#include "platform/ui/UiDriver.h"

#include <string>
#include <vector>

namespace {

using platform::SceneObject;
using platform::UiDriver;
using platform::Vec3;

class BloodBarTest : public HudFixture {
protected:
    // A hero bar made from its template and bound to `u`.
    static BloodBar_Hero* heroBar(StandIn* u) {
        SceneObject* o = AssetBundleLoader::Instance()->GetPrefab("BloodBar_Hero");
        // A non-fatal check, since gtest's ASSERT macros need a function returning void. A failed
        // load therefore comes back as null, and callers assert on the bar before using it.
        EXPECT_NE(o, nullptr);
        auto* bar = o ? o->getComponent<BloodBar_Hero>() : nullptr;
        if (bar) bar->SetUnit(&u->sceneObject());
        return bar;
    }
    // The children of the bar's scale mark, in child order, so back() is the tick farthest along
    // the bar. A bar without a mark gives an empty list.
    static std::vector<SceneObject*> ticks(const BloodBar& bar) {
        std::vector<SceneObject*> out;
        const SceneObject* mark = bar.scaleMark.get();
        for (std::size_t i = 0; mark && i < mark->transform().childCount(); ++i)
            out.push_back(&mark->transform().child(i)->sceneObject());
        return out;
    }
};

TEST_F(BloodBarTest, TheTemplateBindsItsWidgetsAndTheBarGoesUnderItsLayer) {
    BloodBar_Hero* bar = heroBar(unit({0.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(bar);
    // The list holds addresses, so the bar's own references are tested in place and not copies of
    // them.
    for (const hud::ImageRef* i : {&bar->HP, &bar->HP_White, &bar->EN, &bar->EN_White, &bar->AM, &bar->AM_BG,
                                   &bar->AM_White, &bar->expCircle, &bar->enPoint1, &bar->enPoint2, &bar->enPoint3,
                                   &bar->Crown, &bar->img_emoji})
        EXPECT_TRUE(*i);
    EXPECT_TRUE(bar->scaleMark && bar->root_buff && bar->root_element && bar->LevelRect && bar->gem);
    EXPECT_TRUE(UiDriver::find("Canvas/BloodBarLayer/BloodBar_Hero"));
    EXPECT_FLOAT_EQ(bar->bloodWidth, 160.0f);
    // The level widget is bound but starts hidden.
    EXPECT_FALSE(UiDriver::isActive("Canvas/BloodBarLayer/BloodBar_Hero/LevelRect"));
    EXPECT_EQ(UiDriver::color("Canvas/BloodBarLayer/BloodBar_Hero/HP"), (platform::Color{0.0f, 1.0f, 0.0f, 1.0f}));
    // The link runs both ways: SetUnit also records the bar's object in the unit, which is how
    // other code gets from a unit to its bar.
    EXPECT_EQ(bar->unit->bloodbar.get(), &bar->sceneObject());
}

TEST_F(BloodBarTest, OneTickPerQuarterThousandOfHealthUpToTheHealthLeft) {
    // The health set, the ticks expected and the fill expected. Maximum health is 1000, so the
    // count is the whole number of 250s in hp: 600 gives 2 and 249 gives none.
    struct Case { float hp; std::size_t ticks; float fill; };
    const Case cases[] = {{1000.0f, 4u, 1.0f}, {249.0f, 0u, 0.249f}, {600.0f, 2u, 0.6f}, {250.0f, 1u, 0.25f}};
    StandIn* u = unit({0.0f, 0.0f, 0.0f});
    BloodBar_Hero* bar = heroBar(u);
    ASSERT_TRUE(bar);
    // One bar runs through all the cases, so the count goes 4, 0, 2, 1. Ticks left over from an
    // earlier case would make a later count too high.
    for (const Case& c : cases) {
        u->attribute.set(ATTR::HP, c.hp);
        bar->OnUpdate();
        frame();  // the old ticks go at the end of the frame
        const std::vector<SceneObject*> made = ticks(*bar);
        // Fatal on a mismatch, because made.back() below needs a list that is not empty.
        ASSERT_EQ(made.size(), c.ticks) << c.hp;
        EXPECT_NEAR(*UiDriver::fillAmount("Canvas/BloodBarLayer/BloodBar_Hero/HP"), c.fill, 1e-6f);
        if (c.ticks == 0) continue;
        // Every 250 of the maximum: the ticks sit where 250, 500, ... fall on the full bar.
        const auto* last = made.back()->getComponent<platform::RectTransform>();
        // For 600 health the last of two ticks stands at 160 * 500 / 1000 = 80 pixels. The place
        // depends on the maximum, not on the health left, so losing health removes ticks without
        // moving the others.
        EXPECT_NEAR(last->anchoredPosition.x, 160.0f * 250.0f * static_cast<float>(c.ticks) / 1000.0f, 1e-3f) << c.hp;
        EXPECT_EQ(last->sizeDelta, (platform::Vec2{2.0f, 10.0f}));
    }
}

TEST_F(BloodBarTest, BarsStandAShareOfTheScreenAboveTheirUnit) {
    // `share` is a fraction of the 1080 pixel screen height. A soldier's bar stands at 540 + 0.12
    // * 1080 = 669.6, the other three types' at 810.
    struct Case { eUnitType type; float share; };
    const Case cases[] = {{eUnitType::soldier, 0.12f}, {eUnitType::tower, 0.25f}, {eUnitType::chest, 0.25f},
                          {eUnitType::building, 0.25f}};
    for (const Case& c : cases) {
        SceneObject* o = AssetBundleLoader::Instance()->GetPrefab("BloodBar_Unit");
        ASSERT_TRUE(o);
        auto* bar = o->getComponent<BloodBar_Unit>();
        // SetUnit alone must place the bar: no update runs before the position is read.
        bar->SetUnit(&unit({0.0f, 0.0f, 0.0f})->sceneObject(), c.type);
        EXPECT_NEAR(onScreen(*o).x, 960.0f, 1e-2f);
        EXPECT_NEAR(onScreen(*o).y, 540.0f + c.share * 1080.0f, 1e-2f) << static_cast<int>(c.type);
        // A unit's bar counts 500 health to a mark, twice the 250 of a hero's bar.
        EXPECT_FLOAT_EQ(bar->OneMarkHP, 500.0f);
    }
    StandIn* hero = unit({0.0f, 0.0f, 0.0f});
    BloodBar_Hero* bar = heroBar(hero);
    // A hero's bar has its own share, 0.15, which puts it at 702.
    EXPECT_NEAR(onScreen(bar->sceneObject()).y, 540.0f + 0.15f * 1080.0f, 1e-2f);
    // The higher share needs both this object name and the ultimate pose. The next update then
    // moves the bar from 702 to 842.4, so the height is worked out again after binding.
    hero->sceneObject().setName("Hunter");
    hero->pose = HeroState::ultimate;
    bar->OnUpdate();
    EXPECT_NEAR(onScreen(bar->sceneObject()).y, 540.0f + 0.28f * 1080.0f, 1e-2f);
}

TEST_F(BloodBarTest, ABarShowsOnlyWhileItsHeroLives) {
    StandIn* u = unit({0.0f, 0.0f, 0.0f});
    BloodBar_Hero* bar = heroBar(u);
    u->isDead = true;
    // The update itself hides the bar of a dead hero, with no call to SetInvisible.
    bar->OnUpdate();
    EXPECT_FALSE(bar->sceneObject().isActive());
    bar->SetVisible();
    EXPECT_FALSE(bar->sceneObject().isActive()) << "a dead hero's bar stays hidden";
    u->isDead = false;
    // SetVisible checks the hero's life at the moment of the call, so the same call that was
    // refused above now works.
    bar->SetVisible();
    EXPECT_TRUE(bar->sceneObject().isActive());
    bar->SetInvisible();
    EXPECT_FALSE(bar->sceneObject().isActive());
    // The battle steps only the bars on show.
    u->attribute.set(ATTR::HP, 500.0f);
    hud::StepBloodBars(SceneObject::find("BloodBarLayer"));
    // The bar is hidden, so the step passes it by and the fill still shows full health although
    // the hero has 500 of 1000.
    EXPECT_FLOAT_EQ(bar->HP->fillAmount(), 1.0f);
    bar->SetVisible();
    hud::StepBloodBars(SceneObject::find("BloodBarLayer"));
    // Once shown, the bar catches up on the next step: 500 / 1000 = 0.5.
    EXPECT_FLOAT_EQ(bar->HP->fillAmount(), 0.5f);
}

TEST_F(BloodBarTest, SpecialEnergyPointsFillInTurn) {
    // `count` is the number of full points and `sen` the progress of the next one out of 100. With
    // count 1 and sen 50 the first point is full, the second half full and the third empty.
    struct Case { float count, sen; float fills[3]; bool bright[3]; };
    const Case cases[] = {
        {0.0f, 50.0f, {0.5f, 0.0f, 0.0f}, {false, false, false}},
        {1.0f, 50.0f, {1.0f, 0.5f, 0.0f}, {true, false, false}},
        {2.0f, 50.0f, {1.0f, 1.0f, 0.5f}, {true, true, false}},
        {3.0f, 0.0f, {1.0f, 1.0f, 1.0f}, {true, true, true}},
    };
    StandIn* u = unit({0.0f, 0.0f, 0.0f});
    BloodBar_Hero* bar = heroBar(u);
    frame();  // first active: the two oranges taken from the first point
    // The colour of a point that is not full is half transparent.
    EXPECT_FLOAT_EQ(bar->orange2.a, 0.5f);
    for (const Case& c : cases) {
        u->attribute.set(ATTR::SENCount, c.count);
        u->attribute.set(ATTR::SEN, c.sen);
        bar->OnUpdate();
        const hud::ImageRef* points[] = {&bar->enPoint1, &bar->enPoint2, &bar->enPoint3};
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ((*points[k])->fillAmount(), c.fills[k]) << c.count << " point " << k;
            // Colour follows fullness, not fill: a half-filled point keeps the dim orange2 and
            // turns to orange1 when it is complete.
            EXPECT_EQ((*points[k])->color, c.bright[k] ? bar->orange1 : bar->orange2) << c.count << " point " << k;
        }
    }
    // A count outside 0 to 3 changes nothing.
    u->attribute.set(ATTR::SENCount, 7.0f);
    bar->OnUpdate();
    // The last case left the points full, so a reset or a refill caused by the count of 7 would
    // show here.
    EXPECT_FLOAT_EQ(bar->enPoint1->fillAmount(), 1.0f);
}

TEST_F(BloodBarTest, LevelExperienceArmourAndTheTrailingWhiteFills) {
    StandIn* u = unit({0.0f, 0.0f, 0.0f});
    BloodBar_Hero* bar = heroBar(u);
    // Experience fills by its share of the need, 30 / 120 = 0.25, and armour by its share of 100,
    // 40 / 100 = 0.4.
    u->attribute.set(ATTR::Level, 3.0f);
    u->attribute.set(ATTR::Exp, 30.0f);
    u->attribute.set(ATTR::ExpNeed, 120.0f);
    u->attribute.set(ATTR::Armor, 40.0f);
    bar->OnUpdate();
    EXPECT_EQ(UiDriver::text("Canvas/BloodBarLayer/BloodBar_Hero/LevelRect/Level"), "3");
    EXPECT_FLOAT_EQ(bar->expCircle->fillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(bar->AM->fillAmount(), 0.4f);
    // The white fill trails a loss: it falls by (gap + 0.05) x the battle step toward the health.
    u->attribute.set(ATTR::HP, 500.0f);
    // Health drops from 1000 to 500, so the coloured fill jumps to 0.5 at once while the white one
    // starts from 1.0 with a gap of 0.5.
    bar->OnUpdate();
    const float step = MyTimer::deltaTime();
    EXPECT_NEAR(bar->HP_White->fillAmount(), 1.0f - (0.5f + 0.05f) * step, 1e-6f);
    // The added 0.05 keeps the white fill moving as the gap closes, so it reaches the health in a
    // finite number of steps. With the gap alone it would slow down without arriving.
    for (int i = 0; i < 2000; ++i) bar->OnUpdate();
    EXPECT_FLOAT_EQ(bar->HP_White->fillAmount(), 0.5f) << "it never falls below the fill";
    EXPECT_TRUE(bar->AM_BG->sceneObject().isActive());
    // With no armour left the white fill still has to run down to zero, and the background stays
    // until it has. Hence the many updates before the check.
    u->attribute.set(ATTR::Armor, 0.0f);
    for (int i = 0; i < 2000; ++i) bar->OnUpdate();
    EXPECT_FALSE(bar->AM_BG->sceneObject().isActive()) << "the armour background goes with the last white";
}

TEST_F(BloodBarTest, AnEmojiShowsForTwoSecondsOfRealTimeAndASecondOneRestartsThem) {
    BloodBar_Hero* bar = heroBar(unit({0.0f, 0.0f, 0.0f}));
    frame();
    const char* emoji = "Canvas/BloodBarLayer/BloodBar_Hero/Emoji";
    EXPECT_FALSE(UiDriver::isActive(emoji));
    bar->ShowEmoji(0);
    EXPECT_EQ(UiDriver::spriteName(emoji), "Emoji_Spear_1");
    // Scaled time stands still from here on, so the countdown can advance on real time alone.
    platform::Time::setTimeScale(0.0f);
    // The first emoji has run for 1.5 of its 2 seconds when the second replaces it.
    for (int i = 0; i < 15; ++i) frame(0.1f);
    bar->ShowEmoji(3);
    EXPECT_EQ(UiDriver::spriteName(emoji), "Emoji_Boxer_2");
    // This makes 1.9 seconds since the second emoji but 3.4 since the first. Without a restart the
    // image would already be hidden.
    for (int i = 0; i < 19; ++i) frame(0.1f);
    EXPECT_TRUE(UiDriver::isActive(emoji));
    // The twentieth frame lands on about two seconds, where float rounding decides which side it
    // falls. One more frame takes the sum clearly past.
    frame(0.1f);
    frame(0.1f);
    EXPECT_FALSE(UiDriver::isActive(emoji));
    platform::Time::setTimeScale(1.0f);
    // The values just below and just above the valid range, and one far outside. The image is
    // hidden beforehand, so this checks that a bad index does not bring it up.
    for (int outside : {-1, 6, 1000}) {
        bar->ShowEmoji(outside);
        EXPECT_FALSE(UiDriver::isActive(emoji)) << outside;
    }
}

TEST_F(BloodBarTest, AReactionPopsTheIconsCountedBackFromTheEnd) {
    // `before` fire icons are in the row when `added` water icons join with reaction `rt`.
    // `fromEnd` is how many icons at the end are passed over before the popping ones are counted
    // back. With 2 + 2, two_different and 1, the last icon is skipped and the two before it pop.
    // With 1 + 1 and 2, both are skipped and none is left to pop.
    struct Case { int before, added; ReactionType rt; int fromEnd; std::vector<bool> popped; };
    const Case cases[] = {
        {1, 3, ReactionType::three_same, 0, {false, true, true, true}},
        {2, 2, ReactionType::two_different, 1, {false, true, true, false}},
        {1, 1, ReactionType::four_different, 2, {false, false}},
        {0, 2, ReactionType::none, 0, {false, false}},
    };
    for (const Case& c : cases) {
        BloodBar_Hero* bar = heroBar(unit({0.0f, 0.0f, 0.0f}));
        auto* em = bar->unit->sceneObject().addComponent<ElementManager>();
        // Kept above zero because an icon goes away when its element's time has run out.
        em->time_element = 5.0f;
        if (c.before > 0) bar->AddElement(em, Element::fire, c.before, ReactionType::none, 0);
        bar->AddElement(em, Element::water, c.added, c.rt, c.fromEnd);
        const SceneObject* row = bar->root_element.get();
        // Fatal on a mismatch, since the loop below indexes the children by the expected count.
        ASSERT_EQ(row->transform().childCount(), c.popped.size());
        for (std::size_t k = 0; k < c.popped.size(); ++k) {
            const auto* icon = row->transform().child(k)->sceneObject().getComponent<UI_BloodBar_ElementIcon>();
            EXPECT_EQ(icon->isReaction, c.popped[k]) << c.before << "+" << c.added << " icon " << k;
        }
        const auto* lastIcon = row->transform().child(c.popped.size() - 1)->sceneObject().getComponent<UI_BloodBar_ElementIcon>();
        // New icons join at the end of the row, after the fire ones, so the last shows the element
        // just added.
        EXPECT_EQ(lastIcon->icon->activeSprite()->name, "element_water");
        bar->sceneObject().setActive(false);
    }
}

TEST_F(BloodBarTest, ElementIconsFollowTheElementTimeAndAPopGrowsForHalfASecond) {
    BloodBar_Hero* bar = heroBar(unit({0.0f, 0.0f, 0.0f}));
    auto* em = bar->unit->sceneObject().addComponent<ElementManager>();
    // Half of the element's time is left, so a steady icon's circle reads 5 / 10 = 0.5.
    em->time_element = 5.0f;
    em->time_element_max = 10.0f;
    bar->AddElement(em, Element::fire, 2, ReactionType::none, 0);
    SceneObject* row = bar->root_element.get();
    auto* steady = row->transform().child(0)->sceneObject().getComponent<UI_BloodBar_ElementIcon>();
    auto* popping = row->transform().child(1)->sceneObject().getComponent<UI_BloodBar_ElementIcon>();
    // Set by hand, as the icons were added with no reaction. The two icons share one manager but
    // must now behave differently.
    popping->isReaction = true;
    steady->Step(0.1f);
    EXPECT_FLOAT_EQ(steady->img_circle->fillAmount(), 0.5f);
    popping->Step(0.25f);
    EXPECT_FLOAT_EQ(popping->transform().localScale().x, 1.75f);
    // A popping icon no longer shows the element's time: its circle is empty although half the
    // time is left.
    EXPECT_FLOAT_EQ(popping->img_circle->fillAmount(), 0.0f);
    // This completes the pop's half second, while the element still has time. The steady icon is
    // ended separately by the zero below.
    popping->Step(0.25f);
    em->time_element = 0.0f;
    steady->Step(0.1f);
    frame();
    EXPECT_EQ(row->transform().childCount(), 0u) << "the pop's end and the element's end remove both";
}

TEST_F(BloodBarTest, TheGroundCircleLiesUnderThePelvisOnTheGround) {
    StandIn* u = unit({2.0f, 0.5f, 3.0f});
    // The bone chain Root, Bip001, Bip001 Pelvis is built by hand, because the pelvis is found by
    // these names under the unit.
    SceneObject* bone = SceneObject::create("Root", u->transform());
    bone = SceneObject::create("Bip001", bone->transform());
    bone = SceneObject::create("Bip001 Pelvis", bone->transform());
    // The pelvis differs from the unit in x, y and z, so the result shows which of the two each
    // coordinate came from.
    bone->transform().setPosition({2.4f, 1.0f, 3.3f});
    SceneObject* o = AssetBundleLoader::Instance()->GetPrefab("HeroCircle");
    ASSERT_TRUE(o);
    o->getComponent<HeroCircle>()->SetHero(&u->sceneObject());
    frame();
    // x comes from the pelvis (2.4) and z from the unit (3.0, not 3.3). The height is a fixed
    // 0.001, whatever the unit's own 0.5.
    EXPECT_EQ(o->transform().position(), (Vec3{2.4f, 0.001f, 3.0f}));
    u->sceneObject().setName("Hunter");
    u->pose = HeroState::ultimate;
    frame();
    // In this pose x comes from the unit as well, so the circle does not swing with the pelvis.
    EXPECT_EQ(o->transform().position(), (Vec3{2.0f, 0.001f, 3.0f}));
}

} // namespace
