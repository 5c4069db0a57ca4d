#pragma once
// The visible widgets: image, raw image, text, polygon, and the mask, outline and screen-blur
// companions. Headless nothing is drawn; every value a screen sets can be read back.
#include "platform/core/SceneObject.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Texture.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// A widget that can be drawn and hit by the pointer. Needs a rectangle transform on its object.
class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    [[nodiscard]] RectTransform* rectTransform() const { return getComponent<RectTransform>(); }
    void setAlpha(float a) { color.a = a; }
};

class Image : public Graphic {
public:
    enum class Type { simple, sliced, tiled, filled };
    enum class FillMethod { horizontal, vertical, radial90, radial180, radial360 };
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Sprite> overrideSprite;  // shown instead of `sprite` while set
    Type type = Type::simple;
    FillMethod fillMethod = FillMethod::radial360;
    bool preserveAspect = false;

    [[nodiscard]] float fillAmount() const noexcept { return fill; }
    void setFillAmount(float amount);  // clamped to 0..1
    [[nodiscard]] const Sprite* activeSprite() const { return overrideSprite ? overrideSprite.get() : sprite.get(); }

private:
    float fill = 1.0f;
};

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture2D> texture;
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

enum class TextAnchor { upperLeft, upperCenter, upperRight, middleLeft, middleCenter, middleRight,
                        lowerLeft, lowerCenter, lowerRight };

// One line of the last layout: the index of its first character (in code points) and its height.
struct LineInfo {
    int startCharIdx = 0;
    float height = 0.0f;
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::shared_ptr<Font> font;  // nullptr: the default font "TTMeiHeiJ"
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::upperLeft;
    bool wrap = true;  // horizontal overflow wraps at the rectangle's width
    float lineSpacing = 1.0f;

    [[nodiscard]] const std::string& text() const noexcept { return content; }
    void setText(std::string text);

    // Width of the widest line without wrapping, from the font's glyph advances, in the widget's
    // own units.
    [[nodiscard]] float preferredWidth() const;
    [[nodiscard]] float preferredHeight() const;
    // Lines of the current text laid out in the rectangle's width (computed when asked).
    [[nodiscard]] std::vector<LineInfo> lineInfos() const;

protected:
    // Called whenever the text changed; a subclass may adjust the text after the layout.
    virtual void onTextChanged() {}

private:
    friend void registerUiComponents();
    [[nodiscard]] const Font* usedFont() const;
    std::string content;
};

// A filled polygon inside the rectangle: one distance from the centre (0 to 1 of the half size)
// per vertex, the vertices spread evenly round the centre starting straight up.
class Polygon : public Graphic {
public:
    std::vector<float> distances;
    [[nodiscard]] std::vector<Vec2> vertices() const;  // in the rectangle's own space
};

// Clips the children of its object to its rectangle, for drawing and for the pointer.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
};

class Outline : public Component {
public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vec2 effectDistance{1.0f, -1.0f};
};

// The blurred copy of the screen behind translucent backgrounds. Headless there is no screen to
// blur: it keeps no texture, and users fall back to their plain colour.
class ScreenBlur : public Component {
public:
    [[nodiscard]] std::shared_ptr<Texture2D> blurredScreen() const { return blurred; }
    // Set by the presentation backend each time it blurs the screen.
    void setBlurredScreen(std::shared_ptr<Texture2D> texture) { blurred = std::move(texture); }

private:
    std::shared_ptr<Texture2D> blurred;
};

} // namespace platform
