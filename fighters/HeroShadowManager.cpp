/*
 * Leaves coloured copies of a hero's skin behind it while the shadow time is on, golden for a
 * dodge and blue otherwise. Each frame passes unscaled time to Step, so slowed game time does not
 * slow the copies.
 */
#include "fighters/HeroCompanions.h"

#include "battle/BattleManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/SkinnedMesh.h"

void HeroShadowManager::onFrame() {
    if (!battle) battle = BattleManager::Find();
    const BattleManager* bm = battle.get();
    Step(platform::Time::unscaledDeltaTime(), bm && bm->isGameOver);
}

void HeroShadowManager::Step(float dt, bool gameOver) {
    // Runs before the exits below, so existing copies are still stepped after the shadow time or
    // the game has ended.
    stepCopies(dt);
    if (!isShadowTime || gameOver || !copyDue(dt)) return;
    const platform::Transform* skin = transform().find("Root/Skin");
    const auto* renderer = skin ? skin->sceneObject().getComponent<platform::render::SkinnedMeshRenderer>() : nullptr;
    if (!renderer || !renderer->sharedMesh) return;
    addCopy(*renderer, type == HeroShadowType::dodge ? platform::render::AfterimageColour::golden
                                                     : platform::render::AfterimageColour::blue);
}
