#include "battle_ui/tutorial/Tutorial.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle_ui/BattleView.h"
#include "battle_ui/tutorial/TutorialLessons.h"
#include "fighters/Brain.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/core/MyTimer.h"
#include "framework/data/TextTable.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Graphics.h"

#include <set>

using platform::SceneObject;
using platform::Vec3;

//-----------------------------------------------------------------------------
// [SECTION] The lesson board's bar
//-----------------------------------------------------------------------------

void Bar_Tutorial::SetBarText(const std::string& str) {
    if (auto* t = sceneObject().getComponentInChildren<platform::Text>(true)) t->setText(str);
}

std::string Bar_Tutorial::BarText() const {
    const auto* t = sceneObject().getComponentInChildren<platform::Text>(true);
    return t ? t->text() : std::string();
}

void Bar_Tutorial::Paint(platform::Color c) {
    if (auto* image = getComponent<platform::Image>()) image->color = c;
    if (auto* t = sceneObject().getComponentInChildren<platform::Text>(true)) t->color = c;
}

void Bar_Tutorial::Mark(std::string_view name, bool shown) {
    if (auto* mark = transform().find(name)) mark->sceneObject().setActive(shown);
}

void Bar_Tutorial::RemoveTickCross() {
    Paint({1.0f, 1.0f, 1.0f, 1.0f});
    Mark("tick", false);
    Mark("cross", false);
}

void Bar_Tutorial::Tick() {
    Paint({0.0f, 1.0f, 0.0f, 1.0f});
    Mark("tick", true);
}

void Bar_Tutorial::Cross() {
    Paint({1.0f, 0.0f, 0.0f, 1.0f});
    Mark("cross", true);
}

//-----------------------------------------------------------------------------
// [SECTION] The lesson engine
//-----------------------------------------------------------------------------

Tutorial* Tutorial::Find() {
    platform::Camera* cam = platform::Camera::main();
    return cam ? cam->getComponent<Tutorial>() : nullptr;
}

void Tutorial::onCreate() {
    updates.clear();
    dic_level_info.clear();
    if (isTutorialMode(BattlePlayersInfo::Instance()->gameMode)) LoadCSV();
    // The battle manager enables the tutorial on its first frame, once the heroes are there.
    setEnabled(false);
}

void Tutorial::LoadCSV() {
    dic_level_info.clear();
    auto asset = AssetBundleLoader::Instance()->GetText("tutorial");
    if (!asset) {
        platform::log("no \"tutorial\" table: the lessons show no texts");
        return;
    }
    const int lang = LocalizationManager::GetLanguageInt();
    const std::size_t titleCell = 2 * static_cast<std::size_t>(lang < 0 || lang > 4 ? 0 : lang) + 1;
    try {
        tables::forEachRow("tutorial", asset->text(), [&](const tables::Row& row) {
            const auto key = enumFromName<TutorialLevel>(tables::trimSpace(row.cell(0)));
            if (!key || dic_level_info.contains(*key)) {
                platform::log("tutorial row " + std::to_string(row.index()) + ": \"" + row.text(0) +
                              "\" is no lesson or is given twice; skipped");
                return;
            }
            dic_level_info[*key] = {row.text(titleCell), LocalizationManager::ChangeHalfWidthComma(row.cell(titleCell + 1))};
        });
    } catch (const tables::TableError& e) {
        platform::log(std::string("tutorial table: ") + e.what());
    }
}

Hero* Tutorial::HeroAt(std::size_t pos) const {
    const BattleManager* m = bm.get();
    if (!m || pos >= m->allHero.size()) return nullptr;
    SceneObject* o = m->allHero[pos].get();
    return o ? o->getComponent<Hero>() : nullptr;
}

Bar_Tutorial* Tutorial::Bar() const {
    SceneObject* board = tutorialBoard.get();
    return board ? board->getComponentInChildren<Bar_Tutorial>(true) : nullptr;
}

void Tutorial::onFirstFrame() {
    if (!isTutorialMode(BattlePlayersInfo::Instance()->gameMode)) return;
    bm = BattleManager::Find();
    SceneObject* controls = nullptr;
    if (BattleView* view = BattleView::Find()) controls = view->Controller.get();
    controller = controls ? controls->getComponentInChildren<TutorialControls>(true) : nullptr;
    if (!controller) platform::log("the tutorial finds no control layer: no buttons are shown or counted");
    // The board's title and bar come from their template when the scene's board is empty.
    if (SceneObject* board = tutorialBoard.get(); board && !Bar())
        AssetBundleLoader::Instance()->GetPrefabPosZero("TutorialBoard", &board->transform());
    HideAll();
    SetUpMode();
}

void Tutorial::Register(std::initializer_list<TutorialLevel> levels) {
    for (TutorialLevel l : levels) updates[l] = [this, l] { TutorialLessons::Check(*this, l); };
}

void Tutorial::SetUpMode() {
    using L = TutorialLevel;
    switch (BattlePlayersInfo::Instance()->gameMode) {
    case GameMode::BasicTutor:
        nextLevel = L::a;
        SetLevel(L::a);
        Register({L::a, L::b, L::ab, L::aaaa, L::s, L::u, L::g, L::d, L::moved, L::getArmor, L::cola});
        break;
    case GameMode::MediumTutor:
        nextLevel = L::j;
        SetLevel(L::j);
        Register({L::rise, L::j, L::ja, L::perfectG});
        break;
    case GameMode::AdvancedTutor:
        nextLevel = L::backAttack;
        SetLevel(L::backAttack);
        Register({L::backAttack, L::airAttack, L::atkRank, L::teamCombo});
        break;
    case GameMode::HeroTutor:
        if (SceneObject* board = tutorialBoard.get()) {
            if (auto* title = board->getComponentInChildren<platform::Text>(true)) title->sceneObject().setActive(false);
            if (Bar_Tutorial* bar = Bar()) bar->sceneObject().setActive(false);
        }
        if (auto* c = controller.get()) c->ShowAllButton();
        TutorialLessons::SetNext(Player(), {15.5f, 0.0f, 13.0f});
        TutorialLessons::SetNext(Dummy(), {17.0f, 0.0f, 13.0f});
        TutorialLessons::StartTrainer(*this);
        break;
    default: break;
    }
}

void Tutorial::onFrame() {
    if (!showController) {
        if (BattleView* view = BattleView::Find())
            if (SceneObject* c = view->Controller.get()) c->setActive(true);
        showController = true;
    }
    if (deltaTime > 0.0f && MyTimer::isTimeOverUnScale(deltaTime)) SetLevel(nextLevel);
    auto it = updates.find(level);
    if (it == updates.end()) return;
    const LevelUpdate check = it->second;  // a pass removes the entry while it runs
    check();
}

void Tutorial::EnterCommon(TutorialLevel l) {
    prevState = HeroState::idle;
    if (auto* c = controller.get()) c->InitCount();
    level = l;
    ++entries;
    Hero* hero = Player();
    Hero* dummy = Dummy();
    if (hero) hero->JumpOverHitCount = hero->JumpHitCount = hero->GuardCount = 0;
    TutorialLessons::SetNext(hero, {15.0f, 0.0f, 13.0f});
    TutorialLessons::SetNext(dummy, {17.0f, 0.0f, 13.0f});
    if (dummy)
        if (auto* brain = dummy->getComponent<AI>()) brain->isAI = false;
    if (hero) hero->ReleaseJoyStick();
    if (dummy) {
        dummy->ReleaseButtonB();
        dummy->ReleaseButtonG();
        dummy->ReleaseJoyStick();
    }
    if (hero) hero->ReleaseButtonG();
    for (Hero* h : {hero, dummy})
        if (h) h->attribute.set(ATTR::HP, h->HPMax());
    if (hero) hero->SetDirection(1);
    const auto info = dic_level_info.find(l);
    if (info == dic_level_info.end()) platform::log("no \"tutorial\" row for lesson " + std::string(enumName(l)));
    const TutorialLevelInfo texts = info == dic_level_info.end() ? TutorialLevelInfo{std::string(enumName(l)), ""}
                                                                 : info->second;
    if (SceneObject* board = tutorialBoard.get())
        if (auto* title = board->getComponentInChildren<platform::Text>(true)) title->setText(texts.title);
    if (Bar_Tutorial* bar = Bar()) bar->SetBarText(texts.info);
}

void Tutorial::SetLevel(TutorialLevel l) {
    using L = TutorialLevel;
    EnterCommon(l);
    if (l == L::complete || l == L::completeAdvance) {
        ShowClosing(l);
        return;
    }
    TutorialLessons::Enter(*this, l);
    if (l != L::move && l != L::bb)
        if (Bar_Tutorial* bar = Bar()) bar->RemoveTickCross();
}

void Tutorial::ShowClosing(TutorialLevel l) {
    if (SceneObject* board = tutorialBoard.get()) board->setActive(false);
    if (!closeAction) closeAction = [] { platform::Scenes::loadScene("LobbyScene"); };
    const auto info = dic_level_info.find(l);
    MessageBoxManager::OneButtonSetTextDelegate(info == dic_level_info.end() ? std::string() : info->second.info,
                                                std::string("确定"), closeAction);
}

void Tutorial::Pass(TutorialLevel successor, float delay) {
    if (Bar_Tutorial* bar = Bar()) bar->Tick();
    nextLevel = successor;
    updates.erase(level);
    deltaTime = delay;
    HideAll();
}

void Tutorial::Fail(float delay, bool hideControls) {
    if (Bar_Tutorial* bar = Bar()) bar->Cross();
    deltaTime = delay;
    if (hideControls) HideAll();
}

void Tutorial::Show(std::initializer_list<ButtonName> buttons) {
    if (auto* c = controller.get())
        for (ButtonName b : buttons) c->ShowButton(b);
}

void Tutorial::HideAll() {
    if (auto* c = controller.get()) c->HideAllButton();
}
