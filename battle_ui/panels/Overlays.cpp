/*
 * Runs the battle's pop-up controls, which ask for things by input command and do not change the
 * battle themselves. In the wheel picker a tap on a head only sets `selectUName` and the
 * highlight; `Select` checks it against the roster and sends it; `RefreshSelectHeros` redraws the
 * row from the roster, so it has to be called once a pick has arrived there. Countdowns and
 * cooldowns are polled each frame. The exit button is the exception: it loads the lobby scene
 * directly.
 */
#include "battle_ui/panels/Overlays.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle_ui/panels/MobaPanels.h"
#include "battle_ui/panels/PanelCommon.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTranslucentImage.h"
#include "framework/data/AdventureManager.h"
#include "framework/data/PlayerInfo.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <algorithm>
#include <cmath>

using platform::SceneObject;

namespace {

template <class W>
void setShown(const platform::Ref<W>& w, bool shown) {
    if (W* p = w.get()) {
        if constexpr (std::is_same_v<W, SceneObject>) p->setActive(shown);
        else p->sceneObject().setActive(shown);
    }
}

void setText(const platform::Ref<platform::Text>& t, const std::string& s) {
    if (platform::Text* text = t.get()) text->setText(s);
}

SceneObject* makeUnder(const std::string& name, SceneObject* parent) {
    return parent ? AssetBundleLoader::Instance()->GetPrefabPosZero(name, &parent->transform()) : nullptr;
}

// The local player's picks, or nullptr when the roster has no entry for the player.
const std::vector<WheelHero>* localRotation() {
    // Points into the roster itself, so it is looked up afresh for each use and not kept.
    const PlayerHeroInfo* phi = BattlePlayersInfo::Instance()->GetPHIbyUID(PlayerInfo::Instance()->UID);
    return phi ? &phi->List_wheelHeros : nullptr;
}

} // namespace

// [SECTION] Re-challenge prompt

void Layer_Rechallenge::onCreate() {
    if (auto* b = btn_confirm.get()) b->onClick.addListener([] { panels::SendCommand(eInput::battle_rechallenge, 1); });
}

void Layer_Rechallenge::SetMsg(bool isVip) {
    // A member gets the question and the button; anyone else only the text saying that a member
    // teammate has to confirm.
    setShown(btn_confirm, isVip);
    setText(txt_msg, isVip ? "再次挑战当前关卡？" : "等待会员队友确认是否再战一次...");
}

void Layer_Rechallenge::onFrame() { Refresh(); }

void Layer_Rechallenge::Refresh() {
    if (const BattleManager* bm = panels::Battle()) setText(cd, panels::CountdownText(bm->ReadyTime));
}

// [SECTION] Wheel picker

void Layer_Wheel_SelectHero::onCreate() {
    buildHeads();
    if (auto* b = btn_select.get())
        b->onClick.addListener([self = platform::Ref<Layer_Wheel_SelectHero>(this)] {
            if (Layer_Wheel_SelectHero* s = self.get()) s->Select();
        });
    // Exactly one of the two roots is meant to show; the heads are built either way.
    const bool random = BattlePlayersInfo::Instance()->gameMode == GameMode::Solo_Wheel_Random;
    setShown(root_select, !random);
    setShown(root_random, random);
}

void Layer_Wheel_SelectHero::buildHeads() {
    SceneObject* parent = content.get();
    if (!parent) return;
    panels::ClearChildren(parent->transform());
    for (int i = 0; i < unitNameCount; ++i) {
        const auto un = static_cast<UnitName>(i);
        SceneObject* o = makeUnder("Head_Wheel_Hero", parent);
        auto* head = o ? o->getComponent<Head_Wheel_Hero>() : nullptr;
        if (!head) continue;
        head->ChangeHero(un);
        auto* button = o->getComponent<platform::Button>();
        if (!button) button = o->addComponent<platform::Button>();
        // `un` is captured by value, giving each head's listener its own hero after the loop has
        // moved on.
        button->onClick.addListener([self = platform::Ref<Layer_Wheel_SelectHero>(this), un] {
            if (Layer_Wheel_SelectHero* s = self.get()) s->Tap(un);
        });
    }
    panels::Layout(parent);
}

void Layer_Wheel_SelectHero::Tap(UnitName hero) {
    if (SceneObject* parent = content.get()) {
        platform::Transform& tf = parent->transform();
        for (std::size_t i = 0; i < tf.childCount(); ++i)
            if (auto* head = tf.child(i)->sceneObject().getComponent<Head_Wheel_Hero>()) {
                // Every head is visited, so lighting one also puts out the previous choice.
                if (head->hero == hero) head->Light();
                else head->Unlight();
            }
    }
    selectUName = hero;
    platform::log(std::string(toString(hero)));
}

void Layer_Wheel_SelectHero::Select() {
    platform::log("select hero " + std::string(toString(selectUName)));
    // Without a roster entry both checks are skipped and the command goes out.
    if (const std::vector<WheelHero>* picks = localRotation()) {
        if (picks->size() >= PlayerHeroInfo::maxWheelHeroes) {
            platform::log("已选择3个英雄。");
            return;
        }
        if (std::any_of(picks->begin(), picks->end(), [this](const WheelHero& w) { return w.name == selectUName; })) {
            platform::log("不能重复英雄。");
            return;
        }
    }
    // The picks are not touched here; the hero joins the row only when the roster has it.
    panels::SendCommand(eInput::battle_selectWheelHero, static_cast<int>(selectUName));
}

void Layer_Wheel_SelectHero::RefreshSelectHeros() {
    SceneObject* row = root_selectHeros.get();
    if (!row) return;
    panels::ClearChildren(row->transform());
    // No roster entry counts as no picks, which leaves only numbered places.
    const std::vector<WheelHero> picks = localRotation() ? *localRotation() : std::vector<WheelHero>{};
    for (const WheelHero& w : picks) makeUnder("Icon_" + std::string(toString(w.name)), row);
    // Numbered places fill the rest of the row: with a limit of 3 and one pick, they read 2 and 3;
    // a full list adds none.
    for (std::size_t n = picks.size() + 1; n <= PlayerHeroInfo::maxWheelHeroes; ++n)
        if (SceneObject* place = makeUnder("Head_Wheel", row))
            if (auto* text = place->getComponentInChildren<platform::Text>(true)) text->setText(std::to_string(n));
    panels::Layout(row);
    if (picks.size() >= PlayerHeroInfo::maxWheelHeroes) setShown(btn_select, false);
}

void Layer_Wheel_SelectHero::onFrame() {
    // The equality lets this run once, on the frame that brings the count to 2.
    if (++frame == 2)
        if (auto* bg = getComponent<MyTranslucentImage>()) bg->CreateTranslucentImage();
    Refresh();
}

void Layer_Wheel_SelectHero::Refresh() {
    if (const BattleManager* bm = panels::Battle()) {
        const std::string t = panels::CountdownText(bm->ReadyTime);
        setText(cd_time, t);
        setText(cd_time2, t);
    }
}

// [SECTION] Adventure hero switch

void Button_AD_Change::SetIcon(UnitName un, int i) {
    bm = BattleManager::Find();
    const BattleManager* m = bm.get();
    // The index is checked before use; a refusal leaves the earlier icon and hero in place.
    if (!m || i < 0 || static_cast<std::size_t>(i) >= m->allHero.size()) {
        platform::log("adventure hero " + std::to_string(i) + " not in the battle");
        return;
    }
    const ObjectRef& o = m->allHero[static_cast<std::size_t>(i)];
    hero = o ? o->getComponent<Hero>() : nullptr;
    if (SceneObject* root = root_icon.get()) {
        panels::ClearChildren(root->transform());
        makeUnder("Icon_" + std::string(toString(un)), root);
    }
}

void Button_AD_Change::onFrame() { Refresh(); }

void Button_AD_Change::Refresh() {
    const Hero* h = hero.get();
    platform::Image* fill = img_cd.get();
    // A dead or absent hero shows a full fill without a number, whatever the cooldown.
    if (!h || h->isDead) {
        if (fill) fill->setFillAmount(1.0f);
        setShown(txt_cd, false);
        return;
    }
    // One cooldown for all: switch buttons of living heroes show the same fill and number.
    const AdventureManager& am = *AdventureManager::Instance();
    if (fill) fill->setFillAmount(am.GetChangeHeroCDPer());
    const float left = am.time_adventure_change_hero_cd;
    setShown(txt_cd, left != 0.0f);
    // Rounded up, so 2.3 seconds reads 3 and 0.4 still reads 1; the number hides only at exactly
    // zero.
    setText(txt_cd, std::to_string(MyFloat::truncateToInt32(std::ceil(left))));
}

void Bar_Adventure_ChangeHero::onCreate() {
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    if (bpi.gameMode != GameMode::Adventure) {
        sceneObject().setActive(false);
        return;
    }
    const std::array<platform::Ref<platform::Button>, 3> buttons{hero1, hero2, hero3};
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        platform::Button* b = buttons[k].get();
        if (!b) continue;
        // With two adventure heroes the third button hides and gets no listener.
        if (k >= bpi.ad_heroes.size()) {
            b->sceneObject().setActive(false);
            continue;
        }
        if (auto* change = b->getComponent<Button_AD_Change>()) change->SetIcon(bpi.ad_heroes[k], static_cast<int>(k));
        // The same k picks the hero in `ad_heroes`, in the battle's `allHero` and in the command,
        // so both lists must share their order.
        b->onClick.addListener([k] { panels::SendCommand(eInput::battle_adventure_changeHero, static_cast<int>(k)); });
    }
}

// [SECTION] Exit button

void UI_Button_ExitGame::onCreate() {
    if (auto* b = getComponent<platform::Button>()) b->onClick.addListener([] { ReturnLobbyFromGame(); });
}

void UI_Button_ExitGame::ReturnLobbyFromGame() { platform::Scenes::loadScene("LobbyScene"); }
