/*
 * Lays elements on a hero and checks which reaction follows, what stays waiting and what is
 * logged. AddElement chooses by move whether and how many elements to lay, SetElement lays them
 * and resolves the reaction, and OnUpdate lets the waiting ones lapse. All of them share
 * list_elements, whose order matters because its first entry decides the reaction.
 */
#include "HeroFixture.h"

#include "fighters/Elements.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Log.h"

#include <string>
#include <vector>

namespace {

constexpr Element F = Element::fire, W = Element::water, M = Element::metal;
using List = std::vector<Element>;

} // namespace

class ElementsTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        makeBattle();
        elements = makeHero(UnitName::Monk).getComponent<ElementManager>();
        ASSERT_NE(elements, nullptr);
    }

    ElementManager* elements = nullptr;
};

TEST_F(ElementsTest, EachLayingReactsWithTheFirstWaitingElement) {
    struct Case {
        List before;
        Element el;
        int c;
        ReactionType reaction;
        std::string name;
        List after;
    };
    // In the two-element rows the name puts the laid element first, then the waiting one: fire on
    // metal is "fire_metal". Three equal elements use up three, so two waters laid on two leave
    // one.
    const Case cases[] = {
        {{}, F, 1, ReactionType::none, "", {F}},
        {{}, W, 2, ReactionType::none, "", {W, W}},
        {{F}, F, 1, ReactionType::none, "", {F, F}},
        {{F}, W, 1, ReactionType::two_different, "water_fire", {}},
        {{F}, F, 2, ReactionType::three_same, "fire", {}},
        {{F}, W, 2, ReactionType::two_different, "water_fire", {F, W}},
        {{F, W}, F, 1, ReactionType::three_same, "fire", {}},  // only the first waiting one counts
        {{F, W}, W, 1, ReactionType::two_different, "water_fire", {F}},
        {{W, W}, W, 2, ReactionType::three_same, "water", {W}},
        {{F, F}, W, 2, ReactionType::four_different, "water_fire", {}},
        {{M}, F, 1, ReactionType::two_different, "fire_metal", {}},
    };
    for (const Case& c : cases) {
        elements->list_elements = c.before;
        elements->SetElement(c.el, c.c);
        EXPECT_EQ(elements->reactionType, c.reaction) << c.name;
        EXPECT_EQ(elements->reaction_str, c.name);
        EXPECT_EQ(elements->list_elements, c.after) << c.name;
        // The timer starts afresh on each laying, even when the reaction has emptied the list.
        EXPECT_EQ(elements->time_element, 10.0f);
    }
}

TEST_F(ElementsTest, SkillAndUltimateHitsLayTheirElementAndReactionsLogTheirCallback) {
    struct Case {
        PosturePlusType p;
        Element el;
        std::vector<std::string> lines;
    };
    // The rows run in order on one manager, so each starts from the list the row before left. The
    // skill lays one element and the ultimate two.
    const Case cases[] = {
        {PosturePlusType::s, F, {"fire"}},
        {PosturePlusType::u, W, {"water", "Callback_Fire_Water1"}},  // [fire, water]
        {PosturePlusType::s, F, {"fire", "Callback_fire"}},          // empties the list
        {PosturePlusType::ab, F, {}},                                // no element from other moves
        {PosturePlusType::u, W, {"water"}},
        {PosturePlusType::u, W, {"water", "Callback_water"}},        // [water] left
        {PosturePlusType::s, M, {"metal"}},  // metal_water has no callback
    };
    for (const Case& c : cases) {
        platform::LogCapture log;
        elements->AddElement(c.el, c.p);
        EXPECT_EQ(log.lines(), c.lines);
    }
    elements->list_elements = {F, F};
    platform::LogCapture log;
    elements->SetElement(W, 2);
    // The number ending the callback grows with the reaction: 1 for two different elements, 2.5
    // for four.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"water", "Callback_Fire_Water2.5"}));
}

TEST_F(ElementsTest, WaitingElementsLapseTenSecondsAfterTheLastOne) {
    elements->SetElement(F, 1);
    int steps = 0;
    while (!elements->list_elements.empty() && steps < 1000) {
        elements->OnUpdate();
        ++steps;
    }
    // 599 steps of 0.01667 s make 9.985 s and the 600th passes 10 s.
    EXPECT_EQ(steps, 600);
    elements->SetElement(W, 1);
    // Had the fire still been waiting, this water would have reacted with it.
    EXPECT_EQ(elements->reactionType, ReactionType::none);
    EXPECT_EQ(elements->list_elements, List{W});
    elements->DieToRemoveAll();
    EXPECT_TRUE(elements->list_elements.empty());
}
