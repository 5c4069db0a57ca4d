#pragma once
// The activity screen and its four pages: the seven-day login reward, the growth rewards, the
// invite code (lobby/Layer_InviteCode.h) and the one-time reward. A page button shows the waiting
// mark and asks the server; the reply shows and fills the page. The lobby registers the replies'
// handlers for the whole login (RegisterActivityHandlers); a collect reply adds its reward to the
// player's records whether or not a lobby is shown, and marks the page only when one is.
#include "framework/net/Frame.h"
#include "framework/net/eProtocal.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class MessageCenter;
class Layer_InviteCode;

// One day of the seven-day page (a button; `day` 1 to 7 set in the template).
class Icon_7Day_item : public platform::Component {
public:
    std::int32_t day = 1;
    platform::Ref<platform::SceneObject> _lock, check, receive;
    bool canReceive = false;

    void Set(int day_count, int reward);
    void Check();
    void OnClick_Receive();

protected:
    void onCreate() override;
};

class Layer_7Day : public platform::Component {
public:
    platform::Ref<Icon_7Day_item> item1, item2, item3, item4, item5, item6, item7;
    std::int32_t days = 0;

    void Refresh(int d, const std::array<std::int32_t, 7>& flags);
    void Receive(int i);

private:
    [[nodiscard]] Icon_7Day_item* Item(int i) const;
};

// One reward row of the growth and invite pages (template "Bar_ActivityReward").
class Bar_ActivityReward : public platform::Component {
public:
    std::int32_t tid = 0;
    eProtocal prot = eProtocal::getGrowUpReward;
    platform::Ref<platform::Button> submit;
    platform::Ref<platform::Text> info, process, reward;
    platform::Ref<platform::SceneObject> coin, gem;
    bool isComplete = false, isReceive = false;

    void SetBar(int _id, int _isReceive, const std::string& _info, int _process, int _max, const std::string& _item,
                const std::string& _reward, eProtocal _prot);
    void Receive();
    void Onclick_ReceiveReward();

protected:
    void onCreate() override;

private:
    void SetLabel(const std::string& s);
};

// One row's fixed columns: its condition text, target, reward icon and amount.
struct ActivityRow {
    int textId;
    const char* value;
    int target;
    const char* item;
    const char* amount;
};

class Layer_GrowUpReward : public platform::Component {
public:
    platform::Ref<platform::SceneObject> grid;
    void Refresh(const std::array<std::int32_t, 8>& flags);
};

class Layer_RMB6 : public platform::Component {
public:
    platform::Ref<platform::Button> submit;
    std::int32_t ret = 0;
    void Set(int r);
    void Onclick_Submit();

protected:
    void onCreate() override;
};

class Layer_Activity : public platform::Component {
public:
    platform::Ref<platform::Button> btn_7day, btn_growUp, inviteCode, btn_6rmb;
    platform::Ref<platform::SceneObject> layer_7day, layer_growUp, layer_inviteCode, layer_6rmb, loading;
    // Closes the screen (not part of the page set).
    platform::Ref<platform::Button> back;

    void OnClick_7Day();
    void OnClick_GrowUp();
    void Onclick_inviteCode();
    void OnClick_6RMB();
    void Loading();
    // Hides the waiting mark and shows `page` alone.
    void ShowPage(const platform::Ref<platform::SceneObject>& page);

    [[nodiscard]] Layer_7Day* SevenDay() const;
    [[nodiscard]] Layer_GrowUpReward* GrowUp() const;
    [[nodiscard]] Layer_InviteCode* Invite() const;
    [[nodiscard]] Layer_RMB6* RMB6() const;
    // The activity screen of the current lobby, if one exists.
    [[nodiscard]] static Layer_Activity* Current();

    // The lobby's reply handlers.
    static void CallBack_refresh7DayReward(const Bytes& msg);
    static void CallBack_get7DayReward(const Bytes& msg);
    static void Callback_refreshGrowUpReward(const Bytes& msg);
    static void Callback_getGrowUpReward(const Bytes& msg);
    static void Callback_refreshInviteReward(const Bytes& msg);
    static void Callback_getInviteReward(const Bytes& msg);
    static void Callback_InviteCode(const Bytes& msg);
    static void CallBack_refreshRMB6Reward(const Bytes& msg);
    static void CallBack_getRMB6Reward(const Bytes& msg);

    // The reward of a collect reply: coins and gems added, or a skin owned (388 gems when it is
    // owned already). Items outside the activity's range add nothing.
    static void GrantSevenDay(int day);
    static void GrantGrowUp(int item);
    static void GrantInvite(int item);
    static void GrantRMB6();

protected:
    void onCreate() override;
    void onEnable() override { Loading(); }
};

// The notice panel's two shortcuts into the activity screen.
class Layer_Board : public platform::Component {
public:
    platform::Ref<platform::Button> Day7, RMB6;
    void OnClick_Day7();
    void OnClick_RMB6();

protected:
    void onCreate() override;
};

namespace activity {
// The fixed rows of the growth and invite pages, in item order.
[[nodiscard]] const std::array<ActivityRow, 8>& GrowUpRows();
[[nodiscard]] const std::array<ActivityRow, 6>& InviteRows();
// Rebuilds `grid` with one "Bar_ActivityReward" row per entry of `rows` (items numbered from 1).
void FillRows(const platform::Ref<platform::SceneObject>& grid, std::span<const ActivityRow> rows,
              std::span<const std::int32_t> flags, std::span<const int> progress, eProtocal prot);
// Sets the activity key, shows the current lobby's activity screen and presses its page `tab`.
void OpenActivity(std::string_view tab);
// The lobby's handlers of the activity replies, kept for the whole login.
void RegisterActivityHandlers(MessageCenter& mc);
} // namespace activity
