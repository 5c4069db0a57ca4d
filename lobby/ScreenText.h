#pragma once
// Small helpers of the lobby screens: show or hide what a field names, write a text, empty a row
// parent. Each does nothing when its target is gone.
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphics.h"

#include <string>
#include <type_traits>

namespace screentext {

template <class W>
void Show(const platform::Ref<W>& w, bool shown) {
    if (W* p = w.get()) {
        if constexpr (std::is_same_v<W, platform::SceneObject>) p->setActive(shown);
        else p->sceneObject().setActive(shown);
    }
}

inline void Set(const platform::Ref<platform::Text>& t, const std::string& s) {
    if (platform::Text* text = t.get()) text->setText(s);
}

// Destroys every child of `parent` at once, so that rows made next are the only ones counted.
inline void ClearChildren(const platform::Ref<platform::SceneObject>& parent) {
    platform::SceneObject* p = parent.get();
    if (!p) return;
    platform::Transform& tf = p->transform();
    for (std::size_t i = tf.childCount(); i-- > 0;)
        if (platform::Transform* c = tf.child(i)) platform::SceneObject::destroyAtOnce(&c->sceneObject());
}

// A float as its shortest decimal text ("2.3", "50", "0").
std::string FloatText(float f);

} // namespace screentext
