/*
 * Runs three skin pools of six prizes each and the view of the prize just won. A pool's state is
 * roll_str, one digit from '1' to '6' per draw: its length picks the next price, its digits the
 * marked prizes, and a final '1' means the pool is complete. Layer_RollSkin takes the server's
 * replies and passes them to the pools; Refresh replaces the state, while ShowResult charges and
 * grants one draw and calls back to the screen's ShowItem. Init must name a pool's prizes before a
 * result arrives. Separately, RollingSkinPicture cycles through its children on a timer.
 */
#include "lobby/Layer_RollSkin.h"

#include "framework/assets/UiSprite.h"
#include "framework/core/EnumNameTable.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/SkinManager.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "lobby/MetaScreens.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <cstdio>

using platform::Ref;

namespace {

void buttonText(const Ref<platform::Button>& b, const std::string& s) {
    if (platform::Button* button = b.get())
        if (auto* t = button->sceneObject().getComponentInChildren<platform::Text>(true)) t->setText(s);
}

template <class E>
E parsed(const std::string& name, E fallback) {
    // A name the enum lacks gives the fallback, so the caller gets a valid value either way.
    const auto v = enumFromName<E>(name);
    return v ? *v : fallback;
}

// Marks an entry that exists and adds none: an unknown key leaves the map as it was.
template <class K, class R>
void ownIn(std::map<K, R>& m, K k) {
    if (auto it = m.find(k); it != m.end()) it->second.own = 1;
}

} // namespace

// [SECTION] One pool

platform::Text* Root_Roll_Skin::label(int i) const {
    // The array follows the prize order: index i belongs to the digit i + 1. The result is null
    // for an index outside 0 to 5 and for a label that is not set.
    const Ref<platform::Text>* labels[] = {&txt_item_1, &txt_item_2, &txt_item_3, &txt_item_4, &txt_item_5, &txt_item_6};
    return i >= 0 && i < 6 ? labels[i]->get() : nullptr;
}

// Saves the label texts before ShowChance overwrites them with percentages, so that HideChance can
// put them back. onCreate and Refresh both call it, as either may come first, and the flag stops a
// later call from saving percentages as names.
void Root_Roll_Skin::keepLabels() {
    if (labelsKept) return;
    labelsKept = true;
    for (int i = 0; i < 6; ++i)
        if (platform::Text* t = label(i)) str_item[static_cast<std::size_t>(i)] = t->text();
}

void Root_Roll_Skin::onCreate() {
    keepLabels();
    IsAll();
    const Ref<Root_Roll_Skin> self(this);
    meta::Wire(btn_show_chance, self, &Root_Roll_Skin::OnClick_ShowChance);
    meta::Wire(btn_roll, self, &Root_Roll_Skin::OnClick_RollSkin);
}

// Keeps the names for ShowItem and their enum values for the ownership tables. Slot 0 is the skin,
// which is looked up by name; slots 1 to 5 are the head, two emojis, the frame and the background,
// matching the digits '2' to '6'.
void Root_Roll_Skin::Init(std::string s1, std::string s2, std::string s3, std::string s4, std::string s5,
                          std::string s6, eRollSkin es) {
    itemStrs = {std::move(s1), std::move(s2), std::move(s3), std::move(s4), std::move(s5), std::move(s6)};
    selectedRoll = es;
    head = parsed(itemStrs[1], eHeadName::Head_None);
    emoji1 = parsed(itemStrs[2], eEmoji::Emoji_Spear_1);
    emoji2 = parsed(itemStrs[3], eEmoji::Emoji_Spear_2);
    frame = parsed(itemStrs[4], eHeadFrameName::Head_Frame_None);
    bg = parsed(itemStrs[5], eBarBg::Bg_Bar_None);
}

// The mark is the label's first child; a label without one is left alone.
void Root_Roll_Skin::CheckItem(int i) {
    if (platform::Text* t = label(i))
        if (platform::Transform* mark = t->sceneObject().transform().child(0)) mark->sceneObject().setActive(true);
}

// Rebuilds the marks from the server's digits: "35" zeroes weights 2 and 4 and marks those two
// labels, while a '1' zeroes and marks all six. Old marks are cleared first so that none outlives
// the state it came from.
void Root_Roll_Skin::Refresh(const std::string& str) {
    keepLabels();
    roll_str = str;
    for (int i = 0; i < 6; ++i)
        if (platform::Text* t = label(i))
            if (platform::Transform* mark = t->sceneObject().transform().child(0)) mark->sceneObject().setActive(false);
    for (char c : str) {
        if (c == '1') {
            weight.fill(0);
            for (int i = 0; i < 6; ++i) CheckItem(i);
        } else if (c >= '2' && c <= '6') {
            weight[static_cast<std::size_t>(c - '1')] = 0;
            CheckItem(c - '1');
        }
    }
    IsAll();
}

// The last digit is enough, as ShowResult accepts no draw after a '1': "35" is still open, "351"
// is complete.
bool Root_Roll_Skin::IsGetAllReward() const { return !roll_str.empty() && roll_str.back() == '1'; }

// The number of draws made is the index of the next price: "35" has two digits, so costs[2] is
// due. A result of -1 means no price is left, which IsAll and the draw checks treat as complete.
int Root_Roll_Skin::NextPrice() const {
    return roll_str.size() < costs.size() ? costs[roll_str.size()] : -1;
}

// Reads roll_str, so it has to run after each change to it.
void Root_Roll_Skin::IsAll() {
    const bool done = IsGetAllReward() || NextPrice() < 0;
    if (platform::Button* b = btn_roll.get()) b->sceneObject().setActive(!done);
    meta::Show(complete, done);
    if (!done) buttonText(btn_roll, std::to_string(NextPrice()));
}

void Root_Roll_Skin::OnClick_RollSkin() {
    if (IsGetAllReward() || NextPrice() < 0) {
        platform::log("get all skin reward");
        return;
    }
    // Only the balance is tested here; the gems are taken in ShowResult, once the server has
    // drawn.
    if (PlayerInfo::Instance()->gem < NextPrice()) {
        MessageBoxManager::OneButtonSetTextDelegate("钻石不足。", std::string("确认"));
        return;
    }
    ByteStreamBuff b;
    b.Write_Int(static_cast<int>(selectedRoll));
    SendToLobby(static_cast<int>(eProtocal::rollSkin), b.ToArray());
}

void Root_Roll_Skin::ShowResult(const std::string& result) {
    // A result the pool cannot hold (a prize drawn already, or any draw once complete) is refused.
    if (result.size() != 1 || result[0] < '1' || result[0] > '6' || roll_str.find(result[0]) != std::string::npos ||
        IsGetAllReward() || NextPrice() < 0) {
        platform::log("rollSkin result refused: " + result);
        return;
    }
    // Has to come before the digit is added: NextPrice goes by the length of roll_str and would
    // then give the price of the following draw.
    PlayerInfo::Instance()->gem -= NextPrice();
    roll_str += result;
    HeadManager& hm = *HeadManager::Instance();
    // Without a parent screen the prize is still granted; only its display is skipped.
    auto* screen = sceneObject().getComponentInParent<Layer_RollSkin>();
    const int prize = result[0] - '1';
    switch (prize) {
        case 0: {
            // Prize 0 brings the other five with it, which is why it zeroes the weights and marks
            // the whole pool.
            SkinManager::Instance()->dic_skinInfo[itemStrs[0]].own = 1;
            ownIn(hm.dic_head, head);
            ownIn(hm.dic_emoji, emoji1);
            ownIn(hm.dic_emoji, emoji2);
            ownIn(hm.dic_frame, frame);
            ownIn(hm.dic_bg, bg);
            weight.fill(0);
            if (screen) screen->ShowItem("skin", itemStrs[0], "red");
            for (int i = 0; i < 6; ++i) CheckItem(i);
            break;
        }
        case 1:
            ownIn(hm.dic_head, head);
            if (screen) screen->ShowItem("head", itemStrs[1], "orange");
            break;
        case 2:
        case 3:
            // The digit '3' is prize 2 and emoji1, '4' is prize 3 and emoji2; the same number
            // indexes itemStrs.
            ownIn(hm.dic_emoji, prize == 2 ? emoji1 : emoji2);
            if (screen) screen->ShowItem("emoji", itemStrs[static_cast<std::size_t>(prize)], "blue");
            break;
        case 4:
            ownIn(hm.dic_frame, frame);
            if (screen) screen->ShowItem("frame", itemStrs[4], "green");
            break;
        default:
            ownIn(hm.dic_bg, bg);
            if (screen) screen->ShowItem("bg", itemStrs[5], "green");
            break;
    }
    // Prize 0 has already dealt with the weights and marks in its own case.
    if (prize != 0) {
        weight[static_cast<std::size_t>(prize)] = 0;
        CheckItem(prize);
    }
    // The weights have changed, so the percentages are redone. HideChance goes first because
    // ShowChance skips weights of 0, and the prize just drawn would otherwise keep its old
    // percentage.
    if (isShowChance) {
        buttonText(btn_show_chance, "隐藏概率");
        HideChance();
        ShowChance();
    }
    IsAll();
}

void Root_Roll_Skin::OnClick_ShowChance() {
    isShowChance = !isShowChance;
    if (!isShowChance) {
        buttonText(btn_show_chance, "显示概率");
        HideChance();
    } else {
        buttonText(btn_show_chance, "隐藏概率");
        ShowChance();
    }
}

// A chance is the weight's share of the weights still left: if only 1 and 3 remained, they would
// show 25.00% and 75.00%. Drawn prizes keep their names, and with nothing left the method returns
// before dividing by zero.
void Root_Roll_Skin::ShowChance() {
    int total = 0;
    for (int w : weight) total += w;
    if (total <= 0) return;
    for (int i = 0; i < 6; ++i) {
        const int w = weight[static_cast<std::size_t>(i)];
        if (w <= 0) continue;
        char text[32];
        std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(static_cast<float>(w * 100) / static_cast<float>(total)));
        if (platform::Text* t = label(i)) t->setText(text);
    }
}

void Root_Roll_Skin::HideChance() {
    for (int i = 0; i < 6; ++i)
        if (platform::Text* t = label(i)) t->setText(str_item[static_cast<std::size_t>(i)]);
}

// [SECTION] The screen

void Layer_RollSkin::onCreate() {
    if (auto* p = root_spear_1.get())
        p->Init("Spear_1_0", "Head_Spear_1", "Emoji_Spear_1", "Emoji_Spear_2", "Head_Frame_Spear_1", "Bg_Bar_Spear_1",
                eRollSkin::spear_1);
    if (auto* p = root_boxer_1.get())
        p->Init("Boxer_1_0", "Head_Boxer_1", "Emoji_Boxer_1", "Emoji_Boxer_2", "Head_Frame_Boxer_1", "Bg_Bar_Boxer_1",
                eRollSkin::boxer_1);
    if (auto* p = root_sickle_1.get())
        p->Init("Sickle_1_0", "Head_Sickle_1", "Emoji_Sickle_1", "Emoji_Sickle_2", "Head_Frame_Sickle_1",
                "Bg_Bar_Sickle_1", eRollSkin::sickle_1);
    const Ref<Layer_RollSkin> self(this);
    meta::Wire(btn_spear_1, self, &Layer_RollSkin::OnClick_Show_Spear_1);
    meta::Wire(btn_boxer_1, self, &Layer_RollSkin::OnClick_Show_Boxer_1);
    meta::Wire(btn_sickle_1, self, &Layer_RollSkin::OnClick_Show_Sickle_1);
    meta::Wire(btn_show_tips, self, &Layer_RollSkin::OnClick_ShowTips);
    meta::Wire(btn_closeItem, self, &Layer_RollSkin::OnClick_CloseItem);
    // The reply arrives in CallBack_getRollSkinInfo, which brings the three pools up to date.
    SendToLobby(static_cast<int>(eProtocal::getRollSkinInfo));
    OnClick_CloseItem();
    meta::Show(go_tips, isShowTips);
    OnClick_Show_Spear_1();
}

void Layer_RollSkin::onEnable() {
    const Ref<Layer_RollSkin> self(this);
    MessageCenter::Instance()->addObsever(eProtocal::getRollSkinInfo,
                                          Callback_NetMessage_Handle::Bind(self, &Layer_RollSkin::CallBack_getRollSkinInfo));
    MessageCenter::Instance()->addObsever(eProtocal::rollSkin,
                                          Callback_NetMessage_Handle::Bind(self, &Layer_RollSkin::CallBack_rollSkin));
}

void Layer_RollSkin::onDisable() {
    const Ref<Layer_RollSkin> self(this);
    MessageCenter::Instance()->removeObserver(
        eProtocal::getRollSkinInfo, Callback_NetMessage_Handle::Bind(self, &Layer_RollSkin::CallBack_getRollSkinInfo));
    MessageCenter::Instance()->removeObserver(eProtocal::rollSkin,
                                              Callback_NetMessage_Handle::Bind(self, &Layer_RollSkin::CallBack_rollSkin));
}

void Layer_RollSkin::onFrame() { meta::SetText(txt_gem, std::to_string(PlayerInfo::Instance()->gem)); }

// Each show button calls this first, so that one pool at most is visible.
void Layer_RollSkin::SetRootFalse() {
    for (auto* r : {&root_spear_1, &root_boxer_1, &root_sickle_1})
        if (Root_Roll_Skin* p = r->get()) p->sceneObject().setActive(false);
}

void Layer_RollSkin::OnClick_Show_Spear_1() {
    SetRootFalse();
    if (Root_Roll_Skin* p = root_spear_1.get()) p->sceneObject().setActive(true);
}
void Layer_RollSkin::OnClick_Show_Boxer_1() {
    SetRootFalse();
    if (Root_Roll_Skin* p = root_boxer_1.get()) p->sceneObject().setActive(true);
}
void Layer_RollSkin::OnClick_Show_Sickle_1() {
    SetRootFalse();
    if (Root_Roll_Skin* p = root_sickle_1.get()) p->sceneObject().setActive(true);
}

void Layer_RollSkin::OnClick_ShowTips() {
    isShowTips = !isShowTips;
    meta::Show(go_tips, isShowTips);
}

void Layer_RollSkin::OnClick_CloseItem() {
    meta::Show(layer_item, false);
    meta::Show(layer_roll, true);
}

// Heads and backgrounds are built from the template `_name` inside their holder; skins, frames and
// emojis put the sprite of that name on the holder's own image. A colour other than red, orange or
// blue lights the green glow.
void Layer_RollSkin::ShowItem(const std::string& type, const std::string& _name, const std::string& c) {
    // item_root is hidden with the rest and stays so until the delayed ShowItem_Root below.
    for (auto* o : {&item_root, &item_bg, &item_head, &item_frame, &item_skin, &item_emoji}) meta::Show(*o, false);
    if (type == "bg" || type == "head") {
        const Ref<platform::SceneObject>& holder = type == "bg" ? item_bg : item_head;
        meta::Show(holder, true);
        // Removes the prize shown last time, which would otherwise stay beside the new one.
        meta::ClearChildren(holder);
        meta::Make(_name, holder);
    } else if (type == "skin" || type == "frame" || type == "emoji") {
        const Ref<platform::SceneObject>& holder = type == "skin" ? item_skin : type == "frame" ? item_frame : item_emoji;
        meta::Show(holder, true);
        if (platform::SceneObject* o = holder.get())
            if (auto* image = o->getComponent<platform::Image>()) SetSpriteByName(*image, _name);
    }
    for (auto* g : {&glow_red, &glow_orange, &glow_blue, &glow_green}) meta::Show(*g, false);
    meta::Show(c == "red" ? glow_red : c == "orange" ? glow_orange : c == "blue" ? glow_blue : glow_green, true);
    meta::Show(layer_item, true);
    meta::Show(layer_roll, false);
    const Ref<Layer_RollSkin> self(this);
    invoke([self] {
        if (Layer_RollSkin* s = self.get()) s->ShowItem_Root();
    }, 0.5f);
}

void Layer_RollSkin::ShowItem_Root() { meta::Show(item_root, true); }

void Layer_RollSkin::CallBack_getRollSkinInfo(const Bytes& body) {
    const auto pools = meta::ReadRollSkinInfo(body);
    if (!pools) return;
    // Spear, boxer, sickle is the order of the strings in the reply, and CallBack_rollSkin indexes
    // its pools in the same order.
    Root_Roll_Skin* parts[] = {root_spear_1.get(), root_boxer_1.get(), root_sickle_1.get()};
    for (std::size_t i = 0; i < 3; ++i)
        if (parts[i]) parts[i]->Refresh((*pools)[i]);
}

void Layer_RollSkin::CallBack_rollSkin(const Bytes& body) {
    const auto reply = meta::ReadRollSkin(body);
    // A result of "0" ends here without a charge, since gems are taken only in ShowResult.
    if (!reply || reply->result == "0") return;
    Root_Roll_Skin* parts[] = {root_spear_1.get(), root_boxer_1.get(), root_sickle_1.get()};
    if (reply->pool < 0 || reply->pool > 2) {
        platform::log("rollSkin: unknown pool " + std::to_string(reply->pool));
        return;
    }
    if (Root_Roll_Skin* p = parts[reply->pool]) p->ShowResult(reply->result);
}

// [SECTION] Showcase

void RollingSkinPicture::showOnly(int child) {
    platform::Transform& t = transform();
    for (std::size_t i = 0; i < t.childCount(); ++i)
        t.child(i)->sceneObject().setActive(static_cast<int>(i) == child);
}

void RollingSkinPicture::onCreate() { showOnly(id); }

void RollingSkinPicture::onFrame() {
    // Unscaled time keeps the pictures changing while game time is slowed or stopped. After 2
    // seconds the timer restarts from 0, dropping any excess.
    dt += platform::Time::unscaledDeltaTime();
    if (dt < 2.0f) return;
    dt = 0.0f;
    const int count = static_cast<int>(transform().childCount());
    // With three children id runs 0, 1, 2, 0; the test avoids a modulo by zero when there are
    // none.
    id = count > 0 ? (id + 1) % count : 0;
    showOnly(id);
}
