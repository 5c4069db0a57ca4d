/*
 * Ages a trail's copies and makes new ones: copyDue() paces them, addCopy() freezes a pose with
 * its own material, and stepCopies() fades and drops them.
 */
#include "platform/render/Afterimages.h"

namespace platform::render {

bool Afterimage::step(float dt) {
    // Tested before the subtraction, so a copy that runs out now stays listed until the next step.
    if (deleteTime <= 0.0f) return false;
    deleteTime -= dt;
    // Falls from 2 to 0: with a duration of 0.3 and 0.15 left it is 1.
    if (!isDestroy && material && duration > 0.0f) material->setFloat("_AlphaScale", deleteTime * 2.0f / duration);
    return true;
}

void AfterimageTrail::stepCopies(float dt) {
    for (std::size_t i = shadowList.size(); i-- > 0;)
        if (!shadowList[i].step(dt)) shadowList.erase(shadowList.begin() + std::ptrdiff_t(i));
}

bool AfterimageTrail::copyDue(float dt) {
    timeCount += dt;
    if (timeCount < interval) return false;
    timeCount -= interval;
    return true;
}

void AfterimageTrail::addCopy(const SkinnedMeshRenderer& source, AfterimageColour colour) {
    Afterimage copy;
    copy.mesh = source.bake();
    if (copy.mesh.positions.empty()) return;
    for (Vec3& p : copy.mesh.positions) p.z += shadowOffset;
    // A copy of the material, so the toggles and the fade leave the source body's look alone.
    copy.material = std::make_shared<Material>(source.material ? *source.material : Material(std::string(celToonShader)));
    copy.material->setFloat("_ShadowToggle", 1.0f);
    copy.material->setFloat(colour == AfterimageColour::golden ? "_GoldenToggle" : "_BlueToggle", 1.0f);
    copy.material->setFloat("_AlphaScale", 2.0f);
    copy.duration = copy.deleteTime = duration;
    shadowList.push_back(std::move(copy));
}

void AfterimageTrail::clearCopies() {
    for (std::size_t i = shadowList.size(); i-- > 0;) shadowList[i].remove();
}

} // namespace platform::render
