// The adventure hub from its template against the lobby server on loopback: the chapter and stage
// lists with the stars the server stored, the stage lock, the selection mark, the elite list, the
// progression screens shown and hidden; and the Chinese numerals of the labels.
#include "AdventureFixture.h"

#include "lobby/NumberConverter.h"
#include "lobby/RewardPanel.h"
#include "platform/ui/UiDriver.h"

using namespace platform;

namespace {
const std::string hub = "Canvas/Layer_Adventure";
std::string at(std::string_view part) { return hub + "/" + std::string(part); }
} // namespace

TEST(AdventureLobbyNumerals, ChineseNumeralsOfZeroToTheThousands) {
    struct Case {
        int number;
        const char* text;
    };
    const Case cases[] = {{0, "零"},           {1, "一"},          {10, "十"},           {11, "十一"},
                          {19, "十九"},        {20, "二十"},       {21, "二十一"},       {100, "一百"},
                          {101, "一百零一"},   {110, "一百一十"},  {1001, "一千零一"},   {1010, "一千零一十"},
                          {9999, "九千九百九十九"}, {1100, "一千一百"}, {-3, ""}};
    for (const Case& c : cases) EXPECT_EQ(NumberConverter::NumberToChinese(c.number), c.text) << c.number;
    for (const auto& [unit, text] : std::initializer_list<std::pair<int, const char*>>{
             {1, ""}, {10, "十"}, {100, "百"}, {1000, "千"}, {10000, ""}, {7, ""}})
        EXPECT_EQ(NumberConverter::GetUnit(unit), text) << unit;
}

class AdventureLobbyTest : public AdventureLobbyFixture {};

TEST_F(AdventureLobbyTest, StagesShowTheStoredStarsAndOnlyAnOpenStageStarts) {
    StartServer();
    const int uid = Login("13800000001");
    ASSERT_GT(uid, 0);
    Sql("INSERT INTO adventure_stars (uid, chapter, stage, stars) VALUES (" + std::to_string(uid) + ", 1, 1, 2)");
    RunProfileChain();
    EXPECT_EQ(AdventureManager::Instance()->GetChapterLevelStar(1, 1), 2);
    Layer_Adventure* layer = OpenHub();
    ASSERT_NE(layer, nullptr);

    // Ten chapters in each track, the normal one shown first.
    const auto normal = Rows(layer->content_chapter_normal), elite = Rows(layer->content_chapter_elite);
    ASSERT_EQ(normal.size(), 10u);
    ASSERT_EQ(elite.size(), 10u);
    EXPECT_EQ(Label(normal.front()), "第一章");
    EXPECT_EQ(Label(normal.back()), "第十章");
    EXPECT_EQ(Label(elite.back()), "第十章");
    EXPECT_TRUE(UiDriver::isActive(at("layer_main/scroll_normal")));
    EXPECT_FALSE(UiDriver::isActive(at("layer_main/scroll_elite")));

    // Before a stage is chosen the fight button is hidden and starts nothing.
    EXPECT_FALSE(UiDriver::isActive(at("btn_fight")));
    layer->OnClick_EnterAdventure();
    frame();
    EXPECT_EQ(loadingLoads, 0);

    // The last chapter lists the stages of chapter 1, as every chapter button does.
    Press(normal.back());
    frame();
    EXPECT_TRUE(UiDriver::isActive(at("layer_normal")));
    EXPECT_FALSE(UiDriver::isActive(at("layer_main")));
    const auto stages = Rows(layer->content_detail_normal);
    ASSERT_EQ(stages.size(), 10u);
    EXPECT_EQ(Label(stages.front()), "第一关");
    EXPECT_EQ(Label(stages.back()), "第十关");
    EXPECT_EQ(StarsShown(stages[0]), 2);
    EXPECT_EQ(StarsShown(stages[1]), 0);
    for (SceneObject* s : stages) {
        EXPECT_EQ(s->getComponent<Button_Adventure_Detail>()->chapter, 1);
        EXPECT_FALSE(Marked(s));
    }

    // Stage 3 while stage 2 has no star: marked and its rewards shown, but the fight is refused.
    Press(stages[2]);
    EXPECT_TRUE(Marked(stages[2]));
    EXPECT_TRUE(UiDriver::isActive(at("reward_root/grid_reward/FirstReward")));  // no star yet: the first-clear reward
    // The table's reward of stage 1-3, hero pieces, as an icon with its count.
    Transform* icon = UiDriver::find(at("reward_root/grid_reward/FirstReward/Root"))->transform().child(0);
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->sceneObject().getComponent<Piece_Hero>(), nullptr);
    ASSERT_TRUE(UiDriver::click(at("btn_fight")));
    ASSERT_TRUE(UiDriver::isActive("Canvas/MessageBoxOneButton"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxOneButton/bg/message"), "请先解锁上一个关卡。");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxOneButton/bg/confirm"));
    frame();
    EXPECT_EQ(loadingLoads, 0);

    // Stage 2 follows a cleared stage: the mark moves to it and the fight starts it offline.
    Press(stages[1]);
    EXPECT_TRUE(Marked(stages[1]));
    EXPECT_FALSE(Marked(stages[2]));
    ASSERT_TRUE(UiDriver::click(at("btn_fight")));
    EXPECT_EQ(AdventureManager::Instance()->adventure_chapter, 1);
    EXPECT_EQ(AdventureManager::Instance()->adventure_level, 2);
    EXPECT_EQ(BattlePlayersInfo::Instance()->gameMode, GameMode::Adventure);
    EXPECT_FALSE(BattlePlayersInfo::Instance()->isBattleOnline);
    frame();
    EXPECT_EQ(loadingLoads, 1);
}

TEST_F(AdventureLobbyTest, TheEliteListLeavesTheRewardsAndTheHubOpensItsScreens) {
    StartServer();
    ASSERT_GT(Login("13800000002"), 0);
    RunProfileChain();
    Layer_Adventure* layer = OpenHub();
    ASSERT_NE(layer, nullptr);

    ASSERT_TRUE(UiDriver::click(at("layer_main/btn_elite")));
    EXPECT_TRUE(UiDriver::isActive(at("layer_main/scroll_elite")));
    EXPECT_FALSE(UiDriver::isActive(at("layer_main/scroll_normal")));
    Press(Rows(layer->content_chapter_elite)[4]);
    frame();
    EXPECT_TRUE(UiDriver::isActive(at("layer_elite")));
    EXPECT_FALSE(UiDriver::isActive(at("layer_normal")));
    const auto stages = Rows(layer->content_detail_elite);
    ASSERT_EQ(stages.size(), 10u);
    Press(stages[0]);
    EXPECT_TRUE(Marked(stages[0]));
    EXPECT_FALSE(UiDriver::isActive(at("reward_root/grid_reward/FirstReward")));  // as it was
    EXPECT_FALSE(UiDriver::isActive(at("reward_root/grid_reward/ChanceReward")));
    EXPECT_TRUE(UiDriver::isActive(at("btn_fight")));
    EXPECT_EQ(layer->selectCapter, 1);
    EXPECT_EQ(layer->selectLevel, 1);

    ASSERT_TRUE(UiDriver::click(at("layer_elite/btn_back2")));
    EXPECT_TRUE(UiDriver::isActive(at("layer_main")));
    EXPECT_FALSE(UiDriver::isActive(at("layer_elite")));
    EXPECT_TRUE(UiDriver::isActive(at("btn_fight")));  // stays from the first stage click on

    // The team and hero screens replace the hub; the others open over it.
    struct Case {
        const char* button;
        const char* screen;
        bool hubStays;
    };
    const Case cases[] = {{"btn_edit_team", "layer_editTeam", false},     {"btn_levelUp", "layer_levelUp", false},
                          {"btn_upEquip", "layer_upEquipment", true},     {"btn_selectEquip", "layer_selectEquipment", true},
                          {"btn_element", "layer_element", true},         {"btn_comboReward", "layer_comboReward", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(UiDriver::click(at(std::string("layer_main/") + c.button)));
        EXPECT_TRUE(UiDriver::isActive(at(c.screen)));
        EXPECT_EQ(UiDriver::isActive(at("layer_main")), c.hubStays);
        ASSERT_TRUE(UiDriver::click(at("btn_back3")));
        EXPECT_TRUE(UiDriver::isActive(at("layer_main")));
        if (!c.hubStays) {
            EXPECT_FALSE(UiDriver::isActive(at(c.screen)));
        }
        UiDriver::find(at(c.screen))->setActive(false);  // their own close buttons are theirs
    }
    ASSERT_TRUE(UiDriver::click(at("btn_close")));
    EXPECT_FALSE(UiDriver::isActive(hub));
}
