/*
 * Draws the heads, frames and name-bar backgrounds as three lists and turns a tap into a request
 * to the lobby server. A tap runs Select, which stores the layer and index; OnClick_Select then
 * reads that pair and either sends a use request or asks about unlocking. Nothing changes locally
 * on sending: the replies, observed from onEnable to onDisable, write HeadManager and PlayerInfo.
 * Root_Head is not told of a change; it compares PlayerInfo with what it last drew on every frame.
 */
#include "lobby/Layer_PlayerHead.h"

#include "framework/core/EnumNameTable.h"
#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "lobby/Layer_RollSkin.h"
#include "lobby/MetaScreens.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"

using platform::Ref;

namespace {

// What differs between the layers: the request that uses an entry, the one that buys it, and the
// number of entries, which bounds the valid indices.
struct Tab {
    eProtocal use, buy;
    int count;
};
// Indexed directly by layer number, so the rows must stay in the order 0 heads, 1 frames, 2
// backgrounds that record() and entryName() also follow.
constexpr Tab tabs[] = {
    {eProtocal::changeHead, eProtocal::buyHead, static_cast<int>(eHeadName::count)},
    {eProtocal::changeHeadFrame, eProtocal::buyHeadFrame, static_cast<int>(eHeadFrameName::count)},
    {eProtocal::changeBarBg, eProtocal::buyBarbg, static_cast<int>(eBarBg::count)},
};

// The record of entry `index` of tab `layer`, or nullptr.
const HeadItem* record(int layer, int index) {
    HeadManager& hm = *HeadManager::Instance();
    // The three maps have different key types but share HeadItem as value, hence the generic
    // lambda. It uses find because operator[] would insert an empty record for an unknown key.
    const auto find = [](auto& map, auto key) -> const HeadItem* {
        const auto it = map.find(key);
        return it == map.end() ? nullptr : &it->second;
    };
    switch (layer) {
        case 0: return find(hm.dic_head, static_cast<eHeadName>(index));
        case 1: return find(hm.dic_frame, static_cast<eHeadFrameName>(index));
        default: return find(hm.dic_bg, static_cast<eBarBg>(index));
    }
}

// The enumerator's name doubles as the name of the template that meta::Make builds, so renaming an
// enumerator also changes which template is looked up.
std::string entryName(int layer, int index) {
    switch (layer) {
        case 0: return std::string(enumName(static_cast<eHeadName>(index)));
        case 1: return std::string(enumName(static_cast<eHeadFrameName>(index)));
        default: return std::string(enumName(static_cast<eBarBg>(index)));
    }
}

// The use and buy requests share one body, a single integer with the entry's index; the protocol
// id alone tells them apart.
void sendOne(eProtocal id, int value) {
    ByteStreamBuff b;
    b.Write_Int(value);
    SendToLobby(static_cast<int>(id), b.ToArray());
}

// Accepts a null entry and an entry without a "Check" child, so Select can pass on whatever it
// finds in the list.
void setCheck(platform::SceneObject* entry, bool shown) {
    if (!entry) return;
    if (platform::SceneObject* check = entry->findChild("Check")) check->setActive(shown);
}

} // namespace

void Layer_PlayerHead::onCreate() {
    const Ref<Layer_PlayerHead> self(this);
    meta::Wire(btn_head, self, &Layer_PlayerHead::OnClick_Head);
    meta::Wire(btn_frame, self, &Layer_PlayerHead::OnClick_Frame);
    meta::Wire(btn_bg, self, &Layer_PlayerHead::OnClick_bg);
    meta::Wire(btn_select, self, &Layer_PlayerHead::OnClick_Select);
    meta::Wire(back, self, &Layer_PlayerHead::OnClick_Back);
    // Opens the heads tab first. The two previews below start with the head and frame the player
    // wears now and stay so until an entry is tapped.
    OnClick_Head();
    const PlayerInfo& me = *PlayerInfo::Instance();
    preview(root_head_preview, enumName(me.head));
    preview(root_frame_preview, enumName(me.headFrame));
}

// The lists are rebuilt each time the screen is shown, before the reply handlers are registered.
void Layer_PlayerHead::onEnable() {
    CreateHeadContent();
    CreateHeadFrame();
    CreateBg();
    const Ref<Layer_PlayerHead> self(this);
    MessageCenter& mc = *MessageCenter::Instance();
    mc.addObsever(eProtocal::buyHead, Callback_NetMessage_Handle::Bind(self, &Layer_PlayerHead::CallBack_BuyHead));
    mc.addObsever(eProtocal::changeHead, Callback_NetMessage_Handle::Bind(self, &Layer_PlayerHead::CallBack_ChangeHead));
    mc.addObsever(eProtocal::changeHeadFrame,
                  Callback_NetMessage_Handle::Bind(self, &Layer_PlayerHead::CallBack_changeHeadFrame));
    mc.addObsever(eProtocal::changeBarBg, Callback_NetMessage_Handle::Bind(self, &Layer_PlayerHead::CallBack_changeBarBg));
}

// Removal passes newly bound handles, so each must name the same object and method as its
// counterpart in onEnable. A handler added there needs its line here too.
void Layer_PlayerHead::onDisable() {
    const Ref<Layer_PlayerHead> self(this);
    MessageCenter& mc = *MessageCenter::Instance();
    mc.removeObserver(eProtocal::buyHead, Callback_NetMessage_Handle::Bind(self, &Layer_PlayerHead::CallBack_BuyHead));
    mc.removeObserver(eProtocal::changeHead, Callback_NetMessage_Handle::Bind(self, &Layer_PlayerHead::CallBack_ChangeHead));
    mc.removeObserver(eProtocal::changeHeadFrame,
                      Callback_NetMessage_Handle::Bind(self, &Layer_PlayerHead::CallBack_changeHeadFrame));
    mc.removeObserver(eProtocal::changeBarBg,
                      Callback_NetMessage_Handle::Bind(self, &Layer_PlayerHead::CallBack_changeBarBg));
}

// The root is emptied first, so it holds one template at a time.
void Layer_PlayerHead::preview(const Ref<platform::SceneObject>& root, std::string_view name) {
    meta::ClearChildren(root);
    meta::Make(std::string(name), root);
}

namespace {

void clickable(platform::SceneObject* o, std::function<void()> action) {
    if (!o) return;
    // An entry without an image of its own gets one with alpha 0, which adds a graphic for the
    // button without changing the look.
    if (!o->getComponent<platform::Image>()) o->addComponent<platform::Image>()->color = {1, 1, 1, 0};
    o->getOrAddComponent<platform::Button>()->onClick.addListener(std::move(action));
}

} // namespace

void Layer_PlayerHead::CreateHeadContent() {
    meta::ClearChildren(content_head);
    const Ref<Layer_PlayerHead> self(this);
    // Entries are made in enum order, so a child's position equals its index; Select relies on
    // this to place the check mark. Each click holds its own copy of i and looks the screen up
    // through the Ref when it runs.
    for (int i = 0; i < static_cast<int>(eHeadName::count); ++i)
        clickable(meta::Make(entryName(0, i), content_head), [self, i] {
            if (Layer_PlayerHead* s = self.get()) s->Select(0, i);
        });
}

void Layer_PlayerHead::CreateHeadFrame() {
    meta::ClearChildren(content_frame);
    const Ref<Layer_PlayerHead> self(this);
    for (int i = 0; i < static_cast<int>(eHeadFrameName::count); ++i) {
        // A frame sits inside a holder, and the holder takes the click. The list's direct children
        // are therefore holders, which is why Select goes one level deeper for this tab.
        platform::SceneObject* holder = meta::Make("Head_Frame_Bg", content_frame);
        if (!holder) continue;
        if (platform::SceneObject* frame = meta::Make(entryName(1, i), Ref<platform::SceneObject>(holder)))
            if (auto* rt = frame->getComponent<platform::RectTransform>()) rt->sizeDelta = {155.0f, 155.0f};
        clickable(holder, [self, i] {
            if (Layer_PlayerHead* s = self.get()) s->Select(1, i);
        });
    }
}

void Layer_PlayerHead::CreateBg() {
    meta::ClearChildren(content_bg);
    const Ref<Layer_PlayerHead> self(this);
    for (int i = 0; i < static_cast<int>(eBarBg::count); ++i)
        clickable(meta::Make(entryName(2, i), content_bg), [self, i] {
            if (Layer_PlayerHead* s = self.get()) s->Select(2, i);
        });
}

void Layer_PlayerHead::openTab(int layer) {
    meta::Show(root_head, layer == 0);
    meta::Show(root_frame, layer == 1);
    meta::Show(root_bg, layer == 2);
    // Head and frame are previewed together in both of their tabs; the backgrounds have no
    // preview, so both roots are hidden there.
    meta::Show(root_head_preview, layer != 2);
    meta::Show(root_frame_preview, layer != 2);
    selectLayer = layer;
}

void Layer_PlayerHead::OnClick_Head() { openTab(0); }
void Layer_PlayerHead::OnClick_Frame() { openTab(1); }
void Layer_PlayerHead::OnClick_bg() { openTab(2); }

void Layer_PlayerHead::Select(int layer, int index) {
    // The layer is tested before tabs[layer] is read; in another order a bad layer would index
    // past the table.
    if (layer < 0 || layer > 2 || index < 0 || index >= tabs[layer].count) return;
    selectLayer = layer;
    selectIndex = index;
    const HeadItem* r = record(layer, index);
    if (platform::Button* b = btn_select.get())
        if (auto* t = b->sceneObject().getComponentInChildren<platform::Text>(true))
            t->setText(r && r->own == 1 ? "使用" : "解锁");
    if (layer == 0) preview(root_head_preview, entryName(0, index));
    if (layer == 1) preview(root_frame_preview, entryName(1, index));
    const Ref<platform::SceneObject>& list = layer == 0 ? content_head : layer == 1 ? content_frame : content_bg;
    platform::SceneObject* parent = list.get();
    if (!parent) return;
    // Every entry is visited, not just the chosen one, so the previous check goes off as the new
    // one goes on. With index 2, child 2 gets true and the rest get false.
    for (std::size_t i = 0; i < parent->transform().childCount(); ++i) {
        platform::SceneObject* entry = &parent->transform().child(i)->sceneObject();
        if (layer == 1) {
            // Steps from the holder to the frame inside it, which carries the check. An empty
            // holder gives null, which setCheck ignores.
            platform::Transform* inner = entry->transform().child(0);
            entry = inner ? &inner->sceneObject() : nullptr;
        }
        setCheck(entry, static_cast<int>(i) == index);
    }
}

void Layer_PlayerHead::OnClick_Select() {
    const Tab& tab = tabs[selectLayer];
    // Entry 0 is sent at once, with no look at its record or ownership; the other entries need a
    // record.
    if (selectIndex == 0) {
        sendOne(tab.use, 0);
        return;
    }
    const HeadItem* r = record(selectLayer, selectIndex);
    if (!r) return;
    if (r->own == 1) {
        sendOne(tab.use, selectIndex);
        return;
    }
    // An entry marked "ROLL" comes from the skin draw, so the player is asked about going there
    // and no buy request is sent.
    if (r->item == "ROLL") {
        MessageBoxManager::TwoButtonSetTextDelegate("是否前往寻宝？", "取消", "前往", {}, [] {
            // The hook set by the lobby takes precedence. Without it the first skin draw screen
            // found is activated, and the break keeps any others as they are.
            if (openSkinDraw) {
                openSkinDraw();
                return;
            }
            for (Layer_RollSkin* draw : platform::SceneObject::findObjectsOfType<Layer_RollSkin>()) {
                draw->sceneObject().setActive(true);
                break;
            }
        });
        return;
    }
    // Copied to locals because the answer comes later, when another entry may be selected; the
    // purchase must be for the entry the question was about.
    const eProtocal buy = tab.buy;
    const int index = selectIndex;
    // The server checks the balance; the client does not.
    MessageBoxManager::TwoButtonSetTextDelegate("需要金币解锁？", LocalizationManager::Cancel(), std::to_string(r->cost), {},
                                                [buy, index] { sendOne(buy, index); }, "coin");
}

void Layer_PlayerHead::OnClick_Back() { sceneObject().setActive(false); }

void Layer_PlayerHead::CallBack_BuyHead(const Bytes& body) {
    platform::log("CallBack_BuyHead");
    const auto head = meta::ReadOne(body, "buyHead");
    if (!head) return;
    // In this reply 0 means the purchase failed; another value is the index of the head bought.
    if (*head == 0) {
        MessageBoxManager::OneButtonSetTextDelegate("购买失败。", std::string("确定"));
        return;
    }
    HeadManager& hm = *HeadManager::Instance();
    const auto it = hm.dic_head.find(static_cast<eHeadName>(*head));
    // The iterator is used only after this test, so an index outside the enum or without a record
    // changes nothing.
    if (*head < 0 || *head >= static_cast<int>(eHeadName::count) || it == hm.dic_head.end()) {
        platform::log("buyHead: unknown head " + std::to_string(*head));
        return;
    }
    it->second.own = 1;
    PlayerInfo& me = *PlayerInfo::Instance();
    // The local balance follows the purchase: 500 coins and a cost of 200 leave 300. A head with
    // another kind of price leaves both balances alone.
    if (it->second.item == "COIN") me.coin -= it->second.cost;
    else if (it->second.item == "GEM") me.gem -= it->second.cost;
    CreateHeadContent();
}

// Shared end of the three change replies; `layer` picks the name for the log, the upper bound and
// the PlayerInfo field.
void Layer_PlayerHead::changed(int layer, const Bytes& body) {
    const char* names[] = {"changeHead", "changeHeadFrame", "changeBarBg"};
    const auto v = meta::ReadOne(body, names[layer]);
    if (!v) return;
    // Failure is -1 here, not 0 as in the buyHead reply, because 0 is a valid entry to change to.
    if (*v == -1) {
        MessageBoxManager::OneButtonSetTextDelegate("更换失败。", std::string("确定"));
        return;
    }
    // Checked before the casts below, so PlayerInfo never receives a value outside its enum from
    // here. The count itself is already too large: with 10 entries, 9 is the last one accepted.
    if (*v < 0 || *v >= tabs[layer].count) {
        platform::log(std::string(names[layer]) + ": unknown entry " + std::to_string(*v));
        return;
    }
    PlayerInfo& me = *PlayerInfo::Instance();
    if (layer == 0) me.head = static_cast<eHeadName>(*v);
    if (layer == 1) me.headFrame = static_cast<eHeadFrameName>(*v);
    if (layer == 2) me.bar_bg = static_cast<eBarBg>(*v);
    sceneObject().setActive(false);
    if (layer == 2) {
        platform::log("CallBack_changeBarBg");
        // Called after bar_bg is written, so a redraw that reads PlayerInfo gets the new
        // background.
        if (refreshProfileBg) refreshProfileBg();
    }
}

void Layer_PlayerHead::CallBack_ChangeHead(const Bytes& body) { changed(0, body); }
void Layer_PlayerHead::CallBack_changeHeadFrame(const Bytes& body) { changed(1, body); }
void Layer_PlayerHead::CallBack_changeBarBg(const Bytes& body) { changed(2, body); }

void Root_Head::Refresh() {
    meta::ClearChildren(Ref<platform::SceneObject>(&sceneObject()));
    const PlayerInfo& me = *PlayerInfo::Instance();
    // hn and fn record what is being drawn; onFrame compares against them, and without this update
    // it would rebuild both templates on every frame.
    hn = me.head;
    fn = me.headFrame;
    const Ref<platform::SceneObject> self(&sceneObject());
    meta::Make(std::string(enumName(hn)), self);
    meta::Make(std::string(enumName(fn)), self);
}

void Root_Head::onFrame() {
    const PlayerInfo& me = *PlayerInfo::Instance();
    // Costs two comparisons per frame while nothing changes. Either difference redraws head and
    // frame together, since Refresh clears both.
    if (me.head != hn || me.headFrame != fn) Refresh();
}
