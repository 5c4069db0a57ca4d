#pragma once
// Animation assets: clips (length, loop flag, keyed transform curves for named child paths, timed
// events) and the controller that plays them (parameters, layer 0's states and transitions).
// Both are plain data. StateMachine steps a controller by hand; Animator puts one on a scene object.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::anim {

// The argument of a timed event: none, or one integer, float or string.
enum class ArgumentKind : std::uint8_t { None, Int, Float, String };

struct ClipEvent {
    float time = 0.0f;            // seconds into the clip, 0 to the clip's length inclusive
    std::string function;         // the handler called on the animated object's components
    ArgumentKind kind = ArgumentKind::None;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

// The local transform channel a curve drives. Rotation is in degrees (Euler, applied z, x, y).
enum class CurveProperty : std::uint8_t {
    PositionX, PositionY, PositionZ, EulerX, EulerY, EulerZ, ScaleX, ScaleY, ScaleZ
};

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
};

// Linear between keys, held constant before the first key and after the last.
struct Curve {
    std::string path;             // child path below the animated object, e.g. "Root/WeaponL"
    CurveProperty property = CurveProperty::PositionX;
    std::vector<CurveKey> keys;   // at least one, times ascending

    [[nodiscard]] float sample(float time) const noexcept;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;          // seconds, above 0
    bool loop = false;
    std::vector<Curve> curves;
    std::vector<ClipEvent> events;  // ascending time; equal times keep their authored order
};

enum class ParameterType : std::uint8_t { Trigger, Bool, Int, Float };

struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Trigger;
    bool defaultBool = false;     // triggers and booleans
    std::int32_t defaultInt = 0;
    float defaultFloat = 0.0f;
};

enum class ConditionMode : std::uint8_t {
    If,        // trigger set, or boolean true
    IfNot,     // boolean false
    Greater,   // integer or float above the threshold
    Less,
    Equals,    // integer only
    NotEqual,  // integer only
};

struct Condition {
    std::uint32_t parameter = 0;  // index into AnimatorController::parameters
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;       // integers compare against the threshold converted once to int
};

struct State {
    std::string name;
    std::uint32_t clip = 0;       // index into AnimatorController::clips
    float speed = 1.0f;           // 0 or above
};

inline constexpr std::int32_t anyState = -1;

struct Transition {
    std::int32_t from = anyState; // a state index, or anyState
    std::uint32_t to = 0;
    bool canTransitionToSelf = false;  // only read for anyState transitions
    std::optional<float> exitTime;     // normalized time of `from` that must be reached
    std::vector<Condition> conditions; // all must hold
};

struct AnimatorController {
    std::string name;
    std::vector<Parameter> parameters;
    std::vector<AnimationClip> clips;  // controller order
    std::vector<State> states;
    std::uint32_t defaultState = 0;
    // Priority order: the first transition (of the current state or of any state) that may be taken
    // in an advance is the one taken.
    std::vector<Transition> transitions;

    [[nodiscard]] std::optional<std::uint32_t> findState(std::string_view stateName) const;
    [[nodiscard]] std::optional<std::uint32_t> findParameter(std::string_view parameterName) const;
    [[nodiscard]] std::optional<std::uint32_t> findClip(std::string_view clipName) const;
};

// Checks every index, count and number; sorts nothing. Returns the first fault, or nothing.
[[nodiscard]] std::optional<std::string> validate(const AnimatorController& controller);

// The stored form of a controller with its clips: versioned JSON text. The reader checks everything
// `validate` checks and logs what it rejects.
inline constexpr int controllerFormatVersion = 1;
[[nodiscard]] std::string writeController(const AnimatorController& controller);
[[nodiscard]] std::optional<AnimatorController> readController(std::string_view text);

// One clip on its own, in the same JSON form as inside a stored controller; the reader checks what
// `validate` checks of a clip.
[[nodiscard]] std::string writeClip(const AnimationClip& clip);
[[nodiscard]] std::optional<AnimationClip> readStoredClip(std::string_view text);

[[nodiscard]] std::string_view curvePropertyName(CurveProperty property) noexcept;
[[nodiscard]] std::string_view parameterTypeName(ParameterType type) noexcept;
[[nodiscard]] std::optional<CurveProperty> curvePropertyFromName(std::string_view name) noexcept;

} // namespace platform::anim
