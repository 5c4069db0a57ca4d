#pragma once
// One row of a screen's list made from its template under the list's parent.
#include "framework/assets/AssetBundleLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <string>
#include <string_view>

namespace screenrows {

// The row's component T, or nullptr without a parent, a template or the component (logged).
template <class T>
T* MakeRow(const platform::Ref<platform::SceneObject>& content, std::string_view templateName) {
    platform::SceneObject* parent = content.get();
    if (!parent) return nullptr;
    platform::SceneObject* row = AssetBundleLoader::Instance()->GetPrefabPosZero(templateName, &parent->transform());
    T* component = row ? row->getComponent<T>() : nullptr;
    if (!component) platform::log("no row from the template \"" + std::string(templateName) + "\"");
    return component;
}

} // namespace screenrows
