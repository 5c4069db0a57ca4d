#pragma once
// The component that drives a battle scene; it sits on the scene's main camera. It owns the state of
// one battle: the mode's timers and scores, the lists of all units by kind and camp, the counters of
// the lockstep frame loop. Its screens are a BattlePresenter on the same object, told at fixed points
// (none in a headless run). Other battle code finds it through the main camera.
#include "battle/BattlePlayersInfo.h"
#include "battle/FieldObjects.h"
#include "battle/Unit.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/net/Ping.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BattleNet;
class BattlePresenter;
class BattleModeRules;
class HeroSetup;
class InputCommandTarget;

using ObjectRef = platform::Ref<platform::SceneObject>;
using ObjectList = std::vector<ObjectRef>;

class BattleManager : public platform::Component {
public:
    BattleManager();
    // The manager on the main camera, or nullptr.
    [[nodiscard]] static BattleManager* Find();

    // [SECTION] State, in the battle's field order
    ObjectRef mobaBigChestPoint;  // the point's object; its transform is the point
    float MaxGameTime = 0.0f;
    std::vector<platform::Ref<BattleChest>> chests;
    std::vector<platform::Ref<BattleGrass>> grass;
    ObjectRef towers;
    ObjectRef baseTower_left, baseTower_right;
    ObjectRef boss_point1, boss_point2;
    ObjectRef Tower_L_Up_1, Tower_L_Up_2, Tower_L_Down_1, Tower_L_Down_2;
    ObjectRef Tower_R_Up_1, Tower_R_Up_2, Tower_R_Down_1, Tower_R_Down_2;
    platform::Ref<Soccer> soccer;
    platform::Ref<Wagon> wagon_L, wagon_R;
    platform::Ref<WagonDestination> wagonDest_L, wagonDest_R;
    std::vector<platform::Ref<ChestItem>> chestItems;
    std::vector<platform::Ref<Item_Drop>> drop_items;
    ObjectList leftCampHero, rightCampHero;
    ObjectList leftSoldiers, rightSoldiers;
    ObjectList leftCampUnit, rightCampUnit;
    ObjectList leftTowers, rightTowers;
    ObjectList allHero;
    ObjectList allUnit;
    ObjectList neutralSoldiers;
    ObjectList moba_chests;
    ObjectList bosses;
    ObjectList barracks;
    ObjectList removeUnits;
    ObjectList BuffPointList;
    platform::Ref<BattleFlag> battleFlag;
    eCamp MyHeroCamp = eCamp::leftCamp;
    float gameTime = 0.0f;
    float levelTime = 0.0f;
    float battleCDTime = 0.0f;
    int frameNum = 0;
    int LeftScore = 0, RightScore = 0;
    int Round = 0;
    float onlineRealTime = 0.0f;
    float realTime = 0.0f;
    float pvpAliveDeltaTime = 0.0f;
    float lostFrameCheckTime = 0.0f;
    std::uint16_t offLineInput = 0;
    ObjectRef LeftBarrack, RightBarrack;
    bool isGameOver = false;
    // The camp the end of battle named (noResult while the battle goes on, or ended without one).
    GameResult gameResult = GameResult::noResult;
    int GameOverSlowFrameCount = 120;
    std::shared_ptr<platform::net::Ping> ping;
    float pingDeltaTime = 0.0f;
    int PVE_Round_Coin = 300;
    int RoundTime_PVE = 30;
    int ReadyTime_PVE = 15;
    int RoundMax_PVE = 10;
    int RoundMax_PVE_Solo_Limit = 20;
    int RoundTime_Solo = 60;
    int RoundTime_Adventure = 120;
    int RoundTime_Duo = 60;
    int wagonRoundTime = 80;
    bool isLeftPushWagon = false;
    ObjectRef R_Boss;
    int overlapTransparent = 0;
    int lessHitParticle = 0;
    bool isAlwaysBossBGM = false;
    std::string defaultBGM;
    bool isRechallenge = false;
    float roundEndTime = 0.0f;
    float ReadyTime = 0.0f;
    bool isReady = false;
    int resendLostFrameCountMax = 200;
    int forwardFrameCountMax = 200;
    ObjectRef MyHero;
    ObjectRef MobaBoss1, MobaBoss2;
    ObjectRef AdventureBoss;
    int adventure_enemy_batch = 0;
    int adventure_enemy_batch_max = 5;
    bool adventure_boss = true;
    int adventure_enemy_remain = 0;
    int pve_difficult = 0;
    bool isCreateNeedNextUpdate = false;
    bool isFirstUpdate = true;
    int SoccerModeWinMaxCount = 10;
    bool isRoundEnd = false;
    bool isWheelFirstRound = true;
    int ReplayFastForward = 1;
    int addFrame = 0;
    bool isPaused = false;
    float chestTime = 10.0f;
    bool isDraw = false;
    int mobaBossLv = 10;
    float PVE_Hero_CD = 10.0f;

    // [SECTION] Set-up and music
    [[nodiscard]] static int PveDifficulty(GameMode mode) noexcept;
    void PlayBGM(const std::string& n);
    void RandomBGM();
    void ChangeBossBGM(bool b);
    void ShowReturnLobby();
    // Online: a new ping to the battle server in `ping`.
    void SendPing();
    [[nodiscard]] ObjectList GetMyCampHero() const;

    // [SECTION] Units
    platform::SceneObject* CreateHero(PlayerHeroInfo& phi, bool isWheel, int boss);
    void CreateHeroCircle(platform::SceneObject* hero);
    // A chest falling near a hero drawn at random: one integer and two float draws, in that order.
    platform::SceneObject* CreateChest(ChestItemType type);
    void CreateChestItem(ChestItemType it, platform::Vec3 pos);
    // The talent towers and buff points of a PvE hero near the left base: two float draws each.
    void CreateBuffTower(platform::SceneObject* hero);
    void SetAI();
    void DestroyHero(platform::SceneObject* h);
    void DestroyUnitAndBlood(platform::SceneObject* go);

    // [SECTION] Frame loop
    void FrameUpdate();
    bool ExecuteBattleMsg(const std::vector<int>* msg);
    void ReadyToStart();
    [[nodiscard]] static float GetUpdateDT() noexcept;
    // The sum over the roster's heroes that proves two clients run the same battle.
    [[nodiscard]] std::int32_t CheckSum() const;
    void SendSynCode(int frame, std::int32_t code);
    void KeepPvpAlive(float unscaledDt);
    void ChechLostFrame(float unscaledDt);
    // One rendered frame of the loop, given the frame's unscaled time (the engine calls it through
    // onFrame; tests call it directly).
    void StepRenderedFrame(float unscaledDt);
    void OnlineStepping(float unscaledDt);
    void OfflineStepping(float unscaledDt);
    void ReplayStepping(float unscaledDt);
    void GameOverStepping(float unscaledDt);

    // Where the battle sends its messages to the battle server; the socket by default.
    void SetNet(std::shared_ptr<BattleNet> n) { net = std::move(n); }
    [[nodiscard]] BattleNet& Net();
    // The mode's rules; none by default.
    void SetRules(std::shared_ptr<BattleModeRules> r) { rules = std::move(r); }
    [[nodiscard]] BattleModeRules* Rules() const { return rules.get(); }
    // Ends the current round after a pause of `seconds`; the controls are hidden.
    void RoundEnd(int seconds = 3);
    // Called after each checksum frame with the frame and its checksum (the runner prints them).
    std::function<void(int frame, std::int32_t checksum)> onChecksumFrame;
    // Called at the end of every logic frame (the headless runner decides the end of battle there).
    std::function<void(BattleManager&)> onLogicFrame;
    // Executes the input codes on this target instead of the main camera's controls (tests).
    InputCommandTarget* commandOverride = nullptr;
    // The screens on this object, or nullptr (headless).
    [[nodiscard]] BattlePresenter* Presenter() const;

protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFirstFrame() override;
    void onFrame() override;

private:
    // Puts a new hero into its camp's lists and on its start point (a lane boss on its point).
    void PlaceHero(platform::SceneObject& hero, HeroSetup* setup, eCamp camp, int boss);
    bool runPendingEmptyFrames();
    [[nodiscard]] InputCommandTarget* commandTarget() const;
    int pendingChecksumFrame = -1;
    std::shared_ptr<BattleNet> net;
    std::shared_ptr<BattleModeRules> rules;
};
