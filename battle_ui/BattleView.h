/*
 * Declares the view as both a component and a BattlePresenter, so one object holds the widget refs
 * and answers the battle's calls. Refs are filled from the scene data or by the view as the battle
 * starts. BattleCreated must come before BattleFirstFrame, because the later call builds layers on
 * the canvas that the earlier one may have to look up. IsPresenting tells the battle whether the
 * view is alive.
 */
#pragma once
// The battle's screens: the widgets of the heads-up display and the layers the battle opens, on the
// battle scene's main camera beside the manager. The manager calls it at the points of the
// BattlePresenter; it reads the manager's state there and changes only widgets.
#include "battle/BattlePresenter.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

// Declared only, since the refs below need no full type here. Code that calls into these widgets
// must include their headers, as BattleView.cpp does.
class Bar_HeroKill;
class BattleScoreTimeBar;
class UI_Bar_Combo;

class BattleView : public platform::Component, public BattlePresenter {
public:
    using ObjectRef = platform::Ref<platform::SceneObject>;
    using TextRef = platform::Ref<platform::Text>;

    // The view on the main camera, or nullptr.
    [[nodiscard]] static BattleView* Find();

    // [SECTION] Widgets, in the battle's field order
    platform::Ref<platform::Button> btn_mobaInfo;
    ObjectRef ActiveBuffBar, PassiveBuffBar;
    platform::Ref<Bar_HeroKill> HeroKillBar;
    // Parent of the layers made at run time; found by the name "Canvas" when the scene data leaves
    // it empty.
    ObjectRef canvas;
    // Empty outside the two rotation modes.
    ObjectRef layer_wheel_selecthero;
    // Both start hidden; ShowStatus switches lvPoint when the status carries a value for it.
    ObjectRef bar_coin, lvPoint;
    TextRef text_coin;
    ObjectRef layer_roguelikeSelect, layer_rechallenge;
    // In Moba, BattleFirstFrame puts the newly made shop into layer_mobaEquipment.
    ObjectRef layer_mobaEquipment, layer_mobaInfo;
    ObjectRef replayControl;
    // Hidden in the first frame and shown at the start of the battle, except in replays and
    // HeroTutor; the status can switch it during play.
    ObjectRef Controller;
    ObjectRef BloodBarLayer;
    platform::Ref<BattleScoreTimeBar> scoreTimeBar;
    // Must sit directly under its panel, because ShowStatus shows and hides the text's parent.
    TextRef rebornTime;
    TextRef PingText, Txt_FrameRate, Txt_LossPackage;
    platform::Ref<platform::Image> PingImage;
    // Empty until BattleFirstFrame, so showing the result before then has no effect.
    ObjectRef layer_GameResult;
    platform::Ref<UI_Bar_Combo> bar_combo;
    ObjectRef returnLobby;
    // Visible from the first frame until the countdown or the battle's start hides it.
    TextRef gameInfo;
    TextRef gameMode;
    TextRef gameStartCD;
    ObjectRef gameStartBar, mapNameBar;

    // [SECTION] BattlePresenter
    void BattleCreated(BattleManager& bm) override;
    void BattleFirstFrame(BattleManager& bm) override;
    void ShowReturnLobby(BattleManager& bm) override;
    // Expects the manager's MyHero to be set already.
    void HeroCreated(BattleManager& bm, platform::SceneObject& hero, const PlayerHeroInfo& phi) override;
    void CreateHeroCircle(BattleManager& bm, platform::SceneObject& hero) override;
    void HeroEmoji(BattleManager& bm, platform::SceneObject& hero, int i) override;
    void UnitBarCreated(BattleManager& bm, platform::SceneObject& unit, eUnitType type, bool enemy) override;
    // Call it while the old hero still holds its bar and circle.
    void HeroReplaced(BattleManager& bm, platform::SceneObject& old, platform::SceneObject& hero) override;
    void HeroFollowed(BattleManager& bm, platform::SceneObject& hero) override;
    void ShowCountdown(BattleManager& bm) override;
    void BattleStarted(BattleManager& bm) override;
    void ShowControls(BattleManager& bm, bool shown) override;
    void LogicFrameDone(BattleManager& bm) override;
    void GameOverFrame(BattleManager& bm) override;
    void ShowBestPlayer(BattleManager& bm) override;
    void ShowStatus(BattleManager& bm, const StatusDisplay& shown) override;
    void ShowMapName(BattleManager& bm) override;
    void TutorialStarted(BattleManager& bm) override;
    void StageBreak(BattleManager& bm, bool bossRound) override;
    void RoguelikeChanged(BattleManager& bm, RoguelikeCall call, int slot) override;
    void WheelHeroPicked(BattleManager& bm) override;
    void WheelLineUpsShown(BattleManager& bm) override;
    void WheelHeroLost(BattleManager& bm) override;
    void RefreshEquip(const std::vector<Equipment>& eqs, bool isSell) override;
    void ShowDamage(platform::SceneObject& unit, float damage, bool isCritical, platform::Vec3 offset,
                    int direct) override;
    void ShowCoin(platform::SceneObject& unit, float coin) override;
    void HitShake() override;
    void HeroKilled(const std::string& killer, const std::string& victim, bool isBlue) override;
    void ComboBar(BattleManager& bm, ComboBarCall call) override;
    void ShowBuffIcon(BattleManager& bm, platform::SceneObject& carrier, const Buff& buff, bool isNew) override;
    void RemoveAllBuffIcon(BattleManager& bm, platform::SceneObject& carrier) override;
    void AddElement(BattleManager& bm, platform::SceneObject& carrier, Element el, int count, ReactionType rt,
                    bool fromEnd) override;
    void RemoveAllElementIcon(BattleManager& bm, platform::SceneObject& carrier) override;
    // False before creation and again after destruction, so the battle can ask before relying on
    // the screens.
    [[nodiscard]] bool IsPresenting() const override { return created; }

protected:
    void onCreate() override { created = true; }
    void onDestroy() override { created = false; }

private:
    bool created = false;  // from onCreate to onDestroy: the battle's calls reach only a live view
};
