/*
 * Tells the component registry which widget types exist and which of their members can be set by
 * name. Each definition pairs a string key with a member pointer. Widgets that share the members
 * of Graphic or Selectable go through a helper that adds those fields first and returns the
 * definition, so that the caller can chain the widget's own fields. The keys are what content
 * refers to: a member may be renamed freely, a key may not without changing the content.
 */
#include "platform/ui/UiComponents.h"

#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Camera.h"
#include "platform/ui/Controls.h"

namespace platform {
namespace {

using assets::ComponentRegistry;

// Member pointers of a base class, taken as members of the registered class.
template <class T, class M, class Base>
M T::*as(M Base::*member) {
    // A pointer to an inherited member has the base class in its type, even when written as
    // &T::member. The conversion to the derived class is implicit in the language, but template
    // deduction does not apply it, hence the explicit cast.
    return static_cast<M T::*>(member);
}

// Starts the definition of a drawn widget with the two fields it inherits from Graphic. T must
// derive from Graphic, or the cast in as() does not compile.
template <class T>
ComponentRegistry::Definition<T> graphic(std::string name) {
    auto d = ComponentRegistry::define<T>(std::move(name)).presentation();
    d.field("color", as<T>(&Graphic::color)).field("raycastTarget", as<T>(&Graphic::raycastTarget));
    return d;
}

// The counterpart of graphic() for controls: T must derive from Selectable, whose interactable
// flag becomes the first field.
template <class T>
ComponentRegistry::Definition<T> selectable(std::string name) {
    auto d = ComponentRegistry::define<T>(std::move(name)).presentation();
    d.field("interactable", as<T>(&Selectable::interactable));
    return d;
}

} // namespace

void registerUiComponents() {
    ComponentRegistry::define<RectTransform>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("anchoredPosition", &RectTransform::anchoredPosition);
    ComponentRegistry::define<Canvas>("Canvas")
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("worldCamera", &Canvas::worldCamera);
    ComponentRegistry::define<CanvasScaler>("CanvasScaler")
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .field("scaleFactor", &CanvasScaler::scaleFactor);

    graphic<Image>("Image").field("preserveAspect", &Image::preserveAspect);
    graphic<RawImage>("RawImage");
    // The key "text" sets the member content; text() is the accessor on this class.
    graphic<Text>("Text")
        .field("text", &Text::content)
        .field("fontSize", &Text::fontSize)
        .field("wrap", &Text::wrap)
        .field("lineSpacing", &Text::lineSpacing);
    graphic<Polygon>("Polygon");
    // Defined directly rather than through graphic(), so these get no "color" or "raycastTarget"
    // field; the outline's colour has its own key.
    ComponentRegistry::define<Mask>("Mask").field("showMaskGraphic", &Mask::showMaskGraphic);
    ComponentRegistry::define<Outline>("Outline")
        .field("effectColor", &Outline::effectColor)
        .field("effectDistance", &Outline::effectDistance);
    // No fields: content can name the component but has nothing to set on it here.
    ComponentRegistry::define<ScreenBlur>("ScreenBlur");

    selectable<Button>("Button");
    // The key is "isOn" although the member is called on.
    selectable<Toggle>("Toggle").field("isOn", &Toggle::on);
    selectable<Slider>("Slider")
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers);
    selectable<Dropdown>("Dropdown").field("captionText", &Dropdown::captionText);
    selectable<InputField>("InputField")
        .field("textComponent", &InputField::textComponent)
        .field("characterLimit", &InputField::characterLimit);
    ComponentRegistry::define<ScrollRect>("ScrollRect")
        .field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical);
    ComponentRegistry::define<GridLayoutGroup>("GridLayoutGroup")
        .field("cellSize", &GridLayoutGroup::cellSize)
        .field("spacing", &GridLayoutGroup::spacing)
        .field("constraintCount", &GridLayoutGroup::constraintCount);
    ComponentRegistry::define<EventTrigger>("EventTrigger");
}

} // namespace platform
