/*
 * Opens the layout editor, changes controls by press, drag and slider, and checks the outcome on
 * the widgets, in the stored preferences and on a battle layer. Edits live only in the editor's
 * widgets until Save stores them; Reset and Return drop them. The editor and the battle layer read
 * the same stored values, so both show a saved layout and both fall back to the template when a
 * value is damaged. Each test starts without a stored layout.
 */
#include "ControlsFixture.h"

#include "framework/core/LocalizationManager.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"

#include <fstream>
#include <limits>
#include <sstream>

using platform::Preferences;
using platform::UiDriver;
using platform::Vec2;

class LayoutEditorTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The panel's names and hints come from the text tables, so these have to be loaded before
        // the editor opens.
        ASSERT_TRUE(loadBundle("res/texts"));
    }
    static std::string path(std::string_view child) { return at(editorPath, child); }
    // The same child name under the battle layer, so that a control can be compared with its twin
    // in the editor.
    static std::string battle(std::string_view child) { return at(layerPath, child); }
    static Layer_SettingControl* open() { return Layer_SettingControl::Show(); }
    // The preferences the file holds after a save.
    static std::size_t storedCount() {
        // Saved first because the count is taken from the file, not from memory. It has to be an
        // EXPECT, as a fatal assertion cannot be used in a function that returns a value.
        EXPECT_TRUE(Preferences::save());
        std::ifstream in(Preferences::filePath());
        std::stringstream text;
        text << in.rdbuf();
        const auto entries = Preferences::parse(text.str());
        // A file that does not parse counts as 0, which fails the caller's comparison instead of
        // reading an empty result.
        return entries ? entries->size() : 0;
    }
    static std::string text(int id) { return LocalizationManager::GetMyLocalText(id).value_or("?"); }
};

TEST_F(LayoutEditorTest, SelectingAControlShowsItsNameAndItsValuesOnTheSliders) {
    Layer_SettingControl* editor = open();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(UiDriver::text(path("Panel/SelectName")), text(10172));
    EXPECT_FALSE(UiDriver::isActive(path("Panel/ScaleTxt")));

    ASSERT_TRUE(UiDriver::press(path("JoyStick")));
    // Text 10171 is a pattern that takes the control's name; 10172 above is the hint shown while
    // nothing is selected.
    EXPECT_EQ(UiDriver::text(path("Panel/SelectName")), LocalizationManager::GetLocalDynamicText(10171, text(10173)));
    EXPECT_TRUE(UiDriver::isActive(path("Panel/ScaleTxt")));
    EXPECT_TRUE(UiDriver::isActive(path("Panel/OpacityTxt")));
    EXPECT_EQ(editor->slider_scale->value(), 0.0f) << "scale 1";
    EXPECT_FLOAT_EQ(editor->slider_opacity->value(), 1.0f) << "alpha 0.6";
    EXPECT_EQ(editor->selectBtn.get(), UiDriver::find(path("JoyStick")));
}

TEST_F(LayoutEditorTest, SlidersResizeAndFadeTheSelectedControlAndDoNothingWithoutOne) {
    open();
    ASSERT_TRUE(UiDriver::press(path("Panel/Slider_Scale")));  // before any selection
    EXPECT_EQ(scaleOf(path("A")), 1.0f);

    ASSERT_TRUE(UiDriver::press(path("A")));
    // Selecting A put the slider back to 0 for its scale of 1, so this press is a real change even
    // though the slider was pressed before. The middle is 0.25, and 1 + 2 * 0.25 = 1.5.
    ASSERT_TRUE(UiDriver::press(path("Panel/Slider_Scale")));  // the middle of -0.25 to 0.75
    EXPECT_FLOAT_EQ(scaleOf(path("A")), 1.5f);
    ASSERT_TRUE(UiDriver::press(path("Panel/Slider_Opacity")));  // the middle of 0 to 1.8
    // The middle is 0.9, and 0.1 + 0.5 * 0.9 = 0.55. The same rule gives alpha 0.6 at the slider
    // value 1.
    EXPECT_FLOAT_EQ(UiDriver::color(path("A"))->a, 0.55f);
    EXPECT_FLOAT_EQ(UiDriver::color(path("A/Text"))->a, 0.55f);
    EXPECT_EQ(scaleOf(path("B")), 1.0f) << "only the selected control changes";
}

TEST_F(LayoutEditorTest, SavingStoresThirtyThreeValuesAndARunningBattleLayerTakesThem) {
    // Hosted before the editor opens, so the save has to reach a layer that already exists; one
    // made afterwards would simply read the preferences.
    ControllerLayer* battleLayer = hostLayer();
    ASSERT_NE(battleLayer, nullptr);
    Layer_SettingControl* editor = open();
    const Vec2 before = anchored(path("A"));
    ASSERT_TRUE(UiDriver::drag(path("A"), {-100.0f, 50.0f}));
    EXPECT_EQ(anchored(path("A")), before + Vec2({-100.0f, 50.0f}));
    // The drag also selected A, so the slider acts on it without another press.
    ASSERT_TRUE(UiDriver::press(path("Panel/Slider_Scale")));
    ASSERT_TRUE(UiDriver::click(path("Panel/JoyFix")));
    EXPECT_TRUE(UiDriver::isActive(path("Panel/JoyFix/Image")));
    EXPECT_FALSE(UiDriver::isActive(path("Panel/JoyFollow/Image")));

    ASSERT_TRUE(UiDriver::click(path("Panel/Save")));
    EXPECT_FALSE(editor->sceneObject().isActive()) << "saving closes the editor";
    // Eight controls, the stick and seven buttons, each store x, y, scale and opacity, and the
    // stick's mode is one more: 8 * 4 + 1 = 33.
    EXPECT_EQ(storedCount(), 33u);
    // The default of -1 tells a missing key from the stored 0, which means the fixed stick.
    EXPECT_EQ(Preferences::getInt("JoyStickMode", -1), 0);
    EXPECT_EQ(PlayerInfo::Instance()->MyJoystickType, JoystickType::Fixed);
    EXPECT_EQ(anchored(battle("A")), before + Vec2({-100.0f, 50.0f}));
    EXPECT_FLOAT_EQ(scaleOf(battle("A")), 1.5f);
    EXPECT_EQ(anchored(battle("B")), anchored(path("B")));
}

TEST_F(LayoutEditorTest, ResetAndReturnGoBackToTheLastSave) {
    open();
    const Vec2 home = anchored(path("A"));
    ASSERT_TRUE(UiDriver::drag(path("A"), {-100.0f, 0.0f}));
    ASSERT_TRUE(UiDriver::click(path("Panel/Reset")));
    EXPECT_EQ(anchored(path("A")), home) << "nothing saved: the template's place";

    ASSERT_TRUE(UiDriver::drag(path("A"), {-100.0f, 0.0f}));
    ASSERT_TRUE(UiDriver::click(path("Panel/Save")));
    open();
    ASSERT_TRUE(UiDriver::drag(path("A"), {0.0f, 80.0f}));
    ASSERT_TRUE(UiDriver::click(path("Panel/Reset")));
    // The move of 80 upwards is gone but the saved 100 to the left remains, so Reset goes back to
    // the save and not to the template.
    EXPECT_EQ(anchored(path("A")), home + Vec2({-100.0f, 0.0f})) << "where the last save left it";

    ASSERT_TRUE(UiDriver::drag(path("A"), {0.0f, 80.0f}));
    ASSERT_TRUE(UiDriver::click(path("Panel/Return")));
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_SettingControl"));
    open();
    EXPECT_EQ(anchored(path("A")), home + Vec2({-100.0f, 0.0f})) << "closing without saving drops the move";
}

TEST_F(LayoutEditorTest, SavedValuesAreBroughtIntoTheirBounds) {
    open();
    ASSERT_TRUE(UiDriver::press(path("A")));
    // Set on the transform directly, because the slider does not reach a scale of 10. Saving has
    // to cut it to the upper bound of 4.
    UiDriver::find(path("A"))->transform().setLocalScale({10.0f, 10.0f, 10.0f});
    ASSERT_TRUE(UiDriver::click(path("Panel/Save")));
    EXPECT_EQ(Preferences::getFloat("Ascale"), 4.0f);
}

// One damaged entry. The kind picks the setter and so the stored type; the value is cast for an
// int and ignored for a string.
struct DamageCase {
    const char* key;
    enum Kind { floatValue, intValue, stringValue } kind;
    float value;
};

// A damaged stored layout: every control takes its template place and the default mode, with one line.
TEST_F(LayoutEditorTest, ADamagedStoredLayoutFallsBackToTheDefaultWithOneLogLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The rows cover a value that is no number, a position out of range, a wrong type, a scale of
    // zero, an unknown mode and a negative opacity. The 5 for Jy would be a fine position, but it
    // is stored as an int.
    const DamageCase cases[] = {
        {"Ascale", DamageCase::floatValue, nan},     {"JoyStickx", DamageCase::floatValue, 1e9f},
        {"Bopacity", DamageCase::stringValue, 0.0f}, {"Uscale", DamageCase::floatValue, 0.0f},
        {"Jy", DamageCase::intValue, 5.0f},          {"JoyStickMode", DamageCase::intValue, 7.0f},
        {"Gopacity", DamageCase::floatValue, -0.5f},
    };
    Vec2 home;
    {
        // With nothing stored yet, this layer shows where the template puts A.
        ControllerLayer* probe = hostLayer();
        home = anchored(battle("A"));
        // The parent is the Controller object, which hostLayer makes anew each time. It has to go
        // at once, or lookups by path could still find the old one.
        platform::SceneObject::destroyAtOnce(&probe->sceneObject().transform().parent()->sceneObject());
    }
    for (const DamageCase& c : cases) {
        Preferences::deleteAll();
        // If only the damaged value were replaced, A would stand 100 to the right and the stick
        // would be Fixed. Finding A at home and the stick on Follow proves that the whole layout
        // is dropped.
        Preferences::setFloat("Ax", home.x + 100.0f);  // a sound value beside the damaged one
        Preferences::setInt("JoyStickMode", 0);
        switch (c.kind) {
        case DamageCase::floatValue: Preferences::setFloat(c.key, c.value); break;
        case DamageCase::intValue: Preferences::setInt(c.key, int(c.value)); break;
        case DamageCase::stringValue: Preferences::setString(c.key, "half"); break;
        }
        // Opened anew in each round and after the writes, so the single line counted below comes
        // from reading this layout.
        const platform::LogCapture log;
        ControllerLayer* layer = hostLayer();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(anchored(battle("A")), home) << c.key;
        EXPECT_EQ(scaleOf(battle("A")), 1.0f) << c.key;
        EXPECT_EQ(PlayerInfo::Instance()->MyJoystickType, JoystickType::Follow) << c.key;
        EXPECT_EQ(log.lines().size(), 1u) << c.key;
        EXPECT_TRUE(log.contains(c.key)) << c.key;
        platform::SceneObject::destroyAtOnce(UiDriver::find("Canvas/Controller"));
    }
    // The editor reads the same layout the same way.
    const platform::LogCapture log;
    // The preferences still hold the last row, the negative Gopacity, so that is the key the
    // editor has to name.
    open();
    EXPECT_EQ(anchored(path("A")), home);
    EXPECT_TRUE(log.contains("Gopacity"));
}

// The bounds themselves are valid. Only five of the 33 values are stored, so the empty log also
// shows that missing keys are not treated as damage.
TEST_F(LayoutEditorTest, SoundStoredValuesAtTheirBoundsAreTaken) {
    Preferences::setFloat("Ax", 4096.0f);
    Preferences::setFloat("Ay", -4096.0f);
    Preferences::setFloat("Ascale", 0.25f);
    Preferences::setFloat("Aopacity", 0.0f);
    Preferences::setInt("JoyStickMode", 0);
    const platform::LogCapture log;
    hostLayer();
    EXPECT_EQ(anchored(battle("A")), (Vec2{4096.0f, -4096.0f}));
    EXPECT_EQ(scaleOf(battle("A")), 0.25f);
    EXPECT_EQ(UiDriver::color(battle("A"))->a, 0.0f);
    EXPECT_EQ(PlayerInfo::Instance()->MyJoystickType, JoystickType::Fixed);
    EXPECT_TRUE(log.lines().empty());
}
