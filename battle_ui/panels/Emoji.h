#pragma once
// The emoji box of the battle screen: an open button, the list of the emoji the player owns (one
// `Button_Emoji` each) and a close button. A chosen emoji closes the box and goes out as input
// command `battle_emoji` with its number; every client shows it when that input frame runs.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"

class Box_Emoji : public platform::Component {
public:
    platform::Ref<platform::Button> btn_close, btn_open;
    platform::Ref<platform::SceneObject> box;       // the opened box
    platform::Ref<platform::SceneObject> txt_none;  // shown when the player owns no emoji
    platform::Ref<platform::SceneObject> content;   // holds the emoji buttons

    // The box of the battle screen, or nullptr.
    [[nodiscard]] static Box_Emoji* Find();

    void ShowBox();
    void CloseBox();
    // For a control's emoji button: opens the box.
    void Open() { ShowBox(); }
    [[nodiscard]] bool IsOpen() const;
    // One button per owned emoji, in `eEmoji` order.
    void RefreshContent();

protected:
    void onCreate() override;
};

class Button_Emoji : public platform::Component {
public:
    int emojiIndex = 0;  // the `eEmoji` value

    // Only the six emoji numbers are taken; any other is refused with a log line.
    void SetEmoji(int i);
    // Queues command 21 with `emojiIndex` on the local controls.
    void SendEmoji() const;

protected:
    void onCreate() override;
};
