/*
 * Provides the helpers the shop screens share and the small components they fill. Helpers take
 * missing objects quietly, so a template without some widget loses only that part. Icons look
 * their item up in the equipment table, and a build row parses its text and keeps the item numbers
 * for EquipmentManager. The level-up and auto-buy buttons read the local hero as they run and act
 * through WriteCommand, which puts a code into the input slots rather than changing the hero.
 */
#include "battle_ui/shop/ShopWidgets.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle_ui/ControllerInput.h"
#include "fighters/EquipmentManager.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <charconv>

using platform::SceneObject;

namespace shopui {

// On any failure the image keeps its earlier sprite and false is returned. The PNG is decoded anew
// on each call and nothing is cached here, so this belongs in set-up or selection code, not in
// per-frame code.
bool SetSprite(platform::Image* image, std::string_view name) {
    if (!image) return false;
    const AssetBundlePtr& textures = AssetBundleLoader::Instance()->AB_textures;
    const auto asset = textures ? textures->load<platform::assets::Sprite>(name, true) : nullptr;
    if (!asset) return false;
    const auto bytes = asset->bytes();
    std::shared_ptr<platform::Texture2D> texture =
        platform::Texture2D::decodePng({bytes.begin(), bytes.end()}, std::string(asset->name()));
    if (!texture) return false;
    image->sprite = platform::Sprite::create(std::move(texture), {0.5f, 0.5f}, std::string(asset->name()));
    return true;
}

std::string SpriteOf(Equipment eq) { return "moba_" + std::string(toString(eq)); }

// Each call makes a new tip object and keeps no handle to it.
void ShowTip(platform::Transform& parent, const std::string& text) {
    SceneObject* tip = AssetBundleLoader::Instance()->GetPrefab("Bar_LobbyTips", &parent, false);
    if (!tip) return;
    if (auto* label = tip->getComponentInChildren<platform::Text>(true)) label->setText(text);
}

// Always takes the first child until none is left, which relies on destroy detaching the object at
// once; if the count did not drop, the loop would not end.
void Clear(platform::Transform& parent) {
    while (parent.childCount() > 0) SceneObject::destroy(&parent.child(0)->sceneObject());
}

void Relayout(platform::Transform* parent) {
    if (auto* grid = parent ? parent->sceneObject().getComponent<platform::GridLayoutGroup>() : nullptr) grid->layout();
}

void Show(const platform::Ref<SceneObject>& o, bool shown) {
    if (SceneObject* p = o.get()) p->setActive(shown);
}

// Gives the shortest text that reads back as the same float, without trailing zeros: 300.0 becomes
// "300" and 2.5 stays "2.5". A failed conversion gives an empty text.
std::string NumberText(float v) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

// Looked up afresh on each call, so callers hold no hero pointer from one frame to the next;
// nullptr without a battle or a hero.
Hero* LocalHero() {
    BattleManager* bm = BattleManager::Find();
    SceneObject* o = bm ? bm->MyHero.get() : nullptr;
    return o ? o->getComponent<Hero>() : nullptr;
}

bool WriteCommand(eInput cmd, int argument) {
    platform::Camera* cam = platform::Camera::main();
    auto* input = cam ? cam->getComponent<ControllerInput>() : nullptr;
    if (!input) {
        platform::log("no battle controls for " + std::string(toString(cmd)));
        return false;
    }
    // true means only that the code was written to the slots, not that the purchase or level-up
    // succeeded.
    input->slots.InputControl(cmd, argument);
    return true;
}

SceneObject* MakeTapped(std::string_view name, platform::Transform& parent, std::string objectName,
                        std::function<void()> tap) {
    SceneObject* o = AssetBundleLoader::Instance()->GetPrefabPosZero(name, &parent);
    if (!o) return nullptr;
    o->transform().setLocalScale(platform::Vec3::one());
    o->setName(std::move(objectName));
    // An empty tap adds no listener, which lets addBuildRow attach its own later. An object
    // without a button is still returned.
    if (platform::Button* b = ButtonOf(*o); b && tap) b->onClick.addListener(std::move(tap));
    return o;
}

void Highlight(const platform::Ref<platform::Button>& tab, bool on) {
    static constexpr platform::Color lit{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr platform::Color dimmed{0.55f, 0.55f, 0.55f, 1.0f};
    if (auto* image = tab ? tab->getComponent<platform::Image>() : nullptr) image->color = on ? lit : dimmed;
}

platform::Button* ButtonOf(SceneObject& o) { return o.getComponentInChildren<platform::Button>(true); }

} // namespace shopui

// -------------------------------------------------------------------------------------------------
// Icons

void Icon_MobaEquipment::Set(Equipment eq) {
    equipment = eq;
    const EquipmentSingleton& table = *EquipmentSingleton::Instance();
    shopui::SetSprite(img_equip.get(), shopui::SpriteOf(eq));
    const HeroEquipment* row = table.Find(eq);
    // The name label is the first text found under the icon, unlike info, which the template
    // links. An item without a table row gets an empty name.
    if (auto* name = sceneObject().getComponentInChildren<platform::Text>(true)) name->setText(row ? row->lang_name : "");
    if (auto* t = info.get()) t->setText(table.GetString(eq));
}

void Icon_MyEquipment::Set(Equipment e) {
    // tickOwned compares this value with the held items.
    eq = e;
    const HeroEquipment* row = EquipmentSingleton::Instance()->Find(e);
    if (auto* t = text.get()) t->setText(row ? row->lang_name : "");
    shopui::SetSprite(img.get(), shopui::SpriteOf(e));
}

// The flag and the mark change together, because tickOwned reads the flag to pass over icons
// already ticked.
void Icon_MyEquipment::Check() {
    isCheck = true;
    shopui::Show(check, true);
}

void Icon_MyEquipment::UnCheck() {
    isCheck = false;
    shopui::Show(check, false);
}

// -------------------------------------------------------------------------------------------------
// Build row

bool Bar_RecommendEquip::Set(const std::string& value) {
    // Parsing comes before any change, so a rejected text leaves title and items as they were.
    const std::optional<builds::Build> b = builds::Parse(value);
    if (!b) return false;
    if (auto* t = title.get()) t->setText(b->title);
    equips.clear();
    platform::Transform* slots = root ? &root->transform() : nullptr;
    for (std::size_t i = 0; i < b->items.size(); ++i) {
        // Items are kept as decimal text, the form Confirm hands to SetRecommendSet: an item
        // numbered 12 becomes "12". This happens even when the slot to draw it in is missing.
        equips.push_back(std::to_string(static_cast<int>(b->items[i])));
        platform::Transform* slot = slots ? slots->child(i) : nullptr;
        platform::Transform* icon = slot ? slot->child(0) : nullptr;
        if (icon) shopui::SetSprite(icon->sceneObject().getComponent<platform::Image>(), shopui::SpriteOf(b->items[i]));
    }
    return true;
}

void Bar_RecommendEquip::Select() {
    selected = true;
    if (auto* i = bg.get()) i->color = blue;
}

void Bar_RecommendEquip::UnSelect() {
    selected = false;
    if (auto* i = bg.get()) i->color = black;
}

void Bar_RecommendEquip::onCreate() {
    platform::Button* button = shopui::ButtonOf(sceneObject());
    if (!button) return;
    button->onClick.addListener([this] {
        // The loop unselects every sibling row, this one included, so Select must follow it; at
        // most one row stays blue.
        if (platform::Transform* parent = transform().parent())
            for (std::size_t i = 0; i < parent->childCount(); ++i)
                if (auto* row = parent->child(i)->sceneObject().getComponent<Bar_RecommendEquip>()) row->UnSelect();
        Select();
    });
}

// -------------------------------------------------------------------------------------------------
// Level-up button

std::string Item_LvBtn::InfoText(ATTR key, float level) {
    // Level 0 shows no text. Each level counts for ten percent: level 2 of moba_lv_d gives "冷却
    // -20%". Keys outside the listed cases have no prefix and also give an empty text.
    if (level <= 0.0f) return {};
    const int k = static_cast<int>(key);
    const char* prefix = k >= 111 && k <= 114 ? "伤害 +" : key == ATTR::moba_lv_d ? "冷却 -" : key == ATTR::moba_lv_g ? "消耗 -" : nullptr;
    return prefix ? prefix + shopui::NumberText(level * 10.0f) + "%" : std::string();
}

void Item_LvBtn::onFirstFrame() {
    if (auto* b = btn_lvUp.get())
        b->onClick.addListener([this] { shopui::WriteCommand(eInput::battle_mobaLvUp, static_cast<int>(attr)); });
}

void Item_LvBtn::onFrame() {
    const Hero* h = shopui::LocalHero();
    if (!h) return;
    const float level = h->attribute.get(attr);
    // The ring is full at level 3; level 1 fills a third of it.
    if (auto* ring = circle_lv.get()) ring->setFillAmount(level / 3.0f);
    if (auto* t = info.get()) t->setText(InfoText(attr, level));
}

// -------------------------------------------------------------------------------------------------
// Auto-buy button

void Button_MobaAutoBuyEquipment::onFirstFrame() {
    if (BattlePlayersInfo::Instance()->gameMode != GameMode::Moba) {
        // Outside the Moba mode the button hides itself before any listener is added.
        sceneObject().setActive(false);
        return;
    }
    if (auto* b = getComponent<platform::Button>()) b->onClick.addListener([this] { Tap(); });
    // Only the picture is switched off, not the object, whose onFrame has to keep looking for an
    // item to offer.
    if (auto* image = getComponent<platform::Image>()) image->setEnabled(false);
    equip = Equipment::count;
}

void Button_MobaAutoBuyEquipment::onFrame() {
    // Unscaled time keeps the checks going at the same pace when the game's time scale changes.
    dt += platform::Time::unscaledDeltaTime();
    if (dt < checkSeconds) return;
    dt = 0.0f;
    Check();
}

void Button_MobaAutoBuyEquipment::Check() {
    // An offered item stays until it is tapped; GetNextEquip is asked only while nothing is on
    // offer.
    if (equip == Equipment::count) {
        Hero* h = shopui::LocalHero();
        auto* em = h ? h->getComponent<EquipmentManager>() : nullptr;
        const Equipment next = em ? em->GetNextEquip() : Equipment::count;
        if (next != Equipment::count) {
            equip = next;
            shopui::SetSprite(getComponent<platform::Image>(), "Moba_" + std::string(toString(next)));
        }
    }
    if (auto* image = getComponent<platform::Image>()) image->setEnabled(equip != Equipment::count);
}

void Button_MobaAutoBuyEquipment::Tap() {
    if (equip == Equipment::count) return;
    shopui::WriteCommand(eInput::battle_buyEquipment, static_cast<int>(equip));
    // Dropping the offer makes a quick second tap return at the top instead of sending the
    // purchase twice. The next Check asks for a new item.
    equip = Equipment::count;
    if (auto* image = getComponent<platform::Image>()) image->setEnabled(false);
    platform::log("buy");
}
