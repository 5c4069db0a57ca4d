/*
 * Lets the player list, create, change and delete stored equipment builds, on a list page and an
 * edit page that replace each other. isGeneral and selectHero decide which group of keys is in
 * use, and rebuildList reads that group again after each switch, save or delete. Tapping a row
 * remembers its key and text; Edit loads that text into equipList, while New picks a free key.
 * Changes on the edit page stay in memory until Save writes them under selectPref.
 */
#include "battle_ui/shop/Layer_CustomSet.h"

#include "platform/core/Preferences.h"

#include <algorithm>

using platform::SceneObject;
using platform::Transform;

namespace {

void setAlpha(SceneObject& o, float a) {
    if (auto* image = o.getComponent<platform::Image>()) image->setAlpha(a);
}

} // namespace

// -------------------------------------------------------------------------------------------------
// [SECTION] Set-up

void Layer_CustomSet::onCreate() {
    // The heads come before ShowGeneral because makeHeads also selects the first hero, and the
    // list is then built for the general group.
    equipList.clear();
    list_str_sets.clear();
    makeHeads();
    wire();
    makeCatalogue();
    ShowGeneral();
}

void Layer_CustomSet::onEnable() {
    shopui::Show(selectEquip, false);
    shopui::Show(selectEquipInfo, false);
    shopui::Show(coin, false);
    redrawSlots();
    BackToList();
}

void Layer_CustomSet::makeHeads() {
    Transform* heads = shopui::TransformOf(content_hero);
    if (!heads) return;
    shopui::Clear(*heads);
    for (int i = 0; i < static_cast<int>(UnitName::count); ++i) {
        const auto hero = static_cast<UnitName>(i);
        // SelectHero finds the lit head by this exact name, so both places have to build it in the
        // same way.
        const std::string name = "Head_" + std::string(toString(hero)) + "_0";
        SceneObject* head = shopui::MakeTapped(name, *heads, name, {});
        if (!head) continue;
        // The heads are pictures; the editor makes them tappable.
        head->getOrAddComponent<platform::RectTransform>();
        head->getOrAddComponent<platform::Image>();
        head->getOrAddComponent<platform::Button>()->onClick.addListener([this, hero] { SelectHero(hero); });
    }
    shopui::Relayout(heads);
    SelectHero(UnitName::SwordMaster);
}

void Layer_CustomSet::makeCatalogue() {
    Transform* catalogue = shopui::TransformOf(content_equips);
    if (!catalogue) return;
    shopui::Clear(*catalogue);
    const EquipmentSingleton& table = *EquipmentSingleton::Instance();
    for (const std::vector<Equipment>* list :
         {&table.reCommand_equipments1, &table.reCommand_equipments2, &table.reCommand_equipments3})
        for (Equipment e : *list) {
            SceneObject* o = shopui::MakeTapped("Icon_MobaEquipment", *catalogue, std::string(toString(e)), [this, e] { Pick(e); });
            if (auto* icon = o ? o->getComponent<Icon_MobaEquipment>() : nullptr) icon->Set(e);
        }
    shopui::Relayout(catalogue);
}

void Layer_CustomSet::wire() {
    shopui::OnClick(btn_general, [this] { ShowGeneral(); });
    shopui::OnClick(btn_hero, [this] { ShowHero(); });
    shopui::OnClick(btn_diret_add, [this] { New(); });
    shopui::OnClick(btn_change, [this] { Edit(); });
    shopui::OnClick(btn_direct_delete, [this] { Delete(); });
    shopui::OnClick(btn_back_direct, [this] { sceneObject().setActive(false); });
    shopui::OnClick(btn_add, [this] { Add(); });
    shopui::OnClick(btn_delete, [this] { RemoveLast(); });
    shopui::OnClick(btn_save, [this] { Save(); });
    shopui::OnClick(btn_back_set, [this] { BackToList(); });
}

void Layer_CustomSet::tip(const std::string& text) { shopui::ShowTip(transform(), text); }

// The result follows the current tab and hero, so the same n names another preference after either
// changes.
std::string Layer_CustomSet::key(int n) const {
    return isGeneral ? builds::GeneralKey(n) : builds::HeroKey(selectHero, n);
}

// -------------------------------------------------------------------------------------------------
// [SECTION] List page

void Layer_CustomSet::ShowGeneral() {
    shopui::Highlight(btn_general, true);
    shopui::Highlight(btn_hero, false);
    isGeneral = true;
    rebuildList();
}

void Layer_CustomSet::ShowHero() {
    shopui::Highlight(btn_general, false);
    shopui::Highlight(btn_hero, true);
    isGeneral = false;
    rebuildList();
}

void Layer_CustomSet::SelectHero(UnitName hero) {
    Transform* heads = shopui::TransformOf(content_hero);
    for (std::size_t i = 0; heads && i < heads->childCount(); ++i) {
        SceneObject& head = heads->child(i)->sceneObject();
        const bool lit = head.name() == "Head_" + std::string(toString(hero)) + "_0";
        setAlpha(head, lit ? 1.0f : 0.5f);
        // The head's first child is dimmed together with it, if it has one.
        if (Transform* first = head.transform().child(0)) setAlpha(first->sceneObject(), lit ? 1.0f : 0.5f);
    }
    selectHero = hero;
    // The general list does not depend on the hero, so it is left alone, and with it the row the
    // player has selected.
    if (!isGeneral) rebuildList();
}

void Layer_CustomSet::rebuildList() {
    // Rebuilding drops the selection, so Edit and Delete ask for a new tap; selectPref keeps its
    // last key.
    selectPrefString.clear();
    list_str_sets.clear();
    Transform* rows = shopui::TransformOf(content_sets);
    if (rows) shopui::Clear(*rows);
    for (const builds::StoredBuild& s : builds::ReadGroup(isGeneral, selectHero)) {
        if (!s.build) continue;
        // Keys without a build are left out, so positions here can differ from key numbers: builds
        // under keys 0 and 3 become entries 0 and 1. The text is added even if there is no row
        // container, which keeps the limit in New correct.
        list_str_sets.push_back(s.value);
        if (!rows) continue;
        SceneObject* o = shopui::MakeTapped("Bar_RecommendEquip", *rows, "Bar_RecommendEquip_" + std::to_string(rows->childCount()),
                                            [this, k = s.key, v = s.value] {
                                                selectPref = k;
                                                selectPrefString = v;
                                            });
        if (auto* row = o ? o->getComponent<Bar_RecommendEquip>() : nullptr) {
            row->prefName = s.key;
            row->Set(s.value);
        }
    }
    shopui::Relayout(rows);
    shopui::Show(txt_noSet, list_str_sets.empty());
}

void Layer_CustomSet::showEditPage() {
    shopui::Show(root_direct, false);
    shopui::Show(root_set, true);
}

void Layer_CustomSet::New() {
    if (static_cast<int>(list_str_sets.size()) >= builds::maxBuilds) {
        tip("无法添加更多。");
        return;
    }
    showEditPage();
    equipList.clear();
    redrawSlots();
    if (auto* field = inputField.get()) field->setText({});
    // The first index that holds no build: a damaged text there is written over, never a build.
    int n = 0;
    const std::vector<builds::StoredBuild> group = builds::ReadGroup(isGeneral, selectHero);
    while (n < builds::maxBuilds && group[static_cast<std::size_t>(n)].build) ++n;
    // Just the key is chosen here; nothing is stored until Save. The limit check above means at
    // least one of the five indexes is free, provided the list matches the stored group.
    selectPref = key(n);
}

void Layer_CustomSet::Edit() {
    // An empty selection fails to parse as well, so one test covers both no selection and an
    // unreadable one. selectPref already holds the tapped row's key, so Save writes over that
    // build.
    const std::optional<builds::Build> b = builds::Parse(selectPrefString);
    if (!b) {
        tip("未选择出装。");
        return;
    }
    showEditPage();
    if (auto* field = inputField.get()) field->setText(b->title);
    equipList.assign(b->items.begin(), b->items.end());
    redrawSlots();
}

void Layer_CustomSet::Delete() {
    if (selectPrefString.empty()) {
        tip("未选择出装。");
        return;
    }
    const auto last = std::find(list_str_sets.rbegin(), list_str_sets.rend(), selectPrefString);
    // A reverse iterator's base() points one element further on, so it is advanced once before the
    // conversion to reach the found element itself.
    if (last != list_str_sets.rend()) list_str_sets.erase(std::next(last).base());
    for (int n = 0; n < builds::maxBuilds; ++n) {
        const auto i = static_cast<std::size_t>(n);
        // The whole group is written back without gaps and unused keys are emptied: deleting B
        // from A, B, C stores A under 0, C under 1 and empty texts under 2 to 4.
        platform::Preferences::setString(key(n), i < list_str_sets.size() ? list_str_sets[i] : std::string());
    }
    rebuildList();
}

void Layer_CustomSet::BackToList() {
    shopui::Show(root_direct, true);
    shopui::Show(root_set, false);
    rebuildList();
}

// -------------------------------------------------------------------------------------------------
// [SECTION] Edit page

void Layer_CustomSet::Pick(Equipment eq) {
    // Add puts this item into the build; picking alone changes just the details on display.
    equip = eq;
    const HeroEquipment* row = EquipmentSingleton::Instance()->Find(eq);
    shopui::SetSprite(selectEquip.get(), shopui::SpriteOf(eq));
    if (auto* t = selectEquipInfo.get()) t->setText(EquipmentSingleton::Instance()->GetString(eq));
    // An item without a table row shows a cost of 0.
    if (auto* t = selectCost.get()) t->setText(std::to_string(row ? row->cost : 0));
    shopui::Show(selectEquip, true);
    shopui::Show(selectEquipInfo, true);
    shopui::Show(selectCost, true);
    shopui::Show(coin, true);
}

void Layer_CustomSet::Add() {
    // Fullness is tested before duplicates, so tapping an item already in a full build reports the
    // limit.
    if (static_cast<int>(equipList.size()) >= builds::buildSize) {
        tip("已达装备最大数量。");
        return;
    }
    if (std::find(equipList.begin(), equipList.end(), equip) != equipList.end()) tip("已添加该装备内。");
    else equipList.push_back(equip);
    redrawSlots();
}

void Layer_CustomSet::RemoveLast() {
    if (equipList.empty()) return;
    equipList.pop_back();
    redrawSlots();
}

void Layer_CustomSet::Save() {
    const std::string title = inputField ? inputField->text() : std::string();
    // Add refuses a seventh item and Edit loads exactly six, so passing this test means exactly
    // six items.
    if (static_cast<int>(equipList.size()) < builds::buildSize) {
        tip("装备未达到6件。");
        return;
    }
    if (title.empty()) {
        tip("请定义出装名称。");
        return;
    }
    // The comma separates the stored parts: a title "a,b" would make Parse take "b" for the first
    // item number and reject the build.
    if (title.find(',') != std::string::npos) {
        tip("不可以包含符号。");
        return;
    }
    platform::Preferences::setString(selectPref, builds::Format(title, equipList));
    // Returning rebuilds the list from the preferences, which is how the saved build appears
    // there.
    BackToList();
}

// Each slot's first child is its icon. With two items chosen, the first two icons are shown and
// the other four hidden; slots without an icon are skipped.
void Layer_CustomSet::redrawSlots() {
    Transform* slots = shopui::TransformOf(root_selectBar);
    for (std::size_t i = 0; slots && i < static_cast<std::size_t>(builds::buildSize); ++i) {
        Transform* slot = slots->child(i);
        Transform* icon = slot ? slot->child(0) : nullptr;
        if (!icon) continue;
        const bool filled = i < equipList.size();
        icon->sceneObject().setActive(filled);
        if (filled) shopui::SetSprite(icon->sceneObject().getComponent<platform::Image>(), shopui::SpriteOf(equipList[i]));
    }
}
