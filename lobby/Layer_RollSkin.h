#pragma once
// The skin draw screen: three pools of six prizes around one skin each. Every draw costs gems at a
// price that rises with the draws made in the pool; the lobby server draws a prize not owned yet,
// and drawing the skin ends the pool and grants all six. Each pool is a `Root_Roll_Skin`.
#include "framework/data/HeadManager.h"
#include "framework/net/Frame.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <array>
#include <string>

enum class eRollSkin : int { spear_1 = 0, boxer_1 = 1, sickle_1 = 2 };

class Root_Roll_Skin : public platform::Component {
public:
    platform::Ref<platform::Text> txt_item_1, txt_item_2, txt_item_3, txt_item_4, txt_item_5, txt_item_6;
    std::array<std::string, 6> str_item{};  // the labels' own texts
    std::array<int, 6> weight{200, 300, 1250, 1250, 3500, 3500};
    bool isShowChance = false;
    platform::Ref<platform::Button> btn_show_chance, btn_roll;
    std::array<std::string, 6> itemStrs{};
    static constexpr std::array<int, 6> costs{60, 120, 180, 380, 680, 1280};
    std::string roll_str;
    platform::Ref<platform::SceneObject> complete;  // shown once the pool is complete
    eHeadName head = eHeadName::Head_None;
    eEmoji emoji1 = eEmoji::Emoji_Spear_1, emoji2 = eEmoji::Emoji_Spear_2;
    eHeadFrameName frame = eHeadFrameName::Head_Frame_None;
    eBarBg bg = eBarBg::Bg_Bar_None;
    eRollSkin selectedRoll = eRollSkin::spear_1;

    void Init(std::string s1, std::string s2, std::string s3, std::string s4, std::string s5, std::string s6,
              eRollSkin es);
    void Refresh(const std::string& str);
    void ShowResult(const std::string& result);
    void CheckItem(int i);
    void IsAll();
    [[nodiscard]] bool IsGetAllReward() const;
    void ShowChance();
    void HideChance();
    void OnClick_ShowChance();
    void OnClick_RollSkin();
    // The next draw's price (the entry of `costs` at the length of `roll_str`); -1 when none is left.
    [[nodiscard]] int NextPrice() const;

protected:
    void onCreate() override;

private:
    [[nodiscard]] platform::Text* label(int i) const;  // 0 to 5
    void keepLabels();
    bool labelsKept = false;
};

class Layer_RollSkin : public platform::Component {
public:
    platform::Ref<platform::SceneObject> glow_red, glow_orange, glow_blue, glow_green;
    platform::Ref<platform::Button> btn_spear_1, btn_boxer_1, btn_sickle_1, btn_show_tips, btn_closeItem;
    platform::Ref<platform::SceneObject> go_tips;
    bool isShowTips = false;
    platform::Ref<platform::SceneObject> layer_item, layer_roll;
    platform::Ref<platform::Text> txt_gem;
    platform::Ref<platform::SceneObject> item_head, item_frame, item_skin, item_emoji, item_bg, item_root;
    platform::Ref<Root_Roll_Skin> root_spear_1, root_boxer_1, root_sickle_1;

    void ShowItem(const std::string& type, const std::string& _name, const std::string& c);
    void ShowItem_Root();
    void OnClick_CloseItem();
    void OnClick_ShowTips();
    void OnClick_Show_Spear_1();
    void OnClick_Show_Boxer_1();
    void OnClick_Show_Sickle_1();
    void SetRootFalse();
    void CallBack_getRollSkinInfo(const Bytes& body);
    void CallBack_rollSkin(const Bytes& body);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;
};

// Turns through the pictures of a pool's showcase: one child shown at a time, the next every 2 s.
class RollingSkinPicture : public platform::Component {
public:
    float dt = 0.0f;
    int id = 0;

protected:
    void onCreate() override;
    void onFrame() override;

private:
    void showOnly(int child);
};
