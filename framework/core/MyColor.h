#pragma once
// The interface palette and font setter that screens attach to their widgets.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

enum class eColor : int { white = 0, black1 = 1, blue1 = 2, gray1 = 3, gray2 = 4, blue2 = 5 };
enum class eFont : int { TTMeiHeiJ = 0 };

// Tints the image on its object with a palette colour. Nothing runs on its own: callers and the
// editor call GetColor / SetColor.
class MyColor : public platform::Component {
public:
    eColor color = eColor::white;
    platform::Color _color = platform::Color::white();

    // Colours screens use for texts.
    static constexpr platform::Color red{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr platform::Color green{0.0f, 0.76f, 0.0f, 1.0f};
    static constexpr platform::Color blue{0.0f, 0.45f, 1.0f, 1.0f};
    static constexpr platform::Color golden{1.0f, 0.5f, 0.0f, 1.0f};

    // `_color` becomes the palette colour of `color` (a value outside the palette keeps it), then
    // the image, if any, takes `_color`.
    void GetColor();
    void SetColor(eColor c);
};

// Sets the text widget's font to the font asset named by `font`, on its first frame.
class MyFont : public platform::Component {
public:
    eFont font = eFont::TTMeiHeiJ;

protected:
    void onFirstFrame() override;
};

[[nodiscard]] const char* fontAssetName(eFont font);
