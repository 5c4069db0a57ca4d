/*
 * Fills the hero and equipment lists of the adventure screens and runs the upgrade screen that
 * raises stars and levels. HeroStrength holds the stars, levels and pieces; rows only read it when
 * they are set, so a list has to be refreshed after a change. A click on a row goes through the
 * list's callback to the screen that owns the list. An upgrade click only sends a request to the
 * lobby: the numbers change when the reply arrives, is parsed and passes its checks, after which
 * list and screen are redrawn. What differs between upgradable things, such as message ids,
 * accessors and reply readers, comes from `kind`.
 */
#include "lobby/AdventureHeroes.h"

#include "battle_ui/panels/RoguelikeSelect.h"
#include "framework/assets/UiSprite.h"
#include "framework/core/EnumNameTable.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/data/HeroStrength.h"
#include "framework/data/PlayerInfo.h"
#include "framework/data/LobbySend.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "lobby/LobbySceneCamera.h"
#include "lobby/MetaScreens.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

using platform::Ref;
using platform::SceneObject;
using platform::Text;

namespace adgrowth {

namespace {

// The name of a reply, then `more` ints, and nothing after them.
template <class E>
std::optional<E> ReadName(ByteStreamBuff& in, const char* what) {
    const std::string name = in.Read_UTF8String();
    const auto value = enumFromName<E>(name);
    // The result is used as an array index, so `count` and anything behind it is refused as well
    // as a name that is not found.
    if (!value || static_cast<int>(*value) >= static_cast<int>(E::count)) {
        platform::log(std::string(what) + ": unknown name " + name);
        return std::nullopt;
    }
    return value;
}

template <class E>
std::optional<int> ReadStar(const Bytes& body, const char* what) {
    // A CodecError during reading ends here as a log line and an empty result, so a malformed
    // reply never reaches the screen.
    try {
        ByteStreamBuff in(body);
        const std::optional<E> e = ReadName<E>(in, what);
        if (!e) return std::nullopt;
        // The body must be used up exactly; leftover bytes mean a different layout, and the reply
        // is dropped whole.
        if (in.Remaining() != 0) {
            platform::log(std::string(what) + ": bytes after the name");
            return std::nullopt;
        }
        return static_cast<int>(*e);
    } catch (const CodecError& e) {
        platform::log(std::string(what) + " not read: " + e.what());
        return std::nullopt;
    }
}

template <class E>
std::optional<std::pair<int, int>> ReadLv(const Bytes& body, const char* what, int maxLevel) {
    try {
        ByteStreamBuff in(body);
        const std::optional<E> e = ReadName<E>(in, what);
        const std::int32_t n = in.Read_Int();
        if (!e) return std::nullopt;
        // Levels start at 1, so at most maxLevel - 1 can be gained: with a maximum of 60, 59
        // passes and 60 is refused. Whether n fits the current level is checked later, in
        // Callback_upLv.
        if (in.Remaining() != 0 || n < 1 || n >= maxLevel) {
            platform::log(std::string(what) + ": " + std::to_string(n) + " levels refused");
            return std::nullopt;
        }
        return std::pair{static_cast<int>(*e), n};
    } catch (const CodecError& e) {
        platform::log(std::string(what) + " not read: " + e.what());
        return std::nullopt;
    }
}

} // namespace

std::optional<int> ReadHeroStar(const Bytes& body) { return ReadStar<UnitName>(body, "upHeroStar"); }
std::optional<int> ReadEquipStar(const Bytes& body) { return ReadStar<Equipment>(body, "upEquipStar"); }
// The maximum is read from HeroStrength for each reply and is not stored here.
std::optional<std::pair<int, int>> ReadHeroLv(const Bytes& body) {
    return ReadLv<UnitName>(body, "upHeroLv", HeroStrength::Instance()->max_hero_lv);
}
std::optional<std::pair<int, int>> ReadEquipLv(const Bytes& body) {
    return ReadLv<Equipment>(body, "upEquipLv", HeroStrength::Instance()->max_equip_lv);
}

void Portrait(const Ref<SceneObject>& root, UnitName un) {
    meta::ClearChildren(root);
    // The old portrait is already cleared at this point, so passing `count` is the way to empty
    // the frame.
    if (un == UnitName::count) return;
    meta::Make("Img_" + std::string(enumName(un)) + "_0", root);
}

void ShowStars(const Ref<SceneObject>& grid, int stars) {
    SceneObject* g = grid.get();
    if (!g) return;
    // Child k is on when k < stars: 3 stars light children 0, 1 and 2 and switch the others off,
    // which also undoes an earlier, higher count.
    for (std::size_t k = 0; k < g->transform().childCount(); ++k)
        g->transform().child(k)->sceneObject().setActive(static_cast<int>(k) < stars);
}

void ShowSprite(const Ref<platform::Image>& image, const std::string& name) {
    if (platform::Image* i = image.get())
        if (!SetSpriteByName(*i, name)) platform::log("no sprite " + name);
}

void QualityColour(SceneObject& row, int stars) {
    // Without an image on the row, or without a colour for this star count, the row keeps the
    // colour it has.
    if (auto* image = row.getComponent<platform::Image>())
        if (const auto c = AD_Quality_Color::At(stars)) image->color = *c;
}

void ShowPieces(const Ref<platform::Image>& bar, int pieces, int need) {
    platform::Image* image = bar.get();
    if (!image) return;
    // Set in code so that the bar fills sideways whatever the template says. With 15 pieces of 20
    // the amount is 0.75; a need of 0 is caught before the division.
    image->type = platform::Image::Type::filled;
    image->fillMethod = platform::Image::FillMethod::horizontal;
    // At five stars no more pieces are needed: the bar stays full.
    image->setFillAmount(need <= 0 ? 1.0f : static_cast<float>(pieces) / static_cast<float>(need));
}

} // namespace adgrowth

namespace {

// Stars as shown: a count from outside stays within the five star objects.
int Shown(int stars) { return std::clamp(stars, 0, 5); }

template <class Row>
Row* MakeRow(const char* name, const Ref<SceneObject>& content) {
    // Null comes back when the template could not be made or lacks the row component. Callers then
    // skip this row and go on with the rest of the list.
    SceneObject* made = meta::Make(name, content);
    Row* row = made ? made->getComponent<Row>() : nullptr;
    if (made && !row) platform::log(std::string(name) + ": no row component");
    return row;
}

} // namespace

// Rows ------------------------------------------------------------------------------------------

void Button_AD_Hero::Set(UnitName un) {
    hero = un;
    // As an unsigned number a negative value becomes huge, so the one comparison below refuses
    // both ends of the range.
    const auto i = static_cast<std::size_t>(un);
    if (i >= static_cast<std::size_t>(unitNameCount)) return;
    const HeroStrength& hs = *HeroStrength::Instance();
    const int stars = hs.arr_hero_stars[i], pieces = hs.arr_hero_pieces[i];
    adgrowth::ShowPieces(img_process, pieces, hs.GetHeroPieceNeed(un));
    // Zero stars means not recruited: the notice replaces the level text and the stars.
    if (Text* t = txt_NotRecruited.get()) t->sceneObject().setActive(stars == 0);
    if (Text* t = txt_lv.get()) t->sceneObject().setActive(stars != 0);
    meta::Show(grid_stars, stars != 0);
    adgrowth::Portrait(root_hero, un);
    adgrowth::ShowStars(grid_stars, Shown(stars));
    meta::SetText(txt_lv, "等级" + std::to_string(hs.arr_hero_lv[i]));
    // Takes the raw star count; only the star objects get the count clamped to 0 to 5.
    adgrowth::QualityColour(sceneObject(), stars);
}

void Button_AD_Hero::Light() {
    if (platform::Image* i = img_light.get()) i->sceneObject().setActive(true);
}
void Button_AD_Hero::Unlight() {
    if (platform::Image* i = img_light.get()) i->sceneObject().setActive(false);
}

// Rebuilt each time the list is enabled, so upgrades made while it was hidden show up.
void SV_AD_Hero::onEnable() { RefreshContent(); }

void SV_AD_Hero::RefreshContent() {
    meta::ClearChildren(content);
    if (isEdit)
        if (SceneObject* remove = meta::Make("Button_AD_Remove", content))
            if (auto* b = remove->getComponent<platform::Button>()) {
                // The listener keeps a Ref instead of `this` and tests it on each click, as the
                // list may be gone by then.
                const Ref<SV_AD_Hero> self(this);
                b->onClick.addListener([self] {
                    if (SV_AD_Hero* s = self.get(); s && s->callback_remove) s->callback_remove();
                });
            }
    const HeroStrength& hs = *HeroStrength::Instance();
    // Two passes put recruited heroes first, each group in UnitName order. With stars 0, 2, 0, 1
    // the rows are heroes 1 and 3, then 0 and 2 if isShowAll is set.
    for (int i = 0; i < unitNameCount; ++i)
        if (hs.arr_hero_stars[static_cast<std::size_t>(i)] >= 1) CreateButton(i);
    if (isShowAll)
        for (int i = 0; i < unitNameCount; ++i)
            if (hs.arr_hero_stars[static_cast<std::size_t>(i)] < 1) CreateButton(i);
}

void SV_AD_Hero::CreateButton(int i) {
    Button_AD_Hero* row = MakeRow<Button_AD_Hero>("Button_AD_Hero", content);
    if (!row) return;
    const auto un = static_cast<UnitName>(i);
    row->Set(un);
    // No row starts lit, whatever the template has; only a click lights one.
    row->Unlight();
    if (auto* b = row->getComponent<platform::Button>()) {
        const Ref<SV_AD_Hero> self(this);
        const Ref<Button_AD_Hero> me(row);
        b->onClick.addListener([self, me, un] {
            SV_AD_Hero* s = self.get();
            if (!s) return;
            // The old row goes dark before the new one is lit. In the other order a second click
            // on the same hero would switch its own light off. The old row may have vanished in a
            // refresh, hence the test.
            if (Button_AD_Hero* prev = s->prev_hero.get()) prev->Unlight();
            s->prev_hero = me;
            if (Button_AD_Hero* r = me.get()) r->Light();
            // Called last, so the screen's callback already finds prev_hero and the light up to
            // date.
            if (s->callback) s->callback(un);
        });
    }
}

// Acts as if the player had clicked the first hero, with the same light and callback. False means
// there was no hero row to click.
bool SV_AD_Hero::ClickFirstHero() {
    SceneObject* c = content.get();
    if (!c) return false;
    for (std::size_t k = 0; k < c->transform().childCount(); ++k) {
        SceneObject& row = c->transform().child(k)->sceneObject();
        // Skips children that are no hero rows, such as the remove row that comes first in edit
        // mode.
        if (row.getComponent<Button_AD_Hero>())
            if (auto* b = row.getComponent<platform::Button>()) {
                b->onClick.invoke();
                // Leaves the loop at once: the callback may have rebuilt the list, and the
                // children must not be walked after that.
                return true;
            }
    }
    return false;
}

void Button_AD_Equipment::Set(Equipment eq) {
    equip = eq;
    const auto i = static_cast<std::size_t>(eq);
    if (i >= static_cast<std::size_t>(equipmentCount)) return;
    const HeroStrength& hs = *HeroStrength::Instance();
    // UnitName::count stands for an item that nobody wears.
    const UnitName holder = hs.GetEquipOwner(eq);
    meta::Show(root_owner, holder != UnitName::count);
    if (holder != UnitName::count) adgrowth::Portrait(root_owner, holder);
    const int stars = hs.arr_equipment_stars[i], pieces = hs.arr_equipment_pieces[i];
    adgrowth::ShowPieces(img_process, pieces, hs.GetEquipPieceNeed(eq));
    if (Text* t = txt_NotObtained.get()) t->sceneObject().setActive(stars == 0);
    if (Text* t = txt_lv.get()) t->sceneObject().setActive(stars != 0);
    meta::Show(grid_stars, stars != 0);
    adgrowth::ShowSprite(img_eq, "moba_" + std::string(toString(eq)));
    adgrowth::ShowStars(grid_stars, Shown(stars));
    meta::SetText(txt_lv, "等级" + std::to_string(hs.arr_equipment_lv[i]));
    adgrowth::QualityColour(sceneObject(), stars);
    // Level 3 of the item's table row shows S, 2 shows A and 1 shows B. With another level or no
    // row the text stays as it was.
    if (const HeroEquipment* row = EquipmentSingleton::Instance()->Find(eq)) {
        if (row->lv == 3) meta::SetText(txt_quality, "S");
        else if (row->lv == 2) meta::SetText(txt_quality, "A");
        else if (row->lv == 1) meta::SetText(txt_quality, "B");
    }
}

void SV_AD_Equipment::onEnable() { RefreshContent(); }

namespace {

void ToTop(const Ref<SceneObject>& content) {
    if (SceneObject* c = content.get())
        if (auto* rt = c->getComponent<platform::RectTransform>()) {
            // Only y is reset, which scrolls a vertical list back to its start; x keeps its value.
            platform::Vec2 p = rt->anchoredPosition;
            p.y = 0.0f;
            rt->anchoredPosition = p;
        }
}

// Items with a star first, then the others, each in `Equipment` order; `keep` chooses the items.
template <class Keep>
void EquipmentRows(SV_AD_Equipment& list, Keep keep) {
    const HeroStrength& hs = *HeroStrength::Instance();
    // The first pass takes the items with a star, the second those without, by comparing the star
    // test with `obtained`.
    for (bool obtained : {true, false})
        for (int i = 0; i < equipmentCount; ++i)
            if ((hs.arr_equipment_stars[static_cast<std::size_t>(i)] >= 1) == obtained && keep(static_cast<Equipment>(i)))
                list.CreateButton(i);
}

} // namespace

void SV_AD_Equipment::RefreshContent() {
    meta::ClearChildren(content);
    EquipmentRows(*this, [](Equipment) { return true; });
    ToTop(content);
}

// Replaces the whole list by a remove row and the items of one type. onEnable fills in every item,
// so this has to be called after the list is enabled or its result is overwritten.
void SV_AD_Equipment::CreateTypeEq(int type) {
    meta::ClearChildren(content);
    if (SceneObject* remove = meta::Make("Button_AD_Remove", content))
        if (auto* b = remove->getComponent<platform::Button>()) {
            const Ref<SV_AD_Equipment> self(this);
            b->onClick.addListener([self] {
                if (SV_AD_Equipment* s = self.get(); s && s->callback_remove_equip) s->callback_remove_equip();
            });
        }
    const EquipmentSingleton& table = *EquipmentSingleton::Instance();
    EquipmentRows(*this, [&table, type](Equipment eq) {
        const HeroEquipment* row = table.Find(eq);
        // An item without a table row has no known type and is left out, though RefreshContent
        // would show it.
        return row && static_cast<int>(row->type) == type;
    });
    ToTop(content);
}

void SV_AD_Equipment::CreateButton(int i) {
    Button_AD_Equipment* row = MakeRow<Button_AD_Equipment>("Button_AD_Equipment", content);
    if (!row) return;
    const auto eq = static_cast<Equipment>(i);
    row->Set(eq);
    if (auto* b = row->getComponent<platform::Button>()) {
        const Ref<SV_AD_Equipment> self(this);
        // Unlike the hero list, no row is marked here; the click just passes the item on.
        b->onClick.addListener([self, eq] {
            if (SV_AD_Equipment* s = self.get(); s && s->callback) s->callback(eq);
        });
    }
}

// The upgrade screen ----------------------------------------------------------------------------

void AD_UpgradeScreen::WireButtons() {
    const Ref<AD_UpgradeScreen> self(this);
    meta::Wire(btn_star, self, &AD_UpgradeScreen::OnClick_Star);
    meta::Wire(btn_lv, self, &AD_UpgradeScreen::OnClick_Lv);
    meta::Wire(btn_add1, self, &AD_UpgradeScreen::Add1);
    meta::Wire(btn_add5, self, &AD_UpgradeScreen::Add5);
    meta::Wire(btn_add10, self, &AD_UpgradeScreen::Add10);
    meta::Wire(btn_minus1, self, &AD_UpgradeScreen::Minus1);
    meta::Wire(btn_minus5, self, &AD_UpgradeScreen::Minus5);
    meta::Wire(btn_minus10, self, &AD_UpgradeScreen::Minus10);
    meta::Wire(btn_submitAdd, self, &AD_UpgradeScreen::OnClick_btn_submitAdd);
    // The level panel starts closed and is opened by OnClick_Lv.
    meta::Show(layer_upLv, false);
}

// The replies are taken only while the screen is shown.
void AD_UpgradeScreen::onEnable() {
    const Ref<AD_UpgradeScreen> self(this);
    MessageCenter& mc = *MessageCenter::Instance();
    mc.addObsever(kind.starId, Callback_NetMessage_Handle::Bind(self, &AD_UpgradeScreen::Callback_upStar));
    mc.addObsever(kind.levelId, Callback_NetMessage_Handle::Bind(self, &AD_UpgradeScreen::Callback_upLv));
}

void AD_UpgradeScreen::onDisable() {
    // The handles are bound again from the same screen and methods as in onEnable; the pairs must
    // stay alike in both places, or an observer would remain registered.
    const Ref<AD_UpgradeScreen> self(this);
    MessageCenter& mc = *MessageCenter::Instance();
    mc.removeObserver(kind.starId, Callback_NetMessage_Handle::Bind(self, &AD_UpgradeScreen::Callback_upStar));
    mc.removeObserver(kind.levelId, Callback_NetMessage_Handle::Bind(self, &AD_UpgradeScreen::Callback_upLv));
}

void AD_UpgradeScreen::onFrame() {
    // Written each frame, so a change in the piece count shows without anyone calling a refresh.
    meta::SetText(txt_piece, "碎片" + std::to_string(kind.pieces(Shown())) + "/" + std::to_string(kind.pieceNeed(Shown())));
}

// The total of stones from the start up to a level; a price is the difference of two totals. With
// 300 for level 3 and 700 for level 5, going from 3 to 5 costs 400. A missing level counts as 0
// and is logged.
int AD_UpgradeScreen::Cum(int level) const {
    const auto it = kind.cumulative().find(level);
    if (it != kind.cumulative().end()) return it->second;
    platform::log("no stones for level " + std::to_string(level));
    return 0;
}

void AD_UpgradeScreen::RefreshLvStar() {
    // The member Shown() gives the index of the item on display; inside this class it hides the
    // file's Shown(int), which clamps stars.
    const int i = Shown(), stars = kind.stars(i), level = kind.level(i);
    // Levels can be raised only once the item has a star, so this bar is hidden before that.
    meta::Show(bar_lvUp, stars > 0);
    // The caption is looked for in the button's first child; without one the text is left alone.
    if (platform::Button* b = btn_star.get())
        if (platform::Transform* label = b->transform().childCount() ? b->transform().child(0) : nullptr)
            if (auto* t = label->sceneObject().getComponent<Text>()) t->setText(stars > 0 ? "升星" : kind.unownedLabel);
    meta::SetText(txt_lv, "等级" + std::to_string(level));
    onFrame();
    SetStar(stars);
    // At the top level the table has no next row: the requirement shows as a dash.
    const auto next = kind.single().find(level + 1);
    meta::SetText(txt_lvReq, next == kind.single().end() ? std::string("-") : std::to_string(next->second));
}

void AD_UpgradeScreen::SetStar(int j) {
    SceneObject* r = root_stars.get();
    if (!r) return;
    // Touches at most five children, so anything placed behind the stars is left as it is.
    for (std::size_t k = 0; k < 5 && k < r->transform().childCount(); ++k)
        r->transform().child(k)->sceneObject().setActive(static_cast<int>(k) < j);
}

void AD_UpgradeScreen::Send(bool level) {
    ByteStreamBuff b;
    // The name comes first and the number of levels second, the same order in which ReadLv reads a
    // level reply.
    b.Write_DefaultString(kind.name(Shown()));
    if (level) b.Write_Int(addLv);
    SendToLobby(static_cast<int>(level ? kind.levelId : kind.starId), b.ToArray());
}

void AD_UpgradeScreen::OnClick_Star() {
    const int i = Shown();
    // Five stars is the top, and it is tested first so that a finished item does not lead to the
    // message about missing pieces.
    if (kind.stars(i) > 4) {
        MessageBoxManager::OneButtonSetTextDelegate("已达到最高等级。", std::string("确定"));
        return;
    }
    if (kind.pieces(i) < kind.pieceNeed(i)) {
        MessageBoxManager::TwoButtonSetTextDelegate("碎片不足，前往获取。", "取消", "前往", {}, [] {
            // The camera is looked up when the button is pressed, not when the box opens, and
            // nothing happens if it carries no LobbySceneCamera.
            platform::Camera* cam = platform::Camera::main();
            if (LobbySceneCamera* lobby = cam ? cam->getComponent<LobbySceneCamera>() : nullptr) lobby->OnClick_RollPiece();
        });
        return;
    }
    Send(false);
}

void AD_UpgradeScreen::OnClick_Lv() {
    // Each opening starts again at one level and forgets an earlier choice. At the top level
    // `next` equals `cur` and the cost is 0.
    addLv = 1;
    const int cur = kind.level(Shown()), next = std::min(cur + 1, kind.maxLevel());
    meta::Show(layer_upLv, true);
    meta::SetText(txt_curLv, "等级" + std::to_string(cur));
    meta::SetText(txt_nextLv, "等级" + std::to_string(next));
    cost = Cum(next) - Cum(cur);
    meta::SetText(txt_upCost, std::to_string(cost));
}

void AD_UpgradeScreen::AdjustNextLv(int i) {
    const int cur = kind.level(Shown()), top = kind.maxLevel();
    // The order of the two limits matters. At level 8 of 10, adding 5 to 1 gives 6, cut to 2;
    // taking 10 away then gives 1. At the top level the second limit wins and leaves 0, where the
    // reverse order would ask for a level beyond the top.
    addLv = std::max(addLv + i, 1);
    addLv = std::min(addLv, top - cur);
    const int target = std::min(cur + addLv, top);
    meta::SetText(txt_nextLv, "等级" + std::to_string(target));
    cost = Cum(target) - Cum(cur);
    meta::SetText(txt_upCost, std::to_string(cost));
    // White while the player's stones cover the cost, red when they do not.
    if (Text* t = txt_upCost.get())
        t->color = PlayerInfo::Instance()->stone >= cost ? platform::Color{1.0f, 1.0f, 1.0f, 1.0f} : platform::Color{1.0f, 0.0f, 0.0f, 1.0f};
}

void AD_UpgradeScreen::OnClick_btn_submitAdd() {
    // Needed because the panel can be opened at the top level too, where the cost is 0 and the
    // stone test would pass.
    if (kind.level(Shown()) >= kind.maxLevel()) {
        MessageBoxManager::OneButtonSetTextDelegate("已达到最高等级。", std::string("确定"));
        return;
    }
    if (PlayerInfo::Instance()->stone < cost) {
        MessageBoxManager::OneButtonSetTextDelegate("资源不足，无法升级。", std::string("确定"));
        return;
    }
    // Stones and level stay untouched here; Callback_upLv changes them when the lobby answers.
    Send(true);
}

void AD_UpgradeScreen::Callback_upStar(const Bytes& body) {
    // The item comes from the reply, not from the display, so the right one is raised even if the
    // player has picked another in the meantime.
    const std::optional<int> i = kind.readStar(body);
    if (!i) return;
    int& stars = kind.stars(*i);
    // A sixth star has no picture, piece need or bonus: such a reply is not applied.
    if (stars < 0 || stars >= 5) {
        platform::log("star of " + std::string(kind.name(*i)) + " at " + std::to_string(stars) + " stars ignored");
        return;
    }
    int& pieces = kind.pieces(*i);
    // Pieces are taken before the star is added, because the need asked for is that of the current
    // star count. The result never drops below 0.
    pieces = std::max(0, pieces - kind.pieceNeed(*i));
    ++stars;
    RefreshList();
    RefreshLvStar();
}

void AD_UpgradeScreen::Callback_upLv(const Bytes& body) {
    const auto reply = kind.readLevel(body);
    if (!reply) return;
    const auto [i, n] = *reply;
    int& level = kind.level(i);
    // Written as a subtraction, so a large n cannot overflow. At level 58 of 60, 2 levels are
    // applied and 3 are ignored.
    if (level < 1 || n > kind.maxLevel() - level) {
        platform::log(std::to_string(n) + " levels of " + std::string(kind.name(i)) + " at level " + std::to_string(level) + " ignored");
        return;
    }
    PlayerInfo& me = *PlayerInfo::Instance();
    // The price is worked out from the reply's own levels, not from `cost`, which follows whatever
    // the panel shows now. It must come before the level is raised, since both totals start from
    // the old level.
    me.stone = std::max(0, me.stone - (Cum(level + n) - Cum(level)));
    level += n;
    RefreshList();
    RefreshLvStar();
    // Only an applied reply closes the panel; after a refused one it stays open.
    meta::Show(layer_upLv, false);
}
