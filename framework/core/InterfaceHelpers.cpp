/*
 * Connects small widget behaviours to engine callbacks: canvas sizing runs on the first frame,
 * grid sizing on every enable, scrolling on every frame, and the back buttons register their click
 * action on the first frame. Each one finds its sibling components by type and leaves things alone
 * when one is missing.
 */
#include "framework/core/InterfaceHelpers.h"

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Controls.h"

#include <vector>

using namespace platform;

namespace {

// Collected first: destroying at once changes the child list being walked.
std::vector<SceneObject*> childrenLastFirst(Transform& tf) {
    std::vector<SceneObject*> children;
    // The unsigned index is tested before it is decremented: three children give 2, 1, 0, and no
    // children give no pass.
    for (std::size_t i = tf.childCount(); i-- > 0;)
        if (Transform* child = tf.child(i)) children.push_back(&child->sceneObject());
    return children;
}

void addClick(Component& owner, std::function<void()> action) {
    if (auto* button = owner.getComponent<Button>()) button->onClick.addListener(std::move(action));
    else log("no button on " + owner.sceneObject().name());
}

} // namespace

void MyStaticFunction::DestroyChildImmediate(Transform& tf) {
    for (SceneObject* child : childrenLastFirst(tf)) SceneObject::destroyAtOnce(child);
}

void MyStaticFunction::DestroyChild_NotImmediate(Transform& tf) {
    for (SceneObject* child : childrenLastFirst(tf)) SceneObject::destroy(child);
}

void RawImageScroll::onFirstFrame() { image = getComponent<RawImage>(); }

void RawImageScroll::onFrame() {
    RawImage* raw = image.get();
    if (!raw) return;
    const float step = -0.1f * Time::unscaledDeltaTime();
    raw->uvRect.x += step;
    raw->uvRect.y += step;
}

void AutoCanvasScaler::onFirstFrame() {
    scaler = getComponent<CanvasScaler>();
    CanvasScaler* s = scaler.get();
    const int height = Application::screenHeight();
    if (!s || height <= 0) return;
    // Integer division drops the fraction without changing the test against 2: 2400 / 1080 gives 2
    // and picks 1.0, 1920 / 1080 gives 1 and picks 0.0.
    s->matchWidthOrHeight = Application::screenWidth() / height >= 2 ? 1.0f : 0.0f;
}

void AutoCellSize::onEnable() {
    auto* grid = getComponent<GridLayoutGroup>();
    auto* rect = getComponent<RectTransform>();
    if (!grid || !rect) return;
    if (column <= 0) {
        log("AutoCellSize: column " + std::to_string(column) + " ignored");
        return;
    }
    float width = rect->rect().width / float(column);
    // The offset comes off each cell, not off the row: width 1000 with 4 columns and offset 10
    // gives 250 - 10 = 240.
    if (isAutoWidth) width -= float(offset);
    grid->cellSize.x = width;
}

void Button_ReturnLayer::onFirstFrame() {
    Ref<SceneObject> self = &sceneObject();
    // The parent is looked up at click time, so a button that has moved hides its current parent.
    addClick(*this, [self] {
        SceneObject* o = self.get();
        if (Transform* parent = o ? o->transform().parent() : nullptr) parent->sceneObject().setActive(false);
    });
}

void Button_ReturnLobby::onFirstFrame() {
    addClick(*this, [] { Scenes::loadScene("LobbyScene"); });
}
