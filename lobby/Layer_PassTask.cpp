/*
 * Draws the reward track of the pass and carries out the purchase of a pass or of levels. A
 * purchase runs in two halves: the click sends a request, and tickets, pass kind, level and
 * rewards in PlayerInfo change only when the reply arrives. The reply handlers are registered
 * while the screen is enabled and removed when it is disabled. After a successful reply PlayerInfo
 * is updated first and the track is rebuilt afterwards, because each Pass_Level cell works out its
 * locks from PlayerInfo when it is set.
 */
#include "lobby/Layer_PassTask.h"

#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/data/LobbySend.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/SkinManager.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "lobby/Layer_SelectHero.h"
#include "lobby/LobbySceneCamera.h"
#include "lobby/ReplyInts.h"
#include "lobby/ScreenText.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

namespace {

// The skin that comes with either pass.
constexpr const char* passSkin = "SwordMaster_1_0";

// A missing text gives an empty string here and in Local, so the screen goes on with a blank
// label.
std::string Dynamic(int id, int value) { return LocalizationManager::GetLocalDynamicText(id, std::to_string(value)).value_or(""); }
std::string Local(int id) { return LocalizationManager::GetMyLocalText(id).value_or(""); }

// The listener keeps a Ref to its owner and checks it at click time, so a click after the owner is
// gone does nothing.
template <class T>
void Wire(const Ref<Button>& b, T* self, void (T::*op)()) {
    if (Button* button = b.get())
        button->onClick.addListener([owner = Ref<T>(self), op] {
            if (T* s = owner.get()) (s->*op)();
        });
}

// Marks the skin as owned in the local skin table; a name the table lacks is logged and nothing
// else happens.
void OwnSkin(const std::string& name) {
    if (SkinInfo* skin = SkinManager::Instance()->Find(name)) skin->own = 1;
    else log("pass skin not in the skin table: " + name);
}

// Without a current lobby there is no top bar to update, and the purchase handling simply goes on.
void RefreshLobbyTopBar() {
    if (LobbySceneCamera* lobby = LobbySceneCamera::Current()) {
        lobby->RefreshPlayerInfo();
        lobby->ShowGoldenPass();
    }
}

// The handler is built anew for both adding and removing. Keeping the construction in one place
// makes sure that onDisable names the same owner and method that onEnable registered.
Callback_NetMessage_Handle BuyPassHandler(Layer_PassTask* self) {
    return Callback_NetMessage_Handle::Bind(Ref<Layer_PassTask>(self), &Layer_PassTask::CallBack_BuyPass);
}
Callback_NetMessage_Handle BuyLevelsHandler(Layer_PassTask* self) {
    return Callback_NetMessage_Handle::Bind(Ref<Layer_PassTask>(self), &Layer_PassTask::CallBack_buyPassLv);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Pass_Level

void Pass_Level::SetLevel(const PassLevel& pl) {
    const PlayerInfo& me = *PlayerInfo::Instance();
    // The background starts hidden and is shown again in two cases: the reward needs a pass the
    // player lacks, or the cell is fully open. It stays hidden when the level alone is missing.
    screentext::Show(bg, false);
    if (pl.pass == 1) {
        if (Image* top = _top.get()) top->color = golden;
        if (Image* color = _color.get()) color->color = golden;
    }
    screentext::Set(lv, Dynamic(10024, pl.level));
    // Both locks are independent. At passlv 12 with no pass, a pass reward of level 15 shows both
    // locks, one of level 10 shows just the pass lock, and a free reward of level 10 shows the
    // check mark.
    isLvlock = me.passlv < pl.level;
    screentext::Show(lv_lock, isLvlock);
    SetIcon(pl.item, pl.num);
    isPassLock = me.gpass == 0 && pl.pass == 1;
    screentext::Show(bg, isPassLock);
    screentext::Show(pass_lock, isPassLock);
    const bool open = !isLvlock && !isPassLock;
    if (open) screentext::Show(bg, true);
    screentext::Show(check, open);
}

// The icon is added as a child of `_color` and earlier icons are not removed, so a cell that is
// set twice has to be emptied by the caller. A count of 1 is not written out.
void Pass_Level::SetIcon(const std::string& icon, int number) {
    if (Image* color = _color.get()) GetPassIcon(icon, color->sceneObject().transform());
    screentext::Set(_num, std::to_string(number));
    screentext::Show(_num, number != 1);
}

void Pass_Level::GetPassIcon(const std::string& str, Transform& tf) {
    // Set for the four currency rewards, which return early below; the skin branch turns it off
    // again, so a skin never carries the mark even with pass kind 2.
    screentext::Show(_double, PlayerInfo::Instance()->gpass == 2);
    AssetBundleLoader& loader = *AssetBundleLoader::Instance();
    if (str == "CHEST" || str == "COIN" || str == "GEM" || str == "STONE") {
        (void)loader.GetPrefabPosZero("Pass_Icon_" + str, &tf);
        return;
    }
    screentext::Show(_double, false);
    SceneObject* icon = loader.GetPrefabPosZero("Pass_Icon_SKIN", &tf);
    const std::optional<SkinName> skin = parseSkinName(str);
    if (!skin) {
        log("pass reward is no skin: " + str);
        return;
    }
    // The hero image sits on the first child of the icon prefab. A prefab that did not load or a
    // child without ChangeHeroImg leaves the picture unchanged.
    Transform* first = icon ? icon->transform().child(0) : nullptr;
    if (auto* img = first ? first->sceneObject().getComponent<ChangeHeroImg>() : nullptr)
        img->Change(skin->hero, skin->skin, skin->color, false);
}

// ---------------------------------------------------------------------------------------------------
// Layer_PassTask

void Layer_PassTask::onCreate() {
    Wire(pass, this, &Layer_PassTask::Button_Pass);
    Wire(task, this, &Layer_PassTask::Button_Task);
    Wire(challenge, this, &Layer_PassTask::OnClick_Challenge);
    Wire(openChoose, this, &Layer_PassTask::OnClick_Open_Choose);
    Wire(basic, this, &Layer_PassTask::OnClick_BuyBasicPass);
    Wire(deluxe, this, &Layer_PassTask::OnClick_BuyDeluxePass);
    Wire(upDeluxe, this, &Layer_PassTask::OnClick_UpDeluxePass);
    Wire(buyOneLevel, this, &Layer_PassTask::Button_BuyOneLevel);
    Wire(buyTenLevel, this, &Layer_PassTask::Button_BuyTenLevel);
    if (Button* b = back.get())
        b->onClick.addListener([self = Ref<Layer_PassTask>(this)] {
            if (Layer_PassTask* s = self.get()) s->sceneObject().setActive(false);
        });
    // setFillAmount in onEnable needs a filled image; set up this way, the bar grows horizontally
    // with the experience.
    if (Image* bar = passExp.get()) {
        bar->type = Image::Type::filled;
        bar->fillMethod = Image::FillMethod::horizontal;
    }
}

// The track is built once here and again after successful purchases or pass replies; onEnable
// refreshes just the level, the experience and the scroll position.
void Layer_PassTask::onFirstFrame() {
    UnlockGPass();
    RefreshPassContent();
}

void Layer_PassTask::onEnable() {
    MessageCenter& mc = *MessageCenter::Instance();
    mc.addObsever(eProtocal::buyPassLv, BuyLevelsHandler(this));
    mc.addObsever(eProtocal::buyPass, BuyPassHandler(this));
    const PlayerInfo& me = *PlayerInfo::Instance();
    // A full bar is 1000 experience, so 250 fills a quarter of it. The text beside it shows the
    // same two numbers.
    if (Image* bar = passExp.get()) bar->setFillAmount(static_cast<float>(me.passExp) / 1000.0f);
    screentext::Set(passEXP, std::to_string(me.passExp) + " / 1000");
    screentext::Set(passLv, Dynamic(10146, me.passlv));
    if (SceneObject* content = passContent.get()) {
        const auto* grid = content->getComponent<GridLayoutGroup>();
        const float w = grid ? grid->cellSize.x : 0.0f;
        // Moves the track left by one cell width for each level already behind the player, so that
        // the current level comes to the front. With cells 100 wide, level 1 stays at 0 and level
        // 6 gives -500. Without a grid the width is 0 and the track stays put.
        const float x = -w * static_cast<float>(me.passlv - 1);
        content->transform().setLocalPosition({x, 0.0f, 0.0f});
        if (auto* rect = content->getComponent<RectTransform>()) rect->anchoredPosition = {x, 0.0f};
    }
}

// Has to mirror onEnable: a handler left registered would be joined by another one the next time
// the screen is enabled.
void Layer_PassTask::onDisable() {
    MessageCenter& mc = *MessageCenter::Instance();
    mc.removeObserver(eProtocal::buyPassLv, BuyLevelsHandler(this));
    mc.removeObserver(eProtocal::buyPass, BuyPassHandler(this));
}

void Layer_PassTask::ShowPage(const Ref<SceneObject>& page) {
    // Compares the objects behind the references, so the page asked for is shown and the other two
    // are hidden in the same pass.
    for (const Ref<SceneObject>* p : {&layer_pass, &layer_task, &layer_challenge}) screentext::Show(*p, p->get() == page.get());
}

// Besides switching the page this returns to the info view, closing a choice or upgrade view left
// open earlier.
void Layer_PassTask::Button_Pass() {
    ShowPage(layer_pass);
    screentext::Show(layer_passinfo, true);
    screentext::Show(layer_passChoose, false);
    screentext::Show(layer_upDeluxe, false);
}

void Layer_PassTask::Button_Task() { ShowPage(layer_task); }
void Layer_PassTask::OnClick_Challenge() { ShowPage(layer_challenge); }

// The current pass decides what can be bought: with none both kinds are offered, with kind 1 only
// the upgrade. With kind 2 nothing is left to buy and the click does nothing.
void Layer_PassTask::OnClick_Open_Choose() {
    const int gpass = PlayerInfo::Instance()->gpass;
    if (gpass == 0) {
        screentext::Show(layer_passinfo, false);
        screentext::Show(layer_passChoose, true);
    } else if (gpass == 1) {
        screentext::Show(layer_passinfo, false);
        screentext::Show(layer_upDeluxe, true);
    }
}

// Sends the request and changes nothing locally; CallBack_BuyPass applies the result.
void Layer_PassTask::BuyPass(int kind) {
    ByteStreamBuff body;
    body.Write_Int(kind);
    SendToLobby(static_cast<int>(eProtocal::buyPass), body.ToArray());
}

void Layer_PassTask::BuyLevels(int count) {
    const PlayerInfo& me = *PlayerInfo::Instance();
    // The same as passlv + count > maxPassLevel. With a maximum of 50, ten levels can be bought up
    // to level 40 and are refused from 41 on. The test comes before the price, so a player at the
    // limit is not told about missing tickets.
    if (me.passlv >= maxPassLevel - count + 1) {
        MessageBoxManager::OneButtonSetTextDelegate("通行证最高50级。", std::string("确定"));
        return;
    }
    const int price = levelPrice * count;
    if (me.ticket < price) {
        MessageBoxManager::OneButtonSetTextDelegate(Local(10202), std::string("确定"));
        return;
    }
    // The price serves as the label of the confirming button. The tickets are not taken here; that
    // waits for the reply in CallBack_buyPassLv.
    MessageBoxManager::TwoButtonSetTextDelegate(
        Local(count == 1 ? 10144 : 10145), LocalizationManager::Cancel(), std::to_string(price), {},
        [count] {
            ByteStreamBuff body;
            body.Write_Int(count);
            SendToLobby(static_cast<int>(eProtocal::buyPassLv), body.ToArray());
            log(count == 1 ? "buy one level" : "buy ten level");
        },
        "ticket");
}

void Layer_PassTask::UnlockGPass() {
    if (PlayerInfo::Instance()->gpass > 0) screentext::Show(gpass_icon_lock, false);
}

void Layer_PassTask::RefreshPassContent() {
    const PassManager& pm = *PassManager::Instance();
    // The old cells go first, otherwise each rebuild would append a second track behind the first.
    screentext::ClearChildren(passContent);
    if (SceneObject* content = passContent.get()) {
        if (auto* grid = content->getComponent<GridLayoutGroup>()) {
            grid->constraint = GridLayoutGroup::Constraint::fixedColumnCount;  // one row
            grid->constraintCount = static_cast<int>(pm.levels.size());
        }
        for (const PassLevel& pl : pm.levels) {
            SceneObject* cell = AssetBundleLoader::Instance()->GetPrefabPosZero("Pass_Level", &content->transform());
            Pass_Level* level = cell ? cell->getComponent<Pass_Level>() : nullptr;
            if (!level) {
                log("pass track: no template \"Pass_Level\"");
                break;
            }
            level->SetLevel(pl);
        }
    }
    // This cell is part of the layout and is reused on each rebuild, unlike the cells above. Its
    // old icon is therefore removed by hand before SetLevel adds the new one. An empty level list
    // leaves it alone, since back() needs an element.
    if (Pass_Level* last = final_level.get(); last && !pm.levels.empty()) {
        if (Image* color = last->_color.get()) screentext::ClearChildren(Ref<SceneObject>(&color->sceneObject()));
        last->SetLevel(pm.levels.back());
    }
    switch (PlayerInfo::Instance()->gpass) {
    case 0: screentext::Set(passTips, "购买黄金通行证。"); break;
    case 1: screentext::Set(passTips, "升级为豪华通行证。"); break;
    case 2: screentext::Set(passTips, "已开通豪华通行证。"); break;
    default: break;
    }
}

std::optional<std::int32_t> Layer_PassTask::ReadBuyPass(const Bytes& body) {
    const auto v = ReadReplyInts<1>(body);
    if (!v) return std::nullopt;
    return (*v)[0];
}

// The count is checked for result 1 alone, because the other results do not use it. It must be 1
// to 10 and must not lift the player past the maximum: with a maximum of 50, level 45 accepts a
// count of 5 and refuses 6. `passlv` has to be the level before the purchase.
std::optional<Layer_PassTask::BuyLevelsReply> Layer_PassTask::ReadBuyPassLv(const Bytes& body, int passlv) {
    const auto v = ReadReplyInts<2>(body);
    if (!v) return std::nullopt;
    const BuyLevelsReply r{(*v)[0], (*v)[1]};
    if (r.result == 1 && (r.count < 1 || r.count > 10 || passlv + r.count > maxPassLevel)) return std::nullopt;
    return r;
}

void Layer_PassTask::CallBack_BuyPass(const Bytes& msg) {
    const std::optional<std::int32_t> result = ReadBuyPass(msg);
    if (!result) {
        log("buyPass reply refused: too short");
        return;
    }
    log("result is" + std::to_string(*result));
    PlayerInfo& me = *PlayerInfo::Instance();
    PassManager& pm = *PassManager::Instance();
    const auto grant = [&](bool upgrade) {
        // A pass bought late also pays for the levels already reached: at passlv 3 the rewards of
        // levels 1, 2 and 3 are granted. Level buying passes false as the second argument instead
        // of true.
        for (int l = 1; l <= me.passlv; ++l) pm.GetPassReward(l, true, upgrade);
    };
    switch (*result) {
    case 0: MessageBoxManager::OneButtonSetTextDelegate(Local(10148), LocalizationManager::Confirm()); break;
    case 1:
        me.ticket -= 680;
        // The new kind is stored before the rewards are granted and the track is redrawn, since
        // the cells read gpass to decide on their locks.
        me.gpass = 1;
        grant(false);
        MessageBoxManager::OneButtonSetTextDelegate(Local(10152), LocalizationManager::Confirm());
        log("get baisc pass");
        OwnSkin(passSkin);
        break;
    case 2:
        me.ticket -= 1280;
        me.gpass = 2;
        grant(false);
        MessageBoxManager::OneButtonSetTextDelegate(Local(10153), LocalizationManager::Confirm());
        log("get deluxe pass");
        OwnSkin(passSkin);
        break;
    // The upgrade costs the difference between the two passes: 680 + 600 = 1280. No skin is
    // granted here, as it came with the first purchase.
    case 3:
        me.ticket -= 600;
        me.gpass = 2;
        grant(true);
        MessageBoxManager::OneButtonSetTextDelegate(Local(10153), LocalizationManager::Confirm());
        log("up deluxe pass");
        break;
    default: break;
    }
    // Reached for every readable reply, including a refusal, where it redraws unchanged data and
    // takes the player back to the info view.
    RefreshLobbyTopBar();
    UnlockGPass();
    RefreshPassContent();
    screentext::Show(layer_passinfo, true);
    screentext::Show(layer_passChoose, false);
    screentext::Show(layer_upDeluxe, false);
    screentext::Set(passLv, Dynamic(10146, me.passlv));
}

void Layer_PassTask::CallBack_buyPassLv(const Bytes& msg) {
    PlayerInfo& me = *PlayerInfo::Instance();
    const std::optional<BuyLevelsReply> r = ReadBuyPassLv(msg, me.passlv);
    if (!r) {
        log("buyPassLv reply refused: it does not fit");
        return;
    }
    if (r->result == 1) {
        MessageBoxManager::OneButtonSetTextDelegate(Dynamic(10151, r->count), LocalizationManager::Confirm());
        log("get pass lv");
        me.ticket -= levelPrice * r->count;
        // The old level is kept to know which rewards are new: going from 12 with a count of 10
        // ends at 22 and grants levels 13 to 22, leaving out 12, which was reached before.
        const int old = me.passlv;
        me.passlv += r->count;
        for (int l = old + 1; l <= me.passlv; ++l) PassManager::Instance()->GetPassReward(l, false, false);
        // Comes after the level change so that the newly reached cells are drawn unlocked.
        RefreshPassContent();
        RefreshLobbyTopBar();
        screentext::Set(passLv, Dynamic(10146, me.passlv));
    } else if (r->result == 2) {
        MessageBoxManager::OneButtonSetTextDelegate(Local(10149), LocalizationManager::Confirm());
    } else if (r->result == 3) {
        MessageBoxManager::OneButtonSetTextDelegate(Local(10150), LocalizationManager::Confirm());
    }
}
