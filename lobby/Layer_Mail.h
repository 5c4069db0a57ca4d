#pragma once
// The mail box: the list of the player's mails, the selected mail's text, date and reward, and the
// buttons that collect one reward or all of them, delete the collected mails and ask for the list
// again. The lobby's mail-list handler and the red dot on its mail button live here too.
#include "framework/data/MailManager.h"
#include "framework/net/Frame.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <optional>
#include <span>
#include <vector>

// One title row of the list (template "Button_Mail_Title", children "Title" and "DLine").
class Button_Mail_Title : public platform::Component {
public:
    void Set(const Mail& m);
    void Dark();
    void Light();
};

class Layer_Mail : public platform::Component {
public:
    platform::Ref<platform::SceneObject> Content, item;
    platform::Ref<platform::Button> back, receive, allReceive, delete_, refresh;
    platform::Ref<platform::Text> title, info, eDate, iNum;
    platform::Ref<platform::SceneObject> noMail, rect, coin, gem, chest, check;
    // The lobby's mail button (its child "Reddot" is the red dot); set by the lobby driver.
    platform::Ref<platform::SceneObject> mailButton;

    void OnClick_Refresh();
    void OnClick_AllReceive();
    void OnClick_DeleteMail();
    void RefreshMail();
    void DIsableAllRecv();
    void DarkAll();
    void CallBack_GetMailReward(const Bytes& msg);
    void CallBack_DeleteMail(const Bytes& msg);

    // The lobby's mail-list handler (getMail): replaces the mail table; when a lobby is current, its
    // red dot follows and a shown mail screen is rebuilt. A malformed list is refused with one log
    // line and the table stays as it was.
    static void CallBack_GetMail(const Bytes& msg);
    // Shows the child "Reddot" of `buttonMail` exactly when some mail is not collected.
    static void ShowMailReddot(platform::SceneObject* buttonMail);
    // The mail screen of the current lobby, if one exists.
    static Layer_Mail* Current();

    // The mail list of a getMail reply, or nothing when its counts or lengths do not fit the body.
    static std::optional<std::vector<Mail>> ReadMailList(std::span<const std::uint8_t> body);

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onEnable() override;
    void onDestroy() override;

private:
    void Select(int mid, Button_Mail_Title* row);
    std::vector<platform::Ref<Button_Mail_Title>> rows;
    bool allDisabled = false;
};

void registerMailComponents();
