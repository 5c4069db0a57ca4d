/*
 * Fills the emoji box with a button per owned emoji and turns a click into an input command.
 * `RefreshContent` runs at the box's creation and has to be called again when the owned set
 * changes. Each button gets two separate listeners: its own, from `Button_Emoji::onCreate`, sends
 * the emoji, and one added by the box closes it.
 */
#include "battle_ui/panels/Emoji.h"

#include "battle_ui/panels/PanelCommon.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/data/HeadManager.h"
#include "platform/core/Log.h"

using platform::SceneObject;

namespace {

bool isEmojiNumber(int i) { return i >= 0 && i < inputcode::emojiCount; }

} // namespace

Box_Emoji* Box_Emoji::Find() {
    const std::vector<Box_Emoji*> boxes = SceneObject::findObjectsOfType<Box_Emoji>();
    return boxes.empty() ? nullptr : boxes.front();
}

void Box_Emoji::onCreate() {
    const platform::Ref<Box_Emoji> self(this);
    // The listeners hold a `Ref` and look it up on the click, so a box that is gone by then is
    // skipped.
    if (auto* b = btn_close.get()) b->onClick.addListener([self] { if (Box_Emoji* e = self.get()) e->CloseBox(); });
    if (auto* b = btn_open.get()) b->onClick.addListener([self] { if (Box_Emoji* e = self.get()) e->ShowBox(); });
    RefreshContent();
    CloseBox();
}

void Box_Emoji::ShowBox() {
    if (SceneObject* b = box.get()) b->setActive(true);
}

void Box_Emoji::CloseBox() {
    if (SceneObject* b = box.get()) b->setActive(false);
}

bool Box_Emoji::IsOpen() const {
    const SceneObject* b = box.get();
    return b && b->isActive();
}

void Box_Emoji::RefreshContent() {
    SceneObject* parent = content.get();
    if (!parent) return;
    panels::ClearChildren(parent->transform());
    const auto& owned = HeadManager::Instance()->dic_emoji;
    int count = 0;
    for (int i = 0; i < inputcode::emojiCount; ++i) {
        const auto it = owned.find(static_cast<eEmoji>(i));
        // An entry alone is not ownership: `own` must be exactly 1.
        if (it == owned.end() || it->second.own != 1) continue;
        SceneObject* o = AssetBundleLoader::Instance()->GetPrefabPosZero("Button_Emoji", &parent->transform());
        auto* emoji = o ? o->getComponent<Button_Emoji>() : nullptr;
        if (!emoji) continue;
        emoji->SetEmoji(i);
        // Counts buttons made, not emoji owned: if no template loads, the empty-box text shows
        // instead of a blank list.
        ++count;
        if (auto* button = o->getComponent<platform::Button>())
            button->onClick.addListener([self = platform::Ref<Box_Emoji>(this)] {
                if (Box_Emoji* e = self.get()) e->CloseBox();
            });
    }
    panels::Layout(parent);
    if (SceneObject* none = txt_none.get()) none->setActive(count == 0);
    parent->setActive(count > 0);
}

void Button_Emoji::onCreate() {
    if (auto* button = getComponent<platform::Button>())
        button->onClick.addListener([self = platform::Ref<Button_Emoji>(this)] {
            if (const Button_Emoji* e = self.get()) e->SendEmoji();
        });
}

void Button_Emoji::SetEmoji(int i) {
    // A refused number leaves the earlier index and picture in place.
    if (!isEmojiNumber(i)) {
        platform::log("emoji " + std::to_string(i) + " refused");
        return;
    }
    emojiIndex = i;
    if (auto* image = getComponent<platform::Image>()) panels::SetSprite(*image, enumName(static_cast<eEmoji>(i)));
}

void Button_Emoji::SendEmoji() const {
    // Checked again because `emojiIndex` is public and can be written without `SetEmoji`.
    if (!isEmojiNumber(emojiIndex)) {
        platform::log("emoji " + std::to_string(emojiIndex) + " refused");
        return;
    }
    panels::SendCommand(eInput::battle_emoji, emojiIndex);
}
