/*
 * Floats a short text off a world point and takes it away again. Play fixes the point, the
 * direction and the text once; Step then counts dt down from 1 and works out place, opacity and
 * size from what is left of it. The template's node is what gets moved between layers and
 * destroyed, while the motion goes to the text inside it.
 */
#include "battle_ui/hud/DamageNumber.h"

#include "battle_ui/hud/ScreenPoint.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

#include <algorithm>

using platform::SceneObject;
using platform::Vec3;

namespace {

void fade(platform::Graphic* g, platform::Color c, float alpha) {
    if (g) g->color = platform::Color{c.r, c.g, c.b, alpha};
}

// Under the named layer, keeping the world placement; at scale 1.
void moveUnder(SceneObject& o, const char* layer) {
    if (SceneObject* parent = SceneObject::find(layer)) o.transform().setParent(&parent->transform(), true);
}

} // namespace

// The node above the text, or the text's own object when it has no parent. Destroying the text
// alone would leave the node behind in the layer.
SceneObject* DamageNumber::root() const {
    platform::Transform* parent = transform().parent();
    return parent ? &parent->sceneObject() : &sceneObject();
}

void DamageNumber::onCreate() {
    moveUnder(*root(), "DamageNumberLayer");
    // Kept because fade writes a whole new colour each frame; img is tinted with it too.
    if (const auto* text = getComponent<platform::Text>()) c = text->color;
}

void DamageNumber::onFirstFrame() { root()->transform().setLocalScale(Vec3::one()); }

void DamageNumber::onFrame() { Step(platform::Time::unscaledDeltaTime()); }

void DamageNumber::Play(float damage, SceneObject* go, Vec3 rp, int direct) {
    direction = direct;
    if (go) initPos = go->transform().position();
    if (auto* text = getComponent<platform::Text>()) text->setText(hud::shortNumber(damage));
    if (const std::optional<Vec3> a = hud::raisedScreenPoint(initPos, anchorRaise))
        hud::placeAtScreen(*root(), {a->x + rp.x, a->y + rp.y});
}

void DamageNumber::Step(float realDt) {
    if (!(dt > 0.0f)) return;
    dt -= realDt;
    const float t = dt;
    // The anchor follows the camera, not the unit: the number stays where it was made.
    if (const std::optional<Vec3> a = hud::raisedScreenPoint(initPos, anchorRaise)) {
        const float u = 1.0f - t;
        // Direction 0 climbs 200 pixels a second and stops at 100, reached at u = 0.5. With 1 or
        // -1 the text drifts up to 300 pixels to that side on an arc that is 0 high at both ends
        // and 800 * 0.5 * 0.5 = 200 pixels at the middle.
        const platform::Vec2 p = direction == 0
                                     ? platform::Vec2{a->x, a->y + std::min(200.0f * u, 100.0f)}
                                     : platform::Vec2{a->x + u * static_cast<float>(direction) * 300.0f, a->y + 800.0f * t * u};
        hud::placeAtScreen(sceneObject(), p);
    }
    // Alpha runs from 1.5 down to 0.5, so it drops below 1 only in the second half.
    fade(getComponent<platform::Text>(), c, t + 0.5f);
    fade(img.get(), c, t + 0.5f);
    const float s = 1.0f + 0.5f * t;
    transform().setLocalScale(Vec3{s, s, s});
    if (t < 0.0f) SceneObject::destroy(root());
}

void UIAutoDestroy::onCreate() {
    moveUnder(sceneObject(), "Canvas");
    transform().setLocalScale(Vec3::one());
}

void UIAutoDestroy::Evnet_Complete() { SceneObject::destroy(&sceneObject()); }

void UIAutoDestroy::OnUpdate() {
    if (const std::optional<Vec3> p = hud::raisedScreenPoint(initPos, 0.0f))
        hud::placeAtScreen(sceneObject(), {p->x, p->y + offsetY});
}

void BackAttackText::Play(Vec3 pos) {
    initPos = pos;
    offsetY = 300.0f;
    if (const std::optional<Vec3> p = hud::raisedScreenPoint(pos, 0.0f)) hud::placeAtScreen(sceneObject(), {p->x, p->y + 200.0f});
}

void RebornMessageBox::ShowChangeHeroLayer() {
    platform::Transform* parent = transform().parent();
    if (platform::Transform* layer = parent ? parent->find("ChangeHeroLayer") : nullptr) layer->sceneObject().setActive(true);
}

void RebornMessageBox::RebornHero() { sceneObject().setActive(false); }
