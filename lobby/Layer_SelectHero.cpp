#include "lobby/Layer_SelectHero.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/InterfaceHelpers.h"
#include "framework/core/LocalizationManager.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/HeroAttributeManager.h"
#include "framework/data/HeroInfoManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/SkinManager.h"
#include "framework/data/TextTable.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/SocketManager.h"
#include "lobby/Layer_GameMode.h"
#include "lobby/LobbyScreenCalls.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/AssetDecode.h"

#include <cmath>

using namespace platform;

namespace {

void setText(const Ref<Text>& t, const std::string& s) {
    if (Text* text = t.get()) text->setText(s);
}

void show(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* object = o.get()) object->setActive(on);
}

void showButton(const Ref<Button>& b, bool on) {
    if (Button* button = b.get()) button->sceneObject().setActive(on);
}

// The first text under a button: its label.
void setLabel(const Ref<Button>& b, const std::string& s) {
    if (Button* button = b.get())
        if (Text* label = button->sceneObject().getComponentInChildren<Text>(true)) label->setText(s);
}

bool hasSprite(const std::string& name) { return AssetBundleLoader::Instance()->GetTexture(name) != nullptr; }

// The stored skin choice of a hero: "skin_colour" read as two numbers (0, 0 when it does not read).
std::pair<int, int> storedSkin(UnitName hero) {
    const std::string text = PlayerPrefsManager::GetHeroSkin(hero);
    const std::vector<std::string_view> parts = tables::split(text, "_");
    if (parts.size() != 2) return {0, 0};
    const auto s = tables::parseInteger(parts[0]), c = tables::parseInteger(parts[1]);
    if (!s || !c) return {0, 0};
    return {*s, *c};
}

// The skin a record requires, when the table holds it and the player does not own it.
SkinInfo* missingRequirement(const SkinInfo& info) {
    if (info.req == "NULL") return nullptr;
    SkinInfo* req = SkinManager::Instance()->Find(info.req);
    return req && req->own == 0 ? req : nullptr;
}

} // namespace

//-----------------------------------------------------------------------------
// [Widgets]
//-----------------------------------------------------------------------------

void ChangeHeroImg::Change(UnitName un, int skin, int color, bool isBG) {
    MyStaticFunction::DestroyChildImmediate(sceneObject().transform());
    const std::string portrait = "Img_" + std::string(toString(un)) + "_" + std::to_string(skin);
    SceneObject* made = AssetBundleLoader::Instance()->GetPrefabPosZero(portrait, &sceneObject().transform());
    if (!made) return;  // the loader logged the missing template
    Transform* first = made->transform().child(0);
    Image* image = first ? first->sceneObject().getComponent<Image>() : nullptr;
    if (!image) return;
    const std::string name = skinName(un, skin, color);
    if (const auto asset = AssetBundleLoader::Instance()->GetTexture(name)) {
        std::shared_ptr<const Texture2D> pixels = render::textureOf(asset);
        image->overrideSprite = Sprite::create(std::const_pointer_cast<Texture2D>(pixels), {0.5f, 0.5f}, name);
    }
    if (isBG) image->color = {1.0f, 1.0f, 1.0f, 0.3f};
}

void Button_HeroIcon::SelectLight() { show(selectLight, true); }
void Button_HeroIcon::UnSelectLight() { show(selectLight, false); }
void Button_HeroIcon::Lock() { show(image_lock, true); }
void Button_HeroIcon::Unlock() { show(image_lock, false); }

void Button_HeroIcon::ShowIcon(UnitName un, int /*i*/, int /*j*/) {
    uname = un;
    SceneObject* root = root_head.get();
    if (!root) return;
    SceneObject* icon = AssetBundleLoader::Instance()->GetPrefabPosZero("Icon_" + std::string(toString(un)), &root->transform());
    if (!icon) return;
    if (auto* mask = icon->getComponent<Mask>()) mask->showMaskGraphic = false;
}

void Button_HeroSkin::Set(const std::string& str, const std::string& num, int skin, int color, bool isLock) {
    show(_lock, isLock);
    for (const auto* icon : {&gem, &stone, &coin, &check}) show(*icon, false);
    setText(txt_sid, std::to_string(skin) + "-" + std::to_string(color));
    if (str == "CHECK") show(check, true), setText(txt, num);
    else if (str == "COIN") show(coin, true), setText(txt, num);
    else if (str == "GEM") show(gem, true), setText(txt, num);
    else if (str == "STONE") show(stone, true), setText(txt, num);
    else if (str == "PASS" || str == "GPASS") setText(txt, "通行证" + num);
    else if (str == "ROLL") setText(txt, "寻宝获取");
}

void Bar_HeroStar::SetStar(int c) {
    SceneObject* g = grid.get();
    if (!g) return;
    for (std::size_t k = 0; k < g->transform().childCount(); ++k)
        g->transform().child(k)->sceneObject().setActive(int(k) < c);
}

void Layer_HeroInfo::ShowHeroInfo(UnitName un) {
    selectHero = un;
    const auto& table = HeroInfoManager::Instance()->dic_uname_heroinfo;
    const auto it = table.find(un);
    if (it == table.end()) return;
    setText(talent, it->second.talent);
    setText(posture, it->second.posture);
    setText(skill, it->second.skill);
    setText(ultimate, it->second.ultimate);
}

void Layer_HeroInfo::onFirstFrame() {
    Ref<SceneObject> self(&sceneObject());
    if (Button* b = back.get())
        b->onClick.addListener([self] {
            if (SceneObject* o = self.get()) o->setActive(false);
        });
}

void Layer_Skin::onFirstFrame() {
    Ref<SceneObject> self(&sceneObject());
    if (Button* b = back.get())
        b->onClick.addListener([self] {
            if (SceneObject* o = self.get()) o->setActive(false);
        });
}

void CameraRotator::onFrame() {
    Transform& t = sceneObject().transform();
    t.setLocalRotation(t.localRotation() * Quat::euler({0.0f, speed * Time::deltaTime(), 0.0f}));
}

//-----------------------------------------------------------------------------
// [Layer_SelectHero]
//-----------------------------------------------------------------------------

Layer_SelectHero* Layer_SelectHero::Find() {
    const std::vector<Layer_SelectHero*> found = SceneObject::findObjectsOfType<Layer_SelectHero>();
    return found.empty() ? nullptr : found.front();
}

void Layer_SelectHero::onEnable() {
    const int stored = PlayerPrefsManager::GetInt(PlayerPrefsType::SelectHero, 0);
    selectHero = stored >= 0 && stored < unitNameCount ? static_cast<UnitName>(stored) : UnitName::SwordMaster;
    std::tie(skin, color) = storedSkin(selectHero);
    ShowSelectHero(selectHero, skin, color);
    HideUnlockButtons();
    Button_Hero();
    ShowHeroSKin();
}

void Layer_SelectHero::onFirstFrame() {
    Ref<Layer_SelectHero> self(this);
    const auto wire = [&self](const Ref<Button>& b, void (Layer_SelectHero::*op)()) {
        if (Button* button = b.get())
            button->onClick.addListener([self, op] {
                if (Layer_SelectHero* s = self.get()) (s->*op)();
            });
    };
    wire(confirmBtn, &Layer_SelectHero::Button_Select);
    wire(back, &Layer_SelectHero::Button_Back);
    wire(btn_skin, &Layer_SelectHero::OnClick_Skin);
    wire(btn_rollUnlock, &Layer_SelectHero::OnClick_ToRollPage);
    wire(btn_passUnlock, &Layer_SelectHero::Button_PassUnlock);
    wire(btn_showHeroInfo, &Layer_SelectHero::Button_ShowHeroInfo);
    wire(btn_practise, &Layer_SelectHero::Button_Practise);
}

void Layer_SelectHero::ShowSelectHero(UnitName un, int s, int c) {
    const auto& info = HeroInfoManager::Instance()->dic_uname_heroinfo;
    if (const auto it = info.find(un); it != info.end()) {
        setText(talent, it->second.talent);
        setText(heroNickName, it->second.nick_name);
        setText(heroName, it->second.real_name);
    }
    if (ChangeHeroImg* img = img_hero.get()) img->Change(un, s, c, false);
    if (ChangeHeroImg* img = img_hero_bg.get()) img->Change(un, s, c, true);
    const auto& attributes = HeroAttributeManager::Instance()->dic_hero_attribute;
    if (const auto it = attributes.find(un); it != attributes.end()) {
        if (Bar_HeroStar* b = bar_HeroStar_combo.get()) b->SetStar(it->second.star_combo);
        if (Bar_HeroStar* b = bar_HeroStar_range.get()) b->SetStar(it->second.star_range);
        if (Bar_HeroStar* b = bar_HeroStar_dodge.get()) b->SetStar(it->second.star_dodge);
        if (Bar_HeroStar* b = bar_HeroStar_diff.get()) b->SetStar(it->second.star_diff);
    }
}

void Layer_SelectHero::HideUnlockButtons() {
    showButton(btn_passUnlock, false);
    showButton(btn_coinUnlock, false);
    showButton(btn_gemUnlock, false);
    showButton(btn_rollUnlock, false);
}

void Layer_SelectHero::Button_Hero() {
    SceneObject* content = viewContent.get();
    if (!content) return;
    if (auto* scroll = content->getComponentInParent<ScrollRect>()) {
        const Vec2 at = scroll->normalizedPosition();
        scroll->setNormalizedPosition({at.x, 1.0f});  // the top row: a vertical offset of 0
    }
    Enable_SelectButton();
    HideUnlockButtons();
    MyStaticFunction::DestroyChildImmediate(content->transform());
    prev_btn = Ref<Button_HeroIcon>();
    Ref<Layer_SelectHero> self(this);
    for (int i = 0; i < unitNameCount; ++i) {
        const auto hero = static_cast<UnitName>(i);
        SceneObject* o = AssetBundleLoader::Instance()->GetPrefab("Button_HeroIcon", &content->transform(), false);
        if (!o) return;  // the loader logged the missing template
        o->setName(std::string(toString(hero)));
        auto* cell = o->getComponent<Button_HeroIcon>();
        if (!cell) continue;
        cell->Unlock();
        cell->ShowIcon(hero);
        cell->UnSelectLight();
        if (hero == selectHero) {
            prev_btn = Ref<Button_HeroIcon>(cell);
            cell->SelectLight();
        }
        if (auto* button = o->getComponent<Button>()) {
            Ref<Button_HeroIcon> c(cell);
            button->onClick.addListener([self, c] {
                Layer_SelectHero* s = self.get();
                Button_HeroIcon* clicked = c.get();
                if (s && clicked) s->OnClickHero(*clicked);
            });
        }
    }
    RefreshViewContentSize();
}

void Layer_SelectHero::RefreshViewContentSize() {
    SceneObject* content = viewContent.get();
    auto* rt = content ? content->getComponent<RectTransform>() : nullptr;
    if (!rt) return;
    const float rows = std::ceil(float(content->transform().childCount()) / 2.0f);
    rt->sizeDelta = {rt->sizeDelta.x, rows * 166.0f - 10.0f};
}

void Layer_SelectHero::OnClickHero(Button_HeroIcon& cell) {
    if (Button_HeroIcon* prev = prev_btn.get()) prev->UnSelectLight();
    prev_btn = Ref<Button_HeroIcon>(&cell);
    cell.SelectLight();
    HideUnlockButtons();
    selectHero = cell.uname;
    std::tie(skin, color) = storedSkin(selectHero);
    Enable_SelectButton();
    ShowHeroSKin();
    ShowSelectHero(selectHero, skin, color);
}

void Layer_SelectHero::ShowHeroSKin() {
    SceneObject* content = skin_ViewContent.get();
    if (!content) return;
    MyStaticFunction::DestroyChildImmediate(content->transform());
    Ref<Layer_SelectHero> self(this);
    // Skins and colours run without gaps: a missing colour ends the skin, a missing colour 0 the list.
    for (int p = 0;; ++p) {
        if (!hasSprite(skinName(selectHero, p, 0))) return;
        for (int q = 0;; ++q) {
            const std::string name = skinName(selectHero, p, q);
            if (!hasSprite(name)) break;
            SceneObject* row = AssetBundleLoader::Instance()->GetPrefab("Button_HeroSkin", &content->transform(), false);
            if (!row) return;
            row->setName(name);
            if (Transform* first = row->transform().child(0))
                if (auto* img = first->sceneObject().getComponent<ChangeHeroImg>()) img->Change(selectHero, p, q, false);
            if (auto* r = row->getComponent<Button_HeroSkin>()) {
                if (p == 0 && q == 0) {
                    r->Set("CHECK", "已拥有", 0, 0, false);
                } else if (const SkinInfo* info = SkinManager::Instance()->Find(name)) {
                    const bool isLock = missingRequirement(*info) != nullptr;
                    if (info->own >= 1) r->Set("CHECK", "已拥有", p, q, isLock);
                    else r->Set(info->item, std::to_string(info->num), p, q, isLock);
                }
            }
            if (auto* button = row->getComponent<Button>())
                button->onClick.addListener([self, p, q] {
                    if (Layer_SelectHero* s = self.get()) s->OnClickSkin(p, q);
                });
        }
    }
}

void Layer_SelectHero::OnClickSkin(int p, int q) {
    skin = p;
    color = q;
    if (ChangeHeroImg* img = img_hero.get()) img->Change(selectHero, p, q, false);
    if (ChangeHeroImg* img = img_hero_bg.get()) img->Change(selectHero, p, q, true);
    show(layer_skin, false);
    HideUnlockButtons();
    if (p == 0 && q == 0) return Enable_SelectButton();
    const std::string name = skinName(selectHero, p, q);
    const SkinInfo* info = SkinManager::Instance()->Find(name);
    if (!info) return;
    if (info->own >= 1) return Enable_SelectButton();
    Disable_SelectButton();
    Ref<Layer_SelectHero> self(this);
    const auto offer = [&](const Ref<Button>& b, bool gems) {
        Button* button = b.get();
        if (!button) return;
        button->sceneObject().setActive(true);
        setLabel(b, std::to_string(info->num));
        button->onClick.removeAllListeners();
        button->onClick.addListener([self, name, gems] {
            if (Layer_SelectHero* s = self.get()) s->OfferPurchase(name, gems);
        });
    };
    if (info->item == "GEM") offer(btn_gemUnlock, true);
    else if (info->item == "COIN") offer(btn_coinUnlock, false);
    else if (info->item == "PASS") showButton(btn_passUnlock, true), setLabel(btn_passUnlock, "通行证" + std::to_string(info->num) + "级解锁");
    else if (info->item == "GPASS") showButton(btn_passUnlock, true), setLabel(btn_passUnlock, "黄金通行证" + std::to_string(info->num) + "级解锁");
    else if (info->item == "ROLL") log("需要抽奖"), showButton(btn_rollUnlock, true);
}

// The purchase prompt of a skin for gems or coins; the request goes out only once confirmed, and the
// currencies change only when the reply comes.
void Layer_SelectHero::OfferPurchase(const std::string& name, bool gems) {
    const SkinInfo* info = SkinManager::Instance()->Find(name);
    if (!info) return;
    if (const SkinInfo* req = missingRequirement(*info)) {
        const std::vector<std::string_view> parts = tables::split(req->name, "_");
        const std::string label = parts.size() == 3 ? std::string(parts[1]) + "-" + std::string(parts[2]) : req->name;
        MessageBoxManager::OneButtonSetTextDelegate("先解锁 皮肤" + label, std::string("确定"));
        return;
    }
    const PlayerInfo& me = *PlayerInfo::Instance();
    if ((gems ? me.gem : me.coin) < info->num) {
        MessageBoxManager::OneButtonSetTextDelegate(gems ? "宝石不足" : "金币不足", std::string("确定"));
        return;
    }
    const std::int32_t sid = info->SID;
    MessageBoxManager::TwoButtonSetTextDelegate("是否要购买此皮肤？", LocalizationManager::Cancel(),
                                                LocalizationManager::Confirm(), {},
                                                [sid] { SocketManager::Instance().SendMsg(eProtocal::buySkin, sid); });
}

void Layer_SelectHero::Enable_SelectButton() {
    Button* b = confirmBtn.get();
    if (!b) return;
    setLabel(confirmBtn, "选择");
    b->interactable = true;
    b->sceneObject().setActive(true);
}

void Layer_SelectHero::Disable_SelectButton() {
    Button* b = confirmBtn.get();
    if (!b) return;
    setLabel(confirmBtn, "未解锁");
    b->interactable = false;
    b->sceneObject().setActive(false);
}

void Layer_SelectHero::Button_Select() {
    ByteStreamBuff body;
    body.Write_Int(static_cast<std::int32_t>(selectHero));
    body.Write_Int(skin);
    body.Write_Int(color);
    SocketManager::Instance().SendMsg(eProtocal::selectHero, body);
}

void Layer_SelectHero::Button_Back() {
    sceneObject().setActive(false);
    if (BattlePlayersInfo::Instance()->roomNum == -1)
        if (const auto& again = LobbyScreenCalls::Get().ShowMyHeroAgain) again();
}

void Layer_SelectHero::OnClick_Skin() { show(layer_skin, true); }

void Layer_SelectHero::OnClick_ToRollPage() {
    Ref<Layer_SelectHero> self(this);
    MessageBoxManager::TwoButtonSetTextDelegate("是否前往寻宝？", "取消", "前往", {}, [self] {
        if (Layer_SelectHero* s = self.get()) s->Button_Back();
        if (const auto& roll = LobbyScreenCalls::Get().ShowRollSkin) roll();
    });
}

void Layer_SelectHero::Button_PassUnlock() {
    Button_Back();
    if (const auto& pass = LobbyScreenCalls::Get().Button_Pass) pass();
}

void Layer_SelectHero::Button_ShowHeroInfo() {
    SceneObject* holder = heroInfo.get();
    auto* info = holder ? holder->getComponentInChildren<Layer_HeroInfo>(true) : nullptr;
    if (!info) return;
    info->selectHero = selectHero;
    info->sceneObject().setActive(true);
    info->ShowHeroInfo(selectHero);
}

void Layer_SelectHero::Button_Practise() {
    const UnitName hero = selectHero;
    const int s = skin, c = color;
    MessageBoxManager::TwoButtonSetTextDelegate(LocalizationManager::GetMyLocalText(10137).value_or(""),
                                                LocalizationManager::Cancel(), LocalizationManager::Confirm(), {},
                                                [hero, s, c] { Layer_GameMode::EnterTutorial(GameMode::HeroTutor, hero, true, s, c); });
}

//-----------------------------------------------------------------------------
// The purchase reply
//-----------------------------------------------------------------------------

void SkinManager::Callback_buySkin(const Bytes& msg) {
    log("Callback_buySkin");
    ByteStreamBuff body(msg);
    const std::int32_t sid = body.Read_Int();
    if (sid == 0) {
        MessageBoxManager::OneButtonSetTextDelegate("购买皮肤失败。", std::string("确定"));
        return;
    }
    SkinManager& skins = *SkinManager::Instance();
    const auto name = skins.dic_SID_Sname.find(sid);
    SkinInfo* info = name == skins.dic_SID_Sname.end() ? nullptr : skins.Find(name->second);
    if (!info) {
        // A SID the table lacks would make the client grant something it cannot name.
        log("Callback_buySkin: skin " + std::to_string(sid) + " is not in the skin table");
        return;
    }
    info->own = 1;
    PlayerInfo& me = *PlayerInfo::Instance();
    if (info->item == "COIN") me.coin -= info->num;
    else if (info->item == "GEM") me.gem -= info->num;
    if (Layer_SelectHero* screen = Layer_SelectHero::Find()) {
        screen->ShowHeroSKin();
        showButton(screen->btn_coinUnlock, false);
        showButton(screen->btn_gemUnlock, false);
        showButton(screen->btn_passUnlock, false);
        screen->Enable_SelectButton();
    }
    if (const auto& refresh = LobbyScreenCalls::Get().RefreshPlayerInfo) refresh();
    MessageBoxManager::OneButtonSetTextDelegate("购买皮肤成功。", std::string("确定"));
}

namespace selecthero {

void RegisterTypes() {
    using assets::ComponentRegistry;
    ComponentRegistry::define<ChangeHeroImg>("ChangeHeroImg").presentation();
    ComponentRegistry::define<Button_HeroIcon>("Button_HeroIcon")
        .presentation()
        .field("image_lock", &Button_HeroIcon::image_lock)
        .field("selectLight", &Button_HeroIcon::selectLight)
        .field("root_head", &Button_HeroIcon::root_head);
    ComponentRegistry::define<Button_HeroSkin>("Button_HeroSkin")
        .presentation()
        .field("gem", &Button_HeroSkin::gem)
        .field("stone", &Button_HeroSkin::stone)
        .field("coin", &Button_HeroSkin::coin)
        .field("check", &Button_HeroSkin::check)
        .field("_lock", &Button_HeroSkin::_lock)
        .field("txt", &Button_HeroSkin::txt)
        .field("txt_sid", &Button_HeroSkin::txt_sid);
    ComponentRegistry::define<Bar_HeroStar>("Bar_HeroStar").presentation().field("grid", &Bar_HeroStar::grid);
    ComponentRegistry::define<Layer_HeroInfo>("Layer_HeroInfo")
        .presentation()
        .field("back", &Layer_HeroInfo::back)
        .field("posture", &Layer_HeroInfo::posture)
        .field("talent", &Layer_HeroInfo::talent)
        .field("skill", &Layer_HeroInfo::skill)
        .field("ultimate", &Layer_HeroInfo::ultimate);
    ComponentRegistry::define<Layer_Skin>("Layer_Skin").presentation().field("back", &Layer_Skin::back);
    ComponentRegistry::define<CameraRotator>("CameraRotator").presentation().field("speed", &CameraRotator::speed);
    ComponentRegistry::define<Layer_SelectHero>("Layer_SelectHero")
        .presentation()
        .field("viewContent", &Layer_SelectHero::viewContent)
        .field("heroInfo", &Layer_SelectHero::heroInfo)
        .field("skin_ViewContent", &Layer_SelectHero::skin_ViewContent)
        .field("heroName", &Layer_SelectHero::heroName)
        .field("heroNickName", &Layer_SelectHero::heroNickName)
        .field("talent", &Layer_SelectHero::talent)
        .field("confirmBtn", &Layer_SelectHero::confirmBtn)
        .field("layer_skin", &Layer_SelectHero::layer_skin)
        .field("btn_passUnlock", &Layer_SelectHero::btn_passUnlock)
        .field("btn_coinUnlock", &Layer_SelectHero::btn_coinUnlock)
        .field("btn_gemUnlock", &Layer_SelectHero::btn_gemUnlock)
        .field("btn_rollUnlock", &Layer_SelectHero::btn_rollUnlock)
        .field("img_hero", &Layer_SelectHero::img_hero)
        .field("img_hero_bg", &Layer_SelectHero::img_hero_bg)
        .field("btn_skin", &Layer_SelectHero::btn_skin)
        .field("back", &Layer_SelectHero::back)
        .field("bar_HeroStar_combo", &Layer_SelectHero::bar_HeroStar_combo)
        .field("bar_HeroStar_range", &Layer_SelectHero::bar_HeroStar_range)
        .field("bar_HeroStar_dodge", &Layer_SelectHero::bar_HeroStar_dodge)
        .field("bar_HeroStar_diff", &Layer_SelectHero::bar_HeroStar_diff)
        .field("btn_showHeroInfo", &Layer_SelectHero::btn_showHeroInfo)
        .field("btn_practise", &Layer_SelectHero::btn_practise);
}

} // namespace selecthero
