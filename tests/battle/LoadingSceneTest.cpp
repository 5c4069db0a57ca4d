// The loading scene: cards, the background load of the battle scene, the one loading report and the
// moment the battle scene is let in.
#include "OnlineFixture.h"

#include "battle/LoadingSceneCamera.h"
#include "framework/net/MessageCenter.h"
#include "platform/core/Camera.h"
#include "platform/core/Scene.h"

#include <cmath>

namespace {

using platform::SceneObject;

// Each test starts with the two-player roster in Solo mode and with the loading scene and three
// battle scenes registered but not loaded, so a test can change the match state before it loads a
// scene.
class LoadingScene : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        platform::Scenes::registerScene("LoadingScene", [](platform::Scene& s) {
            SceneObject* cam = s.createObject("Main Camera");
            cam->setTag("MainCamera");
            cam->addComponent<platform::Camera>();
            SceneObject* canvas = s.createObject("Canvas");
            SceneObject* players = s.createObject("Players");
            players->transform().setParent(&canvas->transform());
            SceneObject* pvp = s.createObject("pvp");
            pvp->transform().setParent(&players->transform());
            // Filled in the order of the names, so indices 0 to 2 are the left cards and 3 to 5
            // the right ones; the references set below depend on that order.
            std::vector<platform::Ref<UI_Loading_Hero>> cards;
            for (const char* n : {"L_1", "L_2", "L_3", "R_1", "R_2", "R_3"}) {
                SceneObject* card = s.createObject(n);
                card->transform().setParent(&pvp->transform());
                cards.emplace_back(card->addComponent<UI_Loading_Hero>());
            }
            SceneObject* bg = s.createObject("bg");
            bg->transform().setParent(&canvas->transform());
            // The driver is described with its references before it hears of its creation.
            cam->addComponent<LoadingSceneCamera>([&](LoadingSceneCamera& lc) {
                lc.L_1 = cards[0];
                lc.L_2 = cards[1];
                lc.L_3 = cards[2];
                lc.R_1 = cards[3];
                lc.R_2 = cards[4];
                lc.R_3 = cards[5];
                lc.pvp = pvp;
                lc.bg = bg;
            });
        });
        for (const char* n : {"BattleScene_Solo", "BattleScene_PVE", "BattleScene_Duo"})
            platform::Scenes::registerScene(n, [](platform::Scene& s) { s.createObject("Field"); });
        bpi().GetPlayerInfo(TwoPlayers());
        bpi().gameMode = GameMode::Solo;
    }
    static LoadingSceneCamera* driver() {
        platform::Camera* cam = platform::Camera::main();
        return cam ? cam->getComponent<LoadingSceneCamera>() : nullptr;
    }
    static std::string active() {
        const platform::Scene* s = platform::Scenes::activeScene();
        return s ? s->name() : "";
    }
    // Steps 0.1 s frames up to `seconds`; `at` runs before each step with the time so far. Returns
    // the time at which the battle scene became active, or -1.
    float RunFor(float seconds, const std::function<void(float)>& at = {}) {
        float t = 0.0f;
        for (int i = 0; t < seconds; ++i) {
            if (at) at(t);
            platform::Engine::step(0.1f);
            // Computed from the frame count instead of being summed, so the rounding of 0.1 does
            // not build up over the 120 frames of a 12 s run.
            t = static_cast<float>(i + 1) * 0.1f;
            MessageCenter::Instance()->DispatchMessages();
            if (active().starts_with("BattleScene_")) return t;
        }
        return -1.0f;
    }
    // Counting the reports uses them up: Drain empties the server's socket, so a second call
    // counts only what was sent in between. It returns once 100 ms pass without a frame.
    int LoadingReports() {
        int n = 0;
        for (const auto& f : server.Drain()) {
            if (f._protocallType != eProtocal::battleRUDP) continue;
            const auto m = BattleMessages::DecodeClientReliable(f._data);
            // The sub-type is tested first because std::get throws when the payload holds another
            // alternative.
            if (m && m->subType == 1 && std::get<BattleMessages::LoadingReport>(m->payload).percent == 100) ++n;
        }
        return n;
    }
};

} // namespace

// The battle scene comes in when the 5 s wait and, online, the game start are both over, so the
// later of the two sets the time: a start at 2 s gives 5 s, one at 8 s gives 8 s. Offline just the
// wait counts, and in the tutorial it is 1 s.
TEST_F(LoadingScene, SwitchesAfterTheWaitAndTheGameStart) {
    struct Case {
        const char* what;
        bool online;
        GameMode mode;
        float gameStartAt;  // < 0: never
        float expected;     // < 0: never within 12 s
    };
    const Case cases[] = {
        {"online, game start after 2 s", true, GameMode::Solo, 2.0f, 5.0f},
        {"online, game start after 8 s", true, GameMode::Solo, 8.0f, 8.0f},
        {"online, no game start", true, GameMode::Solo, -1.0f, -1.0f},
        {"offline", false, GameMode::Solo, -1.0f, 5.0f},
        {"tutorial", false, GameMode::BasicTutor, -1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.reset();
        // SetUp has already run once for the test itself; running it again after the reset gives
        // every case the same beginning. It turns isBattleOnline on and sets Solo, so the case's
        // own values must come after it.
        SetUp();
        bpi().isBattleOnline = c.online;
        bpi().isReturnOrReplayLoading = false;
        bpi().gameMode = c.mode;
        // A leftover input frame, so that the empty store checked after loading shows that the
        // scene cleared it.
        bpi().AddFrameData(3, {1, 1});
        platform::Scenes::loadSceneNow("LoadingScene");
        ASSERT_NE(driver(), nullptr);
        EXPECT_TRUE(bpi().Dic_Frame_Data.empty());  // the store starts empty
        EXPECT_TRUE(MessageCenter::Instance()->HasObserver(eProtocal::frameData3));
        bool started = false;
        const float switched = RunFor(12.0f, [&](float t) {
            // The hundredth of a second absorbs float rounding in t, and the flag lets the game
            // start arrive once.
            if (!started && c.gameStartAt >= 0.0f && t >= c.gameStartAt - 0.01f) {
                started = true;
                bpi().Callback_battlePre_gameStart();
            }
        });
        if (c.expected < 0.0f) EXPECT_LT(switched, 0.0f);
        else EXPECT_NEAR(switched, c.expected, 0.25f);
        // Online: the report goes out once, when loading is complete; otherwise never.
        EXPECT_EQ(LoadingReports(), c.online ? 1 : 0);
    }
}

TEST_F(LoadingScene, CardsByPositionOthersPercentagesAndTheMirroredBackground) {
    platform::Scenes::loadSceneNow("LoadingScene");
    platform::Engine::step(0.1f);
    LoadingSceneCamera* lc = driver();
    ASSERT_NE(lc, nullptr);
    ASSERT_EQ(lc->dic_uid_icon.size(), 2u);
    UI_Loading_Hero* bob = lc->dic_uid_icon.at(8).get();
    ASSERT_EQ(bob, lc->R_2.get());
    // In Solo, position 0 takes the middle left card and position 1 the middle right one; the
    // other four cards have no player.
    EXPECT_EQ(lc->dic_uid_icon.at(7).get(), lc->L_2.get());
    EXPECT_EQ(bob->shownName, "bob");
    // Hero 11 with the skin text 2_3 from the roster: the hero's name and the skin text joined.
    EXPECT_EQ(bob->portrait, "DrillMaster_2_3");
    EXPECT_FALSE(lc->L_1->sceneObject().isActive());
    // uid 7 (the local player) is in the left camp: the background is mirrored.
    EXPECT_LT(lc->bg->transform().localScale().x, 0.0f);
    bpi().BattleRUDP(ReliableMsg(0, RUDP_Protocal::battlePre_loading, BattleMessages::LoadingRelay{8, 100}));
    EXPECT_FLOAT_EQ(bob->fill, 1.0f);
    // Numbered 1 because the message before took 0; one out of turn would be ignored before its
    // uid was looked at.
    bpi().BattleRUDP(ReliableMsg(1, RUDP_Protocal::battlePre_loading, BattleMessages::LoadingRelay{99, 100}));
    EXPECT_FLOAT_EQ(lc->L_2->fill, 0.0f);  // a uid without a card changes nothing
    // A layout without room for a position logs it and goes on.
    EXPECT_EQ(lc->CardFor(GameMode::Solo, 2), nullptr);
    EXPECT_EQ(lc->CardFor(GameMode::PVE_Solo_Limit, 5), lc->L_2.get());
    EXPECT_EQ(LoadingSceneCamera::SceneOfMode(GameMode::HeroTutor), MapName::BattleScene_Solo);
    EXPECT_EQ(LoadingSceneCamera::SceneOfMode(GameMode::PVE_3), MapName::BattleScene_PVE);
}
