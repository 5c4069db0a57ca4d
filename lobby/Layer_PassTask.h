#pragma once
// The pass screen: three tabs (the level track, the daily tasks, the challenges), the offers of the
// basic and the deluxe pass, and the purchase of one or ten pass levels. The track holds one cell
// per pass level; a cell shows its reward, the locks that keep it and whether it is reached. The
// purchase replies (buyPass 10056, buyPassLv 10057) are handled while the screen is enabled.
#include "framework/data/PassManager.h"
#include "framework/net/Frame.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <cstdint>
#include <optional>
#include <string>

// One cell of the level track (template "Pass_Level").
class Pass_Level : public platform::Component {
public:
    platform::Ref<platform::Text> lv, _num;
    platform::Ref<platform::Image> _color, _top;
    platform::Color golden{1.0f, 0.8f, 0.2f, 1.0f};
    platform::Ref<platform::SceneObject> lv_lock, pass_lock, bg, check, _double, _receive, _rect;
    bool isLvlock = false, isPassLock = false;

    void SetLevel(const PassLevel& pl);
    void SetIcon(const std::string& icon, int number);
    // Makes the reward's icon under `tf`: a currency or chest template, or a skin's portrait.
    void GetPassIcon(const std::string& str, platform::Transform& tf);
};

class Layer_PassTask : public platform::Component {
public:
    static constexpr int maxPassLevel = 50;
    static constexpr int levelPrice = 100;  // tickets per level

    platform::Ref<platform::Button> pass, task, challenge, openChoose, basic, deluxe, upDeluxe;
    // The two level-purchase buttons of the track.
    platform::Ref<platform::Button> buyOneLevel, buyTenLevel;
    platform::Ref<platform::SceneObject> layer_pass, layer_task, layer_challenge, layer_passinfo, layer_passChoose,
        layer_upDeluxe, gpass_icon_lock;
    platform::Ref<platform::Image> passExp;
    platform::Ref<platform::Text> passEXP, passLv, passTips;
    platform::Ref<platform::SceneObject> passContent;
    platform::Ref<Pass_Level> final_level;
    platform::Ref<platform::Button> back;  // closes the screen

    void Button_Pass();
    void Button_Task();
    void OnClick_Challenge();
    void OnClick_Open_Choose();
    void OnClick_BuyBasicPass() { BuyPass(1); }
    void OnClick_BuyDeluxePass() { BuyPass(2); }
    void OnClick_UpDeluxePass() { BuyPass(3); }
    void BuyPass(int kind);
    void Button_BuyOneLevel() { BuyLevels(1); }
    void Button_BuyTenLevel() { BuyLevels(10); }
    void UnlockGPass();
    void RefreshPassContent();

    void CallBack_BuyPass(const Bytes& msg);
    void CallBack_buyPassLv(const Bytes& msg);

    // The buyPass reply: its result, or nothing for a body too short to hold one.
    [[nodiscard]] static std::optional<std::int32_t> ReadBuyPass(const Bytes& body);
    // The buyPassLv reply: a result and, when it is 1, a count of levels from 1 to 10 that keeps the
    // pass level at most 50; nothing for a body that does not fit.
    struct BuyLevelsReply {
        std::int32_t result = 0, count = 0;
    };
    [[nodiscard]] static std::optional<BuyLevelsReply> ReadBuyPassLv(const Bytes& body, int passlv);

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onEnable() override;
    void onDisable() override;

private:
    void BuyLevels(int count);
    void ShowPage(const platform::Ref<platform::SceneObject>& page);
};

// The pass and activity screens' component types and their fields, as their templates write them.
void registerPassComponents();
