/*
 * Shows the player's profile and keeps the shared ShowPlayerInfo record up to date from the
 * lobby's reply. Enabling the screen registers the handler, sends the request and redraws the
 * background; the reply fills the record, and the polygon is drawn from it. The statistics page
 * reads the same record when it is enabled. Name, level and experience come from PlayerInfo on the
 * first frame and do not wait for the reply.
 */
#include "lobby/Layer_PlayerInfo.h"

#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/EnumNameTable.h"
#include "framework/core/LocalizationManager.h"
#include "framework/core/MyFloat.h"
#include "framework/data/HeadManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/ShowPlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "lobby/LobbySceneCamera.h"
#include "lobby/ScreenText.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <charconv>

using namespace platform;

// std::to_chars writes the shortest text that reads back as the same float, regardless of locale:
// 50.0 gives "50" and 33.3 gives "33.3". It adds no terminator, so the string is built from the
// range up to r.ptr.
std::string screentext::FloatText(float f) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, f);
    return std::string(buffer, r.ptr);
}

// [SECTION] Polygon

void UI_PlayerInfoPolygon::ShowAverageInfo(bool isAverage) {
    const std::array<float, 6> values = ShowPlayerInfo::Instance()->GetPolygonValues(isAverage);
    for (Polygon* p : {poly1.get(), poly2.get()}) {
        if (!p) continue;
        // assign replaces the old distances, so repeated calls do not add vertices.
        p->distances.assign(values.begin(), values.end());
    }
    SceneObject* parent = texts.get();
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Text i belongs to value i by child position alone. A missing parent, child or text
        // component skips that label and the loop goes on.
        Transform* child = parent && i < parent->transform().childCount() ? parent->transform().child(i) : nullptr;
        if (Text* t = child ? child->sceneObject().getComponent<Text>() : nullptr)
            t->setText(screentext::FloatText(MyFloat::GetNew(values[i] * 100.0f, 1)));
    }
}

// [SECTION] Statistics page

void Layer_BattleInfo::onEnable() {
    const ShowPlayerInfo& s = *ShowPlayerInfo::Instance();
    const PlayerInfo& me = *PlayerInfo::Instance();
    using screentext::FloatText;
    screentext::Set(all, std::to_string(s.playGameCount()));
    screentext::Set(winpercent, FloatText(s.GetWinningPercent()));
    screentext::Set(kill, FloatText(s.GetAverageKill()));
    screentext::Set(assi, FloatText(s.GetAverageAssi()));
    screentext::Set(dps, std::to_string(s.GetAverageDPS()));
    screentext::Set(combo, FloatText(s.GetAverageCombo()));
    screentext::Set(praise, std::to_string(s.praise));
    // Rank and the solo level come from PlayerInfo, unlike the values above; the reply handler
    // copies a new rank there when the names match.
    screentext::Set(rank, std::to_string(me.rank));
    screentext::Set(pve_solo, std::to_string(me.pve_solo_limit_level));
}

// [SECTION] Profile screen

Callback_NetMessage_Handle Layer_PlayerInfo::Handler() const {
    // Adding and removing both use this one binding, so the two calls name the same object and
    // method.
    return Callback_NetMessage_Handle::Bind(Ref<Layer_PlayerInfo>(this), &Layer_PlayerInfo::CallBack_RefreshPlayerInfo);
}

void Layer_PlayerInfo::onCreate() {
    const Ref<Layer_PlayerInfo> self(this);
    // Takes the operation as a member pointer so the three buttons share one lambda. A button
    // absent from the template is skipped, and the screen is looked up again at the click.
    const auto wire = [&](const Ref<Button>& b, void (Layer_PlayerInfo::*op)()) {
        if (Button* button = b.get())
            button->onClick.addListener([self, op] {
                if (Layer_PlayerInfo* l = self.get()) (l->*op)();
            });
    };
    wire(battle, &Layer_PlayerInfo::Button_BattleInfo);
    wire(replay, &Layer_PlayerInfo::OnClick_Replay);
    wire(btn_changeHead, &Layer_PlayerInfo::OnClick_ChangeHead);
}

void Layer_PlayerInfo::Button_BattleInfo() {
    // The statistics and replay pages exclude each other, so each of the two handlers sets both.
    screentext::Show(layer_battleInfo, true);
    screentext::Show(layer_replay, false);
}

void Layer_PlayerInfo::OnClick_Replay() {
    screentext::Show(layer_battleInfo, false);
    screentext::Show(layer_replay, true);
}

void Layer_PlayerInfo::OnClick_ChangeHead() { screentext::Show(layer_head, true); }

void Layer_PlayerInfo::onFirstFrame() {
    const PlayerInfo& me = *PlayerInfo::Instance();
    screentext::Show(layer_head, false);
    screentext::Set(nameInfo, me.name);
    // Without a text 10146 the level label becomes empty.
    screentext::Set(lv, LocalizationManager::GetLocalDynamicText(10146, std::to_string(me.lv)).value_or(""));
    if (Image* bar = exp.get()) {
        // A level table without this level gives a need of 0: an empty bar, not a division by zero.
        const float need = me.GetExpNeed(0);
        bar->type = Image::Type::filled;
        bar->fillMethod = Image::FillMethod::horizontal;
        // The filled share of the bar: 150 experience with a need of 600 gives 0.25.
        bar->setFillAmount(need > 0.0f ? float(me.exp) / need : 0.0f);
    }
}

void Layer_PlayerInfo::onEnable() {
    // The handler is registered before the request goes out, so the reply finds it in place.
    MessageCenter::Instance()->addObsever(eProtocal::refreshPlayerInfo, Handler());
    GetMyInfo();
    RefreshBg();
}

void Layer_PlayerInfo::onDestroy() {
    // The message center may already be gone when the screen is destroyed, hence the null test.
    if (MessageCenter* center = MessageCenter::Instance()) center->removeObserver(eProtocal::refreshPlayerInfo, Handler());
}

void Layer_PlayerInfo::GetMyInfo() { ShowPlayerInfo::SendRefreshPlayerInfo(PlayerInfo::Instance()->UID); }

void Layer_PlayerInfo::RefreshBg() {
    // Clearing comes first, so a background without a name in the table leaves the root empty.
    screentext::ClearChildren(root_bg);
    SceneObject* parent = root_bg.get();
    if (!parent) return;
    const std::string_view name = enumName(PlayerInfo::Instance()->bar_bg);
    if (!name.empty()) AssetBundleLoader::Instance()->GetPrefabPosZero(name, &parent->transform());
}

void Layer_PlayerInfo::CallBack_RefreshPlayerInfo(const Bytes& msg) {
    // Decoding works on a copy that is stored only once the whole body has been read. An exception
    // halfway therefore leaves the shared record intact, and fields the reply does not carry keep
    // their values.
    ShowPlayerInfo read = *ShowPlayerInfo::Instance();
    try {
        ByteStreamBuff body(msg);
        // The order of this list is the order on the wire; moving a pointer would silently put
        // numbers in the wrong fields. The name follows the eleven integers and must be read last.
        for (int* field : {&read.rank, &read.win, &read.lose, &read.draw, &read.kill, &read.assi, &read.combo, &read.dps,
                           &read.post, &read.guard, &read.praise})
            *field = body.Read_Int();
        read.name = body.Read_UTF8String();
    } catch (const CodecError& e) {
        log(std::string("player info reply refused: ") + e.what());
        return;
    }
    *ShowPlayerInfo::Instance() = read;
    PlayerInfo& me = *PlayerInfo::Instance();
    // The reply carries no UID, so the name decides whether the rank belongs to this player.
    if (read.name == me.name) me.rank = read.rank;
    Camera* cam = Camera::main();
    // The polygon is drawn only while the main camera is the lobby's; elsewhere the record has
    // still been updated above.
    if (!cam || !cam->getComponent<LobbySceneCamera>()) return;
    if (UI_PlayerInfoPolygon* p = polygon.get()) p->ShowAverageInfo(true);
}
