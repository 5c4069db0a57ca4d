// The game-mode and custom-room screens drawn under Xvfb from their templates: the tabs and mode
// buttons where the layout puts them, a locked difficulty under its dark cover, and a Duo room with
// its four seats, the two unused bars left out.
#include "framework/core/UiFixture.h"

#include "battle/BattlePlayersInfo.h"
#include "framework/data/GameModeManager.h"
#include "framework/data/PlayerInfo.h"
#include "platform/core/Preferences.h"
#include "lobby/Layer_CustomRoom.h"
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/ui/Graphics.h"
#include "platform/window/Window.h"

#include <string>

using namespace platform;

namespace {

struct Rgb {
    int r, g, b;
};

// The pixel at the centre of the widget at `path` (screen origin bottom left, rows top first).
Rgb centreOf(const window::Pixels& p, std::string_view path) {
    SceneObject* o = UiDriver::find(path);
    const Rect r = o->getComponent<RectTransform>()->screenRect();
    // Widgets are measured from the bottom and the shot's rows from the top: in a shot 720 high, a
    // centre at y = 100 is read from row 720 - 1 - 100 = 619.
    const std::uint8_t* px = p.at(int(r.x + r.width / 2), p.height - 1 - int(r.y + r.height / 2));
    return {px[0], px[1], px[2]};
}

// Compares each channel on the 0 to 255 scale and leaves alpha out. A wanted 0.45 becomes 115, so
// with the default tolerance anything from 91 to 139 passes.
bool near(Rgb got, Color want, int tolerance = 24) {
    const auto c = [](float v) { return int(v * 255.0f + 0.5f); };
    return std::abs(got.r - c(want.r)) <= tolerance && std::abs(got.g - c(want.g)) <= tolerance &&
           std::abs(got.b - c(want.b)) <= tolerance;
}

} // namespace

// Loads the texts, textures and fonts for both screens, and closes the window after each test,
// even one stopped by a failed assertion.
class MatchScreensDrawTest : public UiTestWithPrefabs {
protected:
    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        ASSERT_TRUE(loadBundle("res/texts"));
        ASSERT_TRUE(loadBundle("res/textures"));
        ASSERT_TRUE(loadBundle("font"));
    }
    void TearDown() override {
        UiTestWithPrefabs::TearDown();
        window::close();
    }
};

TEST_F(MatchScreensDrawTest, GameModeScreenShowsItsTabsAndALockedDifficulty) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "game mode screen", .width = 1280, .height = 720, .hidden = true}));
    // The layout must use the window's own size, or the widget rectangles would point at the wrong
    // pixels of the shot.
    Application::setScreenSize(1280, 720);
    // The points and the stored mode are set before the screen is created, because they decide
    // what it opens with. With 15 points the first difficulty is open and the third is locked.
    BattlePlayersInfo::Instance()->pve_points = 15;
    Preferences::setInt("GameMode", 11);  // opens on the PvE list
    ASSERT_NE(AssetBundleLoader::Instance()->GetPrefab("Layer_GameMode", &canvas->transform(), false), nullptr);
    frame();
    render::drawFrame();
    const window::Pixels shot = window::readBackBuffer();
    (void)window::writePng(shot, std::string(CLIENT_BINARY_DIR) + "/lobby-game-mode.png");

    const std::string list = "Canvas/Layer_GameMode/layer_mode/scrollview_pve/";
    EXPECT_TRUE(near(centreOf(shot, "Canvas/Layer_GameMode/layer_mode/button_pve"), {0.0f, 0.45f, 0.85f, 1}));
    // An open difficulty shows the button's own blue-grey; a locked one the cover over it.
    const Rgb open = centreOf(shot, list + "Button_PVE_2/info");
    EXPECT_TRUE(near(open, {0.9f, 0.7f, 0.1f, 1})) << open.r << "," << open.g << "," << open.b;
    const Rgb unlockedBody = centreOf(shot, list + "Button_PVE_1");
    const Rgb lockedBody = centreOf(shot, list + "Button_PVE_3");
    // The two bodies are compared with each other, so the check holds for any button colour whose
    // blue the cover takes down by more than 60.
    EXPECT_GT(unlockedBody.b, lockedBody.b + 60) << "the cover darkens the locked button";
    // The other half of the stored mode's effect: with the PvE list open, the PvP list must be
    // hidden.
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_GameMode/layer_mode/scrollview_pvp"));
}

TEST_F(MatchScreensDrawTest, DuoRoomShowsFourSeatsAndLeavesTheThirdRowOut) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "custom room", .width = 1280, .height = 720, .hidden = true}));
    Application::setScreenSize(1280, 720);
    GameModeManager::Instance()->LoadCSV();
    PlayerInfo::Instance()->UID = 8042;
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    bpi.roomNum = 1234;
    bpi.gameMode = GameMode::Duo;
    // The same UID as the local player and the first seat, which is why the crown is looked for on
    // L1.
    bpi.roomMasterUID = 8042;
    // Positions 0 and 1 are the left bars L1 and L2, positions 2 and 3 the right bars R1 and R2.
    // The UID of -1 with an empty name makes position 2 the computer seat.
    const std::pair<int, const char*> seats[] = {{8042, "小明"}, {77, "阿强"}, {-1, ""}, {78, "阿花"}};
    for (int pos = 0; pos < 4; ++pos) {
        PlayerHeroInfo p;
        p.UID = seats[pos].first;
        p.pos = pos;
        p.PlayerName = seats[pos].second;
        p.HeroName = static_cast<UnitName>(pos * 3);
        p.SkinCode = 0;
        p.ColorCode = pos;
        // Only position 1 is ready, so the ready mark is checked on L2.
        p.state = pos == 1 ? ClientState::ClientState_Ready : ClientState::ClientState_idle;
        bpi.AddPlayer(p);
    }
    SceneObject* room = AssetBundleLoader::Instance()->GetPrefab("Layer_CustomRoom", &canvas->transform(), false);
    ASSERT_NE(room, nullptr);
    // The seats are filled from the players added above, so the refresh comes after them, and the
    // frame then lays the bars out before drawing.
    room->getComponent<Layer_CustomRoom>()->Refresh();
    frame();
    render::drawFrame();
    const window::Pixels shot = window::readBackBuffer();
    (void)window::writePng(shot, std::string(CLIENT_BINARY_DIR) + "/lobby-custom-room.png");

    const Color seatColour{0.18f, 0.2f, 0.26f, 1};
    const Color backdrop{0.12f, 0.13f, 0.17f, 1};
    // The seat bars' own colour shows between their parts; the third row is the backdrop.
    for (const char* bar : {"L1", "L2", "R2"}) {
        const Rgb c = centreOf(shot, std::string("Canvas/Layer_CustomRoom/") + bar + "/root/playerName");
        EXPECT_TRUE(near(c, seatColour, 40)) << bar << " " << c.r << "," << c.g << "," << c.b;
    }
    EXPECT_TRUE(near(centreOf(shot, "Canvas/Layer_CustomRoom/R1/invite"), {0.3f, 0.5f, 0.35f, 1})) << "computer seat";
    EXPECT_TRUE(near(centreOf(shot, "Canvas/Layer_CustomRoom/L1/root/crown"), {0.85f, 0.65f, 0.1f, 1})) << "master";
    EXPECT_TRUE(near(centreOf(shot, "Canvas/Layer_CustomRoom/L2/root/ready"), {0.1f, 0.6f, 0.2f, 1})) << "ready";
    // A bar that is left out still has a rectangle, so its place can be sampled to see what lies
    // behind it.
    const Rgb third = centreOf(shot, "Canvas/Layer_CustomRoom/L3");
    // The tolerance is tight for a reason: the seat colour has a blue of 66 and the backdrop 43, a
    // difference of 23. With the default of 24, a third bar drawn in the seat colour would pass as
    // backdrop.
    EXPECT_TRUE(near(third, backdrop, 20)) << third.r << "," << third.g << "," << third.b;
}
