/*
 * Builds the screens a battle's mode calls for and turns battle events into calls on them.
 * CreateScreens stores handles to the hidden screens in the BattleView, and the later functions
 * look them up there, so it has to run first. A screen that the mode did not make leaves its
 * handle empty, and events for it then do nothing.
 */
#include "battle_ui/panels/PanelsView.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle_ui/BattleView.h"
#include "battle_ui/panels/Emoji.h"
#include "battle_ui/panels/MobaPanels.h"
#include "battle_ui/panels/Overlays.h"
#include "battle_ui/panels/RoguelikeSelect.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"

using platform::SceneObject;

namespace panels {

namespace {

// Deactivates the new object straight away, so it stays unseen until an event opens it. A prefab
// that could not be made gives nullptr, which the caller stores as an empty handle.
SceneObject* makeHidden(const char* name, SceneObject& canvas) {
    SceneObject* o = AssetBundleLoader::Instance()->GetPrefabPosZero(name, &canvas.transform());
    if (o) o->setActive(false);
    return o;
}

// Gives nullptr both for an empty handle and for an object without a T, so callers need a single
// check.
template <class T>
T* componentOf(const BattleView::ObjectRef& o) {
    SceneObject* p = o.get();
    return p ? p->getComponent<T>() : nullptr;
}

} // namespace

void CreateScreens(BattleView& view, BattleManager&) {
    SceneObject* canvas = view.canvas.get();
    if (!canvas) return;
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    const AssetBundleLoader& assets = *AssetBundleLoader::Instance();
    // The map is visible from the start and nothing here needs it again, so only the overview's
    // handle is kept.
    if (bpi.gameMode == GameMode::Moba) {
        assets.GetPrefabPosZero("MobaMap", &canvas->transform());
        view.layer_mobaInfo = makeHidden("Layer_MobaInfo", *canvas);
    }
    if (isPveMode(bpi.gameMode)) {
        view.layer_roguelikeSelect = makeHidden("Layer_RoguelikeSelect", *canvas);
        view.layer_rechallenge = makeHidden("Layer_Rechallenge", *canvas);
    }
    if (bpi.gameMode == GameMode::Adventure) assets.GetPrefabPosZero("Bar_Adventure_ChangeHero", &canvas->transform());
    if (!bpi.isReplay) assets.GetPrefabPosZero("Box_Emoji", &canvas->transform());
}

void FirstFrame(BattleView& view, BattleManager&) {
    if (BattlePlayersInfo::Instance()->gameMode != GameMode::Moba) return;
    platform::Button* info = view.btn_mobaInfo.get();
    if (!info) return;
    info->sceneObject().setActive(true);
    // The lambda copies the handle as it is now, so layer_mobaInfo must be set before this runs.
    // The object itself is looked up at each click.
    info->onClick.addListener([layer = view.layer_mobaInfo] {
        if (SceneObject* o = layer.get()) o->setActive(true);
    });
}

void RoundStarted(BattleView& view) {
    for (const BattleView::ObjectRef* o : {&view.layer_roguelikeSelect, &view.layer_rechallenge})
        if (SceneObject* p = o->get()) p->setActive(false);
}

void StageBreak(BattleView& view, BattleManager& bm, bool bossRound) {
    // A re-challenge takes the whole break: this branch returns, even without a prompt, so the
    // choice screen is not opened as well.
    if (bm.isRechallenge) {
        SceneObject* prompt = view.layer_rechallenge.get();
        if (!prompt) return;
        prompt->setActive(true);
        const Hero* mine = bm.MyHero ? bm.MyHero->getComponent<Hero>() : nullptr;
        // With no local hero the prompt gets false, the same as for a VIP value of 0.
        if (auto* r = prompt->getComponent<Layer_Rechallenge>()) r->SetMsg(mine && mine->attribute.get(ATTR::VIP) > 0.0f);
        return;
    }
    SceneObject* layer = view.layer_roguelikeSelect.get();
    auto* select = layer ? layer->getComponent<Layer_RoguelikeSelect>() : nullptr;
    if (!select) return;
    layer->setActive(true);
    // Both calls write the same round label, so exactly one of them is made per break.
    if (bossRound) select->ShowWaring();
    else select->SetRound(bm.Round);
    if (SceneObject* mine = bm.MyHero.get()) select->ShowSelectButton(*mine);
}

// The slot matters only for a purchase or a lock; Lucky just recomputes the sums.
void RoguelikeChanged(BattleView& view, RoguelikeCall call, int slot) {
    auto* select = componentOf<Layer_RoguelikeSelect>(view.layer_roguelikeSelect);
    if (!select) return;
    switch (call) {
    case RoguelikeCall::Purchased: select->ShowPurchased(slot); return;
    case RoguelikeCall::Locked: select->ShowLock(slot); return;
    case RoguelikeCall::Lucky: select->RefreshUI(); return;
    }
}

void WheelHeroPicked(BattleView& view) {
    if (auto* picker = componentOf<Layer_Wheel_SelectHero>(view.layer_wheel_selecthero)) picker->RefreshSelectHeros();
}

void WheelLineUpsShown(BattleView& view) {
    if (SceneObject* p = view.layer_wheel_selecthero.get()) p->setActive(false);
}

} // namespace panels
