/*
 * Turns a text script into lists of steps and plays them against the running tutorial. The readers
 * stop at the first word they don't know, so a caller gets either the whole script or an error.
 * Per rendered frame, onFrame picks an attempt when one is due, then Play runs its steps until one
 * has to wait or a touch or click uses up the frame; a held stick is written last. The fields
 * current, step and waited hold the position in the script, and current points into attempts, so
 * that vector must stay unchanged during play.
 */
#include "battle_ui/tutorial/TutorialScript.h"

#include "battle/BattleManager.h"
#include "battle/InputCommand.h"
#include "battle_ui/ControllerInput.h"
#include "battle_ui/InputCode.h"
#include "battle_ui/tutorial/ComboTrainer.h"
#include "battle_ui/tutorial/Tutorial.h"
#include "fighters/Hero.h"
#include "framework/data/TextTable.h"
#include "platform/core/Camera.h"
#include "platform/core/Log.h"

#include <fstream>
#include <sstream>

using Step = TutorialScriptStep;
using Kind = TutorialScriptStep::Kind;

namespace {

// A script word with the button and kind of step it stands for. Only B and G have a release word,
// matching the two release commands in CommandOf.
struct ButtonWord {
    std::string_view word;
    ButtonName button;
    Kind kind;
};
constexpr ButtonWord buttonWords[] = {
    {"A", ButtonName::A, Kind::touch}, {"B", ButtonName::B, Kind::touch}, {"B^", ButtonName::B, Kind::release},
    {"G", ButtonName::G, Kind::touch}, {"G^", ButtonName::G, Kind::release}, {"D", ButtonName::D, Kind::touch},
    {"J", ButtonName::J, Kind::touch}, {"S", ButtonName::S, Kind::touch}, {"U", ButtonName::U, Kind::touch},
};

// Whole words are tried first, then the word is split at its first colon. An unknown head, or an
// argument that is missing, malformed or out of range, gives nullopt: "stick:90" becomes a stick
// step with value 90, "stick:361" is refused.
std::optional<Step> ParseStep(std::string_view w) {
    for (const ButtonWord& b : buttonWords)
        if (w == b.word) return Step{b.kind, b.button, 0, HeroState::idle};
    if (w == "stick^") return Step{Kind::stickRelease};
    if (w == "paused") return Step{Kind::paused};
    const std::size_t colon = w.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view head = w.substr(0, colon), arg = w.substr(colon + 1);
    if (head == "until" || head == "dummy") {
        const auto s = enumFromName<HeroState>(arg);
        if (!s) return std::nullopt;
        return Step{head == "until" ? Kind::until : Kind::untilDummy, ButtonName::A, 0, *s};
    }
    const auto n = tables::parseInteger(arg);
    // 0 is refused because held uses 0 for a stick that is let go; a full turn is written as 360.
    if (head == "stick" && n && *n >= 1 && *n <= 360) return Step{Kind::stick, ButtonName::JOY, *n};
    if (head == "wait" && n && *n >= 0 && *n <= 100000) return Step{Kind::wait, ButtonName::A, *n};
    if (head == "click") {
        constexpr std::pair<std::string_view, Step::Bar> bars[] = {
            {"last", Step::Bar::last}, {"next", Step::Bar::next}, {"show", Step::Bar::show}, {"reset", Step::Bar::reset}};
        for (const auto& [name, bar] : bars)
            if (arg == name) {
                Step s{Kind::click};
                s.bar = bar;
                return s;
            }
        return std::nullopt;
    }
    if (head == "token" && n && *n >= -1 && *n <= 100) return Step{Kind::token, ButtonName::A, *n};
    if (head == "near" && n && *n >= 1 && *n <= 1000) return Step{Kind::near, ButtonName::JOY, *n};
    return std::nullopt;
}

// The command of a touch or a release, and the counter it raises.
std::pair<eInput, int TutorialControls::*> CommandOf(const Step& s) {
    const bool up = s.kind == Kind::release;
    switch (s.button) {
    case ButtonName::A: return {eInput::battle_pressA, &TutorialControls::down_a_count};
    case ButtonName::B:
        return up ? std::pair{eInput::battle_releaseB, &TutorialControls::up_b_count}
                  : std::pair{eInput::battle_pressB, &TutorialControls::down_b_count};
    case ButtonName::G:
        // Letting G go has no counter, nor has U below; Touch skips a null counter and still sends
        // the command.
        return {up ? eInput::battle_releaseG : eInput::battle_pressG, up ? nullptr : &TutorialControls::down_g_count};
    case ButtonName::D: return {eInput::battle_pressD, &TutorialControls::down_d_count};
    case ButtonName::J: return {eInput::battle_pressJ, &TutorialControls::down_j_count};
    case ButtonName::S: return {eInput::battle_pressS, &TutorialControls::down_s_count};
    case ButtonName::U: return {eInput::battle_pressU, nullptr};
    case ButtonName::JOY: break;
    }
    return {eInput::battle_noInput, nullptr};
}

// Looked up anew for each use, so no pointer outlives the camera or its ControllerInput. Null when
// either is absent, and callers then send nothing.
inputcode::InputSlots* Slots() {
    platform::Camera* cam = platform::Camera::main();
    auto* input = cam ? cam->getComponent<ControllerInput>() : nullptr;
    return input ? &input->slots : nullptr;
}

} // namespace

std::variant<std::vector<TutorialScriptAttempt>, std::string> ReadTutorialScript(std::string_view text) {
    std::vector<TutorialScriptAttempt> out;
    int lineNo = 0;
    for (std::string_view line : tables::split(text, "\n")) {
        // Blank and comment lines count too, so the numbers in errors and in played match the
        // text.
        ++lineNo;
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::istringstream words{std::string(line)};
        std::string word;
        if (!(words >> word)) continue;
        const auto lesson = enumFromName<TutorialLevel>(word);
        if (!lesson && word != "trainer") return "line " + std::to_string(lineNo) + ": \"" + word + "\" is no lesson";
        // A trainer line gets `move` only as a filler; StartAttempt skips trainer lines, so it is
        // not taken for an attempt at that lesson.
        TutorialScriptAttempt attempt{lesson.value_or(TutorialLevel::move), !lesson, {}, lineNo};
        while (words >> word) {
            const auto s = ParseStep(word);
            if (!s) return "line " + std::to_string(lineNo) + ": \"" + word + "\" is no step";
            attempt.steps.push_back(*s);
        }
        out.push_back(std::move(attempt));
    }
    return out;
}

std::variant<std::vector<TutorialScriptAttempt>, std::string> ReadTutorialScriptFile(const std::filesystem::path& path) {
    // Carriage returns kept by the binary read do no harm, as the word reader treats them as white
    // space.
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read tutorial script " + path.string();
    std::ostringstream all;
    all << in.rdbuf();
    auto read = ReadTutorialScript(all.str());
    if (auto* error = std::get_if<std::string>(&read)) return path.string() + ": " + *error;
    return read;
}

// Picks the lesson's next unplayed line by counting its lines up to the number already played.
// With two lines for a lesson, the first entry finds index 0, the second index 1, and a third
// finds none: current stays null and the script does nothing for that entry.
void TutorialScriptPlayer::StartAttempt(TutorialLevel lesson) {
    current = nullptr;
    step = 0;
    waited = 0;
    held = 0;  // each attempt starts with the stick let go
    knob = {};
    std::size_t& played_ = nextOfLesson[lesson];
    std::size_t seen = 0;
    for (const TutorialScriptAttempt& a : attempts) {
        if (a.trainer || a.lesson != lesson) continue;
        if (seen++ == played_) {
            current = &a;
            ++played_;
            played.push_back(std::string(enumName(lesson)) + " line " + std::to_string(a.line));
            return;
        }
    }
}

// Skips as many trainer lines as were played before. With trainerPlayed at 1, the first trainer
// line is passed over (0 < 1) and the second is taken. Once all are used, current stays null.
// Unlike StartAttempt, it leaves a held stick as it is.
void TutorialScriptPlayer::NextTrainerAttempt() {
    current = nullptr;
    step = 0;
    waited = 0;
    std::size_t seen = 0;
    for (const TutorialScriptAttempt& a : attempts) {
        if (!a.trainer || seen++ < trainerPlayed) continue;
        current = &a;
        ++trainerPlayed;
        played.push_back("trainer line " + std::to_string(a.line));
        return;
    }
}

void TutorialScriptPlayer::Touch(const Step& s) {
    const auto [cmd, counter] = CommandOf(s);
    // The counter rises even when there are no input slots to take the command.
    if (counter) ++(this->*counter);
    if (inputcode::InputSlots* slots = Slots()) slots->InputControl(cmd, 0);
}

// A false result ends the frame's work, either because the step still waits or because it was a
// touch or click. Moving on must reset waited, since it counts the frames of the current step
// only.
bool TutorialScriptPlayer::Play(const Step& s) {
    Tutorial* t = Tutorial::Find();
    const auto waitFor = [this](bool done) {
        if (done) return true;
        ++waited;
        return false;
    };
    switch (s.kind) {
    case Kind::touch:
    case Kind::release:
        // Only a touch waits for its button to be shown; a release goes out at once, so a held B
        // or G can be let go after it is hidden.
        if (s.kind == Kind::touch && !IsShown(s.button)) return waitFor(false);
        Touch(s);
        ++step;
        waited = 0;
        return false;  // one touch per rendered frame
    case Kind::stick:
        if (!IsShown(ButtonName::JOY)) return waitFor(false);
        held = s.value;
        knob = inputcode::DegreeToVector(s.value);
        break;
    case Kind::stickRelease:
        if (inputcode::InputSlots* slots = Slots()) slots->releaseJoy = true;
        held = 0;
        knob = {};
        break;
    case Kind::wait:
        // With wait:2, two frames are used up and the third goes straight on to the next step.
        // waitLimit covers this step too, so a wait longer than the limit ends the attempt.
        if (waited < s.value) {
            ++waited;
            return false;
        }
        break;
    case Kind::until:
    case Kind::untilDummy: {
        Hero* h = t ? (s.kind == Kind::until ? t->Player() : t->Dummy()) : nullptr;
        if (!waitFor(h && h->isState(s.state))) return false;
        break;
    }
    case Kind::paused:
        if (!waitFor(t && t->bm && t->bm->isPaused)) return false;
        break;
    case Kind::near:
        if (!waitFor(Approach(s.value))) return false;
        break;
    case Kind::click: {
        HeroTutorial_Bar* bar = t ? t->heroTutorial_bar.get() : nullptr;
        if (!bar) return waitFor(false);
        const platform::Ref<platform::Button>& b = s.bar == Step::Bar::last   ? bar->btn_last
                                                   : s.bar == Step::Bar::next ? bar->btn_next
                                                   : s.bar == Step::Bar::show ? bar->btn_show
                                                                              : bar->btn_reset;
        // The step counts as done even if the bar has no such button.
        if (platform::Button* button = b.get()) button->onClick.invoke();
        ++step;
        waited = 0;
        return false;  // one click per rendered frame
    }
    case Kind::token: {
        HeroTutorial_Bar* bar = t ? t->heroTutorial_bar.get() : nullptr;
        if (!waitFor(bar && bar->listInt == s.value)) return false;
        break;
    }
    }
    ++step;
    waited = 0;
    return true;
}

// Called once per frame by a `near` step, so the direction follows the dummy as either fighter
// moves.
bool TutorialScriptPlayer::Approach(int tenths) {
    Tutorial* t = Tutorial::Find();
    Hero* hero = t ? t->Player() : nullptr;
    Hero* dummy = t ? t->Dummy() : nullptr;
    if (!hero || !dummy || !IsShown(ButtonName::JOY)) return false;
    const platform::Vec3 d = dummy->transform().position() - hero->transform().position();
    // Faced means that the x offset and the hero's Direction don't have opposite signs.
    const bool faced = d.x * hero->attribute.get(ATTR::Direction) >= 0.0f;
    // Height is left out of the distance. For near:15, offsets of 0.9 in x and 1.2 in z give 1.5
    // units, or 15 tenths, which is close enough if the dummy is faced.
    if (faced && platform::Vec2{d.x, d.z}.length() * 10.0f <= static_cast<float>(tenths)) {
        if (held > 0)
            if (inputcode::InputSlots* slots = Slots()) slots->releaseJoy = true;
        held = 0;
        knob = {};
        return true;
    }
    held = inputcode::VectorToDegree({d.x, d.z});
    // A held value of 0 would mean no push at all, so a sideways direction towards the dummy takes
    // its place.
    if (held == 0) held = d.x >= 0.0f ? 90 : 270;
    knob = inputcode::DegreeToVector(held);
    return false;
}

void TutorialScriptPlayer::onFrame() {
    Tutorial* t = Tutorial::Find();
    if (!t || !t->enabled()) return;
    // With the trainer bar present, lines follow one another without waiting for a lesson entry.
    // Otherwise a change in entries starts an attempt, so entering the same lesson again is
    // noticed though level is unchanged, and an unfinished attempt is dropped.
    if (t->heroTutorial_bar) {
        if (!current || step >= current->steps.size()) NextTrainerAttempt();
    } else if (t->entries != seenEntries) {
        seenEntries = t->entries;
        StartAttempt(t->level);
    }
    while (current && step < current->steps.size()) {
        // Tested before Play, so a stuck step can't hold up the script for good. In a lesson,
        // nothing more plays until the next entry; in the trainer, the next line starts on the
        // following frame.
        if (waited > waitLimit) {
            played.push_back((current->trainer ? std::string("trainer") : std::string(enumName(current->lesson))) +
                             " line " + std::to_string(current->line) + " gave up at step " + std::to_string(step + 1));
            platform::log(played.back());
            current = nullptr;
            break;
        }
        if (!Play(current->steps[step])) break;
    }
    // A held stick writes its direction every rendered frame, as the on-screen stick does.
    if (held > 0 && IsShown(ButtonName::JOY))
        if (inputcode::InputSlots* slots = Slots()) slots->writeStick(held);
}
