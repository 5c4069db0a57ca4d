#pragma once
// The adventure pickers that several screens share: the hero list `SV_AD_Hero` of `Button_AD_Hero`
// rows and the equipment list `SV_AD_Equipment` of `Button_AD_Equipment` rows; the upgrade screen
// that the hero level-up and equipment upgrade screens are made of (`AD_UpgradeScreen`); and the
// readers of the four upgrade replies. A reader takes the whole body before anything changes and
// answers nullopt (with one log line) for a reply that is short, longer than it should be, or names
// no hero or item.
#include "framework/core/UnitName.h"
#include "framework/data/Equipment.h"
#include "framework/net/Frame.h"
#include "framework/net/eProtocal.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class Button_AD_Hero : public platform::Component {
public:
    platform::Ref<platform::Text> txt_lv, txt_NotRecruited;
    platform::Ref<platform::SceneObject> grid_stars, root_hero, img_bg;
    platform::Ref<platform::Image> img_process, img_light;
    UnitName hero = UnitName::count;

    void Set(UnitName un);
    void Light();
    void Unlight();
};

class SV_AD_Hero : public platform::Component {
public:
    using Callback_SV_AD_Hero = std::function<void(UnitName)>;
    platform::Ref<platform::SceneObject> content;
    Callback_SV_AD_Hero callback;
    std::function<void()> callback_remove;
    bool isEdit = false;
    bool isShowAll = true;
    platform::Ref<Button_AD_Hero> prev_hero;

    void RefreshContent();
    void CreateButton(int i);
    // Clicks the first hero row (the remove row excluded); false when there is none.
    bool ClickFirstHero();

protected:
    void onEnable() override;
};

class Button_AD_Equipment : public platform::Component {
public:
    platform::Ref<platform::Text> txt_lv, txt_NotObtained, txt_quality;
    platform::Ref<platform::SceneObject> grid_stars, root_owner, img_bg;
    platform::Ref<platform::Image> img_eq, img_process;
    Equipment equip = Equipment::count;

    void Set(Equipment eq);
};

class SV_AD_Equipment : public platform::Component {
public:
    using Callback_SV_AD_Equipment = std::function<void(Equipment)>;
    platform::Ref<platform::SceneObject> content;
    Callback_SV_AD_Equipment callback;
    std::function<void()> callback_remove_equip;

    void RefreshContent();
    void CreateTypeEq(int type);  // an `EquipmentType` value: attack 1, defend 2, move 3
    void CreateButton(int i);

protected:
    void onEnable() override;
};

// What the hero level-up and equipment upgrade screens share: the star button, the piece and level
// texts, the level box with its +/- buttons, the two requests and their replies. A screen names its
// kind (whose records, which level table, which messages) and which one of that kind it shows.
class AD_UpgradeScreen : public platform::Component {
public:
    platform::Ref<platform::Text> txt_piece, txt_lv, txt_lvReq, txt_curLv, txt_nextLv, txt_upCost;
    platform::Ref<platform::SceneObject> root_stars, layer_upLv, bar_lvUp, bar_starUp;
    platform::Ref<platform::Button> btn_star, btn_lv, btn_add1, btn_add5, btn_add10, btn_minus1, btn_minus5,
        btn_minus10, btn_submitAdd;
    int addLv = 1;
    int cost = 0;

    void RefreshLvStar();
    void SetStar(int j);
    void OnClick_Star();
    void OnClick_Lv();
    void Add1() { AdjustNextLv(1); }
    void Add5() { AdjustNextLv(5); }
    void Add10() { AdjustNextLv(10); }
    void Minus1() { AdjustNextLv(-1); }
    void Minus5() { AdjustNextLv(-5); }
    void Minus10() { AdjustNextLv(-10); }
    void AdjustNextLv(int i);
    void OnClick_btn_submitAdd();
    // The replies name the hero or item they grant, which need not be the one shown.
    void Callback_upStar(const Bytes& body);
    void Callback_upLv(const Bytes& body);

    struct Kind {
        eProtocal starId, levelId;
        const char* unownedLabel;  // the star button's label before the first star
        std::string_view (*name)(int);
        int& (*stars)(int);
        int& (*pieces)(int);
        int& (*level)(int);
        int (*pieceNeed)(int);
        int (*maxLevel)();
        const std::map<int, int>& (*cumulative)();
        const std::map<int, int>& (*single)();
        std::optional<int> (*readStar)(const Bytes&);
        std::optional<std::pair<int, int>> (*readLevel)(const Bytes&);  // index and levels
    };

protected:
    explicit AD_UpgradeScreen(const Kind& k) : kind(k) {}
    [[nodiscard]] virtual int Shown() const = 0;  // the index of the hero or item shown
    virtual void RefreshList() = 0;

    void WireButtons();  // on creation
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;

private:
    [[nodiscard]] int Cum(int level) const;  // 0 (logged) for a level the table lacks
    void Send(bool level);

    const Kind& kind;
};

namespace adgrowth {

// 10110 / 10112: the index of the hero or item named.
std::optional<int> ReadHeroStar(const Bytes& body);
std::optional<int> ReadEquipStar(const Bytes& body);
// 10111 / 10113: the index of the hero or item, and the levels added (1 to 49).
std::optional<std::pair<int, int>> ReadHeroLv(const Bytes& body);
std::optional<std::pair<int, int>> ReadEquipLv(const Bytes& body);

// The portrait "Img_" + hero + "_0" made at zero under `root`, after emptying it; UnitName::count
// leaves it empty. The owner portraits of the item and element rows are the same templates (the
// bundles carry one spelling, "Img_").
void Portrait(const platform::Ref<platform::SceneObject>& root, UnitName un);
// The first `stars` children of `grid` shown, the others hidden.
void ShowStars(const platform::Ref<platform::SceneObject>& grid, int stars);
// The sprite `name` on the image; logged when there is none.
void ShowSprite(const platform::Ref<platform::Image>& image, const std::string& name);
// The stars of a row as its colour (0 to 5; other counts leave it).
void QualityColour(platform::SceneObject& row, int stars);
// The bar filled from the left by the share of the next star's pieces; full at five stars.
void ShowPieces(const platform::Ref<platform::Image>& bar, int pieces, int need);

// Component names for templates (once, at start-up).
void RegisterTypes();

} // namespace adgrowth
