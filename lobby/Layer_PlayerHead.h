#pragma once
// The head screen of the profile: all heads, head frames and name-bar backgrounds in three tabs, a
// preview of the choice, unlocking a locked one for its price (or a way to the skin draw when it
// can only be drawn), and asking the lobby server to use it. `Root_Head` shows the player's head
// and frame wherever it is placed and follows changes by itself.
#include "framework/data/HeadManager.h"
#include "framework/net/Frame.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"

#include <functional>

class Layer_PlayerHead : public platform::Component {
public:
    int selectLayer = 0;  // 0 heads, 1 frames, 2 backgrounds
    int selectIndex = 0;
    platform::Ref<platform::Button> back;
    platform::Ref<platform::SceneObject> content_head, content_frame, content_bg, root_head_preview, root_frame_preview,
        root_head, root_frame, root_bg;
    platform::Ref<platform::Button> btn_head, btn_frame, btn_bg, btn_select;

    // Set by the lobby: hides the profile screen and opens the skin draw (the default opens the
    // first skin draw screen of the loaded scenes and hides this screen's parent).
    static inline std::function<void()> openSkinDraw;
    // Set by the profile screen: redraws its name-bar background.
    static inline std::function<void()> refreshProfileBg;

    void CreateHeadContent();
    void CreateHeadFrame();
    void CreateBg();
    void OnClick_Head();
    void OnClick_Frame();
    void OnClick_bg();
    void OnClick_Select();
    void OnClick_Back();
    void Select(int layer, int index);
    void CallBack_BuyHead(const Bytes& body);
    void CallBack_ChangeHead(const Bytes& body);
    void CallBack_changeHeadFrame(const Bytes& body);
    void CallBack_changeBarBg(const Bytes& body);

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

private:
    void changed(int layer, const Bytes& body);
    void openTab(int layer);
    void preview(const platform::Ref<platform::SceneObject>& root, std::string_view name);
};

class Root_Head : public platform::Component {
public:
    eHeadName hn = eHeadName::Head_None;
    eHeadFrameName fn = eHeadFrameName::Head_Frame_None;
    void Refresh();

protected:
    void onEnable() override { Refresh(); }
    void onFrame() override;
};
