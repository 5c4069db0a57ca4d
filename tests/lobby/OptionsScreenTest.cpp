// The options screen from its template: the quality tick, the volumes, the display options stored
// and shown again, the pages, logout and the language change back to the login scene.
#include "framework/core/UiFixture.h"

#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/LobbySend.h"
#include "lobby/Layer_Option.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/core/Preferences.h"
#include "platform/core/Scene.h"
#include "support/PreferencesFolder.h"

using namespace platform;

namespace {

// Ends in a slash so that a button's name can be appended. It is a plain pointer, so callers wrap
// it in std::string before adding to it.
constexpr const char* set = "Canvas/Layer_Option/bg/settingLayer/";

// Gives each test a main camera with a music source, a login scene that counts its loads and a
// sender that records message ids. Tests call open() to make the screen and then press its buttons
// by path.
class OptionsScreenTest : public UiTestWithPrefabs {
protected:
    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        SceneObject* camera = SceneObject::create("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<Camera>();
        // The screen's music slider acts on this source; the test reads its volume to see the
        // effect.
        music = camera->addComponent<audio::AudioSource>();
        // The login scene replaces this one: it gets a canvas of its own for the screen made next.
        Scenes::registerScene("LoginScene", [this](Scene&) {
            ++loginLoads;
            // The fixture's pointer is moved to the new canvas because the old one goes away with
            // its scene, and open() places the next screen under whatever this points to.
            canvas = SceneObject::create("Canvas");
            canvas->addComponent<RectTransform>();
            canvas->addComponent<Canvas>();
            canvas->addComponent<CanvasScaler>();
        });
        // Only the id is kept, so tests can tell which messages were sent but not what they
        // carried.
        SetLobbySender([this](int id, const std::vector<std::uint8_t>&) { sent.push_back(id); });
    }
    void TearDown() override {
        // The sender captures this fixture, so it is removed before the rest of the teardown.
        SetLobbySender({});
        UiTestWithPrefabs::TearDown();
    }
    // Makes a new screen under the current canvas and runs one frame before anything is read from
    // it. A failed assertion here leaves only this helper, not the calling test.
    void open() {
        screen = AssetBundleLoader::Instance()->GetPrefabPosZero("Layer_Option", &canvas->transform());
        ASSERT_NE(screen, nullptr);
        frame();
    }
    // Each option button carries a child named "tick"; the choice is shown by that child being
    // active.
    static bool tick(const std::string& button) { return UiDriver::isActive(std::string(set) + button + "/tick"); }

    // As a member it is built before SetUp runs, so it is in place before any screen reads a
    // preference.
    PreferencesFolder prefs;
    audio::AudioSource* music = nullptr;
    SceneObject* screen = nullptr;
    int loginLoads = 0;
    std::vector<int> sent;
};

TEST_F(OptionsScreenTest, TheQualityTickFollowsTheStoredChoice) {
    struct Case {
        int graphic;
        bool low, medium;
    };
    // 0 ticks low, 1 ticks medium and 2 ticks neither of them. The preference is set before open()
    // because the new screen takes its ticks from it.
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, false, false}}) {
        PlayerPrefsManager::SetInt(PlayerPrefsType::Graphic, c.graphic);
        open();
        EXPECT_EQ(tick("low"), c.low) << c.graphic;
        EXPECT_EQ(tick("medium"), c.medium) << c.graphic;
        // Removed at once, since a second screen with the same path would make the next lookups
        // ambiguous.
        SceneObject::destroyAtOnce(screen);
    }
    // The stored value is still 2 from the last case, so neither tick is on and the press below
    // has to set one.
    open();
    ASSERT_TRUE(UiDriver::click(std::string(set) + "low"));
    EXPECT_TRUE(tick("low"));
    EXPECT_FALSE(tick("medium"));
    // The fallback of -1 keeps a missing preference from passing as the stored 0.
    EXPECT_EQ(PlayerPrefsManager::GetInt(PlayerPrefsType::Graphic, -1), 0);
}

TEST_F(OptionsScreenTest, VolumesAndDisplayOptionsAreStoredAndShownAgain) {
    open();
    Slider* slider = UiDriver::find(std::string(set) + "music")->getComponent<Slider>();
    EXPECT_EQ(slider->value(), 1.0f);  // no preference yet: full volume
    slider->setValue(0.5f);
    EXPECT_EQ(PlayerPrefsManager::GetFloat(PlayerPrefsType::Music, 0.0f), 0.5f);
    // The preference keeps the slider's own 0.5 while the source gets 0.2: the volume is scaled on
    // its way to the source, so the two must not be compared directly.
    EXPECT_FLOAT_EQ(music->volume, 0.2f);
    UiDriver::find(std::string(set) + "sound")->getComponent<Slider>()->setValue(0.25f);
    EXPECT_EQ(PlayerPrefsManager::GetFloat(PlayerPrefsType::Sound, 0.0f), 0.25f);

    ASSERT_TRUE(UiDriver::click(std::string(set) + "redOutline_on"));
    // Switched on and then off again, to show that the later press wins and that the two ticks
    // exclude each other.
    ASSERT_TRUE(UiDriver::click(std::string(set) + "hit_on"));
    ASSERT_TRUE(UiDriver::click(std::string(set) + "hit_off"));
    EXPECT_TRUE(tick("redOutline_on"));
    EXPECT_FALSE(tick("redOutline_off"));
    // This pair was never pressed, so it shows the default, which is off.
    EXPECT_TRUE(tick("transparent_off"));
    EXPECT_TRUE(tick("hit_off"));
    EXPECT_FALSE(tick("hit_on"));

    // Stored on disk: a new screen after the preferences are read again shows the same.
    SceneObject::destroyAtOnce(screen);
    // Saved before the reload, which reads the stored values again and so would not bring back a
    // change that was never written.
    EXPECT_TRUE(Preferences::save());
    Preferences::reload();
    open();
    EXPECT_TRUE(tick("redOutline_on"));
    EXPECT_TRUE(tick("hit_off"));
    EXPECT_EQ(UiDriver::find(std::string(set) + "music")->getComponent<Slider>()->value(), 0.5f);
    // Both fallbacks are the opposite of the expected value, so a preference that was not stored
    // fails the check.
    EXPECT_EQ(PlayerPrefsManager::GetInt(PlayerPrefsType::RedOutLine, 0), 1);
    EXPECT_EQ(PlayerPrefsManager::GetInt(PlayerPrefsType::LessHitParticle, 1), 0);
}

TEST_F(OptionsScreenTest, PagesLogoutAndLanguage) {
    open();
    EXPECT_TRUE(UiDriver::isActive("Canvas/Layer_Option/bg/settingLayer"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_Option/bg/layer_language"));
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_Option/bg/button_language"));
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_Option/bg/settingLayer"));
    // The label of the current language is filled in while a frame runs, so it is read only after
    // one.
    frame();
    EXPECT_EQ(UiDriver::text("Canvas/Layer_Option/bg/layer_language/current"), "简体中文");
    EXPECT_EQ(UiDriver::color("Canvas/Layer_Option/bg/layer_language/current"), (Color{1.0f, 0.0f, 0.0f, 1.0f}));

    // The language in use still asks and returns to the login scene; cancel changes nothing.
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_Option/bg/layer_language/Button_Language_0"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "切换语言需要重新登录，是否继续？");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/cancel"));
    frame();
    EXPECT_EQ(loginLoads, 0);
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_Option/bg/layer_language/Button_Language_0"));
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    // The scene change asked for by the button is carried out in the frame, so the load count is
    // checked after it.
    frame();
    EXPECT_EQ(loginLoads, 1);
    // The earlier screen went with its scene; this one is made under the login scene's canvas.
    open();
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_Option/bg/button_language"));
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_Option/bg/layer_language/Button_Language_4"));
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    frame();
    EXPECT_EQ(loginLoads, 2);
    // The number in the button's name is the value stored: Button_Language_4 stores 4, which the
    // label later shows as English.
    EXPECT_EQ(PlayerPrefsManager::GetInt(PlayerPrefsType::language, 0), 4);
    open();
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_Option/bg/button_language"));
    frame();
    EXPECT_EQ(UiDriver::text("Canvas/Layer_Option/bg/layer_language/current"), "English");
    // A hand-edited preference out of range shows nothing.
    PlayerPrefsManager::SetInt(PlayerPrefsType::language, 9);
    // The screen is not opened again here: the label follows the preference from frame to frame.
    frame();
    EXPECT_EQ(UiDriver::text("Canvas/Layer_Option/bg/layer_language/current"), "");

    // Shown again, the screen starts on the settings page.
    screen->setActive(false);
    // The language page was showing when the screen was hidden, so becoming active is what brings
    // the settings page back. The logout button pressed next is on that page.
    screen->setActive(true);
    EXPECT_TRUE(UiDriver::isActive("Canvas/Layer_Option/bg/settingLayer"));
    ASSERT_TRUE(UiDriver::click(std::string(set) + "logout"));
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    frame();
    // Comparing the whole list also shows that neither language change sent a message; the logout
    // sent the only one.
    EXPECT_EQ(sent, std::vector<int>{10076});
    // The third load: one for confirming the language in use, one for the change to 4 and one for
    // the logout.
    EXPECT_EQ(loginLoads, 3);
    open();
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_Option/bg/btn_close"));
    // Closing only hides the screen, so the object can still be asked for its state.
    EXPECT_FALSE(screen->isActive());
}

} // namespace
