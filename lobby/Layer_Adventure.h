#pragma once
// The adventure screen: the hub, ten chapters in each of the normal and elite tracks, the ten stages
// of a chapter with their stars, the selected stage's rewards and the fight button that starts it
// as an offline battle. The hub also shows and hides the adventure progression screens (team, hero
// levels, equipment, elements, combo rewards), whose own components do their work.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

class Grid_Reward;

// One chapter of a track's list.
class Button_Adventure_Chapter : public platform::Component {
public:
    platform::Ref<platform::Text> txt_num;

    // "第" + the chapter number i + 1 in Chinese numerals + "章" (i counts from 0).
    void Set(int i);
};

// One stage of a stage list: its label, its stars and the selection mark.
class Button_Adventure_Detail : public platform::Component {
public:
    platform::Ref<platform::Text> txt_num;
    platform::Ref<platform::SceneObject> root_starts;  // its first three children are the stars
    platform::Ref<platform::SceneObject> img_selected;
    int chapter = 0, level = 0;

    // Stores the stage, labels it "第" + level + "关", shows its stars and clears the mark.
    void Set(int chapter, int level);
    // The first n stars for n = 1 to 3; none for any other n.
    void ShowStars(int n);
    void UnSelect();

protected:
    // The button's own click marks it; added when first active, so it runs after the list's click,
    // which unmarks every stage of the list first.
    void onFirstFrame() override;
};

class Layer_Adventure : public platform::Component {
public:
    using ButtonRef = platform::Ref<platform::Button>;
    using ObjectRef = platform::Ref<platform::SceneObject>;

    ButtonRef btn_normal, btn_elite, btn_back1, btn_back2, btn_back3, btn_back4, btn_fight, btn_levelUp,
        btn_edit_team, btn_upEquip, btn_selectEquip, btn_element, btn_comboReward, btn_edit_element, btn_edit_combo;
    ButtonRef btn_close;  // hides the whole screen
    ObjectRef scroll_normal, scroll_elite, layer_main, layer_normal, layer_elite, layer_editTeam, layer_levelUp,
        layer_upEquipment, layer_selectEquipment, layer_element, layer_comboReward;
    ObjectRef content_chapter_normal, content_chapter_elite, content_detail_normal, content_detail_elite;
    platform::Ref<Grid_Reward> grid_reward;
    int selectLevel = -1, selectCapter = -1;  // -1: no stage chosen yet

    void OnClick_Normal();
    void OnClick_Elite();
    void OnClick_Back();
    void OnClick_EditTeam();
    void OnClick_LevelUp();
    void OnClick_upEquipment();
    void OnClick_selectEquip();
    void OnClick_Element();
    void OnClick_ComboReward();
    // Starts the selected stage offline; a stage whose previous stage has no star is refused with a
    // dialog.
    void OnClick_EnterAdventure();
    void RefreshContent();
    void ShowNormalDetail();
    void ShowEliteDetail();

protected:
    void onCreate() override;
    void onEnable() override;
    void onFirstFrame() override;

private:
    // Rebuilds the ten stages of chapter 1 under `content`; a click runs `chosen` with the stage.
    void BuildStages(const ObjectRef& content, void (Layer_Adventure::*chosen)(int level));
    void ChooseNormal(int level);
    void ChooseElite(int level);
    static void UnSelectAll(const ObjectRef& content);
};

namespace adventure {
void RegisterTypes();
}
