#pragma once
// The treasure screen: opens chests from the stock, one or ten at a time, buying the missing ones
// for 100 tickets each; the lobby server answers with the gems and coins won, which the screen shows
// after the opening animation. `ChestToTreasure` sits on the animation and marks its end.
#include "framework/net/Frame.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

class ChestToTreasure : public platform::Component {
public:
    bool isShow = false;
    // The opening animation's length: its last event comes this long after it is shown.
    float animationLength = 1.0f;
    void ShowTreasure() { isShow = true; }

protected:
    void onEnable() override;
};

class Layer_Treasure : public platform::Component {
public:
    platform::Ref<platform::Button> back, chest1, chest10, confirm;
    platform::Ref<platform::SceneObject> ani_chest1, layer_chest, layer_treasure, show_treasure, img_stone, img_gem,
        img_coin, light;
    platform::Ref<ChestToTreasure> chestTo1;
    platform::Ref<platform::Text> chest_count, text_gem, text_coin;

    void OnClick_1Chest();
    void OnClick_10Chests();
    void OnClick_Confirm() { HideReward(); }
    void OnClick_Back();
    void HideReward();
    void Callback_OpenChest(const Bytes& body);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDestroy() override;
    void onFrame() override;

private:
    void send(int fromStock, int bought);
    void showChestButtons(bool shown);
};
