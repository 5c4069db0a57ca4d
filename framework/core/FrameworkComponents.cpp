/*
 * Binds the component names that templates and scenes use to the C++ classes, and the field names
 * to the members they fill. The quoted names are the contract with the content: renaming a C++
 * member needs a change only in its pointer here, while changing a string breaks the content that
 * uses it. Components without field calls are registered by name alone.
 */
#include "framework/core/FrameworkComponents.h"

#include "framework/core/AvoidPunctuation.h"
#include "framework/core/InterfaceHelpers.h"
#include "framework/core/MessageBoxManager.h"
#include "framework/core/MyColor.h"
#include "framework/core/MyTranslucentImage.h"
#include "platform/assets/ComponentRegistry.h"

using platform::assets::ComponentRegistry;

void registerFrameworkComponents() {
    ComponentRegistry::define<MessageBox>("MessageBox")
        .field("title", &MessageBox::title)
        .field("message", &MessageBox::message)
        .field("confirm", &MessageBox::confirm)
        .field("cancel", &MessageBox::cancel)
        .field("coin", &MessageBox::coin)
        .field("gem", &MessageBox::gem)
        .field("ticket", &MessageBox::ticket);
    ComponentRegistry::define<MyColor>("MyColor").field("color", &MyColor::color).field("_color", &MyColor::_color);
    ComponentRegistry::define<MyFont>("MyFont").field("font", &MyFont::font);
    ComponentRegistry::define<MyStaticFunction>("MyStaticFunction");
    // color is inherited, so its plain member pointer has the type of the base class Graphic; the
    // cast turns it into a pointer to a member of MyTranslucentImage, the class being defined.
    ComponentRegistry::define<MyTranslucentImage>("MyTranslucentImage")
        .field("color", static_cast<platform::Color MyTranslucentImage::*>(&platform::Graphic::color))
        .field("isDark", &MyTranslucentImage::isDark);
    ComponentRegistry::define<DarkTranslucentImage>("DarkTranslucentImage");
    ComponentRegistry::define<RawImageScroll>("RawImageScroll");
    ComponentRegistry::define<AutoCanvasScaler>("AutoCanvasScaler");
    ComponentRegistry::define<AutoCellSize>("AutoCellSize")
        .field("isAutoWidth", &AutoCellSize::isAutoWidth)
        .field("column", &AutoCellSize::column)
        .field("offset", &AutoCellSize::offset);
    // fontSize comes from the base class Text and needs the same cast. CullList is not registered
    // here.
    ComponentRegistry::define<AvoidPunctuation>("AvoidPunctuation")
        .field("fontSize", static_cast<int AvoidPunctuation::*>(&platform::Text::fontSize));
    ComponentRegistry::define<Button_ReturnLayer>("Button_ReturnLayer");
    ComponentRegistry::define<Button_ReturnLobby>("Button_ReturnLobby");
    ComponentRegistry::define<ImportShaders>("ImportShaders");
}
