/*
 * Pointer, drag and text input is simulated on widgets built in code, and listeners count or
 * record what reaches them. UiDriver addresses a widget by its path of object names, while direct
 * EventSystem calls take a screen point. Widgets at position zero sit at (960, 540), the centre of
 * the screen, so overlapping ones compete for the same point. The counters and lists are locals of
 * each test, captured by reference, and keep growing through it, so an expected value includes the
 * earlier clicks.
 */
#include "UiFixture.h"

using namespace platform;

class EventSystemTest : public UiTest {
protected:
    // Hides the fixture's button helper, fixing the size at 200 x 100 and adding a counter. The
    // listener keeps a reference to the counter, so the counter must outlive every click on the
    // button.
    Button* button(SceneObject* parent, const std::string& name, Vec2 pos, int& clicks) {
        Button* b = UiTest::button(parent, name, pos, {200.0f, 100.0f});
        b->onClick.addListener([&clicks] { ++clicks; });
        return b;
    }
};

TEST_F(EventSystemTest, TheTopmostWidgetTakesTheClick) {
    int under = 0, over = 0;
    button(canvas, "Under", {}, under);
    Button* top = button(canvas, "Over", {}, over);
    EXPECT_FALSE(UiDriver::click("Canvas/Under"));  // covered by the later sibling
    EXPECT_TRUE(UiDriver::click("Canvas/Over"));
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);

    // A non-interactable button still covers what lies below, and runs nothing.
    top->interactable = false;
    // A click by position does not name the widget it expects to hit, so it shows that the
    // disabled button absorbs the click instead of passing it to the one below.
    EventSystem::click({960.0f, 540.0f});
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);

    // Hidden or no longer a raycast target: the click falls through.
    top->sceneObject().getComponent<Image>()->raycastTarget = false;
    EXPECT_TRUE(UiDriver::click("Canvas/Under"));
    EXPECT_EQ(under, 1);
}

TEST_F(EventSystemTest, ClicksReachTheButtonThroughItsLabelAndNeedTheReleaseOnIt) {
    int clicks = 0;
    Button* b = button(canvas, "Ok", {}, clicks);
    auto* label = widget(&b->sceneObject(), "Text", {}, {200.0f, 100.0f});
    // As a raycast target the label is hit in front of its button, so the click has to pass from
    // the child up to the button's listener.
    label->addComponent<Text>()->raycastTarget = true;
    EXPECT_TRUE(UiDriver::click("Canvas/Ok/Text"));
    EXPECT_EQ(clicks, 1);

    EventSystem::pointerDown({960.0f, 540.0f});
    EventSystem::pointerUp({10.0f, 10.0f});  // released elsewhere
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(UiDriver::click("Canvas/Missing"));
}

TEST_F(EventSystemTest, HigherSortingCanvasAndMasksDecideHits) {
    int low = 0, high = 0;
    button(canvas, "Low", {}, low);
    auto* overlay = SceneObject::create("Overlay");
    overlay->addComponent<RectTransform>();
    overlay->addComponent<Canvas>()->sortingOrder = 5;
    overlay->addComponent<CanvasScaler>();
    auto* clip = widget(overlay, "Clip", {-500.0f, 0.0f}, {100.0f, 100.0f});
    clip->addComponent<Mask>();
    // The offsets cancel: -500 for the clip plus 500 for the button puts it at the canvas centre,
    // while the mask covers only 100 units around -500.
    button(clip, "High", {500.0f, 0.0f}, high);  // lies outside its mask, over "Low"
    EXPECT_TRUE(UiDriver::click("Canvas/Low"));
    EXPECT_EQ(low, 1);
    // With the mask disabled the button can be hit where it lies, and its canvas with sorting
    // order 5 wins over the one holding "Low", whose count stays at 1.
    clip->getComponent<Mask>()->setEnabled(false);
    EXPECT_TRUE(UiDriver::click("Overlay/Clip/High"));
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 1);
}

TEST_F(EventSystemTest, ListenersAreAddedRemovedAndReplaced) {
    int a = 0, b = 0;
    auto* o = widget(canvas, "B", {}, {10.0f, 10.0f});
    auto* button = o->addComponent<Button>();
    // The returned handle identifies this listener for removal. The first invoke runs both, the
    // second only the other one, hence a = 1 and b = 2.
    const auto first = button->onClick.addListener([&] { ++a; });
    button->onClick.addListener([&] { ++b; });
    button->onClick.invoke();
    button->onClick.removeListener(first);
    button->onClick.invoke();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    button->onClick.removeAllListeners();
    // A listener that replaces the listeners while the event runs takes effect next time.
    button->onClick.addListener([&] {
        ++a;
        button->onClick.removeAllListeners();
        button->onClick.addListener([&] { ++b; });
    });
    // The first invoke raises only a, to 2. The second runs the replacement and makes b 3; had the
    // new listener already run in the first, b would end at 4.
    button->onClick.invoke();
    button->onClick.invoke();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 3);
}

TEST_F(EventSystemTest, TogglesSlidersDropdownsAndInputFields) {
    auto* t = widget(canvas, "Toggle", {-600.0f, 0.0f}, {100.0f, 100.0f});
    t->addComponent<Image>();
    auto* toggle = t->addComponent<Toggle>();
    std::vector<bool> seen;
    toggle->onValueChanged.addListener([&](bool on) { seen.push_back(on); });
    UiDriver::click("Canvas/Toggle");
    UiDriver::click("Canvas/Toggle");
    // The toggle starts switched on, so the first click reports false.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    auto* s = widget(canvas, "Slider", {0.0f, 300.0f}, {400.0f, 40.0f});
    s->addComponent<Image>();
    auto* slider = s->addComponent<Slider>();
    slider->maxValue = 10.0f;
    slider->wholeNumbers = true;
    UiDriver::drag("Canvas/Slider", {100.0f, 0.0f});  // from the middle, a quarter of the width right
    EXPECT_FLOAT_EQ(slider->value(), 8.0f);            // 7.5 rounded
    slider->setValue(99.0f);
    // A value beyond the range is clamped to the maximum, unlike the dropdown below, which keeps
    // its old choice.
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);

    auto* d = widget(canvas, "Drop", {600.0f, 0.0f}, {100.0f, 40.0f});
    auto* caption = widget(d, "Label", {}, {100.0f, 40.0f})->addComponent<Text>();
    auto* drop = d->addComponent<Dropdown>();
    // The options and caption are set before a value is chosen, because choosing index 1 looks up
    // its text and writes it to the caption.
    drop->options = {"中文", "English"};
    drop->captionText = caption;
    drop->setValue(1);
    drop->setValue(7);  // out of range: ignored
    EXPECT_EQ(drop->value(), 1);
    EXPECT_EQ(caption->text(), "English");

    auto* in = widget(canvas, "Input", {0.0f, -300.0f}, {400.0f, 60.0f});
    in->addComponent<Image>();
    auto* input = in->addComponent<InputField>();
    // The limit counts characters, not bytes: six are typed and four remain, though each takes
    // several bytes in UTF-8. The whole entry raises one change, and the end-of-edit listener gets
    // the shortened text.
    input->characterLimit = 4;
    std::string ended;
    int changes = 0;
    input->onValueChanged.addListener([&](const std::string&) { ++changes; });
    input->onEndEdit.addListener([&](const std::string& v) { ended = v; });
    EXPECT_TRUE(UiDriver::type("Canvas/Input", "玩家名字太长"));
    EXPECT_EQ(input->text(), "玩家名字");
    EXPECT_EQ(ended, "玩家名字");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(UiDriver::text("Canvas/Input"), "玩家名字");
}

TEST_F(EventSystemTest, TriggersReportScreenPositionsAndImagesReadBack) {
    auto* o = widget(canvas, "Pad", {}, {400.0f, 400.0f});
    auto* img = o->addComponent<Image>();
    img->color = {0.2f, 0.2f, 0.2f, 1.0f};
    // No name is passed here, so the name read back further down comes from the texture.
    img->sprite = Sprite::create(Texture2D::solid("Joystick_Bg", 4, 4), {0.5f, 0.5f});
    img->setFillAmount(1.7f);
    auto* trigger = o->addComponent<EventTrigger>();
    std::vector<Vec2> downs, drags, ups;
    trigger->pointerDown.addListener([&](const PointerEventData& e) { downs.push_back(e.position); });
    trigger->drag.addListener([&](const PointerEventData& e) { drags.push_back(e.position); });
    trigger->pointerUp.addListener([&](const PointerEventData& e) { ups.push_back(e.position); });
    // Two steps split the movement into (50, -25) each, giving drags at (1010, 515) and (1060,
    // 490). The release repeats the last drag position.
    UiDriver::drag("Canvas/Pad", {100.0f, -50.0f}, 2);
    EXPECT_EQ(downs, (std::vector<Vec2>{{960.0f, 540.0f}}));
    EXPECT_EQ(drags, (std::vector<Vec2>{{1010.0f, 515.0f}, {1060.0f, 490.0f}}));
    EXPECT_EQ(ups, (std::vector<Vec2>{{1060.0f, 490.0f}}));

    EXPECT_EQ(UiDriver::spriteName("Canvas/Pad"), "Joystick_Bg");
    img->overrideSprite = Sprite::create(Texture2D::solid("Blur", 2, 2), {0.5f, 0.5f});
    // An override sprite takes precedence over the image's own sprite when the name is read back.
    EXPECT_EQ(UiDriver::spriteName("Canvas/Pad"), "Blur");
    // The 1.7 set above was clamped to 1.
    EXPECT_EQ(UiDriver::fillAmount("Canvas/Pad"), 1.0f);
    EXPECT_EQ(UiDriver::color("Canvas/Pad"), (Color{0.2f, 0.2f, 0.2f, 1.0f}));
    o->setActive(false);
    EXPECT_FALSE(UiDriver::isActive("Canvas/Pad"));
    EXPECT_NE(UiDriver::find("Canvas/Pad"), nullptr);  // inactive objects are still found
}
