/*
 * Turns the battle's presenter calls into widget changes. BattleCreated finds the canvas and
 * builds the mode's screens, BattleFirstFrame adds the result layer and the shop, and
 * ShowCountdown, BattleStarted, GameOverFrame and ShowBestPlayer then swap what is visible. A hero
 * gets a health bar in HeroCreated and a ground circle in CreateHeroCircle, and HeroReplaced
 * passes both to its successor. Widgets are reached through refs that are checked for null, so one
 * that a scene leaves out is skipped. Mode and replay flag come from BattlePlayersInfo, which must
 * be filled before BattleCreated.
 */
#include "battle_ui/BattleView.h"

#include "battle/modes/BattleStatus.h"

#include "battle/BattleManager.h"
#include "battle/Effects.h"
#include "battle/FieldObjects.h"
#include "battle/HeroSetup.h"
#include "battle/modes/BattleStatus.h"
#include "battle_ui/BattleInterface.h"
#include "battle_ui/panels/PanelsView.h"
#include "battle_ui/hud/BloodBar.h"
#include "battle_ui/hud/CameraFollowHero.h"
#include "battle_ui/hud/DamageNumber.h"
#include "battle_ui/hud/HudView.h"
#include "battle_ui/hud/ScoreBars.h"
#include "battle_ui/shop/Layer_MobaEquipment.h"
#include "battle_ui/controls/ControllerLayer.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MyFloat.h"
#include "framework/data/GameModeManager.h"
#include "platform/core/Camera.h"

#include <string>

using platform::SceneObject;

namespace {

// An empty ref is ignored, so callers can pass optional widgets unchecked. Overload resolution
// prefers this version over the template for plain object refs.
void setShown(const BattleView::ObjectRef& o, bool shown) {
    if (auto* p = o.get()) p->setActive(shown);
}

// For a ref to a component, the whole scene object that carries it is switched, not just the
// component.
template <class W>
void setShown(const platform::Ref<W>& w, bool shown) {
    if (auto* p = w.get()) p->sceneObject().setActive(shown);
}

} // namespace

// Gives nullptr both when there is no main camera and when that camera has no view, so callers
// need one check.
BattleView* BattleView::Find() {
    platform::Camera* cam = platform::Camera::main();
    return cam ? cam->getComponent<BattleView>() : nullptr;
}

void BattleView::BattleCreated(BattleManager& bm) {
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // A canvas set by the scene data wins; the search by name is the fallback. This must come
    // before the wheel layer below, which is made under the canvas.
    if (!canvas) canvas = SceneObject::find("Canvas");
    if (auto* c = Controller.get()) ControllerLayer::Host(*c);
    setShown(bar_coin, false);
    setShown(lvPoint, false);
    if (auto* bar = mapNameBar.get())
        if (auto* text = bar->getComponentInChildren<platform::Text>(true)) text->setText(bpi.GetMapName());
    ShowReturnLobby(bm);
    // The hero pick layer exists in the two rotation modes and its ref stays empty in the others.
    if (bpi.gameMode == GameMode::Solo_Wheel || bpi.gameMode == GameMode::Solo_Wheel_Random) {
        if (auto* c = canvas.get())
            layer_wheel_selecthero = AssetBundleLoader::Instance()->GetPrefabPosZero("Layer_Wheel_SelectHero", &c->transform());
    }
    // The panels get the whole view, so they are created last, when the canvas and the pick layer
    // are in place.
    panels::CreateScreens(*this, bm);
}

void BattleView::BattleFirstFrame(BattleManager& bm) {
    if (auto* c = canvas.get()) {
        // Made hidden at the start of the battle; ShowBestPlayer reveals it at the end.
        layer_GameResult = AssetBundleLoader::Instance()->GetPrefabPosZero("Layer_GameResult", &c->transform());
        setShown(layer_GameResult, false);
    }
    if (BattlePlayersInfo::Instance()->gameMode == GameMode::Moba) layer_mobaEquipment = shopui::MakeShop(canvas.get());
    setShown(btn_mobaInfo, false);
    setShown(Controller, false);
    setShown(gameInfo, true);
    // The tutorial stays off, board and component both, until TutorialStarted turns them on again.
    if (auto* t = getComponent<Tutorial>()) {
        setShown(t->tutorialBoard, false);
        t->setEnabled(false);
    }
    panels::FirstFrame(*this, bm);
}

void BattleView::ShowReturnLobby(BattleManager&) {
    // Tutorial modes and replays offer the way back to the lobby; the speed buttons belong to
    // replays alone.
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    setShown(returnLobby, isTutorialMode(bpi.gameMode) || bpi.isReplay);
    setShown(replayControl, bpi.isReplay);
}

// Makes the hero's health bar under the bar layer and, for the local hero, points the camera at
// it. MyHero has to be set before this call, or the camera does not start following here.
void BattleView::HeroCreated(BattleManager& bm, SceneObject& hero, const PlayerHeroInfo& phi) {
    const GameMode mode = BattlePlayersInfo::Instance()->gameMode;
    if (SceneObject* barObject = AssetBundleLoader::Instance()->GetPrefab("BloodBar_Hero")) {
        if (auto* layer = BloodBarLayer.get()) barObject->transform().setParent(&layer->transform(), false);
        if (auto* bar = barObject->getComponent<BloodBar_Hero>()) {
            bar->SetUnit(&hero);
            bar->SetPlayerName(phi.PlayerName);
            bar->HideGem();
            if (isPveMode(mode) || mode == GameMode::Moba) bar->ShowLevel();
        }
    }
    if (bm.MyHero.get() == &hero)
        if (auto* follow = getComponent<CameraFollowHero>()) follow->Follow(&hero);
}

void BattleView::HeroEmoji(BattleManager&, SceneObject& hero, int i) {
    if (BloodBar_Hero* bar = hud::HeroBarOf(hero)) bar->ShowEmoji(i);
}

void BattleView::UnitBarCreated(BattleManager&, SceneObject& unit, eUnitType type, bool enemy) {
    hud::MakeUnitBar(BloodBarLayer.get(), unit, type, enemy);
}

// Picks colours by relation to the local player, with later cases overriding earlier ones: red by
// default, cyan for the same side, green for the local hero, and green for the whole left camp in
// Adventure. Only the local hero also gets the big circle.
void BattleView::CreateHeroCircle(BattleManager& bm, SceneObject& hero) {
    SceneObject* circleObject = AssetBundleLoader::Instance()->GetPrefab("HeroCircle");
    Unit* unit = hero.getComponent<Unit>();
    const eCamp c = unit ? unit->camp : eCamp::neutral;
    platform::Color barColor{1.0f, 0.0f, 0.0f, 1.0f};
    platform::Color circleColor{1.0f, 0.0f, 0.0f, 0.5f};
    bool big = false;
    // Two camps are on one side when their numbers have the same sign: -1 and -1 give 1, an ally,
    // while 1 and -1 give -1, which stays red. Neutral is ruled out first.
    if (c != eCamp::neutral && static_cast<int>(c) * static_cast<int>(bm.MyHeroCamp) > 0) {
        barColor = {0.0f, 1.0f, 1.0f, 1.0f};
        circleColor = {0.0f, 1.0f, 1.0f, 0.5f};
    }
    if (bm.MyHero.get() == &hero) {
        barColor = {0.0f, 1.0f, 0.0f, 1.0f};
        circleColor = {0.0f, 1.0f, 0.0f, 1.0f};
        big = true;
    }
    if (c == eCamp::leftCamp && BattlePlayersInfo::Instance()->gameMode == GameMode::Adventure) {
        barColor = {0.0f, 1.0f, 0.0f, 1.0f};
        circleColor = {0.0f, 1.0f, 0.0f, 1.0f};
    }
    // The bar is coloured before the check on the circle prefab, so it gets its colour even when
    // no circle can be made.
    if (unit && unit->bloodbar)
        if (auto* bar = unit->bloodbar->getComponent<BloodBar>()) bar->SetColor(barColor);
    if (!circleObject) return;
    circleObject->setName("HeroCircle");
    if (auto* circle = circleObject->getComponent<HeroCircle>()) circle->SetHero(&hero);
    if (auto* image = circleObject->getComponentInChildren<platform::Image>(true)) image->color = circleColor;
    if (big)
        if (auto* bigCircle = circleObject->transform().find("BigCircle")) bigCircle->sceneObject().setActive(true);
    // The hero keeps the circle, which is how HeroReplaced finds it later.
    if (auto* setup = dynamic_cast<HeroSetup*>(unit)) setup->SetBottomCircle(circleObject);
}

// Moves the bar and the circle from the old hero to the new one instead of making new ones. The
// old object must still exist and hold them when this is called.
void BattleView::HeroReplaced(BattleManager&, SceneObject& old, SceneObject& hero) {
    Unit* before = old.getComponent<Unit>();
    Unit* after = hero.getComponent<Unit>();
    if (before && before->bloodbar && after)
        if (auto* bar = before->bloodbar->getComponent<BloodBar>()) {
            bar->SetUnit(&hero);
            if (auto* heroBar = dynamic_cast<BloodBar_Hero*>(bar)) heroBar->HideGem();
        }
    auto* oldSetup = dynamic_cast<HeroSetup*>(before);
    SceneObject* circle = oldSetup ? oldSetup->GetBottomCircle() : nullptr;
    if (!circle) return;
    if (auto* c = circle->getComponent<HeroCircle>()) c->SetHero(&hero);
    if (auto* setup = dynamic_cast<HeroSetup*>(after)) setup->SetBottomCircle(circle);
    // The old hero lets go of the circle last, so that it no longer refers to one that now follows
    // its successor. A circle was found, so oldSetup cannot be null here.
    oldSetup->SetBottomCircle(nullptr);
}

void BattleView::HeroFollowed(BattleManager&, SceneObject& hero) {
    if (auto* follow = getComponent<CameraFollowHero>()) follow->Follow(&hero);
}

// Runs repeatedly while ReadyTime counts down, and derives size and digit from that time alone,
// keeping no state between calls.
void BattleView::ShowCountdown(BattleManager& bm) {
    setShown(gameInfo, false);
    setShown(gameStartBar, true);
    setShown(mapNameBar, true);
    if (auto* t = gameMode.get()) {
        t->fontSize = 100;
        const auto& modes = GameModeManager::Instance()->dic_mode_info;
        auto it = modes.find(BattlePlayersInfo::Instance()->gameMode);
        // A mode without an entry in the table shows an empty name.
        t->setText(it == modes.end() ? std::string{} : it->second.gname);
    }
    if (auto* t = gameStartCD.get()) {
        // The fraction of the current second drives a pulse: the digit starts near size 240,
        // shrinks to 140 in the first fifth of the second and then holds. At 2.9 the fraction is
        // 0.9, giving about 0.9 * 500 - 260 = 190.
        const float f = bm.ReadyTime - static_cast<float>(MyFloat::truncateToInt32(bm.ReadyTime));
        t->fontSize = f > 0.8f ? MyFloat::truncateToInt32(f * 500.0f - 260.0f) : 140;
        // Adding one before truncating rounds up, so 2.9 shows 3 and 0.4 shows 1, and the count
        // does not show 0 while time remains.
        t->setText(std::to_string(MyFloat::truncateToInt32(bm.ReadyTime + 1.0f)));
    }
}

void BattleView::BattleStarted(BattleManager&) {
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    setShown(gameInfo, false);
    setShown(gameStartBar, false);
    setShown(mapNameBar, false);
    // A replay takes no input, and in HeroTutor the controls are left as they are here.
    if (!bpi.isReplay && bpi.gameMode != GameMode::HeroTutor) setShown(Controller, true);
    panels::RoundStarted(*this);
}

void BattleView::StageBreak(BattleManager& bm, bool bossRound) { panels::StageBreak(*this, bm, bossRound); }

void BattleView::RoguelikeChanged(BattleManager&, RoguelikeCall call, int slot) { panels::RoguelikeChanged(*this, call, slot); }

void BattleView::WheelHeroPicked(BattleManager&) { panels::WheelHeroPicked(*this); }

void BattleView::WheelLineUpsShown(BattleManager&) {
    panels::WheelLineUpsShown(*this);
    if (auto* bar = scoreTimeBar.get()) bar->ShowWheelHero();
}

void BattleView::WheelHeroLost(BattleManager&) {
    if (auto* bar = scoreTimeBar.get()) bar->HideLoseWheelHeroIcon();
}

void BattleView::ShowControls(BattleManager&, bool shown) { setShown(Controller, shown); }

// The kill feed moves on with these calls rather than with rendered frames, so it keeps pace with
// the battle's logic.
void BattleView::LogicFrameDone(BattleManager&) {
    if (auto* kills = HeroKillBar.get()) kills->OnUpdate();
}

void BattleView::GameOverFrame(BattleManager&) { setShown(Controller, false); }

void BattleView::ShowBestPlayer(BattleManager&) {
    setShown(layer_GameResult, true);
    setShown(gameInfo, false);
    setShown(scoreTimeBar, false);
}

void BattleView::ShowMapName(BattleManager&) { setShown(mapNameBar, true); }

void BattleView::TutorialStarted(BattleManager&) {
    if (auto* t = getComponent<Tutorial>()) {
        setShown(t->tutorialBoard, true);
        t->setEnabled(true);
    }
    setShown(mapNameBar, false);
}

// Optional fields that are not set leave their widgets as they were; the packet loss text and the
// rebirth panel are written on each call.
void BattleView::ShowStatus(BattleManager&, const StatusDisplay& shown) {
    const auto setText = [](const TextRef& t, const std::string& text) {
        if (auto* w = t.get()) w->setText(text);
    };
    setText(Txt_LossPackage, shown.lossPackage);
    if (shown.pingText) setText(PingText, *shown.pingText);
    if (shown.frameRate) setText(Txt_FrameRate, *shown.frameRate);
    if (auto* image = PingImage.get(); image && shown.pingIcon) {
        const PingIcon& icon = *shown.pingIcon;
        image->color = platform::Color{icon.r, icon.g, icon.b, icon.a};
    }
    if (auto* text = rebornTime.get()) {
        // The text's parent is the panel, so the countdown and its background appear and vanish
        // together.
        if (auto* panel = text->transform().parent()) panel->sceneObject().setActive(shown.rebirth.shown);
        if (shown.rebirth.shown) text->setText(shown.rebirth.text);
    }
    if (shown.rebirth.controls) setShown(Controller, *shown.rebirth.controls);
    if (shown.coin) setText(text_coin, *shown.coin);
    if (shown.lvPoint) setShown(lvPoint, *shown.lvPoint);
    // Health bars are stepped here, which ties their movement to how often the status is shown.
    hud::StepBloodBars(BloodBarLayer.get());
}

void BattleView::RefreshEquip(const std::vector<Equipment>& eqs, bool isSell) {
    SceneObject* layer = layer_mobaEquipment.get();
    // Without a shop layer, as when no shop was made for the mode, the refresh does nothing.
    if (auto* shop = layer ? layer->getComponent<Layer_MobaEquipment>() : nullptr) shop->RefreshEquip(eqs, isSell);
}

void BattleView::ShowDamage(SceneObject& unit, float damage, bool isCritical, platform::Vec3 offset, int direct) {
    SceneObject* node = AssetBundleLoader::Instance()->GetPrefab(isCritical ? "DamageNumberNodeCrit" : "DamageNumberNode");
    if (!node) return;
    // The number's script sits on the prefab's child "Text", not on its root, so renaming that
    // child would stop the number from playing.
    if (auto* text = node->transform().find("Text"))
        if (auto* dn = text->sceneObject().getComponent<DamageNumber>()) dn->Play(damage, &unit, offset, direct);
}

void BattleView::ShowCoin(SceneObject& unit, float coin) {
    SceneObject* node = AssetBundleLoader::Instance()->GetPrefab("CoinNumberNode");
    if (!node) return;
    // Coins reuse the damage number's animation, raised by 150 and with direction 0.
    if (auto* text = node->transform().find("Text"))
        if (auto* dn = text->sceneObject().getComponent<DamageNumber>()) dn->Play(coin, &unit, platform::Vec3{0.0f, 150.0f, 0.0f}, 0);
}

void BattleView::HitShake() {
    if (auto* follow = getComponent<CameraFollowHero>()) follow->ShakeCameraZoom();
}

void BattleView::HeroKilled(const std::string& killer, const std::string& victim, bool isBlue) {
    // The kill is only queued here; LogicFrameDone steps the feed that shows it.
    if (auto* kills = HeroKillBar.get()) kills->BarsEnqueue({killer, victim, isBlue});
}

void BattleView::ComboBar(BattleManager&, ComboBarCall call) {
    UI_Bar_Combo* bar = bar_combo.get();
    if (!bar) return;
    switch (call) {
    case ComboBarCall::Combo: bar->Combo(); break;
    case ComboBarCall::ResetCD: bar->ResetCD(); break;
    case ComboBarCall::Big_Counter: bar->Big_Counter(); break;
    case ComboBarCall::Big_BackAtk: bar->Big_BackAtk(); break;
    case ComboBarCall::Big_CntAtk: bar->Big_CntAtk(); break;
    }
}

void BattleView::ShowBuffIcon(BattleManager&, SceneObject& carrier, const Buff& buff, bool isNew) {
    // The bar receives the address of the caller's buff. Carriers without a bar are skipped.
    if (BloodBar* bar = hud::BarOf(carrier)) bar->ShowBuffIcon(&buff, isNew);
}

void BattleView::RemoveAllBuffIcon(BattleManager&, SceneObject& carrier) {
    if (BloodBar* bar = hud::BarOf(carrier)) bar->RemoveAllBuffIcon();
}

void BattleView::AddElement(BattleManager&, SceneObject& carrier, Element el, int count, ReactionType rt, bool fromEnd) {
    if (BloodBar* bar = hud::BarOf(carrier)) bar->AddElement(hud::ElementsOf(carrier), el, count, rt, fromEnd ? 1 : 0);
}

void BattleView::RemoveAllElementIcon(BattleManager&, SceneObject& carrier) {
    if (BloodBar* bar = hud::BarOf(carrier)) bar->RemoveAllElementIcon();
}
