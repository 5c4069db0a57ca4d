/*
 * Builds hero pictures from named templates and keeps them in step with the battle at different
 * paces. The overview rebuilds its rows on each enabling, using the `BattleManager` found at
 * creation; the minimap looks the battle up and updates its icons on each late frame; the
 * flickering portrait runs on unscaled frame time and reads no battle at all. Rotation heads start
 * unlit and then change only through calls from outside.
 */
#include "battle_ui/panels/MobaPanels.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/modes/LaneRules.h"
#include "battle_ui/panels/PanelCommon.h"
#include "fighters/EquipmentManager.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "platform/core/Time.h"

using platform::SceneObject;

namespace {

SceneObject* makeUnder(const std::string& name, SceneObject* parent) {
    if (!parent) return nullptr;
    return AssetBundleLoader::Instance()->GetPrefabPosZero(name, &parent->transform());
}

std::string heroName(UnitName un) { return std::string(toString(un)); }

} // namespace

void UI_SpriteImage::onCreate() {
    if (auto* image = getComponent<platform::Image>()) panels::SetSprite(*image, spriteName);
}

// [SECTION] Moba overview

void Bar_HeroMobaInfo::Set(const Hero& hero) {
    // Expects a freshly made row: a head is added without clearing an earlier one, and slots past
    // the last item keep their template look. A hero whose player is not in the roster gets an
    // empty name.
    if (auto* text = playerName.get()) {
        const PlayerHeroInfo* phi = BattlePlayersInfo::Instance()->GetPHIbyUID(hero.uid);
        text->setText(phi ? phi->PlayerName : std::string{});
    }
    if (SceneObject* head = makeUnder("Head_" + heroName(hero.UName) + "_0", root_head.get()))
        head->transform().setLocalScale({1.0f, 1.0f, 1.0f});
    const auto* items = hero.getComponent<EquipmentManager>();
    SceneObject* slots = root_equip.get();
    if (!items || !slots) return;
    // The shorter of the two lists decides: eight items on six slots show the first six.
    const std::size_t shown = std::min(items->list_equipments.size(), slots->transform().childCount());
    for (std::size_t k = 0; k < shown; ++k) {
        auto* image = slots->transform().child(k)->sceneObject().getComponent<platform::Image>();
        if (!image) continue;
        if (panels::SetSprite(*image, "moba_" + std::string(toString(items->list_equipments[k]))))
            image->color = platform::Color::white();
    }
}

void Layer_MobaBattleInfo::onCreate() {
    bm = BattleManager::Find();
    if (auto* back = btn_back.get())
        back->onClick.addListener([self = platform::Ref<SceneObject>(&sceneObject())] {
            if (SceneObject* o = self.get()) o->setActive(false);
        });
}

void Layer_MobaBattleInfo::onEnable() {
    colourHeaders();
    rebuildRows();
}

void Layer_MobaBattleInfo::colourHeaders() {
    const BattleManager* m = bm.get();
    // Blue marks the local player's camp: in the left camp, left is blue and right red; otherwise
    // they swap. Without a battle the left counts as one's own.
    const bool left = !m || m->MyHeroCamp == eCamp::leftCamp;
    if (auto* l = color_L.get()) l->color = left ? blue : red;
    if (auto* r = color_R.get()) r->color = left ? red : blue;
}

void Layer_MobaBattleInfo::rebuildRows() {
    const BattleManager* m = bm.get();
    const auto fill = [](SceneObject* team, const ObjectList* heroes) {
        if (!team) return;
        // Cleared before the list is checked, so without a battle old rows vanish rather than
        // linger.
        panels::ClearChildren(team->transform());
        if (!heroes) return;
        for (const ObjectRef& ref : *heroes) {
            const Hero* hero = ref ? ref->getComponent<Hero>() : nullptr;
            SceneObject* row = hero ? makeUnder("Bar_HeroMobaInfo", team) : nullptr;
            if (auto* bar = row ? row->getComponent<Bar_HeroMobaInfo>() : nullptr) bar->Set(*hero);
        }
        panels::Layout(team);
    };
    fill(team_L.get(), m ? &m->leftCampHero : nullptr);
    fill(team_R.get(), m ? &m->rightCampHero : nullptr);
}

// [SECTION] Heads

void Head_Wheel_Hero::ChangeHero(UnitName un) {
    hero = un;
    SceneObject* r = root.get();
    if (!r) return;
    panels::ClearChildren(r->transform());
    makeUnder("Icon_" + heroName(un), r);
}

void Head_Wheel_Hero::Light() {
    if (auto* o = getComponent<platform::Outline>()) o->setEnabled(true);
}

void Head_Wheel_Hero::Unlight() {
    if (auto* o = getComponent<platform::Outline>()) o->setEnabled(false);
}

void Head_Wheel_Hero::Dark() {
    if (SceneObject* d = dark.get()) d->setActive(true);
}

bool Head_Wheel_Hero::IsLit() const {
    const auto* o = getComponent<platform::Outline>();
    return o && o->enabled();
}

// [SECTION] Minimap

void UI_MobaMap::onLateFrame() { Refresh(); }

void UI_MobaMap::Refresh() {
    const BattleManager* bm = BattleManager::Find();
    // Other modes' rules fail the cast, and the map is then left as it was.
    const auto* lane = bm ? dynamic_cast<const LaneRules*>(bm->Rules()) : nullptr;
    if (!lane) return;
    const std::vector<MapHead>& heads = lane->Map().Heads();
    for (std::size_t i = 0; i < heads.size(); ++i) {
        const MapHead& head = heads[i];
        SceneObject* icon = iconAt(i, head.templateName, head.hero.get());
        if (!icon) continue;
        icon->setActive(head.shown);
        // Hidden icons are moved too, so they reappear at the right place.
        if (auto* rt = icon->getComponent<platform::RectTransform>()) rt->anchoredPosition = head.position;
        if (auto* image = icon->getComponent<platform::Image>()) image->color = head.colour;
    }
}

SceneObject* UI_MobaMap::iconAt(std::size_t i, const std::string& templateName, SceneObject* hero) {
    SceneObject* parent = area.get();
    if (!parent) return nullptr;
    platform::Transform& tf = parent->transform();
    // Child i is head i's icon, so `area` must hold nothing else and the head order must stay
    // fixed: template and hero are used only when the icon is made.
    if (i < tf.childCount()) return &tf.child(i)->sceneObject();
    if (i > tf.childCount()) return nullptr;  // the icons are made in head order, none skipped
    SceneObject* icon = makeUnder(templateName, parent);
    if (!icon) icon = SceneObject::create(templateName, tf);  // a missing head keeps its place
    // `Refresh` places an icon only through its rectangle, so one without it is given one.
    if (!icon->getComponent<platform::RectTransform>()) icon->addComponent<platform::RectTransform>();
    icon->addComponent<HeadInMap>()->hero = hero;
    return icon;
}

// [SECTION] Flickering portrait

void UI_HideBoss::onCreate() {
    hero = 0;
    if (auto* image = getComponent<platform::Image>()) ownSprite = image->sprite;
}

void UI_HideBoss::onFrame() { Advance(platform::Time::unscaledDeltaTime()); }

void UI_HideBoss::Advance(float frameTime) {
    dt += frameTime;
    if (dt <= stepSeconds) return;
    // At most one step per frame, the rest carried over: a 0.25 s frame steps once and leaves
    // 0.15, so the next frame steps again.
    dt -= stepSeconds;
    // Runs 0 to 15 and back to 0, sixteen steps of which the last shows the own sprite.
    hero = hero < unitNameCount ? hero + 1 : 0;
    auto* image = getComponent<platform::Image>();
    if (!image) return;
    const std::string name = hero < unitNameCount ? heroName(static_cast<UnitName>(hero)) + "_0_0" : std::string{};
    if (name.empty() || !panels::SetSprite(*image, name)) image->sprite = ownSprite;
}
