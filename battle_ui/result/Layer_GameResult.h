#pragma once
// The result screen, the last thing a battle shows: made hidden from the template "Layer_GameResult"
// when the battle starts and shown by the battle at the end of its game-over slow motion. Three views
// in turn, never back: the outcome (victory, defeat, draw, or the adventure stars), the player list
// (one "Bar_PlayerResult" row per battle position) and the progress (rank and coin count-ups, level
// and pass bars, experience by source); its two return buttons load the lobby. It changes no battle
// state; it runs on the engine's unscaled frame time, so the end's slow motion does not slow it.
#include "framework/core/Singleton.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <functional>
#include <string>

class BattleManager;
class PlayerHeroInfo;

// What the screen reads of the lobby's records, which live in a layer above the battle's: the tasks
// the server's progress updates completed, and a player's friend state (2 an accepted friend; -1 no
// record). The lobby fills them in; without it no task was completed and nobody is a friend.
class ResultScreenServices : public Singleton<ResultScreenServices> {
public:
    std::function<int()> completeCountFromServer;
    std::function<int(int uid)> friendState;
    // A passing tip over a widget (the lobby's toast); without one the row's own tip text shows it.
    std::function<void(platform::SceneObject& over, const std::string& text)> showTip;
};

// One row of the player list.
class UI_Bar_PlayerResult : public platform::Component {
public:
    using TextRef = platform::Ref<platform::Text>;
    TextRef pname, rank, kill, ass, comb, dps, die, title;
    platform::Ref<platform::Button> praise, addfriend;
    TextRef tip;  // where ShowTip writes when no toast is there
    int uid = 0;  // the row's player; computer players have negative ids

    void ShowInfo(const PlayerHeroInfo& phi);
    void PraisePlayer();
    void AddFriend();
    void ShowTip(const std::string& text);

protected:
    void onCreate() override;
};

class Layer_GameResult : public platform::Component {
public:
    using ObjectRef = platform::Ref<platform::SceneObject>;
    using TextRef = platform::Ref<platform::Text>;
    using ImageRef = platform::Ref<platform::Image>;
    using ButtonRef = platform::Ref<platform::Button>;

    // [SECTION] Widgets of the template
    ObjectRef winOrLoseLayer, resultLayer, rankLayer;
    ObjectRef win, lose, draw;
    TextRef winorlose;
    ImageRef barColor;
    ObjectRef tips_vip, tips_star;
    ObjectRef root_adventure, adventure_win, adventure_lose;
    ObjectRef star_1_over, star_2_time, star_3_hp;
    ObjectRef grid_reward;
    ObjectRef grid;
    ImageRef heroImg;
    TextRef heroName;  // the hero shown in heroImg, by its portrait name
    TextRef rank, rankPlus, coin, coinPlus;
    TextRef lv, passlv, showEXP;
    ImageRef lvfill, passlvfill;
    ObjectRef bluepass;
    TextRef gameEXP, vipEXP, passEXP, taskEXP;
    ButtonRef backLobby1, backLobby2, btn_nextResult, btn_showRank;

    // [SECTION] State
    platform::Ref<BattleManager> bm;
    float rank_from = 0.0f, rank_to = 0.0f, coin_from = 0.0f, coin_to = 0.0f;
    bool isShow = false;

    static constexpr platform::Color red{1.0f, 0.1f, 0.0f, 0.4f};
    static constexpr platform::Color blue{0.0f, 0.6f, 1.0f, 0.4f};
    static constexpr platform::Color winBlue{0.0f, 0.6f, 1.0f, 1.0f};
    static constexpr platform::Color loseRed{1.0f, 0.1f, 0.0f, 1.0f};
    static constexpr platform::Color drawGay{0.5f, 0.5f, 0.5f, 1.0f};
    static constexpr platform::Color passYellow{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    static constexpr platform::Color passBlue{0.0f, 0.6f, 1.0f, 1.0f};

    void ShowWinOrLose();
    void OnClick_NextResult() { NextResult(); }
    void NextResult();
    void CreateResultBar(int position);
    void CloseMvpResultOpenShowRank();
    static void ReturnLobby();
    // One rendered frame of the experience texts and the count-ups, `dt` seconds of real time.
    void StepFrame(float dt);

protected:
    void onCreate() override;
    void onFirstFrame() override;
    void onEnable() override;
    void onFrame() override;

private:
    void ShowAdventureOutcome(const std::string& outcome);
    void CountRankAndCoins(float dt);
    void CountLevels(float dt);
    void ShowLevels();
};

namespace resultscreen {
// Registers the screen's component types with their template fields.
void RegisterTypes();
} // namespace resultscreen
