/*
 * Wires the replay panel's buttons to the manager's fast-forward value and marks the chosen button
 * blue.
 */
#include "battle_ui/ReplayControl.h"

#include "battle/BattleManager.h"
#include "platform/core/Camera.h"
#include "platform/ui/Graphics.h"

namespace {

constexpr platform::Color black{0.0f, 0.0f, 0.0f, 1.0f};
constexpr platform::Color blue{0.0f, 0.0f, 1.0f, 1.0f};

void paint(const platform::Ref<platform::Button>& b, platform::Color c) {
    if (auto* button = b.get())
        if (auto* g = button->getComponent<platform::Graphic>()) g->color = c;
}

} // namespace

void ReplayControl::onFirstFrame() {
    // The listeners hold a ref instead of a raw pointer and check it at each click, so a click
    // after the panel is gone does nothing.
    const platform::Ref<ReplayControl> self(this);
    auto connect = [&](const platform::Ref<platform::Button>& b, void (ReplayControl::*handler)()) {
        if (auto* button = b.get())
            button->onClick.addListener([self, handler] {
                if (auto* rc = self.get()) (rc->*handler)();
            });
    };
    connect(pause, &ReplayControl::OnClick_Pause);
    connect(x1, &ReplayControl::OnClick_X1);
    connect(x2, &ReplayControl::OnClick_X2);
    connect(x4, &ReplayControl::OnClick_X4);
    connect(x8, &ReplayControl::OnClick_X8);
    if (auto* cam = platform::Camera::main()) bm = cam->getComponent<BattleManager>();
    // Comes after the manager lookup, since otherwise normal speed would be painted but not set.
    OnClick_X1();
}

void ReplayControl::ResetButtonColor() {
    for (const auto* b : {&pause, &x1, &x2, &x4, &x8}) paint(*b, black);
}

// Blackens all five buttons before painting one, so a single button is blue.
void ReplayControl::SetSpeed(int speed, const platform::Ref<platform::Button>& own) {
    if (auto* m = bm.get()) m->ReplayFastForward = speed;
    ResetButtonColor();
    paint(own, blue);
}
