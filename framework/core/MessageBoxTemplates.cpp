// The dialog templates, built in code: a full-screen dimmer that takes the pointer, a panel, the
// texts and the buttons with their labels.
#include "framework/core/MessageBoxManager.h"

#include <map>

using namespace platform;

namespace {

// Gives each element its own RectTransform, with position and size relative to `parent`; the text
// and button builders below both start from it.
SceneObject* node(Template& t, Transform& parent, std::string name, Vec2 pos, Vec2 size) {
    SceneObject* o = t.addChild(parent, std::move(name));
    auto* rt = o->addComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return o;
}

Text* text(Template& t, Transform& parent, std::string name, Vec2 pos, Vec2 size, int fontSize) {
    auto* label = node(t, parent, std::move(name), pos, size)->addComponent<Text>();
    label->fontSize = fontSize;
    label->alignment = TextAnchor::middleCenter;
    return label;
}

// The image and the Button sit on one object, and the label is a child Text of the same size. The
// dialog functions find that child through getComponentInChildren to change the label.
Button* button(Template& t, Transform& parent, std::string name, Vec2 pos, std::string label) {
    SceneObject* o = node(t, parent, std::move(name), pos, {240.0f, 80.0f});
    o->addComponent<Image>()->color = {0.0f, 0.5f, 0.9f, 1.0f};
    auto* b = o->addComponent<Button>();
    text(t, o->transform(), "Text", {}, {240.0f, 80.0f}, 30)->setText(std::move(label));
    return b;
}

std::unique_ptr<Template> build(std::string_view name) {
    // The name alone picks the layout: "MessageBoxTwoButtonBig" sets both flags,
    // "MessageBoxOneButton" neither.
    const bool big = name.ends_with("Big");
    const bool two = name.find("TwoButton") != std::string_view::npos;
    auto t = std::make_unique<Template>(std::string(name));
    SceneObject& root = t->root();
    root.addComponent<RectTransform>()->stretch();
    root.addComponent<Image>()->color = {0.0f, 0.0f, 0.0f, 0.5f};  // blocks the screen below
    auto* box = root.addComponent<MessageBox>();

    const Vec2 panelSize = big ? Vec2{1200.0f, 800.0f} : Vec2{900.0f, 500.0f};
    SceneObject* panel = node(*t, root.transform(), "bg", {}, panelSize);
    panel->addComponent<Image>()->color = {0.2f, 0.2f, 0.2f, 1.0f};
    Transform& p = panel->transform();
    // Measured up from the panel's lower edge: a height of 500 gives -250 + 80 = -170, a height of
    // 800 gives -320.
    const float buttonY = -panelSize.y * 0.5f + 80.0f;
    if (big) box->title = text(*t, p, "title", {0.0f, panelSize.y * 0.5f - 60.0f}, {1000.0f, 70.0f}, 40);
    // The panel size less fixed margins: 900 by 500 leaves 800 by 240 for the message, 1200 by 800
    // leaves 1100 by 540.
    box->message = text(*t, p, "message", {0.0f, big ? 20.0f : 50.0f},
                        {panelSize.x - 100.0f, panelSize.y - 260.0f}, big ? 28 : 34);
    // A lone button is centred; with two, the centres are 400 apart, which leaves a gap of 160
    // between buttons 240 wide.
    box->confirm = button(*t, p, "confirm", {two ? 200.0f : 0.0f, buttonY}, "确定");
    if (two) {
        box->cancel = button(*t, p, "cancel", {-200.0f, buttonY}, "取消");
        // Only TwoButtonSetTextDelegate switches icons, so the other layouts leave these three
        // references unset.
        if (!big) {
            SceneObject* confirm = box->confirm.get() ? &box->confirm->gameObject() : nullptr;
            for (const char* icon : {"coin", "gem", "ticket"}) {
                SceneObject* o = node(*t, confirm->transform(), icon, {-90.0f, 0.0f}, {48.0f, 48.0f});
                auto* img = o->addComponent<Image>();
                img->sprite = Sprite::create(Texture2D::solid(icon, 4, 4), {0.5f, 0.5f});
                // The icon lies on the confirm button and should not take the pointer in its
                // place.
                img->raycastTarget = false;
                o->setActive(false);
                // The nested choice below yields the member itself, not a copy, so the assignment
                // fills coin, gem or ticket.
                Ref<SceneObject> ref = o;
                (std::string_view(icon) == "coin" ? box->coin : std::string_view(icon) == "gem" ? box->gem : box->ticket) = ref;
            }
        }
    }
    return t;
}

} // namespace

const Template* BuiltInMessageBoxTemplate(std::string_view name) {
    // Owns each template from its first request on, so the returned pointer stays valid as more
    // are added. The transparent comparator lets find take the string_view without building a
    // string.
    static std::map<std::string, std::unique_ptr<Template>, std::less<>> made;
    if (auto it = made.find(name); it != made.end()) return it->second.get();
    if (name != "MessageBoxOneButton" && name != "MessageBoxOneButtonBig" && name != "MessageBoxTwoButton" &&
        name != "MessageBoxTwoButtonBig")
        return nullptr;
    return made.emplace(std::string(name), build(name)).first->second.get();
}
