#pragma once
// The scripted tutorials: the lesson engine on the battle scene's main camera. In the tutorial modes
// the battle manager shows the lesson board and enables it; it enters the first lesson of the
// mode's chain, shows the controls the lesson needs, places and resets the hero (position 0) and
// the dummy (position 1), and checks once per rendered frame whether the lesson's goal is reached.
// A pass ticks the board and leads after a delay to the next lesson, a failure crosses it and the
// lesson starts again; the last lesson's message box returns to the lobby. Tutorial battles are
// offline, so the lessons change the heroes directly.
#include "battle_ui/tutorial/TutorialControls.h"
#include "framework/rules/HeroEnums.h"
#include "framework/rules/TutorialLevel.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

class BattleManager;
class Hero;
class HeroTutorial_Bar;

// The lesson board's bar: a background image, the instruction text and the "tick" and "cross" marks.
class Bar_Tutorial : public platform::Component {
public:
    void SetBarText(const std::string& str);
    [[nodiscard]] std::string BarText() const;
    void RemoveTickCross();
    void Tick();
    void Cross();

private:
    void Paint(platform::Color c);
    void Mark(std::string_view name, bool shown);
};

struct TutorialLevelInfo {
    std::string title;
    std::string info;
};

class Tutorial : public platform::Component {
public:
    using LevelUpdate = std::function<void()>;
    using ObjectRef = platform::Ref<platform::SceneObject>;

    // [SECTION] Fields
    TutorialLevel level = TutorialLevel::move;
    TutorialLevel nextLevel = TutorialLevel::move;
    platform::Ref<TutorialControls> controller;
    ObjectRef moveCircle;
    std::map<TutorialLevel, LevelUpdate> updates;  // the checks of lessons not yet passed
    ObjectRef tutorialBoard;                       // set in the scene
    platform::Ref<BattleManager> bm;
    platform::Ref<HeroTutorial_Bar> heroTutorial_bar;
    std::map<TutorialLevel, TutorialLevelInfo> dic_level_info;
    float atkTime = 0.0f;
    bool hasShot = false;
    float chestTime = 1.0f;
    HeroState prevState = HeroState::idle;
    float deltaTime = 0.0f;  // seconds until nextLevel is entered
    bool showController = false;
    int entries = 0;  // lessons entered so far, entries again after a failure included

    // The tutorial on the main camera, or nullptr.
    [[nodiscard]] static Tutorial* Find();

    // Reads the "tutorial" table in the stored language. A row whose key is no lesson, or a lesson
    // given twice, is skipped with a log line (the first row of a lesson stays).
    void LoadCSV();
    void SetLevel(TutorialLevel l);
    [[nodiscard]] Bar_Tutorial* Bar() const;

    // The hero of battle position `pos`, or nullptr.
    [[nodiscard]] Hero* HeroAt(std::size_t pos) const;
    [[nodiscard]] Hero* Player() const { return HeroAt(0); }
    [[nodiscard]] Hero* Dummy() const { return HeroAt(1); }

    // [SECTION] The pass and failure pattern of the lesson checks
    // Tick, the successor after `delay` seconds, the lesson's check removed, the controls hidden.
    void Pass(TutorialLevel successor, float delay);
    // Cross, the same lesson again after `delay` seconds.
    void Fail(float delay = 2.0f, bool hideControls = true);
    void Show(std::initializer_list<ButtonName> buttons);
    void HideAll();

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    void SetUpMode();
    void EnterCommon(TutorialLevel l);
    void ShowClosing(TutorialLevel l);
    void Register(std::initializer_list<TutorialLevel> levels);

    std::function<void()> closeAction;  // made once, reused by both closing lessons
};

namespace tutorial {
// Registers the tutorial's and the combo trainer's component types.
void RegisterTypes();
} // namespace tutorial
