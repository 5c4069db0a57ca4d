// The PvE talent page of the game-mode screen against the lobby server on loopback: the stars come
// from the hero locks the server keeps, talent levels rise within the stars and the level cap and
// are stored, and a hero row's confirmed switch reaches the server as the player's hero choice.
#include "AdventureFixture.h"

#include "battle/modes/PveProgress.h"
#include "battle_ui/panels/RoguelikeSelect.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/PvePointSingleton.h"
#include "lobby/Layer_PVE_Point.h"
#include "lobby/Toast.h"
#include "platform/ui/UiDriver.h"

using namespace platform;

namespace {

const std::string modes = "Canvas/Layer_GameMode";
std::string page(std::string_view part) { return modes + "/layer_pve_point/" + std::string(part); }

std::vector<std::string> StarSprites(SceneObject* grid) {
    std::vector<std::string> out;
    for (std::size_t k = 0; k < grid->transform().childCount(); ++k) {
        const Image* image = grid->transform().child(k)->sceneObject().getComponent<Image>();
        out.push_back(image && image->sprite ? image->sprite->name : "");
    }
    return out;
}

} // namespace

class PvePointLobbyTest : public AdventureLobbyFixture {
protected:
    Layer_PVE_Point* OpenPage() {
        SceneObject* screen = AssetBundleLoader::Instance()->GetPrefab("Layer_GameMode", &canvas->transform(), false);
        if (!screen) return nullptr;
        screen->setActive(true);
        frame();
        if (!UiDriver::click(modes + "/layer_mode/btn_pve_point")) return nullptr;
        frame();
        return screen->transform().find("layer_pve_point")->sceneObject().getComponent<Layer_PVE_Point>();
    }
    static std::vector<Bar_PVE_Point*> Talents(Layer_PVE_Point& p) {
        std::vector<Bar_PVE_Point*> out;
        for (SceneObject* row : Rows(p.content_pve_point)) out.push_back(row->getComponent<Bar_PVE_Point>());
        return out;
    }
    // The text of the newest toast on the game-mode screen, or "".
    static std::string LastTip() {
        std::string text;
        for (Bar_LobbyTips* tip : UiDriver::find(modes)->getComponentsInChildren<Bar_LobbyTips>())
            if (const Text* t = tip->sceneObject().getComponentInChildren<Text>(true)) text = t->text();
        return text;
    }
};

TEST_F(PvePointLobbyTest, TalentsRiseWithinTheStarsAndTheCapAndAreStored) {
    StartServer();
    const int uid = Login("13800000003");
    ASSERT_GT(uid, 0);
    // Four heroes cleared to difficulty 3: twelve stars, talent levels up to 2.
    Sql("INSERT INTO player_tasks (uid, hero_locks) VALUES (" + std::to_string(uid) + ", '333300000000000')");
    RunProfileChain();
    ASSERT_EQ(BattlePlayersInfo::Instance()->pve_points, 12);
    Layer_PVE_Point* p = OpenPage();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(UiDriver::isActive(modes + "/layer_mode"));
    EXPECT_TRUE(UiDriver::isActive(page("scrollview_pve_point")));
    EXPECT_FALSE(UiDriver::isActive(page("scrollview_pve_hero")));
    auto talents = Talents(*p);
    ASSERT_EQ(talents.size(), 15u);
    EXPECT_EQ(talents[0]->txt_title->text(), PvePointSingleton::Instance()->dic_name_point.at(ePvePoint::PvePoint_HP).title);
    EXPECT_EQ(UiDriver::text(page("stars/txt_all_point")), "12");

    // Two levels of the first talent, then the cap of 12 stars refuses a third.
    talents[0]->OnClick_Add();
    talents[0]->OnClick_Add();
    talents[0]->OnClick_Add();
    EXPECT_EQ(talents[0]->lv, 2);
    EXPECT_EQ(LastTip(), "请解锁挑战模式3");
    EXPECT_EQ(StarSprites(talents[0]->grid.get()), (std::vector<std::string>{"star-1", "star-1", "star-0", "star-0", "star-0"}));
    EXPECT_EQ(talents[0]->getComponent<Image>()->color, RoguelikeColor::colors[2]);
    talents[1]->OnClick_Add();
    EXPECT_EQ(talents[1]->lv, 1);
    // Lowering a talent at level 0 keeps it there.
    talents[2]->OnClick_Subtract();
    EXPECT_EQ(talents[2]->lv, 0);
    EXPECT_EQ(PlayerPrefsManager::GetString(PlayerPrefsType::Pve_add_point, ""), "210000000000000");
    frame();
    EXPECT_EQ(UiDriver::text(page("stars/txt_all_point")), "9");

    // The page made again shows the stored levels; with no stars left to spend a rise is refused.
    ASSERT_TRUE(UiDriver::click(page("btn_pve_add_point")));
    talents = Talents(*p);
    ASSERT_EQ(talents.size(), 15u);
    EXPECT_EQ(talents[0]->lv, 2);
    EXPECT_EQ(talents[1]->lv, 1);
    PveProgress::Get_All_Hero_Locks(*BattlePlayersInfo::Instance(), "000000000000000");
    ASSERT_TRUE(UiDriver::click(page("btn_pve_add_point")));
    talents = Talents(*p);
    EXPECT_EQ(talents[0]->lv, 0);  // the stored levels no longer fit the stars
    talents[0]->OnClick_Add();
    EXPECT_EQ(talents[0]->lv, 0);
    EXPECT_EQ(LastTip(), "没有额外星数");

    ASSERT_TRUE(UiDriver::click(modes + "/layer_pve_point/btn_point_back"));
    EXPECT_TRUE(UiDriver::isActive(modes + "/layer_mode"));
    EXPECT_FALSE(UiDriver::isActive(modes + "/layer_pve_point"));
}

TEST_F(PvePointLobbyTest, HeroRowsShowTheClearedDifficultyAndSwitchTheHero) {
    StartServer();
    const int uid = Login("13800000004");
    ASSERT_GT(uid, 0);
    Sql("INSERT INTO player_tasks (uid, hero_locks) VALUES (" + std::to_string(uid) + ", '300500000000000')");
    RunProfileChain();
    Layer_PVE_Point* p = OpenPage();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(UiDriver::click(page("btn_pve_hero_lock")));
    EXPECT_TRUE(UiDriver::isActive(page("scrollview_pve_hero")));
    EXPECT_FALSE(UiDriver::isActive(page("scrollview_pve_point")));
    const auto heroes = Rows(p->content_hero_lock);
    ASSERT_EQ(heroes.size(), 15u);
    const auto* first = heroes[0]->getComponent<Bar_PVE_Hero_Lock>();
    EXPECT_EQ(first->unitname, UnitName::SwordMaster);
    EXPECT_EQ(StarSprites(first->star_grid.get()), (std::vector<std::string>{"star-1", "star-1", "star-1", "star-0", "star-0"}));
    EXPECT_EQ(first->txtBg->color, RoguelikeColor::colors[3]);
    ASSERT_EQ(first->root->transform().childCount(), 1u);
    EXPECT_EQ(first->root->transform().child(0)->sceneObject().name(), "Img_SwordMaster_0");
    EXPECT_EQ(heroes[3]->getComponent<Bar_PVE_Hero_Lock>()->txtBg->color, RoguelikeColor::colors[5]);

    // "否" sends nothing; "是" sends the hero with its stored skin (none stored: skin 0, colour 0).
    frame();
    Press(heroes[3]);
    ASSERT_TRUE(UiDriver::isActive("Canvas/MessageBoxTwoButton"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "是否要更换英雄？");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/cancel"));
    Press(heroes[3]);
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    const std::string choice = "SELECT hero * 100 + skin * 10 + color FROM hero_choice WHERE uid = " + std::to_string(uid);
    EXPECT_TRUE(Pump([&] { return Value(choice) == 300; })) << Value(choice);
}
