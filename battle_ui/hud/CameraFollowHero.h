#pragma once
// The battle camera on the scene's main camera: a fixed high angle from behind the local player's
// hero, passing to a living teammate while that hero is dead, with two short shakes on heavy impacts.
// Display only: it reads the heroes after all per-frame work and nothing in the battle reads it.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

class BattleManager;

class CameraFollowHero : public platform::Component {
public:
    float x = 0.0f;
    float y = 12.0f;
    float z = -20.0f;
    float view = 15.0f;
    platform::Ref<BattleManager> bm;
    float shakeTime = 0.0f;
    float shakeZoomTime = 0.0f;
    float shakeZoom = 0.0f;
    float shakeY = 0.0f;
    float shake_Y = 0.05f;
    platform::Ref<platform::SceneObject> followHero;

    static constexpr float shakeSeconds = 0.2f;
    static constexpr float pitchRadians = 0.5235988f;

    // The battle names the hero to follow (the local player's, when made or replaced).
    void Follow(platform::SceneObject* hero) { followHero = hero; }
    void ShakeCamera() { shakeTime = shakeSeconds; }
    void ShakeCameraZoom() { shakeZoomTime = shakeSeconds; }
    void CameraView();
    // One shake step of `dt` seconds of real time.
    void StepShake(float dt);
    // The target chosen anew and the camera placed on it.
    void FollowStep();

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onLateFrame() override;

private:
    [[nodiscard]] platform::SceneObject* ChooseTarget();
    [[nodiscard]] static int shakeStep(float& left, float dt);
};
