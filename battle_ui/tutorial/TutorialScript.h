#pragma once
// A scripted player of the tutorials: it stands in for the control layer, touching the shown buttons
// and the stick as a script says, lesson by lesson. Each touch goes through the input slots of the
// battle's controls (so the hero gets the same codes a person's touch would give) and counts on the
// press counters the lessons read.
//
// The script is text, one attempt at a lesson per line: the lesson's name, then its steps, separated
// by spaces; "#" starts a comment. The lines of one lesson are played on its successive entries (a
// failed attempt is entered again and plays the next line). Steps:
//   A B J D S U G      touch the button (B and G stay held)       B^ G^   let B or G go
//   stick:<degrees>    push the stick (1 to 360)                   stick^  let the stick go
//   wait:<frames>      wait so many rendered frames
//   until:<state>      wait until the hero is in that state         dummy:<state>  the same for the dummy
//   paused             wait until the battle stands still
//   near:<tenths>      walk up to the dummy until it is that close (in tenths of a unit) and faced,
//                      then let the stick go
// A touch of a hidden button waits until the button is shown, as a person would.
// Lines headed "trainer" are played one after the other in the hero tutorial, with two more steps:
//   click:<last|next|show|reset>   click the trainer bar's button
//   token:<index>                  wait until the bar expects that token (-1: the combo is done)
//
//   ab   A wait:90           # A alone: the chain stops and the lesson fails
//   ab   A until:a B         # light then heavy: passed
#include "battle_ui/tutorial/TutorialControls.h"
#include "framework/rules/HeroEnums.h"
#include "framework/rules/TutorialLevel.h"

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct TutorialScriptStep {
    enum class Kind { touch, release, stick, stickRelease, wait, until, untilDummy, paused, near, click, token };
    enum class Bar { last, next, show, reset };
    Kind kind = Kind::wait;
    ButtonName button = ButtonName::A;
    int value = 0;  // degrees or frames
    HeroState state = HeroState::idle;
    Bar bar = Bar::last;
};

struct TutorialScriptAttempt {
    TutorialLevel lesson = TutorialLevel::move;
    bool trainer = false;  // a line of the combo trainer
    std::vector<TutorialScriptStep> steps;
    int line = 0;
};

// Parses a script; the error names the line and the word.
[[nodiscard]] std::variant<std::vector<TutorialScriptAttempt>, std::string> ReadTutorialScript(std::string_view text);
[[nodiscard]] std::variant<std::vector<TutorialScriptAttempt>, std::string>
ReadTutorialScriptFile(const std::filesystem::path& path);

class TutorialScriptPlayer : public TutorialControls {
public:
    std::vector<TutorialScriptAttempt> attempts;
    int waitLimit = 1200;  // rendered frames a step may wait before the attempt is given up
    // One line per attempt played ("<lesson> line <n>") and per attempt given up ("... gave up at ...").
    std::vector<std::string> played;

    void ShowButton(ButtonName b) override { shown[Index(b)] = true; }
    void HideButton(ButtonName b) override { shown[Index(b)] = false; }
    [[nodiscard]] bool IsShown(ButtonName b) const override { return shown[Index(b)]; }
    [[nodiscard]] platform::Vec2 JoyKnob() const override { return knob; }
    void ResetJoyKnob() override {
        knob = {};
        held = 0;
    }

protected:
    void onFrame() override;

private:
    static std::size_t Index(ButtonName b) { return static_cast<std::size_t>(b); }
    void StartAttempt(TutorialLevel lesson);
    void NextTrainerAttempt();
    // Plays the current step; true when the next step may follow in the same frame.
    bool Play(const TutorialScriptStep& step);
    void Touch(const TutorialScriptStep& step);
    bool Approach(int tenths);

    std::array<bool, buttonNameCount> shown{};
    platform::Vec2 knob{};
    int held = 0;  // the direction of the held stick, 0 when let go
    int seenEntries = 0;
    std::map<TutorialLevel, std::size_t> nextOfLesson;  // attempts of a lesson played so far
    const TutorialScriptAttempt* current = nullptr;
    std::size_t step = 0;
    std::size_t trainerPlayed = 0;
    int waited = 0;
};
