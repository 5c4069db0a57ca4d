/*
 * Fills the shop's lists from templates and turns taps into selections and input commands. A tap
 * on an item icon captures its item and ends in showSelection, the only method here that writes
 * selectEquip, which the buy and sell buttons read when tapped. A tap on a build row stores it in
 * selectBar; Confirm passes its items to the local hero's EquipmentManager and leaves through
 * Free, which turns the screen to the item lists before hiding it. Owned icons and component ticks
 * are redrawn on enabling and through RefreshEquip, while coins and level points are read each
 * frame.
 */
#include "battle_ui/shop/Layer_MobaEquipment.h"

#include "battle_ui/BattleView.h"
#include "fighters/EquipmentManager.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <array>

using platform::SceneObject;
using platform::Transform;

namespace {

constexpr float tierRowStep = 140.0f;  // the lists' height per icon of the longest tier row

// A copy of template `name` under `parent`, named after its item, tapped through its first button.
template <class T, class F>
T* makeTapped(const char* name, Transform& parent, Equipment eq, F tap) {
    SceneObject* o = shopui::MakeTapped(name, parent, std::string(toString(eq)), std::move(tap));
    // nullptr stands for a missing template as well as a missing T, so callers fill the icon only
    // after testing it.
    return o ? o->getComponent<T>() : nullptr;
}

Transform* tf(const platform::Ref<SceneObject>& r) { return shopui::TransformOf(r); }

// A null root gives an empty list, because the loop tests it before asking for the child count.
// The pointers hold only until the list is next cleared.
std::vector<Icon_MyEquipment*> iconsUnder(Transform* root) {
    std::vector<Icon_MyEquipment*> icons;
    for (std::size_t i = 0; root && i < root->childCount(); ++i)
        if (auto* icon = root->child(i)->sceneObject().getComponent<Icon_MyEquipment>()) icons.push_back(icon);
    return icons;
}

} // namespace

// -------------------------------------------------------------------------------------------------
// [SECTION] Set-up

void Layer_MobaEquipment::onCreate() {
    // Nothing is selected yet (selectEquip starts as Equipment::count), so the selection's texts,
    // picture and buttons stay hidden until showSelection and its callers bring them back.
    shopui::Show(txt_equipInfo, false);
    shopui::Show(txt_need, false);
    shopui::Show(img_selectEquip, false);
    shopui::Show(btn_buy, false);
    shopui::Show(btn_sell, false);
    wire();
    for (const TransformRef& r : {root_l1equip, root_l2equip, root_l3equip, root_myequip, root_requires})
        if (Transform* t = tf(r)) shopui::Clear(*t);
    ShowBuiltInBuilds();
    // Each level button gets its attribute here, replacing whatever its template set. Item_LvBtn
    // reads attr when tapped and on each frame, so it picks up this value without being wired
    // again.
    const std::array<std::pair<platform::Ref<Item_LvBtn>, ATTR>, 6> keys = {{
        {lv_btn_a, ATTR::moba_lv_a}, {lv_btn_b, ATTR::moba_lv_b}, {lv_btn_s, ATTR::moba_lv_s},
        {lv_btn_u, ATTR::moba_lv_u}, {lv_btn_g, ATTR::moba_lv_g}, {lv_btn_d, ATTR::moba_lv_d},
    }};
    for (const auto& [button, key] : keys)
        if (Item_LvBtn* b = button.get()) b->attr = key;
}

void Layer_MobaEquipment::wire() {
    // Back hides the screen without changing the page, so an unconfirmed build page is still there
    // on the next Open; Free is the way that switches pages.
    shopui::OnClick(btn_back, [this] { sceneObject().setActive(false); });
    shopui::OnClick(btn_buy, [this] {
        // Equipment::count means no item; the test keeps that number from being sent as a
        // purchase. The sell button follows the same rule.
        if (selectEquip != Equipment::count) shopui::WriteCommand(eInput::battle_buyEquipment, static_cast<int>(selectEquip));
    });
    shopui::OnClick(btn_sell, [this] {
        if (selectEquip != Equipment::count) shopui::WriteCommand(eInput::battle_sellEquipment, static_cast<int>(selectEquip));
    });
    shopui::OnClick(btn_all_equip, [this] { ShowItems(EquipmentType::all); });
    shopui::OnClick(btn_attack_equip, [this] { ShowItems(EquipmentType::attack); });
    shopui::OnClick(btn_defend_equip, [this] { ShowItems(EquipmentType::defend); });
    shopui::OnClick(btn_move_equip, [this] { ShowItems(EquipmentType::move); });
    shopui::OnClick(btn_lv_info, [this] { ShowLevelPage(); });
    shopui::OnClick(btn_recommend, [this] { ShowBuiltInBuilds(); });
    shopui::OnClick(btn_custom_general, [this] { ShowGeneralBuilds(); });
    shopui::OnClick(btn_custom_hero, [this] { ShowHeroBuilds(); });
    shopui::OnClick(btn_confirm_submit, [this] { Confirm(); });
    shopui::OnClick(btn_free_submit, [this] { Free(); });
}

// Passing false keeps the current selection and only ticks its components again, since the held
// items may have changed while the screen was hidden.
void Layer_MobaEquipment::onEnable() { RefreshEquip(heldItems(), false); }

void Layer_MobaEquipment::onFrame() {
    const Hero* h = shopui::LocalHero();
    // Without a local hero the texts keep their last values.
    if (!h) return;
    const float rest = h->attribute.get(ATTR::moba_lv_rest);
    if (auto* t = txt_coin.get()) t->setText(shopui::NumberText(h->attribute.get(ATTR::Coin)));
    if (auto* t = txt_lv_rest.get()) t->setText(shopui::NumberText(rest));
    shopui::Show(lvPoint, rest > 0.0f);
}

void Layer_MobaEquipment::Open() { sceneObject().setActive(true); }

// Returns a copy, empty when there is no local hero or it has no EquipmentManager, so callers need
// no test of their own.
std::vector<Equipment> Layer_MobaEquipment::heldItems() const {
    Hero* h = shopui::LocalHero();
    auto* em = h ? h->getComponent<EquipmentManager>() : nullptr;
    return em ? em->list_equipments : std::vector<Equipment>{};
}

void Layer_MobaEquipment::highlightTab(const ButtonRef& tab) {
    // The given tab is among those dimmed here, so it has to be lit after the loop.
    for (const ButtonRef& b : {btn_move_equip, btn_all_equip, btn_attack_equip, btn_defend_equip, btn_lv_info,
                               btn_custom_hero, btn_recommend, btn_custom_general})
        shopui::Highlight(b, false);
    shopui::Highlight(tab, true);
}

// -------------------------------------------------------------------------------------------------
// [SECTION] Build page

void Layer_MobaEquipment::addBuildRow(const std::string& value, const std::string& key) {
    Transform* list = tf(content);
    if (!list) return;
    // The tap is left empty because the listener needs the row, which exists only after this call.
    // The child count is taken before the row is added, so rows are named from _0 upwards.
    SceneObject* o = shopui::MakeTapped("Bar_RecommendEquip", *list, "Bar_RecommendEquip_" + std::to_string(list->childCount()), {});
    auto* row = o ? o->getComponent<Bar_RecommendEquip>() : nullptr;
    if (!row) return;
    row->prefName = key;
    // A text that does not parse leaves no row behind, so each listed row has items for Confirm.
    if (!row->Set(value)) {
        SceneObject::destroy(&row->sceneObject());
        return;
    }
    const platform::Ref<Bar_RecommendEquip> handle(row);
    // This listener works beside the one the row adds in its own onCreate: that one recolours the
    // rows, this one records the row Confirm will read.
    if (platform::Button* b = shopui::ButtonOf(row->sceneObject()))
        b->onClick.addListener([this, handle] { selectBar = handle; });
}

void Layer_MobaEquipment::ShowBuiltInBuilds() {
    highlightTab(btn_recommend);
    shopui::Show(root_recommend, true);
    shopui::Show(root_Lv_Equip, false);
    shopui::Show(txt_noSet, false);
    if (Transform* list = tf(content)) shopui::Clear(*list);
    // Clearing the list destroyed the row selectBar referred to; after the reset Confirm asks for
    // a new choice.
    selectBar = nullptr;
    // Title and items are joined by a comma into the single text that Bar_RecommendEquip::Set
    // parses. Built-in builds have no stored key, so the key stays empty.
    for (const builds::EquipSet& set : builds::BuiltIn()) addBuildRow(set.title + "," + set.equips, {});
    shopui::Relayout(tf(content));
}

void Layer_MobaEquipment::showStoredBuilds(bool general) {
    highlightTab(general ? btn_custom_general : btn_custom_hero);
    if (Transform* list = tf(content)) shopui::Clear(*list);
    selectBar = nullptr;
    const Hero* h = shopui::LocalHero();
    // With no local hero the SwordMaster group is read instead.
    const UnitName hero = h ? h->UName : UnitName::SwordMaster;
    int rows = 0;
    for (const builds::StoredBuild& s : builds::ReadGroup(general, hero)) {
        // Entries without a readable build are neither shown nor counted: three entries with one
        // unreadable give rows = 2, and the "no builds" text appears only at 0.
        if (!s.build) continue;
        addBuildRow(s.value, s.key);
        ++rows;
    }
    shopui::Relayout(tf(content));
    shopui::Show(txt_noSet, rows == 0);
}

void Layer_MobaEquipment::ShowGeneralBuilds() { showStoredBuilds(true); }
void Layer_MobaEquipment::ShowHeroBuilds() { showStoredBuilds(false); }

// Without a chosen row a tip is shown and the screen stays open. With one, the screen closes even
// if there is no hero to receive the build.
void Layer_MobaEquipment::Confirm() {
    const Bar_RecommendEquip* row = selectBar.get();
    if (!row) {
        shopui::ShowTip(transform(), "请先选择");
        return;
    }
    Hero* h = shopui::LocalHero();
    if (auto* em = h ? h->getComponent<EquipmentManager>() : nullptr) em->SetRecommendSet(row->equips);
    Free();
}

void Layer_MobaEquipment::Free() {
    shopui::Show(root_recommend, false);
    shopui::Show(root_Lv_Equip, true);
    ShowItems(EquipmentType::all);
    sceneObject().setActive(false);
}

// -------------------------------------------------------------------------------------------------
// [SECTION] Item lists and the selection

void Layer_MobaEquipment::ShowItems(EquipmentType type) {
    // The type's numeric value indexes this table, so the order must match EquipmentType; a new
    // kind needs an entry here as well.
    static constexpr std::array<const ButtonRef Layer_MobaEquipment::*, 4> tabs = {
        &Layer_MobaEquipment::btn_all_equip, &Layer_MobaEquipment::btn_attack_equip,
        &Layer_MobaEquipment::btn_defend_equip, &Layer_MobaEquipment::btn_move_equip};
    highlightTab(this->*tabs[static_cast<std::size_t>(type)]);
    shopui::Show(root_equip, true);
    shopui::Show(root_lv, false);
    const std::array<Transform*, 3> tiers = {tf(root_l1equip), tf(root_l2equip), tf(root_l3equip)};
    for (Transform* t : tiers)
        if (t) shopui::Clear(*t);
    const EquipmentSingleton& table = *EquipmentSingleton::Instance();
    for (int i = 0; i < equipmentCount; ++i) {
        const Equipment eq = static_cast<Equipment>(i);
        const HeroEquipment* row = table.Find(eq);
        if (!row || (type != EquipmentType::all && row->type != type)) continue;
        // The level is clamped to 1..3 before it becomes an index: level 0 lands in the first
        // list, level 5 in the third (index 2).
        Transform* tier = tiers[static_cast<std::size_t>(std::clamp(row->lv, 1, 3) - 1)];
        if (!tier) continue;
        if (auto* icon = makeTapped<Icon_MobaEquipment>("Icon_MobaEquipment", *tier, eq, [this, eq] { SelectItem(eq); }))
            icon->Set(eq);
        // Counted over all three lists after each icon. With 5, 8 and 3 icons the height written
        // is 8 * 140 = 1120.
        std::size_t longest = 0;
        for (Transform* t : tiers) longest = std::max(longest, t ? t->childCount() : 0);
        if (Transform* parent = tier->parent())
            if (auto* rect = parent->sceneObject().getComponent<platform::RectTransform>())
                rect->sizeDelta.y = tierRowStep * static_cast<float>(longest);
    }
    for (Transform* t : tiers) shopui::Relayout(t);
}

void Layer_MobaEquipment::ShowLevelPage() {
    highlightTab(btn_lv_info);
    shopui::Show(root_equip, false);
    shopui::Show(root_lv, true);
}

void Layer_MobaEquipment::showSelection(Equipment eq) {
    selectEquip = eq;
    const EquipmentSingleton& table = *EquipmentSingleton::Instance();
    const HeroEquipment* row = table.Find(eq);
    // RefreshEquip hides this panel after a sale, so every selection has to show it again.
    if (Transform* t = tf(root_select)) t->sceneObject().setActive(true);
    shopui::Show(img_selectEquip, true);
    shopui::SetSprite(img_selectEquip.get(), shopui::SpriteOf(eq));
    shopui::Show(txt_equipInfo, true);
    // The price here is the table's cost, or 0 without a row; txt_need in SelectItem shows the
    // hero's GetActualCost instead.
    if (auto* t = txt_equipInfo.get())
        t->setText((row ? row->lang_name : "") + "\n" + table.GetString(eq) + "售价  " + std::to_string(row ? row->cost : 0));
}

void Layer_MobaEquipment::SelectItem(Equipment eq) {
    showSelection(eq);
    Hero* h = shopui::LocalHero();
    auto* em = h ? h->getComponent<EquipmentManager>() : nullptr;
    shopui::Show(txt_need, true);
    if (auto* t = txt_need.get()) t->setText("所需 " + std::to_string(em ? em->GetActualCost(eq) : 0));
    shopui::Show(btn_buy, true);
    shopui::Show(btn_sell, false);
    Transform* parts = tf(root_requires);
    if (!parts) return;
    shopui::Clear(*parts);
    const HeroEquipment* row = EquipmentSingleton::Instance()->Find(eq);
    for (Equipment c : row ? row->req_equipments : std::vector<Equipment>{}) {
        // Tapping a component selects it in turn, so the player can walk down a recipe; that call
        // rebuilds this same list.
        auto* icon = makeTapped<Icon_MyEquipment>("Icon_MyEquipment", *parts, c, [this, c] { SelectItem(c); });
        if (!icon) continue;
        icon->Set(c);
        icon->UnCheck();
        // selectForSale hides this list; it returns once there is a component icon to show.
        parts->sceneObject().setActive(true);
    }
    shopui::Relayout(parts);
    tickOwned(heldItems());
}

// Each held item ticks at most one icon that is still unticked. For components A, A, B, holding A
// and B ticks the first A and B; a second held A ticks the other. The icons must be unticked
// beforehand, as this only adds ticks.
void Layer_MobaEquipment::tickOwned(const std::vector<Equipment>& eqs) {
    const std::vector<Icon_MyEquipment*> icons = iconsUnder(tf(root_requires));
    for (Equipment held : eqs) {
        const auto it = std::find_if(icons.begin(), icons.end(),
                                     [held](const Icon_MyEquipment* i) { return !i->isCheck && i->eq == held; });
        if (it != icons.end()) (*it)->Check();
    }
}

// The sale counterpart of SelectItem: the component list is hidden but keeps its icons, and the
// sell button replaces the buy button.
void Layer_MobaEquipment::selectForSale(Equipment eq) {
    showSelection(eq);
    if (Transform* t = tf(root_requires)) t->sceneObject().setActive(false);
    shopui::Show(txt_need, false);
    shopui::Show(btn_buy, false);
    shopui::Show(btn_sell, true);
}

void Layer_MobaEquipment::RefreshEquip(const std::vector<Equipment>& eqs, bool isSell) {
    if (Transform* owned = tf(root_myequip)) {
        shopui::Clear(*owned);
        for (Equipment e : eqs) {
            auto* icon = makeTapped<Icon_MyEquipment>("Icon_MyEquipment", *owned, e, [this, e] { selectForSale(e); });
            if (!icon) continue;
            icon->Set(e);
            icon->UnCheck();
        }
        shopui::Relayout(owned);
    }
    // After a sale the selection panel closes and its components are dropped, so there is nothing
    // left to tick.
    if (isSell) {
        shopui::Show(btn_sell, false);
        if (Transform* t = tf(root_select)) t->sceneObject().setActive(false);
        if (Transform* t = tf(root_requires)) shopui::Clear(*t);
        return;
    }
    // Old ticks go first, otherwise a component the hero no longer holds would keep its tick.
    for (Icon_MyEquipment* icon : iconsUnder(tf(root_requires))) icon->UnCheck();
    tickOwned(eqs);
}

namespace shopui {

SceneObject* MakeShop(SceneObject* canvas) {
    if (!canvas) {
        platform::log("no canvas for the equipment shop");
        return nullptr;
    }
    SceneObject* shop = AssetBundleLoader::Instance()->GetPrefabPosZero("Layer_MobaEquipment", &canvas->transform());
    // The shop stays inactive until Open. A missing template also returns nullptr, but without a
    // log line here.
    if (shop) shop->setActive(false);
    return shop;
}

bool OpenShop() {
    const BattleView* view = BattleView::Find();
    // A missing view, shop object or component all end in the same log line and false.
    SceneObject* o = view ? view->layer_mobaEquipment.get() : nullptr;
    auto* shop = o ? o->getComponent<Layer_MobaEquipment>() : nullptr;
    if (!shop) {
        platform::log("this battle has no equipment shop");
        return false;
    }
    shop->Open();
    return true;
}

} // namespace shopui
