#pragma once
// The stored layout of the battle controls, shared by the battle's control layer and the layout
// editor: for each control, four float preferences keyed by the control's object name followed by
// "x", "y", "scale" and "opacity" (its local position, uniform scale and image alpha), and the stick
// mode under "JoyStickMode".
//
// The preferences file is outside input: a value of the wrong type, not finite or outside its bounds
// makes the whole stored layout count as damaged, and every control then takes the place its template
// gave it, with one log line. An absent value also takes the template's.
#include "framework/data/PlayerInfo.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

#include <string_view>
#include <vector>

namespace controllayout {

inline constexpr std::string_view modeKey = "JoyStickMode";
inline constexpr JoystickType defaultMode = JoystickType::Follow;

// Bounds of the values read back: a position the pointer can reach on any screen shape, the sizes
// the editor's slider can give and then some, an alpha.
inline constexpr float positionLimit = 4096.0f;
inline constexpr float minScale = 0.25f;
inline constexpr float maxScale = 4.0f;

// Where a control sits: local position, uniform scale, alpha of its image.
struct Placement {
    platform::Vec2 position;
    float scale = 1.0f;
    float opacity = 1.0f;
    friend bool operator==(const Placement&, const Placement&) = default;
};

[[nodiscard]] Placement placementOf(const platform::SceneObject& control);
void apply(platform::SceneObject& control, const Placement& p);
// The opacity of a control: its image, and for the stick base its knob "Joy"; for a button also
// its child "Image" (o + 0.2), every active image under it but the "CD" overlays and the press
// ring, and its "Text" (never below 0.5, so the label stays readable).
void SetObjOpacity(platform::SceneObject& control, float o);
// Writes the four preferences of one control, its values first brought into the bounds.
void SaveObjSet(const platform::SceneObject& control);

// The controls of one screen with the places their template gave them.
class ControlSet {
public:
    void add(platform::SceneObject* control);  // records its template place; nullptr is skipped
    // Applies the stored layout (or the template's places when it is damaged) and returns the stored
    // stick mode (the default when absent or damaged).
    JoystickType load() const;
    // Stores the mode and every control's place.
    void save(JoystickType mode) const;

private:
    struct Entry {
        platform::Ref<platform::SceneObject> control;
        Placement fromTemplate;
    };
    std::vector<Entry> entries;
};

} // namespace controllayout
