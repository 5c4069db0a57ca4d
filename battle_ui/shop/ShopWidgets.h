#pragma once
// The small widgets of the equipment shop and the builds editor: the item icons, the build row, the
// level-up button and the auto-buy button beside the coin display, and the helpers they share.
// They read hero state on rendered frames and change the battle only by writing input codes.
#include "battle_ui/shop/EquipBuilds.h"
#include "battle/InputCommand.h"
#include "framework/data/Equipment.h"
#include "framework/rules/HeroEnums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class Hero;

namespace shopui {

// The image shows the sprite `name` (the look-up ignores letter case); false, and the image keeps
// what it showed, when there is no such sprite.
bool SetSprite(platform::Image* image, std::string_view name);
// "moba_" + the item's name: the item's sprite.
[[nodiscard]] std::string SpriteOf(Equipment eq);
// A short tip from the template "Bar_LobbyTips" under `parent`.
void ShowTip(platform::Transform& parent, const std::string& text);
// Destroys every child of `parent` (they leave it at once).
void Clear(platform::Transform& parent);
void Show(const platform::Ref<platform::SceneObject>& o, bool shown);
template <class W>
void Show(const platform::Ref<W>& w, bool shown) {
    if (W* p = w.get()) p->sceneObject().setActive(shown);
}
// Lays out the grid on `parent` now rather than at the end of the frame, so new rows can be hit at once.
void Relayout(platform::Transform* parent);
// A number as the displays show it: decimal, without trailing zeros.
[[nodiscard]] std::string NumberText(float v);
// The local player's hero of the running battle, or nullptr.
[[nodiscard]] Hero* LocalHero();
// Writes a command with its argument into the local controls' input slots, for the next input frame;
// false (logged) without controls.
bool WriteCommand(eInput cmd, int argument);
// The transform of a widget held by its object, or nullptr.
[[nodiscard]] inline platform::Transform* TransformOf(const platform::Ref<platform::SceneObject>& r) {
    platform::SceneObject* o = r.get();
    return o ? &o->transform() : nullptr;
}
template <class F>
void OnClick(const platform::Ref<platform::Button>& b, F action) {
    if (platform::Button* button = b.get()) button->onClick.addListener(std::move(action));
}
// A copy of template `name` under `parent` at scale 1, named `objectName`, whose first button runs
// `tap` (when given); nullptr without the template.
platform::SceneObject* MakeTapped(std::string_view name, platform::Transform& parent, std::string objectName,
                                  std::function<void()> tap);
// A tab button's highlight: its own image, lit or dimmed.
void Highlight(const platform::Ref<platform::Button>& tab, bool on);
// The first button on the object or below it.
[[nodiscard]] platform::Button* ButtonOf(platform::SceneObject& o);

} // namespace shopui

// An item of the shop's lists and of the editor's catalogue.
class Icon_MobaEquipment : public platform::Component {
public:
    Equipment equipment = Equipment::count;
    platform::Ref<platform::Text> info;
    platform::Ref<platform::Image> img_equip;
    void Set(Equipment eq);
};

// An owned item or a component of the selected item, with its tick.
class Icon_MyEquipment : public platform::Component {
public:
    Equipment eq = Equipment::count;
    platform::Ref<platform::Text> text;
    platform::Ref<platform::SceneObject> check;
    platform::Ref<platform::Image> img;
    bool isCheck = false;
    void Set(Equipment e);
    void Check();
    void UnCheck();
};

// One row showing a build: its title and the six items' icons. A tap selects it and un-selects the
// other rows under the same parent; the owner listens to the row's button for which one.
class Bar_RecommendEquip : public platform::Component {
public:
    platform::Ref<platform::Text> title;
    platform::Ref<platform::SceneObject> root;  // six slots; each slot's first child is the item's icon
    platform::Ref<platform::Image> bg;
    std::vector<std::string> equips;  // the six item numbers as texts
    platform::Color blue{0.0f, 0.58f, 1.0f, 0.6f};
    platform::Color black{0.0f, 0.0f, 0.0f, 0.21f};
    std::string prefName;  // the preference key the row was read from

    // From a stored text; false, and the row unchanged, for a text that is no build.
    bool Set(const std::string& value);
    bool Set(const builds::EquipSet& set) { return Set(set.title + "," + set.equips); }
    void Select();
    void UnSelect();
    [[nodiscard]] bool IsSelected() const { return selected; }

protected:
    void onCreate() override;

private:
    bool selected = false;
};

// One of the six level-up buttons: its tap writes the level-up command with its key; its ring and
// text show the hero's level of that key.
class Item_LvBtn : public platform::Component {
public:
    platform::Ref<platform::Button> btn_lvUp;
    ATTR attr = ATTR::count;
    platform::Ref<platform::Image> circle_lv;
    platform::Ref<platform::Text> info;
    // "伤害 +20%" and the like; empty at level 0.
    [[nodiscard]] static std::string InfoText(ATTR key, float level);

protected:
    void onFirstFrame() override;
    void onFrame() override;
};

// Beside the coin display in the lane mode: every two seconds of real time it offers the next item of
// the chosen build the hero can afford; a tap buys the offer.
class Button_MobaAutoBuyEquipment : public platform::Component {
public:
    Equipment equip = Equipment::count;
    float dt = 0.0f;
    static constexpr float checkSeconds = 2.0f;
    void Check();  // the two-second check
    void Tap();

protected:
    void onFirstFrame() override;
    void onFrame() override;
};
