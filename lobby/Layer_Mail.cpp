/*
 * Keeps the lobby's mail list and the screen that shows it. A list reply is decoded in full,
 * replaces MailManager's dic_mail, and the visible screen is then rebuilt from that store. Clicks
 * on collect or delete only send requests; the store and the player's currencies change when the
 * reply callbacks run, and these end in RefreshMail. Rows and listeners refer to mails by id and
 * look them up again, because the store can be replaced between a redraw and a click.
 */
#include "lobby/Layer_Mail.h"

#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/core/MyColor.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/eProtocal.h"
#include "lobby/LobbySceneCamera.h"
#include "lobby/LobbyWidgets.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace platform;

namespace {

// The screen the current lobby made; a new lobby's screen replaces it.
Ref<Layer_Mail>& currentScreen() {
    static Ref<Layer_Mail> screen;
    return screen;
}

// Reads a reply body field by field, refusing a field that runs past the end.
class ReplyReader {
public:
    // The reader keeps a view, not a copy, so the reply body must outlive it.
    explicit ReplyReader(std::span<const std::uint8_t> body) : data(body) {}
    bool Int(std::int32_t& out) {
        // `at` never passes the end of the data, so this subtraction cannot wrap below zero.
        if (data.size() - at < 4) return false;
        std::uint32_t v = 0;
        // The wire order is little-endian, so the loop starts with the last byte: 2C 01 00 00
        // becomes 300.
        for (int i = 3; i >= 0; --i) v = (v << 8) | data[at + static_cast<std::size_t>(i)];
        out = static_cast<std::int32_t>(v);
        at += 4;
        return true;
    }
    // A text is an int32 byte count followed by that many bytes. A negative count is refused
    // before the cast would turn it into a huge size. On failure the count may already be
    // consumed, so a caller has to give up on the whole reply.
    bool Text(std::string& out) {
        std::int32_t n = 0;
        if (!Int(n) || n < 0 || static_cast<std::size_t>(n) > data.size() - at) return false;
        out.assign(reinterpret_cast<const char*>(data.data() + at), static_cast<std::size_t>(n));
        at += static_cast<std::size_t>(n);
        return true;
    }
    [[nodiscard]] std::size_t Remaining() const noexcept { return data.size() - at; }

private:
    std::span<const std::uint8_t> data;
    std::size_t at = 0;
};

// The smallest mail on the wire: four int32 fields and five empty texts.
constexpr std::size_t smallestMail = 4 * 4 + 5 * 4;

void SetLabel(Button* b, const std::string& text) {
    if (!b) return;
    if (auto* label = b->sceneObject().getComponentInChildren<Text>(true)) label->setText(text);
}

void Tint(Button* b, eButtonColor c) {
    if (b) b->sceneObject().getOrAddComponent<ButtonColor>()->SetColor(c);
}

void Show(const Ref<SceneObject>& o, bool shown) {
    if (SceneObject* s = o.get()) s->setActive(shown);
}

void SetText(const Ref<Text>& t, const std::string& text) {
    if (Text* w = t.get()) w->setText(text);
}

// The listener holds a Ref and tests it at click time, so a click that finds the component gone
// does nothing.
template <class T>
void Wire(const Ref<Button>& b, T* self, void (T::*op)()) {
    if (Button* button = b.get())
        button->onClick.addListener([ref = Ref<T>(self), op] {
            if (T* s = ref.get()) (s->*op)();
        });
}

// The sum is made in long long, where two ints cannot overflow, then limited to the int range:
// 2147483600 plus 100 gives 2147483647.
int AddClamped(int have, int add) {
    const long long sum = static_cast<long long>(have) + add;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Both adding and removing an observer build their handler through these two functions, so that
// the removal names the same target and method as the registration.
Callback_NetMessage_Handle RewardHandler(Layer_Mail* self) {
    return Callback_NetMessage_Handle::Bind(Ref<Layer_Mail>(self), &Layer_Mail::CallBack_GetMailReward);
}
Callback_NetMessage_Handle DeleteHandler(Layer_Mail* self) {
    return Callback_NetMessage_Handle::Bind(Ref<Layer_Mail>(self), &Layer_Mail::CallBack_DeleteMail);
}

} // namespace

// The labels are found by child name in the row prefab; a child that is absent is skipped.
void Button_Mail_Title::Set(const Mail& m) {
    if (Transform* t = transform().find("Title"))
        if (auto* text = t->sceneObject().getComponent<Text>()) text->setText(m.title);
    if (Transform* t = transform().find("DLine"))
        if (auto* text = t->sceneObject().getComponent<Text>()) text->setText(m.dline + "过期");
}

// Dark is the look of an unselected row and Light that of the selected one; Select darkens all
// rows before lighting one.
void Button_Mail_Title::Dark() { sceneObject().getOrAddComponent<MyColor>()->SetColor(eColor::black1); }
void Button_Mail_Title::Light() { sceneObject().getOrAddComponent<MyColor>()->SetColor(eColor::blue1); }

// All or nothing: a malformed reply gives nullopt, while a valid reply with no mails gives an
// empty vector. Callers must keep the two apart, since only the second may empty the store.
std::optional<std::vector<Mail>> Layer_Mail::ReadMailList(std::span<const std::uint8_t> body) {
    ReplyReader in(body);
    std::int32_t count = 0;
    // The count is checked against the bytes left before anything is allocated for it. A mail
    // takes at least 36 bytes, so a 100-byte reply, with 96 left after the count, can hold at most
    // 2. Dividing avoids the overflow that multiplying the count could bring.
    if (!in.Int(count) || count < 0 || static_cast<std::size_t>(count) > in.Remaining() / smallestMail) {
        log("mail list refused: count " + std::to_string(count) + " does not fit " + std::to_string(body.size()) +
            " bytes");
        return std::nullopt;
    }
    std::vector<Mail> mails(static_cast<std::size_t>(count));
    for (Mail& m : mails) {
        // The reads follow the field order on the wire, and || runs them left to right and stops
        // at the first failure; reordering them would misread each mail.
        if (!in.Int(m.mid) || !in.Text(m.title) || !in.Text(m.content) || !in.Text(m.reward) || !in.Int(m.num) ||
            !in.Text(m.edate) || !in.Text(m.dline) || !in.Int(m.isReceive)) {
            log("mail list refused: a mail runs past the end of the reply");
            return std::nullopt;
        }
    }
    return mails;
}

void Layer_Mail::CallBack_GetMail(const Bytes& msg) {
    std::optional<std::vector<Mail>> mails = ReadMailList(msg);
    // A refused reply leaves the earlier mails untouched.
    if (!mails) return;
    MailManager& mm = *MailManager::Instance();
    mm.dic_mail.clear();
    // Should an id occur twice in the reply, the later mail wins.
    for (Mail& m : *mails) mm.dic_mail[m.mid] = std::move(m);
    Camera* cam = Camera::main();
    // The store is already up to date here; only the widgets depend on the lobby camera and a
    // current screen.
    if (!cam || !cam->getComponent<LobbySceneCamera>()) return;
    Layer_Mail* screen = Current();
    if (!screen) return;
    ShowMailReddot(screen->mailButton.get());
    // A hidden screen needs no redraw now, as onEnable rebuilds it from the store.
    if (screen->sceneObject().isActiveInTree()) screen->RefreshMail();
}

void Layer_Mail::ShowMailReddot(SceneObject* buttonMail) {
    if (!buttonMail) return;
    Transform* dot = buttonMail->transform().find("Reddot");
    if (!dot) return;
    const auto& mails = MailManager::Instance()->dic_mail;
    // The dot shows while at least one mail is uncollected; with an empty store any_of is false
    // and the dot is hidden.
    dot->sceneObject().setActive(
        std::any_of(mails.begin(), mails.end(), [](const auto& e) { return e.second.isReceive == 0; }));
}

Layer_Mail* Layer_Mail::Current() { return currentScreen().get(); }

void Layer_Mail::onCreate() { currentScreen() = Ref<Layer_Mail>(this); }

void Layer_Mail::onFirstFrame() {
    if (Button* b = back.get())
        b->onClick.addListener([ref = Ref<Layer_Mail>(this)] {
            if (Layer_Mail* s = ref.get()) s->sceneObject().setActive(false);
        });
    MailManager::Instance()->Init();
    Wire(allReceive, this, &Layer_Mail::OnClick_AllReceive);
    Wire(delete_, this, &Layer_Mail::OnClick_DeleteMail);
    Wire(refresh, this, &Layer_Mail::OnClick_Refresh);
}

void Layer_Mail::onEnable() {
    MessageCenter& mc = *MessageCenter::Instance();
    mc.addObsever(eProtocal::getMailReward, RewardHandler(this));
    mc.addObsever(eProtocal::deleteMail, DeleteHandler(this));
    RefreshMail();
}

void Layer_Mail::onDestroy() {
    MessageCenter& mc = *MessageCenter::Instance();
    mc.removeObserver(eProtocal::getMailReward, RewardHandler(this));
    mc.removeObserver(eProtocal::deleteMail, DeleteHandler(this));
}

void Layer_Mail::OnClick_Refresh() { SendToLobby(getMailId); }

void Layer_Mail::OnClick_AllReceive() {
    ByteStreamBuff body;
    // Mail id 0 asks for all mails at once; the reply uses the same 0 in CallBack_GetMailReward.
    body.Write_Int(0);
    SendToLobby(static_cast<int>(eProtocal::getMailReward), body.ToArray());
}

void Layer_Mail::OnClick_DeleteMail() { SendToLobby(static_cast<int>(eProtocal::deleteMail)); }

// Repeating this gives the same result, so RefreshMail may call it on each redraw.
void Layer_Mail::DIsableAllRecv() {
    allDisabled = true;
    Button* b = allReceive.get();
    if (!b) return;
    SetLabel(b, "已全部领取");
    Tint(b, eButtonColor::black);
    b->onClick.removeAllListeners();
}

void Layer_Mail::DarkAll() {
    for (const Ref<Button_Mail_Title>& r : rows)
        if (Button_Mail_Title* row = r.get()) row->Dark();
}

// Rebuilds the rows from the store and selects the first one, so after a redraw an earlier
// selection is not kept.
void Layer_Mail::RefreshMail() {
    const auto& mails = MailManager::Instance()->dic_mail;
    if (mails.empty()) {
        Show(noMail, true);
        Show(rect, false);
    } else {
        Show(noMail, false);
        Show(rect, true);
        if (SceneObject* parent = Content.get()) {
            Transform& t = parent->transform();
            // Going from the last child to the first keeps the remaining indexes valid, whether or
            // not a destroyed child leaves the parent at once.
            for (std::size_t i = t.childCount(); i-- > 0;) SceneObject::destroy(&t.child(i)->sceneObject());
            rows.clear();
            for (const auto& [mid, mail] : mails) {
                SceneObject* o = AssetBundleLoader::Instance()->GetPrefab("Button_Mail_Title", &t, false);
                // Each row uses the same prefab, so when one cannot be made the loop ends and the
                // rows built so far stay.
                if (!o) break;
                auto* row = o->getOrAddComponent<Button_Mail_Title>();
                row->Set(mail);
                rows.emplace_back(row);
                if (auto* b = o->getComponent<Button>())
                    b->onClick.addListener([self = Ref<Layer_Mail>(this), r = Ref<Button_Mail_Title>(row), id = mid] {
                        if (Layer_Mail* s = self.get()) s->Select(id, r.get());
                    });
            }
        }
        // Invoking the first row's own click fills the detail pane by the same path as a real tap.
        if (!rows.empty())
            if (Button_Mail_Title* first = rows.front().get())
                if (auto* b = first->getComponent<Button>()) b->onClick.invoke();
        // A list of only collected mails leaves nothing to collect at once. (An empty list, as before
        // the first reply arrives, does not: the button stays disabled for the screen's life.)
        if (std::none_of(mails.begin(), mails.end(), [](const auto& e) { return e.second.isReceive == 0; }))
            DIsableAllRecv();
    }
    Camera* cam = Camera::main();
    if (cam && cam->getComponent<LobbySceneCamera>()) ShowMailReddot(mailButton.get());
}

void Layer_Mail::Select(int mid, Button_Mail_Title* row) {
    const auto& mails = MailManager::Instance()->dic_mail;
    const auto it = mails.find(mid);
    // An id no longer in the store leaves the current selection and details as they are.
    if (it == mails.end()) return;
    const Mail& m = it->second;
    DarkAll();
    if (row) row->Light();
    SetText(title, m.title);
    SetText(info, m.content);
    SetText(eDate, m.edate);
    SetText(iNum, std::to_string(m.num));
    if (Button* b = receive.get()) {
        if (m.isReceive == 0) {
            b->interactable = true;
            SetLabel(b, "领取");
            Tint(b, eButtonColor::blue);
            Show(check, false);
            // One collect button serves all mails. Without this removal, choosing mail 5 and then
            // mail 8 would make a single click request both.
            b->onClick.removeAllListeners();
            b->onClick.addListener([id = m.mid] {
                ByteStreamBuff body;
                body.Write_Int(id);
                SendToLobby(static_cast<int>(eProtocal::getMailReward), body.ToArray());
            });
        } else if (m.isReceive == 1) {
            b->interactable = false;
            SetLabel(b, "已领取");
            Tint(b, eButtonColor::black);
            Show(check, true);
            b->onClick.removeAllListeners();
        }
    }
    // All three icons are hidden first so that the previous mail's icon does not linger; a reward
    // of another name shows none.
    Show(coin, false);
    Show(gem, false);
    Show(chest, false);
    if (m.reward == "COIN") Show(coin, true);
    else if (m.reward == "GEM") Show(gem, true);
    else if (m.reward == "CHEST") Show(chest, true);
}

// The reply holds four int32 values: mail id, coins, gems and chests. The last three are amounts
// to add, not new totals.
void Layer_Mail::CallBack_GetMailReward(const Bytes& msg) {
    ReplyReader in(msg);
    std::int32_t m = 0, c = 0, g = 0, t = 0;
    if (!in.Int(m) || !in.Int(c) || !in.Int(g) || !in.Int(t)) {
        log("mail reward reply refused: " + std::to_string(msg.size()) + " bytes, 16 expected");
        return;
    }
    // With nothing granted, the method leaves before any mail is marked or the list redrawn.
    if (c == 0 && g == 0 && t == 0) {
        MessageBoxManager::OneButtonSetTextDelegate("没有奖励。", std::string("确定"));
        return;
    }
    PlayerInfo& me = *PlayerInfo::Instance();
    me.coin = AddClamped(me.coin, c);
    me.gem = AddClamped(me.gem, g);
    me.chest = AddClamped(me.chest, t);
    // A nonzero id marks that one mail. With 0, 100, 5, 0 the player gains 100 coins and 5 gems
    // and all mails are marked.
    if (m != 0) {
        MessageBoxManager::OneButtonSetTextDelegate("领取成功。", std::string("确定"));
        MailManager::Instance()->Receive(m);
    } else {
        MessageBoxManager::OneButtonSetTextDelegate("全部领取成功。", std::string("确定"));
        MailManager::Instance()->AllReceive();
        DIsableAllRecv();
    }
    RefreshMail();
}

// The arrival of the reply is itself the signal; its body is not read.
void Layer_Mail::CallBack_DeleteMail(const Bytes& /*msg*/) {
    MailManager::Instance()->AllDelete();
    RefreshMail();
}

void registerMailComponents() {
    using platform::assets::ComponentRegistry;
    ComponentRegistry::define<Button_Mail_Title>("Button_Mail_Title").presentation();
    // The strings are the names under which the fields are bound, and they are separate from the
    // member names: "delete" maps to delete_, since delete is a C++ keyword. Renaming a member
    // must leave its string alone.
    ComponentRegistry::define<Layer_Mail>("Layer_Mail")
        .presentation()
        .field("Content", &Layer_Mail::Content)
        .field("item", &Layer_Mail::item)
        .field("back", &Layer_Mail::back)
        .field("receive", &Layer_Mail::receive)
        .field("allReceive", &Layer_Mail::allReceive)
        .field("delete", &Layer_Mail::delete_)
        .field("refresh", &Layer_Mail::refresh)
        .field("title", &Layer_Mail::title)
        .field("info", &Layer_Mail::info)
        .field("eDate", &Layer_Mail::eDate)
        .field("iNum", &Layer_Mail::iNum)
        .field("noMail", &Layer_Mail::noMail)
        .field("rect", &Layer_Mail::rect)
        .field("coin", &Layer_Mail::coin)
        .field("gem", &Layer_Mail::gem)
        .field("chest", &Layer_Mail::chest)
        .field("check", &Layer_Mail::check)
        .field("mailButton", &Layer_Mail::mailButton);
}
