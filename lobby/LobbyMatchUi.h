#pragma once
// Small helpers the match screens share: showing a widget's object, wiring a button to a member of
// the screen that holds it (through a weak handle, so a destroyed screen is not called), and a
// lobby request with one int32.
#include "framework/net/eProtocal.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"

namespace matchui {

inline void Show(const platform::Ref<platform::SceneObject>& o, bool shown) {
    if (platform::SceneObject* s = o.get()) s->setActive(shown);
}

template <class W>
void Show(const platform::Ref<W>& w, bool shown) {
    if (W* widget = w.get()) widget->sceneObject().setActive(shown);
}

template <class T>
void Wire(const platform::Ref<platform::Button>& b, T* self, void (T::*op)()) {
    if (platform::Button* button = b.get())
        button->onClick.addListener([ref = platform::Ref<T>(self), op] {
            if (T* s = ref.get()) (s->*op)();
        });
}

void SendInt(eProtocal id, int value);

} // namespace matchui
