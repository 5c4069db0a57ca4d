#pragma once
// The combo trainer of the hero tutorial: the bar shows the combos of the player's hero one at a
// time as token icons; a token turns green when the hero reaches its move, a wrong move turns the
// expected token red and the combo starts again. After the last token the bar waits 3 s, puts both
// heroes back and shows the next combo. Its buttons step through the combos, restart one, let the
// trainer perform it (a demonstration) and open a hero picker.
#include "framework/core/Singleton.h"
#include "framework/core/UnitName.h"
#include "framework/rules/HeroEnums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <map>
#include <string>
#include <vector>

class BattleManager;
class Hero;

// The "combo" table: each hero's combo strings in table order.
class ComboManager : public Singleton<ComboManager> {
public:
    std::map<UnitName, std::vector<std::string>> dic_heroComboList;
    // Reads the table again; a row whose hero is no hero is skipped with a log line.
    void LoadCSV();
};

class HeroTutorial_Icon : public platform::Component {
public:
    enum class IconColor { white = 0, red = 1, green = 2 };
    platform::Ref<platform::Text> text;
    IconColor shownColor = IconColor::white;

    // The token in the buttons' glyphs; the icon as wide as the text plus 30.
    void SetText(const std::string& txt);
    void SetColor(IconColor color);
};

class HeroTutorial_Bar : public platform::Component {
public:
    using ObjectRef = platform::Ref<platform::SceneObject>;
    float offset = 0.0f;
    float offset_width = 5.0f;
    platform::Ref<platform::Text> title;
    ObjectRef showhow;
    platform::Ref<platform::Button> btn_last, btn_next, btn_show, btn_reset, btn_changeHero;
    std::vector<std::string> postureList;
    std::vector<platform::Ref<HeroTutorial_Icon>> iconList;
    std::map<std::string, HeroState> dic_str_state;
    int listInt = 0;
    platform::Ref<BattleManager> bm;
    ObjectRef layer_ChangeHero;
    bool isShowHow = false;
    int PostureComboBarInt = 0;
    HeroState preState = HeroState::die;
    float resetTime = 0.0f;
    float refreshTime = 0.0f;

    void NextBar(bool isDestroy);
    void GetPostureList(const std::string& str);
    HeroTutorial_Icon* AddIcon(const std::string& str);
    void NextIcon();
    void WrongToReset();
    void Reset();
    void ShowHowCall();
    void ShowChangeHeroLayer();

    void Button_Last_OnClick();
    void Button_Next_OnClick();
    void Button_ShowHow_OnClick();
    void Button_Reset_OnClick();
    void PlayShowHow();

    // The combos of the player's hero.
    [[nodiscard]] const std::vector<std::string>& Combos() const;

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    [[nodiscard]] Hero* Player() const;
    [[nodiscard]] Hero* Dummy() const;
    void DestroyIcons();
    void PaintIcons(HeroTutorial_Icon::IconColor c);
    void SetControls(bool shown);
    void Step(Hero& hero);
};

// The hero picker: one button per hero; a click restarts the trainer with that hero.
class Layer_ChangeHero : public platform::Component {
public:
    platform::Ref<platform::SceneObject> content;
    platform::Ref<platform::Button> close;
    void CreateHeadContent();
    // What a hero button does: the game-mode screen rebuilds the roster with that hero and loads
    // the battle again. Set by the game's registration (the screen lives in the lobby).
    static inline void (*enterTrainer)(UnitName hero) = nullptr;

protected:
    void onFirstFrame() override;
};

namespace combotrainer {
void RegisterTypes();
} // namespace combotrainer
