#include "battle_ui/tutorial/ComboTrainer.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/modes/Rounds.h"
#include "battle_ui/BattleView.h"
#include "battle_ui/tutorial/Tutorial.h"
#include "battle_ui/tutorial/TutorialLessons.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/InterfaceHelpers.h"
#include "framework/core/MyTimer.h"
#include "framework/data/TextTable.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

using platform::SceneObject;
using S = HeroState;

namespace {

enum class Act { A, B, releaseB, J, S, U };

// One step of a demonstration: in state `in` (idle standing for the previous move's state), do `act`.
struct DemoStep {
    bool fromPrevious = false;
    S in = S::idle;
    Act act = Act::A;
};

struct Token {
    std::string_view name;
    S done;
    std::vector<S> running;  // the previous move still runs while the hero is in one of these
    std::vector<S> leadIn;   // this move is coming while the hero is in one of these
    std::vector<DemoStep> demo;
};

std::vector<DemoStep> Chain(std::initializer_list<std::pair<S, Act>> steps, Act first) {
    std::vector<DemoStep> out{{true, S::idle, first}};
    for (const auto& [s, a] : steps) out.push_back({false, s, a});
    return out;
}

const std::vector<Token>& Tokens() {
    static const std::vector<Token> table = {
        {"JA", S::jumpa, {S::jumpOver, S::jumpDown, S::jumpa}, {S::jumpUp, S::jumpDown}, Chain({{S::jumpDown, Act::A}}, Act::J)},
        {"AA", S::aa, {S::aa}, {S::a}, Chain({{S::a, Act::A}}, Act::A)},
        {"AB", S::ab, {S::ab}, {S::a}, Chain({{S::a, Act::B}}, Act::A)},
        {"AAA", S::aaa, {S::aaa}, {S::a, S::aa}, Chain({{S::a, Act::A}, {S::aa, Act::A}}, Act::A)},
        {"AAB", S::aab, {S::aab}, {S::a, S::aa}, Chain({{S::a, Act::A}, {S::aa, Act::B}}, Act::A)},
        {"AAAA", S::aaaa, {S::aaaa}, {S::a, S::aa, S::aaa}, Chain({{S::a, Act::A}, {S::aa, Act::A}, {S::aaa, Act::A}}, Act::A)},
        {"AAAB", S::aaab, {S::aaab}, {S::a, S::aa, S::aaa}, Chain({{S::a, Act::A}, {S::aa, Act::A}, {S::aaa, Act::B}}, Act::A)},
        {"AAAAA", S::aaaaa, {S::aaaaa}, {S::a, S::aa, S::aaa, S::aaaa},
         Chain({{S::a, Act::A}, {S::aa, Act::A}, {S::aaa, Act::A}, {S::aaaa, Act::A}}, Act::A)},
        {"B", S::b, {S::chargeB, S::b}, {S::chargeB}, Chain({{S::chargeB, Act::releaseB}}, Act::B)},
        {"BB", S::bb, {S::bb}, {S::chargeB, S::b}, Chain({{S::chargeB, Act::releaseB}, {S::b, Act::B}}, Act::B)},
        {"BBB", S::bbb, {S::bbb}, {S::chargeB, S::b, S::bb},
         Chain({{S::chargeB, Act::releaseB}, {S::b, Act::B}, {S::bb, Act::B}}, Act::B)},
        {"S", S::skill, {S::skill}, {S::skill}, Chain({}, Act::S)},
        {"U", S::ultimate, {S::ultimate}, {S::ultimate}, Chain({}, Act::U)},
    };
    return table;
}

const Token* FindToken(std::string_view name) {
    const auto& t = Tokens();
    const auto it = std::find_if(t.begin(), t.end(), [name](const Token& k) { return k.name == name; });
    return it == t.end() ? nullptr : &*it;
}

bool InAny(Hero& h, const std::vector<S>& states) {
    return std::any_of(states.begin(), states.end(), [&h](S s) { return h.isState(s); });
}

void Do(Hero& h, Act a) {
    switch (a) {
    case Act::A: h.PressButtonA(); break;
    case Act::B: h.PressButtonB(); break;
    case Act::releaseB: h.ReleaseButtonB(); break;
    case Act::J: h.PressButtonJ(); break;
    case Act::S: h.PressButtonS(); break;
    case Act::U:
        h.PressButtonU();
        if (h.UName == UnitName::Hunter) h.PushJoyStick({h.attribute.get(ATTR::Direction), 0.0f});
        break;
    }
}

const std::vector<std::string> noCombos;

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] The combo table
//-----------------------------------------------------------------------------

void ComboManager::LoadCSV() {
    for (auto& [hero, list] : dic_heroComboList) list.clear();
    dic_heroComboList.clear();
    auto asset = AssetBundleLoader::Instance()->GetText("combo");
    if (!asset) {
        platform::log("no \"combo\" table: the trainer has no combos");
        return;
    }
    try {
        tables::forEachRow("combo", asset->text(), [&](const tables::Row& row) {
            const auto hero = parseUnitName(tables::trimSpace(row.cell(0)));
            if (!hero || *hero == UnitName::count) {
                platform::log("combo row " + std::to_string(row.index()) + ": \"" + row.text(0) + "\" is no hero; skipped");
                return;
            }
            dic_heroComboList[*hero].push_back(std::string(tables::trimSpace(row.cell(1))));
        });
    } catch (const tables::TableError& e) {
        platform::log(std::string("combo table: ") + e.what());
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Icons
//-----------------------------------------------------------------------------

void HeroTutorial_Icon::SetText(const std::string& txt) {
    std::string shown = txt;
    for (const auto& [from, to] : {std::pair{"J", "跳"}, {"A", "轻"}, {"B", "重"}, {"G", "格"}, {"D", "闪"},
                                   {"S", "技"}, {"U", "大"}})
        shown = tables::replaceAll(shown, from, to);
    platform::Text* t = text.get();
    if (!t) return;
    t->setText(shown);
    if (auto* rt = getComponent<platform::RectTransform>()) rt->sizeDelta.x = t->preferredWidth() + 30.0f;
}

void HeroTutorial_Icon::SetColor(IconColor color) {
    shownColor = color;
    const platform::Color c = color == IconColor::red     ? platform::Color{1.0f, 0.0f, 0.0f, 1.0f}
                              : color == IconColor::green ? platform::Color{0.0f, 1.0f, 0.0f, 1.0f}
                                                          : platform::Color{1.0f, 1.0f, 1.0f, 1.0f};
    if (auto* image = getComponent<platform::Image>()) image->color = {c.r, c.g, c.b, 0.2f};
    if (platform::Text* t = text.get()) t->color = c;
}

//-----------------------------------------------------------------------------
// [SECTION] The trainer bar
//-----------------------------------------------------------------------------

void HeroTutorial_Bar::onCreate() {
    if (BattlePlayersInfo::Instance()->gameMode != GameMode::HeroTutor) {
        sceneObject().setActive(false);
        return;
    }
    postureList.clear();
    iconList.clear();
    dic_str_state.clear();
    for (const Token& t : Tokens()) dic_str_state[std::string(t.name)] = t.done;
}

void HeroTutorial_Bar::onFirstFrame() {
    if (SceneObject* s = showhow.get()) s->setActive(false);
    isShowHow = false;
    bm = BattleManager::Find();
    SetControls(true);
    if (ComboManager::Instance()->dic_heroComboList.empty()) ComboManager::Instance()->LoadCSV();
    NextBar(false);
    if (Tutorial* t = Tutorial::Find()) t->heroTutorial_bar = this;
    const auto bind = [this](const platform::Ref<platform::Button>& b, void (HeroTutorial_Bar::*call)()) {
        platform::Ref<HeroTutorial_Bar> self(this);
        if (platform::Button* button = b.get())
            button->onClick.addListener([self, call] {
                if (HeroTutorial_Bar* bar = self.get()) (bar->*call)();
            });
    };
    bind(btn_changeHero, &HeroTutorial_Bar::ShowChangeHeroLayer);
    bind(btn_last, &HeroTutorial_Bar::Button_Last_OnClick);
    bind(btn_next, &HeroTutorial_Bar::Button_Next_OnClick);
    bind(btn_show, &HeroTutorial_Bar::Button_ShowHow_OnClick);
    bind(btn_reset, &HeroTutorial_Bar::Button_Reset_OnClick);
}

Hero* HeroTutorial_Bar::Player() const {
    SceneObject* o = bm ? bm->MyHero.get() : nullptr;
    return o ? o->getComponent<Hero>() : nullptr;
}

Hero* HeroTutorial_Bar::Dummy() const {
    SceneObject* o = bm && bm->allHero.size() > 1 ? bm->allHero[1].get() : nullptr;
    return o ? o->getComponent<Hero>() : nullptr;
}

const std::vector<std::string>& HeroTutorial_Bar::Combos() const {
    const Hero* h = Player();
    const auto& all = ComboManager::Instance()->dic_heroComboList;
    const auto it = h ? all.find(h->UName) : all.end();
    return it == all.end() ? noCombos : it->second;
}

void HeroTutorial_Bar::SetControls(bool shown) {
    if (BattleView* view = BattleView::Find())
        if (SceneObject* c = view->Controller.get()) c->setActive(shown);
}

void HeroTutorial_Bar::DestroyIcons() {
    for (std::size_t i = iconList.size(); i-- > 0;)
        if (HeroTutorial_Icon* icon = iconList[i].get()) SceneObject::destroyAtOnce(&icon->sceneObject());
    iconList.clear();
}

void HeroTutorial_Bar::PaintIcons(HeroTutorial_Icon::IconColor c) {
    for (const auto& icon : iconList)
        if (HeroTutorial_Icon* i = icon.get()) i->SetColor(c);
}

void HeroTutorial_Bar::NextBar(bool isDestroy) {
    if (isDestroy) DestroyIcons();
    const std::vector<std::string>& combos = Combos();
    if (PostureComboBarInt < 0 || PostureComboBarInt >= static_cast<int>(combos.size())) PostureComboBarInt = 0;
    if (platform::Text* t = title.get()) t->setText("连招" + std::to_string(PostureComboBarInt + 1));
    if (combos.empty()) {
        platform::log("the trained hero has no row in the \"combo\" table");
        postureList.clear();
    } else {
        GetPostureList(combos[static_cast<std::size_t>(PostureComboBarInt)]);
    }
    if (isShowHow) SetControls(false);
}

void HeroTutorial_Bar::GetPostureList(const std::string& str) {
    postureList.clear();
    offset = 0.0f;
    const std::vector<std::string_view> pieces = tables::split(str, "-");
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) postureList.emplace_back(pieces[i]);
    for (const std::string& token : postureList)
        if (HeroTutorial_Icon* icon = AddIcon(token)) iconList.emplace_back(icon);
}

HeroTutorial_Icon* HeroTutorial_Bar::AddIcon(const std::string& str) {
    SceneObject* o = AssetBundleLoader::Instance()->GetPrefab("HeroTutorial_Icon", &transform(), false);
    HeroTutorial_Icon* icon = o ? o->getComponent<HeroTutorial_Icon>() : nullptr;
    if (!icon) return nullptr;
    icon->SetText(str);
    icon->SetColor(HeroTutorial_Icon::IconColor::white);
    o->transform().setLocalScale({1.0f, 1.0f, 1.0f});
    o->transform().setLocalPosition({offset, 0.0f, 0.0f});
    const auto* rt = o->getComponent<platform::RectTransform>();
    offset += (rt ? rt->sizeDelta.x : 0.0f) + offset_width;
    return icon;
}

void HeroTutorial_Bar::onFrame() {
    if (refreshTime > 0.0f && MyTimer::isTimeOverUnScale(refreshTime)) {
        listInt = 0;
        PaintIcons(HeroTutorial_Icon::IconColor::white);
    }
    if (resetTime > 0.0f && MyTimer::isTimeOverUnScale(resetTime)) {
        Reset();
        return;
    }
    if (isShowHow) ShowHowCall();
    if (Hero* hero = Player()) Step(*hero);
}

void HeroTutorial_Bar::Step(Hero& hero) {
    const bool inList = listInt >= 0 && listInt < static_cast<int>(postureList.size());
    const Token* expected = inList ? FindToken(postureList[static_cast<std::size_t>(listInt)]) : nullptr;
    if (expected) {
        if (hero.isState(expected->done)) {
            NextIcon();
        } else if (listInt != 0) {
            const Token* previous = FindToken(postureList[static_cast<std::size_t>(listInt - 1)]);
            const bool previousOver = previous ? !InAny(hero, previous->running) : !hero.isState(S::idle);
            const bool notComing = !InAny(hero, expected->leadIn);
            if (previousOver && notComing && (hero.isState(S::run) || hero.isState(S::idle))) WrongToReset();
        }
    }
    hero.attribute.set(ATTR::SENCount, 3.0f);
    if (Hero* dummy = Dummy()) {
        if (dummy->isState(S::riseB) || dummy->isState(S::riseF)) dummy->attribute.set(ATTR::HP, dummy->HPMax());
        if (dummy->attribute.get(ATTR::HP) <= 0.0f) dummy->RebornPos = dummy->transform().position();
    }
}

void HeroTutorial_Bar::NextIcon() {
    if (listInt >= 0 && listInt < static_cast<int>(iconList.size()))
        if (HeroTutorial_Icon* icon = iconList[static_cast<std::size_t>(listInt)].get())
            icon->SetColor(HeroTutorial_Icon::IconColor::green);
    if (listInt < static_cast<int>(postureList.size()) - 1) {
        ++listInt;
    } else {
        listInt = -1;
        resetTime = 3.0f;
    }
}

void HeroTutorial_Bar::WrongToReset() {
    if (isShowHow || refreshTime > 0.0f) return;
    if (listInt >= 0 && listInt < static_cast<int>(iconList.size()))
        if (HeroTutorial_Icon* icon = iconList[static_cast<std::size_t>(listInt)].get())
            icon->SetColor(HeroTutorial_Icon::IconColor::red);
    refreshTime = 0.3f;
}

void HeroTutorial_Bar::Reset() {
    if (listInt == -1) {
        DestroyIcons();
        if (isShowHow) isShowHow = false;
        else ++PostureComboBarInt;
        if (SceneObject* s = showhow.get()) s->setActive(false);
        NextBar(false);
    }
    listInt = 0;
    preState = S::die;
    if (!isShowHow) SetControls(true);
    PaintIcons(HeroTutorial_Icon::IconColor::white);
    if (BattleManager* m = bm.get()) rounds::ResetAllHero(*m, false);
    if (Hero* hero = Player()) {
        TutorialLessons::Warp(hero, {15.5f, 0.0f, 13.0f});
        hero->attribute.set(ATTR::EN, hero->ENMax());
    }
    TutorialLessons::Warp(Dummy(), {17.0f, 0.0f, 13.0f});
}

void HeroTutorial_Bar::ShowHowCall() {
    Hero* hero = Player();
    if (!hero || resetTime > 0.0f || listInt < 0 || listInt >= static_cast<int>(postureList.size())) return;
    S previous = S::idle;
    if (listInt > 0) {
        const std::string& prev = postureList[static_cast<std::size_t>(listInt - 1)];
        const Token* p = FindToken(prev);
        previous = prev == "JA" ? S::jumpOver : p ? p->done : S::idle;
    }
    const Token* expected = FindToken(postureList[static_cast<std::size_t>(listInt)]);
    if (!expected) return;
    for (const DemoStep& step : expected->demo) {
        const S in = step.fromPrevious ? previous : step.in;
        if (!hero->isState(in) || preState == in) continue;
        preState = in;
        Do(*hero, step.act);
    }
}

void HeroTutorial_Bar::Button_ShowHow_OnClick() {
    if (isShowHow) return;
    DestroyIcons();
    if (SceneObject* s = showhow.get()) s->setActive(true);
    isShowHow = true;
    NextBar(false);
    resetTime = 0.05f;
}

void HeroTutorial_Bar::Button_Reset_OnClick() {
    if (!isShowHow) Reset();
}

void HeroTutorial_Bar::Button_Last_OnClick() {
    if (isShowHow || PostureComboBarInt == 0) return;
    DestroyIcons();
    isShowHow = false;
    --PostureComboBarInt;
    NextBar(false);
    resetTime = 0.05f;
}

void HeroTutorial_Bar::Button_Next_OnClick() {
    if (isShowHow || PostureComboBarInt + 1 == static_cast<int>(Combos().size())) return;
    DestroyIcons();
    isShowHow = false;
    ++PostureComboBarInt;
    NextBar(false);
    resetTime = 0.05f;
}

void HeroTutorial_Bar::PlayShowHow() {
    NextBar(false);
    resetTime = 0.05f;
}

//-----------------------------------------------------------------------------
// [SECTION] The hero picker
//-----------------------------------------------------------------------------

void HeroTutorial_Bar::ShowChangeHeroLayer() {
    if (SceneObject* layer = layer_ChangeHero.get()) {
        layer->setActive(true);
        return;
    }
    SceneObject* canvas = SceneObject::find("Canvas");
    SceneObject* layer = canvas ? AssetBundleLoader::Instance()->GetPrefabPosZero("Layer_ChangeHero", &canvas->transform())
                                : nullptr;
    if (!layer) return;
    layer->transform().setLocalScale({1.0f, 1.0f, 1.0f});
    if (auto* rt = layer->getComponent<platform::RectTransform>()) {
        rt->anchorMin = {0.0f, 0.0f};
        rt->anchorMax = {1.0f, 1.0f};
        rt->sizeDelta = {0.0f, 0.0f};
        rt->anchoredPosition = {0.0f, 0.0f};
    }
    layer_ChangeHero = layer;
}

void Layer_ChangeHero::onFirstFrame() {
    CreateHeadContent();
    platform::Ref<SceneObject> self(&sceneObject());
    if (platform::Button* b = close.get())
        b->onClick.addListener([self] {
            if (SceneObject* o = self.get()) o->setActive(false);
        });
}

void Layer_ChangeHero::CreateHeadContent() {
    SceneObject* parent = content.get();
    if (!parent) return;
    MyStaticFunction::DestroyChildImmediate(parent->transform());
    platform::Ref<SceneObject> self(&sceneObject());
    for (int i = 0; i < unitNameCount; ++i) {
        const auto uname = static_cast<UnitName>(i);
        SceneObject* o = AssetBundleLoader::Instance()->GetPrefab("Button_HeroIcon", &parent->transform(), false);
        if (!o) return;  // the loader logged the missing template
        o->setName(std::string(toString(uname)));
        if (auto* text = o->getComponentInChildren<platform::Text>(true)) text->setText(std::string(toString(uname)));
        if (auto* button = o->getComponent<platform::Button>())
            button->onClick.addListener([self, uname] {
                if (enterTrainer) enterTrainer(uname);
                else platform::log("no game-mode screen to restart the trainer with " + std::string(toString(uname)));
                if (SceneObject* layer = self.get()) layer->setActive(false);
            });
    }
}

namespace combotrainer {

void RegisterTypes() {
    using platform::assets::ComponentRegistry;
    ComponentRegistry::define<HeroTutorial_Icon>("HeroTutorial_Icon").presentation().field("text", &HeroTutorial_Icon::text);
    ComponentRegistry::define<HeroTutorial_Bar>("HeroTutorial_Bar")
        .presentation()
        .field("offset_width", &HeroTutorial_Bar::offset_width)
        .field("title", &HeroTutorial_Bar::title)
        .field("showhow", &HeroTutorial_Bar::showhow)
        .field("btn_last", &HeroTutorial_Bar::btn_last)
        .field("btn_next", &HeroTutorial_Bar::btn_next)
        .field("btn_show", &HeroTutorial_Bar::btn_show)
        .field("btn_reset", &HeroTutorial_Bar::btn_reset)
        .field("btn_changeHero", &HeroTutorial_Bar::btn_changeHero);
    ComponentRegistry::define<Layer_ChangeHero>("Layer_ChangeHero")
        .presentation()
        .field("content", &Layer_ChangeHero::content)
        .field("close", &Layer_ChangeHero::close);
}

} // namespace combotrainer
