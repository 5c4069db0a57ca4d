/*
 * Gives a button its press feedback: it shrinks while held, and a ring grows and fades after each
 * press. A second component fills a ring from a hero attribute.
 */
#include "battle_ui/controls/ButtonTouchFX.h"

#include "battle_ui/controls/ControllerLayer.h"
#include "fighters/Hero.h"
#include "platform/core/Time.h"

namespace {
constexpr float pressScale = 0.9f;
constexpr float ringSeconds = 0.2f;
} // namespace

void ButtonTouchFX::onCreate() {
    if (auto* ring = circle.get()) ring->color = {1.0f, 1.0f, 1.0f, 0.0f};
}

void ButtonTouchFX::OnClick() {
    // The scale is stored on the first press only; a repeat before Up would otherwise store 0.9
    // and shrink to 0.81.
    if (!isTouch) {
        isTouch = true;
        localScale = transform().localScale().x;
        const float s = localScale * pressScale;
        transform().setLocalScale({s, s, s});
    }
    dt = 0.0f;
    if (auto* ring = circle.get()) {
        ring->transform().setLocalScale({1.0f, 1.0f, 1.0f});
        ring->color = platform::Color::white();
    }
}

void ButtonTouchFX::Up() {
    if (!isTouch) return;
    isTouch = false;
    transform().setLocalScale({localScale, localScale, localScale});
}

void ButtonTouchFX::onFrame() {
    if (dt >= ringSeconds) return;
    dt += platform::Time::unscaledDeltaTime();
    if (auto* ring = circle.get()) {
        // At 0.2 seconds the ring reaches scale 1.4 and alpha 0.
        const float s = 1.0f + 2.0f * dt;
        ring->transform().setLocalScale({s, s, s});
        ring->color.a = 1.0f - 5.0f * dt;
    }
}

void Button_ControllerLayer::onFrame() {
    const Hero* hero = ControllerLayer::LocalHero();
    // An attribute value of 3 fills the ring; 1 fills a third.
    if (auto* ring = circle_lv.get(); ring && hero) ring->setFillAmount(hero->attribute.get(attr) / 3.0f);
}
