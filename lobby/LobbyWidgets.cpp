#include "lobby/LobbyWidgets.h"

#include "framework/assets/AssetBundleLoader.h"
#include "platform/core/Log.h"
#include "platform/ui/Graphics.h"

using namespace platform;

void ButtonColor::SetColor(eButtonColor c) {
    color = c;
    auto* image = getComponent<Image>();
    if (!image) return;
    switch (c) {
    case eButtonColor::blue: image->color = {0.0f, 0.55f, 1.0f, 1.0f}; return;
    case eButtonColor::black: image->color = {0.5f, 0.5f, 0.5f, 1.0f}; return;
    }
    log("button colour " + std::to_string(static_cast<int>(c)) + " has no tint");
}

void AutoTips::Set(Transform& parent, const std::string& text) {
    SceneObject* tip = AssetBundleLoader::Instance()->GetPrefab("Bar_LobbyTips", &parent, false);
    if (!tip) return;
    if (auto* label = tip->getComponentInChildren<Text>(true)) label->setText(text);
}
