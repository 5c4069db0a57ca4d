// The replay page of the profile screen, made from its template: the rows for 0, 1 and more than ten
// files, newest first, playing one, deleting one or all, and a damaged file refused with a line.
#include "framework/core/UiFixture.h"

#include "battle/BattlePlayersInfo.h"
#include "battle/ReplayManager.h"
#include "framework/data/PlayerInfo.h"
#include "lobby/Layer_PlayerInfo.h"
#include "lobby/Layer_Replay.h"
#include "lobby/LobbySceneCamera.h"
#include "platform/core/Camera.h"
#include "platform/core/Scene.h"
#include "support/PreferencesFolder.h"

#include <filesystem>
#include <fstream>

using namespace platform;

namespace {

// Writes replay files for player 31 through ReplayManager, builds the profile screen from its
// prefab, then clicks widgets by path and reads the row texts back. The files have to be in the
// folder before openReplayPage, because the list is filled when the page opens; a later change on
// disk shows only after a refresh. Whether a replay really starts is seen in two places: the
// isReplay flag of BattlePlayersInfo and the number of LoadingScene loads.
constexpr const char* page = "Canvas/Layer_PlayerInfo/bg/layer_replay";

class ReplayListTest : public UiTestWithPrefabs {
protected:
    // The version pair set here equals the one record() writes into its files, and UID 31 is the
    // owner of the folder they go to, so a recorded file belongs to this player and this client.
    void SetUp() override {
        UiTestWithPrefabs::SetUp();
        PlayerInfo::Instance()->UID = 31;
        BattlePlayersInfo& b = *BattlePlayersInfo::Instance();
        b.localAppVer = "2.0";
        b.resVer = "11";
        // Loading the scene only adds to loadingLoads, so a test can see that playing got this far
        // without running a battle. The lambda captures this and may be called only while the
        // fixture lives.
        Scenes::registerScene("LoadingScene", [this](Scene&) { ++loadingLoads; });
        SceneObject* camera = SceneObject::create("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<Camera>();
        lobby = camera->addComponent<LobbySceneCamera>();
    }

    // A replay of one human and one computer player recorded at 2024-03-`day` 09:07:02.
    static files::Path record(int day) {
        ReplayFile f;
        f.appVer = "2.0";
        f.resVer = "11";
        f.gameMode = static_cast<std::int32_t>(GameMode::Solo);
        f.roomKey = 808;
        // The counts have to agree with the two entries of players: UID 0 is the computer player,
        // UID 31 the human.
        f.NoAIPlayersCount = 1;
        f.PlayersCount = 2;
        ReplayPlayer ai;
        ai.UID = 0;
        ai.pos = 0;
        ReplayPlayer me;
        me.UID = 31;
        me.pos = 1;
        f.players = {ai, me};
        // Only the day differs between recordings, so the order of days is also the order of the
        // file names. record(5) gives replay_2024_03_05_09_07_02.rpy.
        f.date = {2024, 3, day, 9, 7, 2};
        for (int k = 0; k < 5; ++k) f.frames.push_back({std::uint16_t(k == 0 ? 0 : 2)});
        const auto path = ReplayManager::Instance()->RecordGame(31, f);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
        // After a failure the caller gets an empty path.
        EXPECT_TRUE(path);
        return path.value_or(files::Path{});
    }

    // The profile screen on its replay page.
    void openReplayPage() {
        // A fatal assertion in this helper leaves only the helper, so the calling test still goes
        // on to its own checks.
        screen = AssetBundleLoader::Instance()->GetPrefabPosZero("Layer_PlayerInfo", &canvas->transform());
        ASSERT_NE(screen, nullptr);
        frame();
        ASSERT_TRUE(UiDriver::click("Canvas/Layer_PlayerInfo/bg/replay"));
        frame();
    }
    // A missing content object also gives 0, so the tests that expect no rows check the notice as
    // well.
    static std::size_t rowCount() {
        SceneObject* content = UiDriver::find(std::string(page) + "/content");
        return content ? content->transform().childCount() : 0;
    }
    // Each missing link ends in an empty text, so a wrong path fails the comparison instead of
    // crashing. The index counts from 0 while the num label counts from 1: row(9, "num") is "10".
    static std::string row(std::size_t i, const char* part) {
        SceneObject* content = UiDriver::find(std::string(page) + "/content");
        Transform* r = content ? content->transform().child(i) : nullptr;
        SceneObject* p = r ? r->sceneObject().findChild(part) : nullptr;
        Text* t = p ? p->getComponent<Text>() : nullptr;
        return t ? t->text() : "";
    }
    // Gives access to the row's handlers without a click. Fetch it again after the list changes,
    // since a rebuild may replace the rows.
    static Button_Replay* rowBar(std::size_t i) {
        SceneObject* content = UiDriver::find(std::string(page) + "/content");
        Transform* r = content ? content->transform().child(i) : nullptr;
        return r ? r->sceneObject().getComponent<Button_Replay>() : nullptr;
    }

    PreferencesFolder prefs;
    LobbySceneCamera* lobby = nullptr;
    SceneObject* screen = nullptr;
    int loadingLoads = 0;
};

TEST_F(ReplayListTest, NoReplaysShowsOnlyTheNotice) {
    openReplayPage();
    EXPECT_TRUE(UiDriver::isActive(std::string(page) + "/noreplay"));
    EXPECT_EQ(rowCount(), 0u);
    // The two pages exclude each other: battle info is hidden while the replays show, and its tab
    // swaps them.
    EXPECT_FALSE(UiDriver::isActive("Canvas/Layer_PlayerInfo/bg/layer_battleInfo"));
    ASSERT_TRUE(UiDriver::click("Canvas/Layer_PlayerInfo/bg/battle"));
    EXPECT_TRUE(UiDriver::isActive("Canvas/Layer_PlayerInfo/bg/layer_battleInfo"));
    EXPECT_FALSE(UiDriver::isActive(page));
}

TEST_F(ReplayListTest, OneReplayShowsItsTimeAndPlaysAfterTheQuestion) {
    record(5);
    openReplayPage();
    EXPECT_FALSE(UiDriver::isActive(std::string(page) + "/noreplay"));
    ASSERT_EQ(rowCount(), 1u);
    EXPECT_EQ(row(0, "num"), "1");
    EXPECT_EQ(row(0, "time"), "2024/03/05  09:07:02");

    ASSERT_NE(rowBar(0), nullptr);
    // The path is built from the row's own object name, so the test does not depend on how rows
    // are named.
    const std::string rowPath = std::string(page) + "/content/" + rowBar(0)->sceneObject().name();
    ASSERT_TRUE(UiDriver::click(rowPath + "/btn_play"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "是否播放此录像？");
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/cancel/Text"), "返回");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/cancel"));
    // Cancelling must leave the flag alone, and the second click on play has to bring the question
    // up again.
    EXPECT_FALSE(BattlePlayersInfo::Instance()->isReplay);
    ASSERT_TRUE(UiDriver::click(rowPath + "/btn_play"));
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    EXPECT_TRUE(BattlePlayersInfo::Instance()->isReplay);
    // The flag is set by the confirming click itself, but the scene load is counted only after a
    // frame has run.
    frame();
    EXPECT_EQ(loadingLoads, 1);
}

TEST_F(ReplayListTest, ElevenFilesListTheNewestTenAndDeletingOneNumbersFromOneAgain) {
    for (int day = 1; day <= 10; ++day) record(day);
    // An eleventh file put in the folder by hand (the store itself keeps ten).
    const files::Path extra = ReplayManager::ReplayFolder(31) / "replay_2024_03_11_09_07_02.rpy";
    // The copy keeps the content dated the 10th under a name dated the 11th. The row shows the
    // 11th, which proves that its time comes from the file name.
    std::filesystem::copy_file(ReplayManager::ReplayFolder(31) / "replay_2024_03_10_09_07_02.rpy", extra);
    openReplayPage();
    // Of eleven files the page shows days 11 down to 2; day 1 is the one left out.
    ASSERT_EQ(rowCount(), 10u);
    EXPECT_EQ(row(0, "time"), "2024/03/11  09:07:02");
    EXPECT_EQ(row(9, "time"), "2024/03/02  09:07:02");
    EXPECT_EQ(row(9, "num"), "10");

    ASSERT_NE(rowBar(0), nullptr);
    rowBar(0)->Button_Delete();
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "是否删除此录像？");
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/confirm/Text"), "删除");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    EXPECT_FALSE(std::filesystem::exists(extra));
    // Ten files are left, so the count stays at ten: day 10 moves up to the first row and day 1
    // comes into view as the last.
    ASSERT_EQ(rowCount(), 10u);
    EXPECT_EQ(row(0, "num"), "1");
    EXPECT_EQ(row(0, "time"), "2024/03/10  09:07:02");
    EXPECT_EQ(row(9, "time"), "2024/03/01  09:07:02");

    // The lobby driver's refresh (after the replay store deletes a file) rebuilds this list.
    std::filesystem::remove(ReplayManager::ReplayFolder(31) / "replay_2024_03_10_09_07_02.rpy");
    // The file was removed without the page knowing. Days 9 to 1 remain, hence nine rows.
    lobby->RefreshReplay();
    EXPECT_EQ(rowCount(), 9u);
    EXPECT_EQ(row(0, "time"), "2024/03/09  09:07:02");

    ASSERT_TRUE(UiDriver::click(std::string(page) + "/btn_deleteAll"));
    EXPECT_EQ(UiDriver::text("Canvas/MessageBoxTwoButton/bg/message"), "是否删除所有录像？");
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    EXPECT_EQ(rowCount(), 0u);
    EXPECT_TRUE(UiDriver::isActive(std::string(page) + "/noreplay"));
    EXPECT_TRUE(ReplayManager::Instance()->GetAllReplays(31).empty());

    ASSERT_TRUE(UiDriver::click(std::string(page) + "/btn_close"));
    EXPECT_FALSE(UiDriver::isActive(page));
}

TEST_F(ReplayListTest, ADamagedFileIsRefusedWithALineAndANotice) {
    const files::Path path = record(7);
    // Truncating keeps the valid name but replaces the content, so the file is still listed and
    // the damage comes out only when it is played.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "not a replay";
    // A name that is not of the store's form shows as it stands.
    std::ofstream(ReplayManager::ReplayFolder(31) / "odd.rpy") << "x";
    openReplayPage();
    ASSERT_EQ(rowCount(), 2u);
    EXPECT_EQ(row(0, "time"), "2024/03/07  09:07:02");  // "odd" sorts before "replay_"
    EXPECT_EQ(row(1, "time"), "odd.rpy");
    // Created after the page is open, so the lines checked below come from the attempt to play and
    // not from building the list.
    LogCapture capture;
    ASSERT_NE(rowBar(0), nullptr);
    rowBar(0)->Button_Play();
    ASSERT_TRUE(UiDriver::click("Canvas/MessageBoxTwoButton/bg/confirm"));
    EXPECT_FALSE(BattlePlayersInfo::Instance()->isReplay);
    // A successful play loads the scene only once a frame has run, so without this frame a count
    // of 0 would prove nothing.
    frame();
    EXPECT_EQ(loadingLoads, 0);
    EXPECT_FALSE(capture.lines().empty());
    EXPECT_EQ(UiDriver::text(std::string(page) + "/Bar_LobbyTips/Text"), "录像文件已损坏，无法播放。");
}

TEST(ReplayRowTime, FileNamesOfTheStoreAndOthers) {
    struct Case {
        const char* name;
        const char* shown;
    };
    // A name with all six number parts becomes a date and a time with two spaces between them. One
    // with too few parts, such as replay_2024.rpy, comes back unchanged, and so does an empty one.
    const Case cases[] = {{"replay_2024_03_05_09_07_02.rpy", "2024/03/05  09:07:02"},
                          {"replay_1999_12_31_23_59_59.rpy", "1999/12/31  23:59:59"},
                          {"replay_2024.rpy", "replay_2024.rpy"},
                          {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(Button_Replay::TimeText(c.name), c.shown) << c.name;
}

} // namespace
