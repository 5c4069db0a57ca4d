/*
 * Gives the lobby's small widgets their behaviour, mostly by adding click or edit listeners to
 * controls on the same object when the widget is created or first runs. Listeners hold weak
 * handles and test them on each call, because a control may outlive the widget it serves. Missing
 * controls and unset references are skipped, so a template may leave parts out. Toasts are the
 * exception: they are made on demand from a template.
 */
#include "lobby/LobbyWidgets.h"

#include "framework/assets/AssetBundleLoader.h"
#include "framework/data/SensitiveWords.h"
#include "lobby/Toast.h"
#include "platform/core/Time.h"
#include "platform/ui/Controls.h"

#include <array>

using namespace platform;

namespace {

// Indexed by eButtonColor, so the rows must keep the order of the enum: golden is 3 and takes the
// fourth row. A new colour needs an entry at the same place in both.
constexpr std::array<Color, 9> palette = {{
    {0.0f, 0.55f, 1.0f, 1.0f},   // blue
    {1.0f, 0.46f, 0.33f, 1.0f},  // red
    {0.23f, 0.84f, 0.2f, 1.0f},  // green
    {1.0f, 0.81f, 0.0f, 1.0f},   // golden
    {0.5f, 0.5f, 0.5f, 1.0f},    // black: a mid grey
    {0.3f, 0.3f, 0.3f, 0.3f},    // gray
    {0.0f, 0.2f, 0.4f, 0.8f},    // store
    {0.0f, 0.1f, 0.2f, 0.4f},    // leftBannerBG
    {1.0f, 1.0f, 1.0f, 0.5f},    // white
}};

// Adds `action` to the click of the button on `c`'s object, bound to `c` by a weak handle.
template <class C>
void onOwnClick(C& c, void (*action)(C&)) {
    auto* button = c.template getComponent<Button>();
    if (!button) return;
    button->onClick.addListener([self = Ref<C>(&c), action] {
        if (C* target = self.get()) action(*target);
    });
}

} // namespace

void ButtonColor::SetColor(eButtonColor c) {
    color = c;
    GetColor();
}

void ButtonColor::GetColor() {
    const int i = static_cast<int>(color);
    // The range test matters because color may hold a number outside the enum. With nine rows, 8
    // is the last valid index; 9 or -1 leaves _color as it was.
    if (i >= 0 && i < static_cast<int>(palette.size())) _color = palette[static_cast<std::size_t>(i)];
    if (auto* image = getComponent<Image>()) image->color = _color;
}

void Banner_Button::Light() {
    if (auto* image = getComponent<Image>()) image->setEnabled(true);
    if (dot) dot->setActive(true);
}

void Banner_Button::Dark() {
    if (auto* image = getComponent<Image>()) image->setEnabled(false);
    if (dot) dot->setActive(false);
}

void Banner_Left::onCreate() {
    const Ref<Banner_Left> self(this);
    if (auto* button = back ? back->getComponent<Button>() : nullptr)
        button->onClick.addListener([self] {
            if (Banner_Left* b = self.get()) b->Onclick_back();
        });
    if (!grid) return;
    Transform& tabs = grid->transform();
    // Only the tabs present at creation get a listener; a child added to the grid later is not
    // wired. k is a position, so after a reorder the click lights whatever tab then stands at that
    // place.
    for (std::size_t k = 0; k < tabs.childCount(); ++k) {
        auto* button = tabs.child(k)->sceneObject().getComponent<Button>();
        if (!button) continue;
        const Ref<SceneObject> gridRef = grid;
        button->onClick.addListener([gridRef, k] {
            SceneObject* g = gridRef.get();
            if (!g) return;
            Transform& t = g->transform();
            // All tabs go dark before one is lit, which keeps at most one lit without remembering
            // the previous choice.
            for (std::size_t i = t.childCount(); i-- > 0;)
                if (auto* tab = t.child(i)->sceneObject().getComponent<Banner_Button>()) tab->Dark();
            // The grid may have fewer children by the time of the click, so position k is looked
            // up again and tested.
            if (Transform* lit = t.child(k))
                if (auto* tab = lit->sceneObject().getComponent<Banner_Button>()) tab->Light();
        });
    }
}

void Banner_Left::Onclick_back() {
    if (go) {
        go->setActive(false);
    } else if (Transform* parent = transform().parent()) {
        parent->sceneObject().setActive(false);
    }
}

void Button_Back::onFirstFrame() {
    // The type is spelled out because a lambda does not match a function pointer parameter during
    // template deduction. The lambda must capture nothing, or it could not convert to that
    // pointer; it gets the component as its argument instead.
    onOwnClick<Button_Back>(*this, [](Button_Back& b) {
        if (Transform* parent = b.transform().parent()) parent->sceneObject().setActive(false);
    });
}

void UI_Close::Button_Close() {
    if (go) go->setActive(false);
}

void UI_Close::onFirstFrame() {
    onOwnClick<UI_Close>(*this, [](UI_Close& c) { c.Button_Close(); });
}

void MyInputField::CheckInputValid(const std::string& s) {
    if (auto* field = getComponent<InputField>()) field->setText(SensitiveWords::Instance()->GetValidString(s));
}

void MyInputField::onFirstFrame() {
    auto* field = getComponent<InputField>();
    if (!field) return;
    // The masked text is set once the edit ends; masking on every keystroke would fight the typing.
    field->onEndEdit.addListener([self = Ref<MyInputField>(this)](const std::string& s) {
        if (MyInputField* f = self.get()) f->CheckInputValid(s);
    });
}

void UI_Earth_Move::Step(float realDt) {
    if (!ri) return;
    float x = ri->uvRect.x + speed * realDt;
    // Keeps the offset near the 0 to 1 range so that it does not grow and lose precision: 0.95
    // plus a step of 0.1 gives 1.05, which becomes 0.05. One subtraction is enough while a step is
    // at most one width.
    if (x > 1.0f) x -= 1.0f;
    ri->uvRect = {x, 0.0f, 1.0f, 1.0f};
}

void UI_Earth_Move::onFirstFrame() { ri = getComponent<RawImage>(); }
// Unscaled time keeps the backdrop moving at the same pace when the game's time scale changes.
void UI_Earth_Move::onFrame() { Step(Time::unscaledDeltaTime()); }

void Button_Light::Light() {
    if (auto* image = getComponent<Image>()) image->color = {0.0f, 0.4f, 0.7f, 1.0f};
}

void Button_Light::Reset() {
    if (auto* image = getComponent<Image>()) image->color = {0.0f, 0.0f, 0.0f, 0.65f};
}

void AutoTips::Set(Transform& parent, const std::string& text) {
    SceneObject* tip = AssetBundleLoader::Instance()->GetPrefab("Bar_LobbyTips", &parent, false);
    if (!tip) return;
    // The bar's own txt is preferred; otherwise the first text found in the object or its children
    // takes the message.
    if (auto* bar = tip->getComponent<Bar_LobbyTips>(); bar && bar->txt) {
        bar->txt->setText(text);
    } else if (auto* label = tip->getComponentInChildren<Text>(true)) {
        label->setText(text);
    }
}
