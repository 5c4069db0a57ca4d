// The club screen drawn under Xvfb from its template: the recommended list with the selected row lit
// blue, the own club's page with its members, the leader's mark and the leave button, and the
// founding page. The pictures are left in the build folder (lobby-club-*.png) to be looked at.
#include "support/ScreenDraw.h"

#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "lobby/Layer_Club.h"

#include <string>

using namespace platform;

namespace {

// Steps the engine twice before drawing, so that objects switched on or filled just before the
// call have been through a frame. A failed write of the picture is reported but does not end the
// function, because the caller still needs the pixels for its colour checks.
window::Pixels shoot(const char* name) {
    for (int i = 0; i < 2; ++i) Engine::step(0.016f);
    render::drawFrame();
    window::Pixels shot = window::readBackBuffer();
    EXPECT_TRUE(window::writePng(shot, std::string(CLIENT_BINARY_DIR) + "/lobby-club-" + name + ".png"));
    return shot;
}

} // namespace

class ClubScreenDrawTest : public ScreenDrawTest {
protected:
    LogCapture quiet{true};
};

TEST_F(ClubScreenDrawTest, TheListWithItsSelectionTheOwnClubPageAndTheFoundingPage) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "club screen", .width = 1280, .height = 720, .hidden = true}));
    Application::setScreenSize(1280, 720);
    // Set before the screen is created, so that it comes up for a player who belongs to no club.
    PlayerInfo::Instance()->cid = 0;
    PlayerInfo::Instance()->UID = 10001;
    SceneObject* layer = AssetBundleLoader::Instance()->GetPrefab("Layer_Club", &canvas->transform(), false);
    ASSERT_NE(layer, nullptr);
    frame();
    auto* screen = layer->getComponent<Layer_Club>();
    ASSERT_NE(screen, nullptr);

    // A recommended-clubs reply: the count, then for each club its id, name, info, points, leader
    // and size. The points fall by 700 from row to row (3000, 2300, 1600) and the sizes by 4 (12,
    // 8, 4).
    ByteStreamBuff list;
    list.Write_Int(3);
    const char* names[] = {"雷霆战队", "闪电", "星火"};
    for (int i = 0; i < 3; ++i) {
        list.Write_Int(i + 1);
        list.Write_UTF8String(names[i]);
        list.Write_UTF8String(std::string(names[i]) + "：周末一起上分");
        list.Write_Int(3000 - i * 700);
        list.Write_Int(10001 + i);
        list.Write_Int(12 - i * 4);
    }
    screen->CallBack_RecommendClub(list.ToArray());
    frame();
    Transform& rows = UiDriver::find("Canvas/Layer_Club/layer_find/list/Content")->transform();
    ASSERT_EQ(rows.childCount(), 3u);
    // Selects the second row through its own button. The first row stays unselected and serves as
    // the comparison below.
    rows.child(1)->sceneObject().getComponent<Button>()->onClick.invoke();
    const window::Pixels listShot = shoot("list");
    // Both samples are taken at the same relative spot of their rows, and the check compares the
    // two instead of naming an exact blue. A change of the backdrop's shade therefore does not
    // break it as long as the selected row stays clearly bluer.
    const Rgb lit = pixelOf(listShot, &rows.child(1)->sceneObject(), 0.97f);
    const Rgb dark = pixelOf(listShot, &rows.child(0)->sceneObject(), 0.97f);
    EXPECT_GT(lit.b, dark.b + 40) << "the selected row is lit blue";
    // Screen y grows upwards, so the upper row has the larger y. The margin of 30 pixels rules out
    // rows that lie on top of each other.
    EXPECT_GT(rows.child(0)->sceneObject().getComponent<RectTransform>()->screenRect().y,
              rows.child(1)->sceneObject().getComponent<RectTransform>()->screenRect().y + 30)
        << "the rows lie one under the other";
    EXPECT_EQ(UiDriver::text("Canvas/Layer_Club/layer_find/detail/clubName"), "闪电");

    // The player's own club, as its findClub reply shows it.
    PlayerInfo::Instance()->cid = 1;
    Club own;
    own.cid = 1;
    own.cname = "雷霆战队";
    own.cinfo = "雷霆战队：周末一起上分";
    // The leader is named by uid and not by position. It matches the first member added below,
    // which is why the mark is expected on row 0 and not on row 1.
    own.cleader = 10001;
    own.Add({10001, "阿强", true, 1800});
    own.Add({10002, "小美", false, 1200});
    // The page is filled before it is opened, because no server is there to answer a request for
    // the club.
    screen->Info()->SetInfo(own);
    screen->OnClick_MyClub();
    const window::Pixels pageShot = shoot("page");
    Transform& members = UiDriver::find("Canvas/Layer_Club/layer_club_info/list/content")->transform();
    ASSERT_EQ(members.childCount(), 2u);
    EXPECT_TRUE(members.child(0)->find("Leader")->sceneObject().isActive());
    EXPECT_FALSE(members.child(1)->find("Leader")->sceneObject().isActive());
    // The point lies near the edge of the button, and red must exceed green by more than 60 for it
    // to count as red.
    const Rgb leave = pixelOf(pageShot, UiDriver::find("Canvas/Layer_Club/layer_club_info/leave"), 0.05f, 0.1f);
    EXPECT_GT(leave.r, leave.g + 60) << "the red leave button";
    const Rgb row = pixelOf(pageShot, &members.child(1)->sceneObject(), 0.99f, 0.5f);
    EXPECT_GT(row.b, 50) << "the member row's backdrop";
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_Club/layer_find"));

    // The founding page, opened from its tab while the player has no club.
    PlayerInfo::Instance()->cid = 0;
    // Goes back from the club's page to the find page first. The founding page is then opened from
    // there, and the last check makes sure the club's page is no longer shown.
    screen->OnClick_FindClub();
    screen->OnClick_CreateClub();
    const window::Pixels createShot = shoot("create");
    const Rgb confirm = pixelOf(createShot, UiDriver::find("Canvas/Layer_Club/layer_club_create/btn_confirm"), 0.05f, 0.1f);
    EXPECT_GT(confirm.g, confirm.r + 40) << "the green founding button";
    const Rgb field = pixelOf(createShot, UiDriver::find("Canvas/Layer_Club/layer_club_create/clubname"), 0.9f, 0.5f);
    // The three channels add up to 765 at most, so a sum above 600 means an average above 200 for
    // each.
    EXPECT_GT(field.r + field.g + field.b, 600) << "the light name field";
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_Club/layer_club_info"));
}
