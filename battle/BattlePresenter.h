#pragma once
// What the battle tells its screens. The view on the battle's camera implements it and reads the
// manager's state at these points; a battle without one (headless runs) steps the same and makes no
// widgets. Every call does nothing unless overridden.
#include "framework/data/Equipment.h"
#include "platform/core/Math.h"

#include <string>
#include <vector>

class BattleManager;
class Buff;
enum class Element;
enum class ReactionType;
enum class eUnitType : int;
class PlayerHeroInfo;
struct StatusDisplay;

namespace platform {
class SceneObject;
}

// What a hero's combo shows on the local player's combo bar: the new count, the renewed window of
// a team combo, or the pop of a technique's label.
enum class ComboBarCall { Combo, ResetCD, Big_Counter, Big_BackAtk, Big_CntAtk };

// What the local hero's roguelike shop executed: a purchase or a lock of an offer slot (1 to 4),
// or a lucky boost.
enum class RoguelikeCall { Purchased, Locked, Lucky };

class BattlePresenter {
public:
    virtual ~BattlePresenter() = default;
    // Whether the screens take calls now. A view that is a scene component answers true only from
    // its own creation until its destruction, so the manager never tells a view that is not set up
    // yet or is already gone.
    [[nodiscard]] virtual bool IsPresenting() const { return true; }
    // The end of the manager's creation: the screens' own set-up.
    virtual void BattleCreated(BattleManager&) {}
    // The manager's first frame, before the mode's set-up.
    virtual void BattleFirstFrame(BattleManager&) {}
    // The return button in tutorials and replays, the replay controls in replays.
    virtual void ShowReturnLobby(BattleManager&) {}
    // A hero was made: its blood bar and, for the local player's, the camera.
    virtual void HeroCreated(BattleManager&, platform::SceneObject&, const PlayerHeroInfo&) {}
    // A tutorial swapped `old` for `hero`: the new hero takes over the old one's blood bar and ground
    // circle.
    virtual void HeroReplaced(BattleManager&, platform::SceneObject&, platform::SceneObject&) {}
    // The camera follows `hero` (the local player's new hero).
    virtual void HeroFollowed(BattleManager&, platform::SceneObject&) {}
    // A tower, soldier or chest was made: its plain blood bar, red when `enemy` (another camp than the
    // local player's, or always for a chest).
    virtual void UnitBarCreated(BattleManager&, platform::SceneObject&, eUnitType, bool) {}
    // `hero` sent emoji `i`: its blood bar shows it.
    virtual void HeroEmoji(BattleManager&, platform::SceneObject&, int) {}
    // The hero's ground circle and its blood bar's colour.
    virtual void CreateHeroCircle(BattleManager&, platform::SceneObject&) {}
    // In the start countdown, each logic frame before the countdown moves on.
    virtual void ShowCountdown(BattleManager&) {}
    // The countdown ended and the battle started.
    virtual void BattleStarted(BattleManager&) {}
    // The control layer shown or hidden by the rules (a round's end hides it, a rebirth shows it).
    virtual void ShowControls(BattleManager&, bool) {}
    // Once per rendered frame: the status displays (network line, rebirth panel, coins) and the
    // blood bars' own refresh.
    virtual void ShowStatus(BattleManager&, const StatusDisplay&) {}
    // The end of each logic frame.
    virtual void LogicFrameDone(BattleManager&) {}
    // Each rendered frame after the game is over.
    virtual void GameOverFrame(BattleManager&) {}
    // Each rendered frame once the end's slow motion is over: the result screen shown, the centre
    // text and the score bar hidden.
    virtual void ShowBestPlayer(BattleManager&) {}
    // The rotation duels: a pick joined the local player's line-up; the line-ups are complete (the
    // pick screen goes, the score bar shows them); a round was lost (its hero's head darkens).
    virtual void WheelHeroPicked(BattleManager&) {}
    virtual void WheelLineUpsShown(BattleManager&) {}
    virtual void WheelHeroLost(BattleManager&) {}
    // The stages' break between rounds, after the offers are drawn: the roguelike screen (the round,
    // or the elite warning before the boss round) or, with an open re-challenge offer, its prompt.
    virtual void StageBreak(BattleManager&, bool) {}
    // The local hero's roguelike shop executed a command; `slot` 1 to 4, 0 for a lucky boost.
    virtual void RoguelikeChanged(BattleManager&, RoguelikeCall, int) {}
    // The map-name bar shown at a mode's set-up.
    virtual void ShowMapName(BattleManager&) {}
    // A tutorial's set-up: its board shown and its lessons started, the map-name bar hidden.
    virtual void TutorialStarted(BattleManager&) {}
    // The local hero's held items after a purchase (isSell false) or a sale (true).
    virtual void RefreshEquip(const std::vector<Equipment>&, bool) {}
    // A hit took `damage` off `unit` (the local hero's hits and hits on it only): the floating number
    // at `offset` from the unit, on side `direct` (1 or -1).
    virtual void ShowDamage(platform::SceneObject&, float, bool, platform::Vec3, int) {}
    // `unit` gained `coin` coins: the floating coin number above it.
    virtual void ShowCoin(platform::SceneObject&, float) {}
    // A hit landed by or on the player's own hero: the camera's short zoom shake.
    virtual void HitShake() {}
    // Hero `killer` killed hero `victim`; `isBlue` when the killer is of the player's camp.
    virtual void HeroKilled(const std::string&, const std::string&, bool) {}
    // The local hero's combo changed.
    virtual void ComboBar(BattleManager&, ComboBarCall) {}
    // A debuff that involves the local hero was built on `carrier`; `created` for a new one.
    virtual void ShowBuffIcon(BattleManager&, platform::SceneObject&, const Buff&, bool) {}
    // Every buff of `carrier` ended at once (death, a reset).
    virtual void RemoveAllBuffIcon(BattleManager&, platform::SceneObject&) {}
    // `count` icons of an element laid on `carrier`; for a reaction the icons that reacted are
    // marked, counted from the end when `fromEnd`.
    virtual void AddElement(BattleManager&, platform::SceneObject&, Element, int, ReactionType, bool) {}
    virtual void RemoveAllElementIcon(BattleManager&, platform::SceneObject&) {}
};
