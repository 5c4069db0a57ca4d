// The lobby hero models, their name bars and portrait panels, and the team display.
#include "lobby/LobbyHeroModels.h"

#include "battle_ui/shop/ShopWidgets.h"
#include "fighters/ChangeSkin.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/data/PlayerInfo.h"
#include "lobby/LobbySceneCamera.h"
#include "platform/anim/Animator.h"
#include "platform/core/Application.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/render/CameraView.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

namespace {

// Empty references are skipped, so callers can pass optional widgets without a check. The template
// below does the same for a component by switching the object it sits on.
void show(const Ref<SceneObject>& o, bool shown) {
    if (o) o->setActive(shown);
}
template <class W>
void show(const Ref<W>& w, bool shown) {
    if (w) w->sceneObject().setActive(shown);
}

Hero* heroOf(SceneObject* model) { return model ? model->getComponent<Hero>() : nullptr; }

} // namespace

// ---------------------------------------------------------------------------------------------------
// LobbyPlayerBar

void LobbyPlayerBar::SetUnit(int shownUid, SceneObject* model, const std::string& name, bool isMaster) {
    uid = shownUid;
    hero = model;
    // Without the root object the bar stays under its present parent, but it still gets its name
    // and marks.
    if (SceneObject* root = SceneObject::find("Root_LobbyPlayerBar")) {
        transform().setParent(&root->transform(), false);
        transform().setLocalScale(Vec3::one());
    } else {
        log("lobby: no Root_LobbyPlayerBar for the name bars");
    }
    if (playerName) playerName->setText(name);
    show(master, isMaster);
    show(ready, false);
}

void LobbyPlayerBar::Ready(bool value) { show(ready, value); }

// Takes the position of the model's "Root" node, projects it to screen pixels through the
// UICamera, and converts that point to the local space of the bars' root rectangle. The objects
// are looked up by name every frame; if one that the placing needs is missing, the bar keeps its
// last position.
void LobbyPlayerBar::onFrame() {
    SceneObject* model = hero.get();
    if (!model) return;
    Transform* root = model->transform().find("Root");
    SceneObject* uiCameraObject = SceneObject::find("UICamera");
    Camera* uiCamera = uiCameraObject ? uiCameraObject->getComponent<Camera>() : nullptr;
    SceneObject* barRoot = SceneObject::find("Root_LobbyPlayerBar");
    auto* rect = barRoot ? barRoot->getComponent<RectTransform>() : nullptr;
    SceneObject* canvasObject = SceneObject::find("Canvas");
    Canvas* canvas = canvasObject ? canvasObject->getComponent<Canvas>() : nullptr;
    if (root && uiCamera && rect) {
        const int w = Application::screenWidth(), h = Application::screenHeight();
        const std::optional<Vec2> screen = render::worldToScreen(render::viewOf(*uiCamera, w, h), root->position());
        Vec2 local{};
        // The bar sits a fifth of the screen height below the projected point: 216 units lower at
        // a height of 1080. A point that cannot be projected or converted leaves the bar where it
        // was.
        if (screen && screenPointToLocalPointInRectangle(*rect, *screen, canvas ? canvas->worldCamera.get() : nullptr, local))
            transform().setLocalPosition({local.x, local.y - 0.2f * static_cast<float>(h), 0.0f});
    }
    // The bar is not a child of the model, so the model's visibility has to be copied to it.
    const bool active = model->isActiveInTree();
    if (sceneObject().isActive() != active) sceneObject().setActive(active);
}

// ---------------------------------------------------------------------------------------------------
// The driver's models

void LobbySceneCamera::CreateHero(const PlayerHeroInfo& phi, ObjectRef& slot, Vec3 position, bool isMaster) {
    // The old model and its bar go first, and the slot is emptied before loading. If the prefab is
    // missing, the slot stays empty, and ShowHeroBar then passes over it.
    if (slot) DestroyHero(slot.get());
    slot = nullptr;
    const std::string name(toString(phi.HeroName));
    SceneObject* model = AssetBundleLoader::Instance()->GetPrefab(name);
    if (!model) return;
    model->setName(name);
    ChangeSkin::LoadSkin(model, phi.HeroName, phi.SkinCode, phi.ColorCode, true);
    Hero* hero = heroOf(model);
    if (hero) {
        hero->SetCamp(eCamp::leftCamp);
        hero->SetUnitName(phi.HeroName);
        hero->RebornPos = position;
    }
    model->transform().setLocalPosition(position);
    if (auto* animator = model->getComponent<anim::Animator>()) animator->play("idle");
    model->transform().setLocalScale({heroSize, heroSize, heroSize});
    if (SceneObject* barObject = AssetBundleLoader::Instance()->GetPrefab("Lobby_Player_Bar")) {
        if (auto* bar = barObject->getComponent<LobbyPlayerBar>()) bar->SetUnit(phi.UID, model, phi.PlayerName, isMaster);
        // This link is how DestroyHero and TeammateReady find the bar that belongs to a model.
        if (hero) hero->lobbyPlayerBar = barObject;
    }
    slot = model;
}

void LobbySceneCamera::StepHeroModels(float unscaledDt) {
    // The models play their idle on real time, so they move on while the time scale is 0.
    for (const ObjectRef* slot : {&myHero, &leftHero, &rightHero})
        if (SceneObject* model = slot->get(); model && model->isActiveInTree())
            if (auto* animator = model->getComponent<anim::Animator>()) animator->advance(unscaledDt);
}

void LobbySceneCamera::CreateMyHero() {
    const PlayerInfo& me = *PlayerInfo::Instance();
    // The player's own leader mark comes from the team state; the teammates' marks come from their
    // own records.
    CreateHero(me.myPHI, myHero, {0.0f, 0.0f, 0.0f}, BattlePlayersInfo::Instance()->isLeader);
    CreateHeroBar(myHeroBar.get(), me.myPHI);
}

void LobbySceneCamera::CreateLeftHero(const PlayerHeroInfo& phi) {
    CreateHero(phi, leftHero, BattlePlayersInfo::Instance()->TeamLeftPos, phi.isLeader);
    CreateHeroBar(leftHeroBar.get(), phi);
    // While the hero selection is open, a new teammate is built but kept hidden. ShowHeroBar shows
    // it later, since the slot is filled.
    const bool selecting = layer_selectHero && layer_selectHero->isActiveInTree();
    show(leftHero, !selecting);
    show(leftHeroBar, !selecting);
}

void LobbySceneCamera::CreateRightHero(const PlayerHeroInfo& phi) {
    CreateHero(phi, rightHero, BattlePlayersInfo::Instance()->TeamRightPos, phi.isLeader);
    CreateHeroBar(rightHeroBar.get(), phi);
    const bool selecting = layer_selectHero && layer_selectHero->isActiveInTree();
    show(rightHero, !selecting);
    show(rightHeroBar, !selecting);
}

void LobbySceneCamera::DestroyHero(SceneObject* model) {
    if (!model) return;
    // The bar hangs under Root_LobbyPlayerBar, so destroying the model alone would leave it on
    // screen. It goes first, while the Hero component that refers to it still exists.
    if (Hero* hero = heroOf(model); hero && hero->lobbyPlayerBar) SceneObject::destroyAtOnce(hero->lobbyPlayerBar.get());
    SceneObject::destroyAtOnce(model);
}

// Puts the hero's portrait under the panel's first child. The prefab is chosen by hero and skin,
// the sprite by colour as well: for hero X with skin 2 and colour 1 they are "Img_X_2" and
// "X_2_1".
void LobbySceneCamera::CreateHeroBar(SceneObject* panel, const PlayerHeroInfo& phi) {
    if (!panel) return;
    Transform* p = panel->transform().child(0);
    if (!p) {
        log("lobby: hero panel " + panel->name() + " has no portrait parent");
        return;
    }
    // The holder keeps one portrait at a time; without this step each change of hero would add
    // another on top.
    if (Transform* old = p->child(0)) SceneObject::destroyAtOnce(&old->sceneObject());
    const std::string hero(toString(phi.HeroName));
    const std::string portrait = "Img_" + hero + "_" + std::to_string(phi.SkinCode);
    if (SceneObject* img = AssetBundleLoader::Instance()->GetPrefab(portrait, p, false)) {
        img->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
        img->transform().setLocalScale({1.2f, 1.2f, 1.2f});
        Transform* first = img->transform().child(0);
        if (auto* image = first ? first->sceneObject().getComponent<Image>() : nullptr) {
            image->color = {1.0f, 1.0f, 1.0f, 0.5f};
            const std::shared_ptr<Sprite> own = image->sprite;
            const std::string sprite = hero + "_" + std::to_string(phi.SkinCode) + "_" + std::to_string(phi.ColorCode);
            // SetSprite replaces the image's sprite, so on success the coloured one moves to
            // overrideSprite and the prefab's own is put back as the base. On failure the portrait
            // stays as the prefab has it.
            if (shopui::SetSprite(image, sprite)) {
                image->overrideSprite = image->sprite;
                image->sprite = own;
            }
        }
    }
    panel->setActive(true);
}

void LobbySceneCamera::ShowHeroBar() {
    show(resourceBar, true);
    const std::pair<const ObjectRef*, const ObjectRef*> slots[] = {
        {&myHero, &myHeroBar}, {&leftHero, &leftHeroBar}, {&rightHero, &rightHeroBar}};
    for (const auto& [model, panel] : slots)
        if (*model) {
            show(*panel, true);
            show(*model, true);
        }
}

void LobbySceneCamera::HideHeroBar() {
    for (const ObjectRef* panel : {&myHeroBar, &leftHeroBar, &rightHeroBar}) show(*panel, false);
    for (const ObjectRef* model : {&myHero, &leftHero, &rightHero}) show(*model, false);
}

// Rebuilds the whole team from the records. The first other player met in the map goes left and
// the second goes right, so a side depends on the map's order and can change when someone leaves.
void LobbySceneCamera::ShowTeamHero() {
    CreateMyHero();
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    const int me = PlayerInfo::Instance()->UID;
    int others = 0;
    for (const auto& [uid, phi] : bpi.dic_UID_PlayerHeroInfo) {
        // Ids below 1 are no teammates to display, and the player's own model was already made by
        // CreateMyHero.
        if (phi.UID < 1 || phi.UID == me) continue;
        ++others;
        if (others == 1) {
            team_left_uid = phi.UID;
            CreateLeftHero(phi);
        } else if (others == 2) {
            team_right_uid = phi.UID;
            CreateRightHero(phi);
        }
    }
    show(right_invite, others != 2);
    // After a team of three shrinks to two, the right slot may still hold a former teammate. With
    // no others, both slots are left alone here; the destroyTeamModels hook of LobbyMatch empties
    // them.
    if (others == 1) {
        DestroyHero(rightHero.get());
        rightHero = nullptr;
        show(rightHeroBar, false);
    }
    show(leaveTeam, others >= 1);
    show(btn_createRoom, others == 0);
    const bool leads = bpi.isLeader;
    show(button_GetReady, !leads);
    show(button_GameStart, leads);
    show(button_gameMode, leads);
}

// Looks for the uid on the bars, not in the team records, so a player without a model is skipped.
void LobbySceneCamera::TeammateReady(int uid, bool value) {
    for (const ObjectRef* slot : {&myHero, &leftHero, &rightHero}) {
        Hero* hero = heroOf(slot->get());
        auto* bar = hero && hero->lobbyPlayerBar ? hero->lobbyPlayerBar->getComponent<LobbyPlayerBar>() : nullptr;
        if (bar && bar->uid == uid) bar->Ready(value);
    }
}
