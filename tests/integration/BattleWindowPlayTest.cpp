// A Solo battle played in a window under Xvfb the way a player plays it: the offline match set up,
// the loading scene, the battle driven by keyboard events pushed into the window's event queue (the
// key sequence is data, tests/integration/data/SoloKeys.txt), and the result screen passed with mouse
// clicks back to the lobby. Screenshots of the loading cards, and at the start, mid-battle and on the
// result screen: the players' cards, the scene, the heads-up display drawn over it, and the outcome
// band in the outcome's colour.
#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/HeadlessBattle.h"
#include "battle/LoadingSceneCamera.h"
#include "battle_ui/BattleSceneView.h"
#include "battle_ui/result/Layer_GameResult.h"
#include "fighters/HeroMoveSets.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/GameWorld.h"
#include "framework/core/MyTimer.h"
#include "framework/data/PlayerInfo.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/assets/TemplateReader.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/SdlInput.h"
#include "platform/render/Presentation.h"
#include "platform/render/UnderXvfb.h"
#include "platform/ui/UiDriver.h"
#include "platform/window/Window.h"
#include "support/TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace platform;

struct KeyEvent {
    int frame = 0;
    bool press = false;
    SDL_Keycode key = SDLK_UNKNOWN;
};

// The key sequence file; a line it cannot read fails the test with its number.
std::vector<KeyEvent> readKeys(const fs::path& file) {
    std::vector<KeyEvent> out;
    std::ifstream in(file);
    EXPECT_TRUE(in) << file;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        KeyEvent e;
        std::string action, key;
        words >> e.frame >> action >> key;
        e.press = action == "press";
        e.key = SDL_GetKeyFromName(key.c_str());
        EXPECT_TRUE(words && (e.press || action == "release") && e.key != SDLK_UNKNOWN) << file << ":" << number;
        out.push_back(e);
    }
    return out;
}

void pushKey(const KeyEvent& k) {
    SDL_Event e{};
    e.type = k.press ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = k.press ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = k.key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(k.key);
    SDL_PushEvent(&e);
}

// A left click at the centre of the widget at `path`, as SDL reports it: top-left window pixels.
bool pushClick(const std::string& path) {
    SceneObject* o = UiDriver::find(path);
    const RectTransform* rt = o && o->isActiveInTree() ? o->getComponent<RectTransform>() : nullptr;
    if (!rt) return false;
    const Vec2 at = rt->screenRect().center();
    for (const Uint32 type : {Uint32(SDL_MOUSEMOTION), Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
        SDL_Event e{};
        e.type = type;
        const int x = int(at.x), y = Application::screenHeight() - 1 - int(at.y);
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    return true;
}

std::string activeScene() {
    const Scene* s = Scenes::activeScene();
    return s ? s->name() : "";
}

// Pixels inside `rect` (screen pixels, origin bottom left) that differ between two frames.
int changedPixels(const window::Pixels& a, const window::Pixels& b, Rect rect) {
    int changed = 0;
    for (int y = std::max(0, int(rect.y)); y < std::min(a.height, int(rect.y + rect.height)); ++y)
        for (int x = std::max(0, int(rect.x)); x < std::min(a.width, int(rect.x + rect.width)); ++x) {
            const std::uint8_t* p = a.at(x, a.height - 1 - y);
            const std::uint8_t* q = b.at(x, b.height - 1 - y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24) ++changed;
        }
    return changed;
}

// Pixels inside `rect` within a small tolerance of `c`.
int pixelsOfColour(const window::Pixels& frame, Rect rect, Color c) {
    int found = 0;
    for (int y = std::max(0, int(rect.y)); y < std::min(frame.height, int(rect.y + rect.height)); ++y)
        for (int x = std::max(0, int(rect.x)); x < std::min(frame.width, int(rect.x + rect.width)); ++x) {
            const std::uint8_t* p = frame.at(x, frame.height - 1 - y);
            if (std::abs(p[0] - c.r * 255.0f) < 30.0f && std::abs(p[1] - c.g * 255.0f) < 30.0f &&
                std::abs(p[2] - c.b * 255.0f) < 30.0f)
                ++found;
        }
    return found;
}

std::optional<Rect> screenRectOf(const std::string& path) {
    SceneObject* o = UiDriver::find(path);
    const RectTransform* rt = o && o->isActiveInTree() ? o->getComponent<RectTransform>() : nullptr;
    if (!rt) return std::nullopt;
    return rt->screenRect();
}

// The frame drawn, and drawn again without the battle's canvas: what the heads-up display adds.
std::pair<window::Pixels, window::Pixels> drawWithAndWithoutCanvas() {
    render::drawFrame();
    window::Pixels with = window::readBackBuffer();
    SceneObject* canvas = UiDriver::find("Canvas");
    if (canvas) canvas->setActive(false);
    render::drawFrame();
    window::Pixels without = window::readBackBuffer();
    if (canvas) canvas->setActive(true);
    return {std::move(with), std::move(without)};
}

// The loading scene: a card for each of the two players, on its side, and none for a free place.
void checkLoading(const fs::path& shots) {
    render::drawFrame();
    const window::Pixels shot = window::readBackBuffer();
    (void)window::writePng(shot, shots / "loading.png");
    for (const char* card : {"Canvas/Players/pvp/L_2/Card", "Canvas/Players/pvp/R_2/Card"}) {
        const std::optional<Rect> rect = screenRectOf(card);
        ASSERT_TRUE(rect) << card << " is not shown";
        EXPECT_GT(pixelsOfColour(shot, *rect, {0.1f, 0.14f, 0.25f, 1.0f}), int(rect->width * rect->height) / 4)
            << card << " is not drawn";
    }
    EXPECT_FALSE(screenRectOf("Canvas/Players/pvp/L_1/Card")) << "a card without a player";
    // Each card shows its hero's picture, not the portrait's plain tint.
    for (const char* portrait : {"Canvas/Players/pvp/L_2/Card/Portrait", "Canvas/Players/pvp/R_2/Card/Portrait"}) {
        const std::optional<Rect> rect = screenRectOf(portrait);
        ASSERT_TRUE(rect) << portrait;
        EXPECT_LT(pixelsOfColour(shot, *rect, {0.35f, 0.38f, 0.45f, 1.0f}), int(rect->width * rect->height) / 4)
            << portrait << " shows no picture";
    }
}

// The arena: the battle camera looks down on the ground, which fills the picture instead of the
// camera's background colour.
void checkStart(const fs::path& shots) {
    render::drawFrame();
    const window::Pixels shot = window::readBackBuffer();
    (void)window::writePng(shot, shots / "start.png");
    const Color background{0.55f, 0.72f, 0.9f, 1.0f};
    const Rect all{0.0f, 0.0f, float(shot.width), float(shot.height)};
    EXPECT_LT(pixelsOfColour(shot, all, background), shot.width * shot.height / 4) << "no arena";
    const Rect ground{0.0f, 0.0f, float(shot.width), float(shot.height) / 3.0f};
    EXPECT_LT(pixelsOfColour(shot, ground, background), shot.width * shot.height / 6) << "no ground";
}

// The heads-up display drawn over the arena: the score and time bar, and a blood bar over each hero
// once their template is part of the game.
void checkMidBattle(const fs::path& shots) {
    const auto [with, without] = drawWithAndWithoutCanvas();
    (void)window::writePng(with, shots / "mid.png");
    const std::optional<Rect> bar = screenRectOf("Canvas/ScoreTimeBar");
    ASSERT_TRUE(bar) << "the score and time bar is not shown";
    EXPECT_GT(changedPixels(with, without, *bar), int(bar->width * bar->height) / 4)
        << "the score and time bar is not drawn over the arena";
    const auto& bundles = AssetBundleLoader::Instance()->dic_name_bundle;
    const auto prefabs = bundles.find("res/prefabs");
    if (prefabs == bundles.end() || !prefabs->second->find("BloodBar_Hero")) return;
    SceneObject* layer = UiDriver::find("Canvas/BloodBarLayer");
    ASSERT_NE(layer, nullptr);
    int drawn = 0;
    for (std::size_t i = 0; i < layer->transform().childCount(); ++i) {
        SceneObject& barObject = layer->transform().child(i)->sceneObject();
        const auto* rt = barObject.getComponent<RectTransform>();
        if (barObject.isActiveInTree() && rt && changedPixels(with, without, rt->screenRect()) > 20) ++drawn;
    }
    EXPECT_GE(drawn, 2) << "a blood bar over each hero";
}

// The result screen's outcome band in the colour of the local player's outcome.
void checkResult(const fs::path& shots) {
    render::drawFrame();
    const window::Pixels shot = window::readBackBuffer();
    (void)window::writePng(shot, shots / "result.png");
    const std::string outcome = BattlePlayersInfo::Instance()->winOrLose;
    const Color band = outcome == "胜利" ? Layer_GameResult::winBlue
                       : outcome == "失败" ? Layer_GameResult::loseRed
                                           : Layer_GameResult::drawGay;
    const std::optional<Rect> rect = screenRectOf("Canvas/Layer_GameResult/WinOrLoseLayer/BarColor");
    ASSERT_TRUE(rect) << "the outcome band is not shown";
    EXPECT_GT(pixelsOfColour(shot, *rect, band), int(rect->width * rect->height) / 2)
        << "the band is not in the colour of \"" << outcome << "\"";
}

// Through the result screen with the mouse: the button of the view on show.
void clickThroughResult() {
    for (const char* button : {"Canvas/Layer_GameResult/WinOrLoseLayer/Btn_NextResult",
                               "Canvas/Layer_GameResult/ResultLayer/Btn_ShowRank",
                               "Canvas/Layer_GameResult/RankLayer/BackLobby1"})
        if (pushClick(button)) return;
}

class BattleWindowPlay : public ::testing::Test {
protected:
    void SetUp() override {
        files::setStreamingAssetsPath(fs::path(CLIENT_BINARY_DIR) / "StreamingAssets");
        files::setPersistentDataPath(data.path);
        assets::addBundleSceneSource();
        battleview::Install();
        loadingscene::Install();
        HeroMoveSets::setFolder(fs::path(CLIENT_SOURCE_DIR) / "content" / "heroes");
        Scenes::registerScene("LobbyScene", [](Scene& s) { s.createObject("Lobby"); });
    }
    void TearDown() override {
        game.reset();
        window::close();
    }

    TempFolder data{"battle-window"};
    GameWorld game;
    const GameWorld::Scope inGame{game};
    LogCapture quiet{true};
};

} // namespace

TEST_F(BattleWindowPlay, ASoloBattlePlayedWithTheKeyboardReachesTheResultScreenAndTheLobby) {
    RUN_UNDER_XVFB();
    ASSERT_TRUE(window::open({.title = "battle play test", .hidden = true}));
    window::addEventHandler(input::sdl::handleEvent);
    const std::vector<KeyEvent> keys = readKeys(fs::path(CLIENT_SOURCE_DIR) / "tests/integration/data/SoloKeys.txt");
    ASSERT_FALSE(keys.empty());
    const int period = keys.back().frame + 1;

    // The offline set-up of the client's --battle road: the player at position 0, a computer at 1.
    ASSERT_FALSE(headless::LoadBundles(fs::path(CLIENT_BINARY_DIR) / "StreamingAssets",
                                       {"res/prefabs", "res/texts", "res/textures", "font", "audio",
                                        "scene/loadingscene", "scene/battlescene_solo"}));
    PlayerInfo::Instance()->UID = 1;
    BattlePlayersInfo::Instance()->SetUpOffline(GameMode::Solo, {UnitName::SwordMaster, UnitName::Spear}, 5, 1, "Player");
    Scenes::loadScene("LoadingScene");

    const fs::path shots = fs::path(CLIENT_BINARY_DIR) / "battle-play";
    fs::create_directories(shots);
    int loadingFrames = 0, battleFrame = -1, resultFrames = 0;  // battleFrame: since the battle started
    bool started = false, midway = false;  // each shot once: the count stands still between rounds
    // Five rounds that each end on time at most, with their countdowns and the end's slow motion.
    for (int frame = 0; frame < 40000 && activeScene() != "LobbyScene"; ++frame) {
        BattleManager* bm = BattleManager::Find();
        if (bm && bm->isReady && !bm->isGameOver) ++battleFrame;
        if (battleFrame >= 0 && bm && !bm->isGameOver)
            for (const KeyEvent& k : keys)
                if (battleFrame % period == k.frame) pushKey(k);
        Engine::step(MyTimer::fixedDeltaTime);
        if (activeScene() == "LoadingScene" && ++loadingFrames == 30) checkLoading(shots);
        if (battleFrame == 30 && !std::exchange(started, true)) checkStart(shots);
        if (battleFrame == 600 && !std::exchange(midway, true)) checkMidBattle(shots);
        if (!UiDriver::isActive("Canvas/Layer_GameResult")) continue;
        if (++resultFrames == 60) checkResult(shots);
        if (resultFrames % 60 == 0) clickThroughResult();
    }
    EXPECT_GE(loadingFrames, 30) << "the loading scene was not shown";
    EXPECT_GE(battleFrame, 600) << "the battle did not run 600 frames";
    EXPECT_GE(resultFrames, 60) << "no result screen";
    EXPECT_EQ(activeScene(), "LobbyScene");
}
