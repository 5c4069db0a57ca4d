#pragma once
// The chat screen: a page of quick phrases and the log of every line received, the free-text input
// with its send button, and the channel the lines go to (team, world, club, or one player by name).
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"
#include "lobby/LobbyWidgets.h"

#include <string>


struct ChatBar;
enum class ChatChannel : std::int32_t;

class Layer_Talk : public platform::Component {
public:
    platform::Ref<Button_Light> rapidChat, chatlog;
    platform::Ref<platform::SceneObject> layer_rapid, layer_log;
    platform::Ref<platform::SceneObject> rapidContent, logContent;
    platform::Ref<platform::SceneObject> nolog, newChatPoint;
    platform::Ref<platform::InputField> input;
    platform::Ref<platform::Button> send, close;
    platform::Ref<platform::ScrollRect> scrollbar;
    float logContentHeight = 0.0f;
    // The channel buttons, the channel's name and the private target's name.
    platform::Ref<platform::Button> btn_team, btn_world, btn_club, btn_whisper;
    platform::Ref<platform::Text> channelName;
    platform::Ref<platform::InputField> target;

    void Button_ChatLog();
    void Button_RapidChat();
    void Button_Send();
    void Button_Close();
    void RefreshChatLog();
    void SetChannel(ChatChannel c);
    [[nodiscard]] bool LogShown() const;

    // The chat screen of the current lobby, if one exists.
    [[nodiscard]] static Layer_Talk* Current();

protected:
    void onCreate() override;
    void onEnable() override;
    void onFrame() override;

private:
    void LayoutLog();
};

// One quick phrase.
class Button_RapidChatItem : public platform::Component {
public:
    int index = 0;
    void Set(int i);
    void OnClick_RapidChat();
};

// One line of the log: the player's own lines on the right, others' on the left.
class Button_ChatLogItem : public platform::Component {
public:
    platform::Ref<platform::Text> leftname, rightname, leftcontent, rightcontent;
    platform::Ref<platform::RectTransform> leftBG, rightBG;
    bool _isMyself = false;

    void SetItem(bool isMyself, const ChatBar& bar);

protected:
    void onFrame() override;

private:
    void Fit();
};
