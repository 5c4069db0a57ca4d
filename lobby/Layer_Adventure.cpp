/*
 * Runs the adventure hub by switching layers on and off and by rebuilding its lists from row
 * templates. The first frame wires the buttons and fills both chapter lists; a chapter click opens
 * its track and builds the stage rows, and a stage click stores the choice in selectCapter and
 * selectLevel and reveals the fight button. That button checks the choice against
 * AdventureManager, whose table is loaded at creation, then starts the offline battle and leaves
 * the stage numbers in the manager.
 */
#include "lobby/Layer_Adventure.h"

#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/data/AdventureManager.h"
#include "framework/rules/GameMode.h"
#include "lobby/Layer_GameMode.h"
#include "lobby/LobbyMatchUi.h"
#include "lobby/NumberConverter.h"
#include "lobby/RewardPanel.h"
#include "lobby/ScreenRows.h"
#include "lobby/ScreenText.h"
#include "platform/core/Log.h"

using namespace platform;
using matchui::Show;
using matchui::Wire;

namespace {

// The chapter count of each track and the stage count of a chapter.
constexpr int chapterCount = 10;
constexpr int stageCount = 10;
// The stage lists are always those of chapter 1: no chapter button passes its chapter on.
constexpr int listedChapter = 1;

Button* ButtonOf(Component* c) { return c ? c->getComponent<Button>() : nullptr; }

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Chapter and stage buttons
//-----------------------------------------------------------------------------

void Button_Adventure_Chapter::Set(int i) { screentext::Set(txt_num, "第" + NumberConverter::NumberToChinese(i + 1) + "章"); }

// Stage numbers already count from 1, so the label takes level as it is, where the chapter label
// adds 1 to its index.
void Button_Adventure_Detail::Set(int c, int l) {
    chapter = c;
    level = l;
    screentext::Set(txt_num, "第" + NumberConverter::NumberToChinese(level) + "关");
    ShowStars(AdventureManager::Instance()->GetChapterLevelStar(chapter, level));
    UnSelect();
}

void Button_Adventure_Detail::ShowStars(int n) {
    SceneObject* root = root_starts.get();
    if (!root) return;
    Transform& stars = root->transform();
    // A count outside 1 to 3 becomes 0 and so hides the stars: n = 2 shows children 0 and 1 and
    // hides child 2, while n = 4 hides all three.
    const int shown = n >= 1 && n <= 3 ? n : 0;
    for (std::size_t k = 0; k < 3 && k < stars.childCount(); ++k)
        stars.child(k)->sceneObject().setActive(static_cast<int>(k) < shown);
}

void Button_Adventure_Detail::UnSelect() { Show(img_selected, false); }

void Button_Adventure_Detail::onFirstFrame() {
    // The listener holds its own Ref to the mark rather than this component, so it needs nothing
    // else from the row when it runs.
    if (Button* b = getComponent<Button>())
        b->onClick.addListener([mark = img_selected] { Show(mark, true); });
}

//-----------------------------------------------------------------------------
// [SECTION] The screen
//-----------------------------------------------------------------------------

void Layer_Adventure::onCreate() { AdventureManager::Instance()->LoadCSV_Adventure(); }

// Each showing of the screen starts without the reward panel; ChooseNormal brings it back. The
// stored stage choice is left alone here.
void Layer_Adventure::onEnable() {
    if (Grid_Reward* grid = grid_reward.get()) grid->Hide();
}

void Layer_Adventure::onFirstFrame() {
    RefreshContent();
    Wire(btn_normal, this, &Layer_Adventure::OnClick_Normal);
    Wire(btn_elite, this, &Layer_Adventure::OnClick_Elite);
    Wire(btn_edit_team, this, &Layer_Adventure::OnClick_EditTeam);
    Wire(btn_levelUp, this, &Layer_Adventure::OnClick_LevelUp);
    for (const ButtonRef* back : {&btn_back1, &btn_back2, &btn_back3, &btn_back4}) Wire(*back, this, &Layer_Adventure::OnClick_Back);
    Wire(btn_upEquip, this, &Layer_Adventure::OnClick_upEquipment);
    Wire(btn_selectEquip, this, &Layer_Adventure::OnClick_selectEquip);
    Wire(btn_fight, this, &Layer_Adventure::OnClick_EnterAdventure);
    Wire(btn_element, this, &Layer_Adventure::OnClick_Element);
    Wire(btn_comboReward, this, &Layer_Adventure::OnClick_ComboReward);
    if (Button* close = btn_close.get())
        close->onClick.addListener([screen = Ref<SceneObject>(&sceneObject())] { Show(screen, false); });
    // Nothing is chosen yet, so the fight button stays hidden until ChooseNormal or ChooseElite
    // shows it.
    Show(btn_fight, false);
    OnClick_Back();
    // Pressing the button, instead of calling the handler, runs whatever listens to it. It has to
    // follow the Wire calls above, or OnClick_Normal would not be attached yet and neither scroll
    // would be switched.
    if (Button* normal = btn_normal.get()) normal->onClick.invoke();
}

// Shared by the four back buttons and by the first frame, which uses it to set the starting state.
// The layers that open over the hub are not in the list and keep their state.
void Layer_Adventure::OnClick_Back() {
    Show(layer_main, true);
    for (const ObjectRef* o : {&layer_normal, &layer_elite, &layer_editTeam, &layer_levelUp}) Show(*o, false);
}

void Layer_Adventure::OnClick_Normal() {
    Show(scroll_normal, true);
    Show(scroll_elite, false);
}

void Layer_Adventure::OnClick_Elite() {
    Show(scroll_elite, true);
    Show(scroll_normal, false);
}

void Layer_Adventure::OnClick_EditTeam() {
    Show(layer_main, false);
    Show(layer_editTeam, true);
}

void Layer_Adventure::OnClick_LevelUp() {
    Show(layer_levelUp, true);
    Show(layer_main, false);
}

// These four open over the hub, which stays shown beneath.
void Layer_Adventure::OnClick_upEquipment() { Show(layer_upEquipment, true); }
void Layer_Adventure::OnClick_selectEquip() { Show(layer_selectEquipment, true); }
void Layer_Adventure::OnClick_Element() { Show(layer_element, true); }
void Layer_Adventure::OnClick_ComboReward() { Show(layer_comboReward, true); }

void Layer_Adventure::RefreshContent() {
    screentext::ClearChildren(content_chapter_normal);
    screentext::ClearChildren(content_chapter_elite);
    // Pairs each list with the method its chapters open, so one loop builds both tracks.
    const std::pair<const ObjectRef*, void (Layer_Adventure::*)()> tracks[] = {
        {&content_chapter_normal, &Layer_Adventure::ShowNormalDetail},
        {&content_chapter_elite, &Layer_Adventure::ShowEliteDetail}};
    for (const auto& [content, show] : tracks) {
        for (int i = 0; i < chapterCount; ++i) {
            Button_Adventure_Chapter* chapter = screenrows::MakeRow<Button_Adventure_Chapter>(*content, "Button_Adventure_Chapter");
            // A row that cannot be made ends this track only; the outer loop still tries the other
            // one.
            if (!chapter) break;
            chapter->Set(i);
            if (Button* b = ButtonOf(chapter))
                b->onClick.addListener([self = Ref<Layer_Adventure>(this), op = show] {
                    if (Layer_Adventure* l = self.get()) (l->*op)();
                });
        }
    }
}

void Layer_Adventure::BuildStages(const ObjectRef& content, void (Layer_Adventure::*chosen)(int level)) {
    // Stages are rebuilt on each opening, so the old rows go first; otherwise a second visit would
    // list twenty. Rebuilding also reads the stars afresh.
    screentext::ClearChildren(content);
    for (int level = 1; level <= stageCount; ++level) {
        Button_Adventure_Detail* stage = screenrows::MakeRow<Button_Adventure_Detail>(content, "Button_Adventure_Detail");
        if (!stage) break;
        stage->Set(listedChapter, level);
        if (Button* b = ButtonOf(stage))
            b->onClick.addListener([self = Ref<Layer_Adventure>(this), chosen, level] {
                // The closure keeps the level by value and reaches the screen through a Ref, doing
                // nothing if the screen is gone.
                if (Layer_Adventure* l = self.get()) (l->*chosen)(level);
            });
    }
}

void Layer_Adventure::ShowNormalDetail() {
    Show(layer_normal, true);
    Show(layer_elite, false);
    Show(layer_main, false);
    BuildStages(content_detail_normal, &Layer_Adventure::ChooseNormal);
}

void Layer_Adventure::ShowEliteDetail() {
    Show(layer_elite, true);
    Show(layer_normal, false);
    Show(layer_main, false);
    BuildStages(content_detail_elite, &Layer_Adventure::ChooseElite);
}

void Layer_Adventure::ChooseNormal(int level) {
    selectCapter = listedChapter;
    selectLevel = level;
    if (Grid_Reward* grid = grid_reward.get()) {
        grid->sceneObject().setActive(true);
        grid->Set(selectCapter, selectLevel);
    }
    // Clears the clicked stage's mark too; its own listener, which runs after this one, sets it
    // again.
    UnSelectAll(content_detail_normal);
    Show(btn_fight, true);
}

// The elite list leaves the reward panel as it was.
void Layer_Adventure::ChooseElite(int level) {
    UnSelectAll(content_detail_elite);
    selectCapter = listedChapter;
    selectLevel = level;
    Show(btn_fight, true);
}

void Layer_Adventure::UnSelectAll(const ObjectRef& content) {
    SceneObject* parent = content.get();
    if (!parent) return;
    Transform& rows = parent->transform();
    // Counts down with an unsigned index: the test reads i before the decrement, so three rows
    // give 2, 1, 0 and an empty list never enters the body.
    for (std::size_t i = rows.childCount(); i-- > 0;)
        if (auto* stage = rows.child(i)->sceneObject().getComponent<Button_Adventure_Detail>()) stage->UnSelect();
}

// Every check comes before the first change, so a refused start leaves the manager's stored stage
// as it was.
void Layer_Adventure::OnClick_EnterAdventure() {
    if (selectLevel == -1 || selectCapter == -1) return;
    AdventureManager& adventure = *AdventureManager::Instance();
    // Stage 4 needs at least one star on stage 3. Stage 1 has no predecessor and skips the test.
    if (selectLevel > 1 && adventure.GetChapterLevelStar(selectCapter, selectLevel - 1) == 0) {
        MessageBoxManager::OneButtonSetTextDelegate("请先解锁上一个关卡。", "确定");
        return;
    }
    // The battle builds the stage from its row; without one there is nothing to fight.
    if (!adventure.GetAdventureLevel(selectCapter, selectLevel)) return;
    Layer_GameMode::EnterGameOffline(GameMode::Adventure);
    // The loading scene is entered at the end of the frame, after the stage is stored here.
    adventure.adventure_chapter = selectCapter;
    adventure.adventure_level = selectLevel;
}
