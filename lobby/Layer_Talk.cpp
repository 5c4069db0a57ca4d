/*
 * Runs the lobby's chat screen: a log of messages, a page of ready-made phrases, a channel choice
 * and a text field for sending. ChatManager holds the channel, the whisper target and the
 * messages, while this screen writes the player's choices into it and rebuilds its rows from it.
 * Rows size themselves to their text, and the screen stacks them again every frame, so a change in
 * a row's height needs no signal.
 */
#include "lobby/Layer_Talk.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/data/PlayerInfo.h"
#include "lobby/ChatManager.h"
#include "lobby/LobbySceneCamera.h"
#include "lobby/MetaScreens.h"
#include "startup/LoginScene.h"

using platform::Ref;
using platform::SceneObject;

namespace {

void Light(const Ref<Button_Light>& on, const Ref<Button_Light>& off) {
    if (Button_Light* b = on.get()) b->Light();
    if (Button_Light* b = off.get()) b->Reset();
}

float HeightOf(const Ref<platform::RectTransform>& rt) { return rt ? rt->sizeDelta.y : 0.0f; }
float WidthOf(const Ref<platform::RectTransform>& rt) { return rt ? rt->sizeDelta.x : 0.0f; }

// The text's rectangle takes the height its lines need, as a content-size fitter would.
float FitText(const Ref<platform::Text>& t) {
    platform::Text* text = t.get();
    // A missing text or rectangle counts as height 0, which leaves the callers' backgrounds with
    // their padding alone.
    if (!text) return 0.0f;
    auto* rt = text->sceneObject().getComponent<platform::RectTransform>();
    if (!rt) return 0.0f;
    rt->sizeDelta.y = text->preferredHeight();
    return rt->sizeDelta.y;
}

void SetSize(const Ref<platform::RectTransform>& rt, float width, float height) {
    if (platform::RectTransform* r = rt.get()) r->sizeDelta = {width, height};
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The screen

Layer_Talk* Layer_Talk::Current() {
    LobbySceneCamera* lobby = LobbySceneCamera::Current();
    SceneObject* screen = lobby ? lobby->layer_talk.get() : nullptr;
    return screen ? screen->getComponent<Layer_Talk>() : nullptr;
}

void Layer_Talk::onCreate() {
    const Ref<Layer_Talk> self(this);
    // A tab is held as its Button_Light, so the click is wired to the Button on the same object.
    const auto wireLight = [&self](const Ref<Button_Light>& tab, void (Layer_Talk::*op)()) {
        if (auto* b = tab ? tab->getComponent<platform::Button>() : nullptr) meta::Wire(Ref<platform::Button>(b), self, op);
    };
    wireLight(rapidChat, &Layer_Talk::Button_RapidChat);
    wireLight(chatlog, &Layer_Talk::Button_ChatLog);
    meta::Wire(send, self, &Layer_Talk::Button_Send);
    meta::Wire(close, self, &Layer_Talk::Button_Close);
    const auto wireChannel = [&self](const Ref<platform::Button>& b, ChatChannel c) {
        if (platform::Button* button = b.get())
            button->onClick.addListener([self, c] {
                if (Layer_Talk* t = self.get()) t->SetChannel(c);
            });
    };
    wireChannel(btn_team, ChatChannel::team);
    wireChannel(btn_world, ChatChannel::world);
    wireChannel(btn_club, ChatChannel::club);
    wireChannel(btn_whisper, ChatChannel::whisper);
    // SetChannel and Button_Send also copy the name from the field, so they do not depend on this
    // event having fired.
    if (platform::InputField* t = target.get())
        t->onEndEdit.addListener([](const std::string& name) { ChatManager::Instance()->whisperTarget = name; });

    // Puts lights, pages and rows into a matching first state, with the log in front.
    Button_ChatLog();
    ChatManager& chat = *ChatManager::Instance();
    // The phrase rows are built once. Each keeps its position in list_rapidChat, which is what a
    // click passes to SendRapid, so reordering the list later would make labels and positions
    // disagree.
    for (std::size_t i = 0; i < chat.list_rapidChat.size(); ++i) {
        SceneObject* item = meta::Make("Button_RapidChatItem", rapidContent);
        if (!item) break;
        if (auto* text = item->getComponentInChildren<platform::Text>()) text->setText(chat.list_rapidChat[i]);
        if (auto* phrase = item->getComponent<Button_RapidChatItem>()) phrase->Set(static_cast<int>(i));
    }
}

void Layer_Talk::onEnable() {
    // Out of a team or room the team channel has no one to reach: the screen opens on the world.
    ChatManager& chat = *ChatManager::Instance();
    if (chat.channel == ChatChannel::team && BattlePlayersInfo::Instance()->dic_UID_PlayerHeroInfo.empty())
        chat.channel = ChatChannel::world;
    // Called even when the channel is unchanged, because it also writes the channel's label and
    // shows or hides the whisper field.
    SetChannel(chat.channel);
}

void Layer_Talk::onFrame() {
    LayoutLog();
    const auto* area = logContent ? logContent->getComponent<platform::RectTransform>() : nullptr;
    const float height = area ? area->sizeDelta.y : 0.0f;
    // The scroll position is reset only when the log's height has changed; otherwise the player
    // could not scroll through older messages, being pulled back every frame.
    if (height == logContentHeight) return;
    logContentHeight = height;
    if (platform::ScrollRect* s = scrollbar.get()) s->setNormalizedPosition({0.0f, 0.0f});
}

// Rows differ in height: they are stacked from the top of the log, and the log is as tall as they are.
void Layer_Talk::LayoutLog() {
    SceneObject* log = logContent.get();
    auto* area = log ? log->getComponent<platform::RectTransform>() : nullptr;
    if (!area) return;
    constexpr float spacing = 10.0f;
    float total = 0.0f;
    std::vector<platform::RectTransform*> rows;
    for (std::size_t i = 0; i < log->transform().childCount(); ++i) {
        SceneObject& row = log->transform().child(i)->sceneObject();
        auto* rt = row.getComponent<platform::RectTransform>();
        // A row being destroyed can still be among the children after RefreshChatLog has cleared
        // them; counting it would leave a gap beside the new rows.
        if (!rt || row.isBeingDestroyed()) continue;
        rows.push_back(rt);
        total += rt->sizeDelta.y + (rows.size() > 1 ? spacing : 0.0f);
    }
    area->sizeDelta.y = total;
    // Positions are measured from the middle of the log, so the top edge is half the total. Three
    // rows of 100 give 100 + 110 + 110 = 320: y starts at 160, the centres fall at 110, 0 and
    // -110, and the last row ends at -160.
    float y = total / 2.0f;
    for (platform::RectTransform* rt : rows) {
        rt->anchoredPosition = {0.0f, y - rt->sizeDelta.y / 2.0f};
        y -= rt->sizeDelta.y + spacing;
    }
}

bool Layer_Talk::LogShown() const { return layer_log && layer_log->isActive(); }

// Rebuilding the rows also hides the new-message point, so opening the log counts as having read
// it.
void Layer_Talk::Button_ChatLog() {
    Light(chatlog, rapidChat);
    meta::Show(layer_rapid, false);
    meta::Show(layer_log, true);
    RefreshChatLog();
}

void Layer_Talk::Button_RapidChat() {
    Light(rapidChat, chatlog);
    meta::Show(layer_rapid, true);
    meta::Show(layer_log, false);
}

void Layer_Talk::Button_Close() { sceneObject().setActive(false); }

void Layer_Talk::SetChannel(ChatChannel c) {
    ChatManager& chat = *ChatManager::Instance();
    chat.channel = c;
    // Keeps the typed name before the field may be hidden below.
    if (platform::InputField* t = target.get()) chat.whisperTarget = t->text();
    // Indexed by the channel's numeric value, so the order must follow ChatChannel, and a new
    // channel needs a name here.
    static constexpr const char* names[] = {"队伍", "世界", "俱乐部", "私聊"};
    meta::SetText(channelName, names[static_cast<int>(c)]);
    if (platform::InputField* t = target.get()) t->sceneObject().setActive(c == ChatChannel::whisper);
}

void Layer_Talk::RefreshChatLog() {
    const ChatManager& chat = *ChatManager::Instance();
    if (chat.list_chatBar.empty()) {
        meta::Show(nolog, true);
    } else {
        meta::Show(nolog, false);
        meta::ClearChildren(logContent);
        const std::string& me = PlayerInfo::Instance()->name;
        for (const ChatBar& bar : chat.list_chatBar) {
            SceneObject* row = meta::Make("Button_ChatLogItem", logContent);
            if (!row) break;
            if (auto* item = row->getComponent<Button_ChatLogItem>()) item->SetItem(bar.name == me, bar);
        }
    }
    // Hidden whether or not there were messages to show.
    meta::Show(newChatPoint, false);
}

void Layer_Talk::Button_Send() {
    platform::InputField* field = input.get();
    if (!field) return;
    // The checks below return early without touching the field, so a refused message stays there
    // to be corrected; it is emptied only after SendText.
    const std::string text = field->text();
    if (text.empty()) {
        MessageBoxManager::OneButtonSetTextDelegate("未输入内容。", "确定");
        return;
    }
    if (loginscene::CharCount(text) > social::maxChatChars) {
        MessageBoxManager::OneButtonSetTextDelegate("字数超过限制。", "确定");
        return;
    }
    ChatManager& chat = *ChatManager::Instance();
    if (platform::InputField* t = target.get()) chat.whisperTarget = t->text();
    if (chat.channel == ChatChannel::team && BattlePlayersInfo::Instance()->dic_UID_PlayerHeroInfo.empty()) {
        MessageBoxManager::OneButtonSetTextDelegate(LocalizationManager::GetMyLocalText(10027).value_or(""),
                                                    LocalizationManager::Confirm());
        return;
    }
    chat.SendText(text);
    field->setText("");
}

// ---------------------------------------------------------------------------------------------------
// Rows

void Button_RapidChatItem::Set(int i) {
    // Meant to be called once per row: a second call would add a second listener, and one click
    // would then send the phrase twice.
    index = i;
    if (auto* b = getComponent<platform::Button>())
        b->onClick.addListener([self = Ref<Button_RapidChatItem>(this)] {
            if (Button_RapidChatItem* item = self.get()) item->OnClick_RapidChat();
        });
}

void Button_RapidChatItem::OnClick_RapidChat() { ChatManager::Instance()->SendRapid(index); }

void Button_ChatLogItem::SetItem(bool isMyself, const ChatBar& bar) {
    // Kept because Fit needs to know on later frames which side sets the row's height.
    _isMyself = isMyself;
    const std::string name = social::ChannelTag(bar.channel) + bar.name;
    const auto showSide = [](const Ref<platform::Text>& t, bool shown) {
        if (platform::Text* text = t.get()) text->sceneObject().setActive(shown);
    };
    showSide(leftname, !isMyself);
    showSide(leftcontent, !isMyself);
    showSide(rightname, isMyself);
    showSide(rightcontent, isMyself);
    if (leftBG) leftBG->sceneObject().setActive(!isMyself);
    if (rightBG) rightBG->sceneObject().setActive(isMyself);
    if (isMyself) {
        meta::SetText(rightname, name);
        meta::SetText(rightcontent, bar.content);
        SetSize(rightBG, WidthOf(leftBG), FitText(rightcontent) + 62.0f);
    } else {
        meta::SetText(leftname, name);
        meta::SetText(leftcontent, bar.content);
        SetSize(leftBG, WidthOf(rightBG), FitText(leftcontent) + 62.0f);
    }
    Fit();
}

void Button_ChatLogItem::onFrame() { Fit(); }

void Button_ChatLogItem::Fit() {
    // The left background takes the right one's width, then the right takes it back from the left,
    // so both end up equally wide. The widths come from each other, so a missing background would
    // give the remaining one width 0.
    SetSize(leftBG, WidthOf(rightBG), FitText(leftcontent) + 62.0f);
    SetSize(rightBG, WidthOf(leftBG), FitText(rightcontent) + 62.0f);
    auto* own = sceneObject().getComponent<platform::RectTransform>();
    // The row follows the side in use and keeps its own width. A text 30 high gives a background
    // of 92 and a row of 164.
    if (own) own->sizeDelta = {own->sizeDelta.x, (_isMyself ? HeightOf(rightBG) : HeightOf(leftBG)) + 72.0f};
}
