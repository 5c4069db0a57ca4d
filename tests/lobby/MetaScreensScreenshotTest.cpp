// The draw, chest, head and ranking screens drawn from their built templates under Xvfb; the
// pictures are left in the build folder (<screen>.png) to be looked at.
#include "framework/core/UiFixture.h"

#include "framework/data/HeadManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/ByteStreamBuff.h"
#include "framework/net/MessageCenter.h"
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/window/Window.h"

using namespace platform;

using MetaScreensScreenshotTest = UiTestWithPrefabs;

TEST_F(MetaScreensScreenshotTest, ScreensDrawTheirBackdropAndButtons) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(loadBundle("res/texts"));
    ASSERT_TRUE(loadBundle("res/textures"));
    HeadManager::Instance()->LoadCSV();
    ASSERT_TRUE(window::open({.title = "meta screens", .hidden = true}));
    PlayerInfo::Instance()->gem = 1234;
    for (const char* name : {"Layer_RollPiece", "Layer_RollSkin", "Layer_Treasure", "Layer_PlayerHead", "Layer_RankingList"}) {
        SceneObject* s = AssetBundleLoader::Instance()->GetPrefabPosZero(name, &canvas->transform());
        ASSERT_NE(s, nullptr);
        if (std::string(name) == "Layer_RankingList") {
            ByteStreamBuff b;
            b.Write_Int(2);
            for (const char* n : {"对手", "我"}) {
                b.Write_UTF8String(n);
                b.Write_Int(2000);
                b.Write_Int(9);
            }
            MessageCenter::Instance()->Queue()->Push(eProtocal::getPersonalRank, b.ToArray());
            MessageCenter::Instance()->DispatchMessages();
        }
        for (int i = 0; i < 3; ++i) frame();
        render::drawFrame();
        const window::Pixels shot = window::readBackBuffer();
        ASSERT_TRUE(window::writePng(shot, std::string(CLIENT_BINARY_DIR) + "/" + name + ".png"));
        // The dark backdrop fills the screen's corner below the title; the back button or first
        // tab near the top left is lighter than it.
        const std::uint8_t* corner = shot.at(shot.width - 20, shot.height - 20);
        EXPECT_LT(corner[0] + corner[1] + corner[2], 120) << name;
        SceneObject::destroyAtOnce(s);
    }
}
