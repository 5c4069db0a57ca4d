/*
 * Shows the score and clock, the row announcing kills, and the combo panel. Each display first
 * takes its widgets from the scene or from a copy of its template. The score bar and the combo
 * panel then look up the battle manager on their first frame and read values from it every frame,
 * while the kill row works through a queue that others fill. One-off calls such as Combo or
 * ShowWheelHero handle what the frame refresh does not: pulses, the combo number and the line-ups.
 */
#include "battle_ui/hud/ScoreBars.h"

#include "battle/BattleManager.h"
#include "battle/modes/BattleStatus.h"
#include "battle/BattlePlayersInfo.h"
#include "battle_ui/panels/MobaPanels.h"
#include "battle_ui/panels/PanelCommon.h"
#include "fighters/Combo.h"
#include "framework/assets/AssetBundleLoader.h"
#include "platform/core/Time.h"

#include <array>
#include <string_view>
#include <type_traits>

using platform::SceneObject;
using platform::Vec3;

namespace {

// `ref` from the path under `root`, unless the scene already gave it.
template <class W>
void bind(platform::Ref<W>& ref, SceneObject* root, std::string_view path) {
    // A null root means the scene supplied the widgets or no template could be made; the reference
    // then stays as it is.
    if (ref || !root) return;
    SceneObject* o = root->findChild(path);
    if constexpr (std::is_same_v<W, SceneObject>) ref = o;
    else ref = o ? o->getComponent<W>() : nullptr;
}

// The display's widgets: a copy of its template under it when the scene gave none.
SceneObject* makeWidgets(platform::Component& display, const char* templ, bool given) {
    // Null here tells the caller's binds to do nothing.
    if (given) return nullptr;
    return AssetBundleLoader::Instance()->GetPrefab(templ, &display.transform(), false);
}

void pulse(SceneObject* o) {
    if (auto* fx = o ? o->getComponent<ComboBigFX>() : nullptr) fx->Big();
}

struct RankLook {
    const char* word;
    const char* sprite;
};
// Indexed by the combo's rank, lowest first. The colours array in UI_Bar_Combo::Refresh follows
// the same order, so a new rank needs an entry in both.
constexpr std::array<RankLook, 6> rankLooks{{{"普通", "rank_c_cn"},
                                             {"熟练", "rank_b_cn"},
                                             {"精湛", "rank_a_cn"},
                                             {"高超", "rank_s_cn"},
                                             {"非凡", "rank_ss_cn"},
                                             {"超凡", "rank_sss_cn"}}};

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] BattleScoreTimeBar
//-----------------------------------------------------------------------------

void BattleScoreTimeBar::onCreate() {
    // The clock alone stands for the whole set: if the scene gave cd, no template is copied and
    // the binds below leave the other references as they are.
    SceneObject* w = makeWidgets(*this, "Bar_ScoreTime", static_cast<bool>(cd));
    bind(left, w, "Score/L_Bg/Left");
    bind(right, w, "Score/R_Bg/Right");
    bind(cd, w, "CD");
    bind(round, w, "Round");
    bind(l_bg, w, "Score/L_Bg");
    bind(r_bg, w, "Score/R_Bg");
    bind(score, w, "Score");
    bind(left_wheel_bar, w, "LeftWheelBar");
    bind(right_wheel_bar, w, "RightWheelBar");
    ShowRound(false);
}

void BattleScoreTimeBar::onFirstFrame() {
    if (!BM) BM = BattleManager::Find();
    const BattleManager* bm = BM.get();
    // The local player's side is blue and the other red. Without a manager the left counts as the
    // player's.
    const bool leftIsMine = !bm || bm->MyHeroCamp == eCamp::leftCamp;
    constexpr platform::Color blue{0.0f, 0.6f, 1.0f, 0.4f};
    constexpr platform::Color red{1.0f, 0.1f, 0.0f, 0.4f};
    if (platform::Image* i = l_bg.get()) i->color = leftIsMine ? blue : red;
    if (platform::Image* i = r_bg.get()) i->color = leftIsMine ? red : blue;
    const GameMode mode = BattlePlayersInfo::Instance()->gameMode;
    const bool wheel = mode == GameMode::Solo_Wheel || mode == GameMode::Solo_Wheel_Random;
    hud::setShown(left_wheel_bar, wheel);
    hud::setShown(right_wheel_bar, wheel);
}

void BattleScoreTimeBar::onFrame() { Refresh(); }

namespace {

void buildLineUp(SceneObject* bar, const PlayerHeroInfo* phi) {
    if (!bar) return;
    // Emptied before phi is checked, so a player without data ends with an empty row instead of
    // the previous line-up, and a repeated call does not add the heads twice.
    panels::ClearChildren(bar->transform());
    if (!phi) return;
    for (const WheelHero& entry : phi->List_wheelHeros) {
        SceneObject* o = AssetBundleLoader::Instance()->GetPrefab("Head_Wheel_Hero");
        if (!o) return;  // logged by the loader
        o->transform().setParent(&bar->transform(), false);
        if (auto* head = o->getComponent<Head_Wheel_Hero>()) head->ChangeHero(entry.name);
    }
    // Runs after the last head has been attached, so that the whole row is arranged in one go.
    panels::Layout(bar);
}

void darkenFirst(SceneObject* bar, int count) {
    if (!bar) return;
    platform::Transform& tf = bar->transform();
    for (std::size_t i = 0; i < tf.childCount() && static_cast<int>(i) < count; ++i)
        if (auto* head = tf.child(i)->sceneObject().getComponent<Head_Wheel_Hero>()) head->Dark();
}

} // namespace

void BattleScoreTimeBar::ShowWheelHero() {
    BattlePlayersInfo* bpi = BattlePlayersInfo::Instance();
    // Position 0 is the player on the left, position 1 the one on the right.
    buildLineUp(left_wheel_bar.get(), bpi->GetPHIbyPos(0));
    buildLineUp(right_wheel_bar.get(), bpi->GetPHIbyPos(1));
}

void BattleScoreTimeBar::HideLoseWheelHeroIcon() {
    // Looks the manager up itself when called before the first frame has set BM.
    const BattleManager* bm = BM ? BM.get() : BattleManager::Find();
    if (!bm) return;
    // The scores are crossed on purpose: a point for the right means a hero lost on the left. With
    // RightScore at 2, the left row's heads 0 and 1 go dark.
    darkenFirst(left_wheel_bar.get(), bm->RightScore);
    darkenFirst(right_wheel_bar.get(), bm->LeftScore);
}

void BattleScoreTimeBar::Refresh() {
    const BattleManager* bm = BM.get();
    // Without a manager the texts keep what they last showed.
    if (!bm) return;
    hud::setText(cd, battlestatus::ShowTime(*bm));
    hud::setText(left, battlestatus::GetLeftScore(*bm));
    hud::setText(right, battlestatus::GetRightScore(*bm));
    hud::setText(round, "第 " + std::to_string(bm->Round) + " 关");
}

void BattleScoreTimeBar::SetScoreActive(bool b) { hud::setShown(score, b); }
void BattleScoreTimeBar::ShowRound(bool b) { hud::setShown(round, b); }

//-----------------------------------------------------------------------------
// [SECTION] Bar_HeroKill
//-----------------------------------------------------------------------------

void Bar_HeroKill::onCreate() {
    SceneObject* w = makeWidgets(*this, "Bar_HeroKillRow", static_cast<bool>(bar));
    bind(bar, w, "Bar");
    bind(left, w, "Bar/Left");
    bind(right, w, "Bar/Right");
}

void Bar_HeroKill::onFirstFrame() {
    bars.clear();
    showFrameCount = 0;
    hud::setShown(bar, false);
}

void Bar_HeroKill::BarsEnqueue(KillBar b) {
    bars.push_back(std::move(b));
    // A zero count means the row is idle, and a kill then starts the countdown. While it runs, a
    // new kill just waits in the queue and does not cut short the one on display.
    if (showFrameCount == 0) showFrameCount = showFrameCountMax;
}

void Bar_HeroKill::OnUpdate() {
    if (showFrameCount <= 0) return;
    // With a maximum of N, two kills queued while idle appear after N and 2N updates, and the row
    // hides after 3N. The count then stays at 0, which lets BarsEnqueue start it again. Time is
    // counted in calls, not seconds.
    if (--showFrameCount != 0) return;
    if (bars.empty()) {
        hud::setShown(bar, false);
        return;
    }
    showFrameCount = showFrameCountMax;
    // Copied, because pop_front destroys the element that a reference would point to.
    const KillBar next = bars.front();
    bars.pop_front();
    Show(next);
}

void Bar_HeroKill::Show(const KillBar& b) {
    hud::setShown(bar, true);
    const std::pair<SceneObject*, const std::string*> sides[] = {{left.get(), &b.l}, {right.get(), &b.r}};
    for (const auto& [side, hero] : sides) {
        if (!side) continue;
        // The old icon goes first, so a hero whose icon cannot be loaded leaves its side empty
        // rather than showing the hero from the previous kill.
        hud::clearChildren(side);
        SceneObject* icon = AssetBundleLoader::Instance()->GetPrefab("Icon_" + *hero, &side->transform(), false);
        if (!icon) continue;
        icon->transform().setLocalPosition(Vec3{});
        icon->transform().setLocalScale(Vec3{0.58f, 0.58f, 0.58f});
    }
    hud::setSprite(bar.get(), b.isblue ? "kill_bar_1" : "kill_bar_2");
}

//-----------------------------------------------------------------------------
// [SECTION] UI_Bar_Combo and ComboBigFX
//-----------------------------------------------------------------------------

void ComboBigFX::onFrame() { Step(platform::Time::unscaledDeltaTime()); }

void ComboBigFX::Step(float realDt) {
    if (!(dt > 0.0f)) return;
    dt -= realDt;
    // The extra size shrinks in a straight line with the time left: at size 1 and dt 0.2 the scale
    // is 1.2, and it nears 1 as dt runs out.
    const float s = 1.0f + size * dt;
    transform().setLocalScale(Vec3{s, s, s});
}

void UI_Bar_Combo::onCreate() {
    // Here root is the test for scene-given widgets. Otherwise it becomes the template copy, a
    // child of this display, so hiding root does not hide this component.
    SceneObject* w = makeWidgets(*this, "Bar_ComboPanel", static_cast<bool>(root));
    if (!root) root = w;
    bind(combo, w, "Combo");
    bind(txt_rank, w, "Txt_Rank");
    bind(rank, w, "Rank");
    bind(slider_combo_cd, w, "Slider_ComboCD");
    bind(combo_counter, w, "Tips/Counter");
    bind(combo_backAtk, w, "Tips/BackAtk");
    bind(combo_cntAtk, w, "Tips/CntAtk");
}

void UI_Bar_Combo::onFirstFrame() {
    if (!bm) bm = BattleManager::Find();
    color_c = {0.19f, 0.7f, 1.0f, 1.0f};
    color_b = {0.32f, 1.0f, 0.83f, 1.0f};
    color_a = {0.28f, 0.94f, 0.17f, 1.0f};
    color_s = {1.0f, 0.9f, 0.17f, 1.0f};
    color_ss = {1.0f, 0.58f, 0.17f, 1.0f};
    color_sss = {1.0f, 0.0f, 0.4f, 1.0f};
}

void UI_Bar_Combo::onFrame() { Refresh(); }

namespace {

// A technique tip: hidden at 0, bare at 1, with its count from 2 on.
void showTip(SceneObject* tip, int n) {
    if (!tip) return;
    tip->setActive(n > 0);
    SceneObject* count = tip->findChild("Text_count");
    if (!count) return;
    count->setActive(n >= 2);
    if (auto* t = count->getComponent<platform::Text>(); t && n >= 2) t->setText("x" + std::to_string(n));
}

SceneObject* firstChild(SceneObject* o) {
    platform::Transform* c = o ? o->transform().child(0) : nullptr;
    return c ? &c->sceneObject() : nullptr;
}

} // namespace

void UI_Bar_Combo::Refresh() {
    const BattleManager* m = bm.get();
    SceneObject* hero = m ? m->MyHero.get() : nullptr;
    if (!hero) return;
    // The leading :: is needed because inside this class Combo names the method.
    const ::Combo* c = hero->getComponent<::Combo>();
    const Unit* unit = hero->getComponent<Unit>();
    if (c) {
        const float max = c->GetMaxComboTime();
        // A maximum of 0 would divide by zero, so the slider is set to empty instead. A ComboTime
        // of 1.5 out of 3 fills half of it.
        if (platform::Slider* s = slider_combo_cd.get()) s->setValue(max > 0.0f ? c->ComboTime / max : 0.0f);
        showTip(combo_counter.get(), c->counter);
        showTip(combo_backAtk.get(), c->backAtk);
        showTip(combo_cntAtk.get(), c->cntAtk);
    }
    // The panel is visible while the combo differs from its starting value and goes away once it
    // is back there.
    if (unit) hud::setShown(root, unit->attribute.get(ATTR::Combo) != unit->attribute.get(ATTR::ComboInit));
    const int r = c ? static_cast<int>(c->rank) : -1;
    // A hero without a Combo component gives -1 and leaves the last rank on display. The check
    // also guards the index into colours, which must not be shorter than rankLooks.
    if (r < 0 || r >= static_cast<int>(rankLooks.size())) return;
    const platform::Color colours[] = {color_c, color_b, color_a, color_s, color_ss, color_sss};
    hud::setText(txt_rank, rankLooks[static_cast<std::size_t>(r)].word);
    if (platform::Text* t = txt_rank.get()) t->color = colours[r];
    hud::setSprite(rank.get(), rankLooks[static_cast<std::size_t>(r)].sprite);
}

// Refresh does not write the combo number, so this call is what brings it up to date. It can run
// before the first frame and then finds the manager itself.
void UI_Bar_Combo::Combo() {
    const BattleManager* m = bm ? bm.get() : BattleManager::Find();
    const SceneObject* hero = m ? m->MyHero.get() : nullptr;
    const Unit* unit = hero ? hero->getComponent<Unit>() : nullptr;
    if (platform::Text* t = combo.get()) {
        t->color = platform::Color::white();
        if (unit) t->setText(hud::shortNumber(unit->attribute.get(ATTR::Combo)));
        pulse(&t->sceneObject());
    }
    if (platform::Text* t = txt_rank.get()) pulse(&t->sceneObject());
}

// The pulse goes to the tip's first child, which needs a ComboBigFX to react. Showing the tip and
// its count is left to Refresh.
void UI_Bar_Combo::Big_Counter() { pulse(firstChild(combo_counter.get())); }
void UI_Bar_Combo::Big_BackAtk() { pulse(firstChild(combo_backAtk.get())); }
void UI_Bar_Combo::Big_CntAtk() { pulse(firstChild(combo_cntAtk.get())); }
