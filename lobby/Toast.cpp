/*
 * Ends a lobby toast once, on its animation's event or after its lifetime, and turns the loading
 * mark by an angle taken from unscaled time.
 */
#include "lobby/Toast.h"

#include "lobby/LobbySceneCamera.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

using namespace platform;

void Bar_LobbyTips::Event_Remove() {
    if (removed) return;
    removed = true;
    if (LobbySceneCamera* lobby = LobbySceneCamera::Current()) lobby->ShowNextTip();
    SceneObject::destroy(&sceneObject());
}

void Bar_LobbyTips::SetTip(const std::string& text) {
    if (txt) txt->setText(text);
}

void Bar_LobbyTips::onFrame() {
    if (removed) return;
    const float dt = Time::unscaledDeltaTime();
    if (auto* animator = getComponent<anim::Animator>(); animator && animator->hasController()) {
        animator->advance(dt);
        // advance() can fire the clip's event and so run Event_Remove, after which this toast must
        // do nothing more.
        if (removed) return;
    }
    shown += dt;
    if (shown >= lifetime) Event_Remove();
}

void UI_LoadingCircle::onFrame() {
    Transform& t = transform();
    t.setRotation(Quat::euler({0.0f, 0.0f, -360.0f * Time::unscaledDeltaTime()}) * t.rotation());
}
