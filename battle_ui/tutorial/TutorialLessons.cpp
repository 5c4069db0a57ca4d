/*
 * Sets up each tutorial lesson and tests whether its goal is reached. Enter goes through
 * EnterOthers, whose default hands the lesson on to EnterBasic; Check picks one of four checkers,
 * with CheckBasic as the default. Entering must come first: it shows buttons, places heroes and
 * sets the timers and attributes that the check then relies on. The two halves share state through
 * Tutorial: atkTime and chestTime time the scripted blows and drops, prevState holds the last
 * judged hero state, and a deltaTime above zero means a result is pending, so most checks wait.
 * Results are reported only through Pass and Fail.
 */
#include "battle_ui/tutorial/TutorialLessons.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/FieldObjects.h"
#include "battle/HeroSetup.h"
#include "battle/PickUpWeapon.h"
#include "battle/modes/TutorialRules.h"
#include "battle_ui/BattleInterface.h"
#include "battle_ui/ControllerInput.h"
#include "battle_ui/hud/BloodBar.h"
#include "battle_ui/tutorial/Tutorial.h"
#include "fighters/Combo.h"
#include "fighters/Hero.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Camera.h"
#include "platform/nav/NavMeshAgent.h"

#include <algorithm>

using platform::SceneObject;
using platform::Vec3;
using L = TutorialLevel;
using S = HeroState;
using B = ButtonName;

namespace {

// A missing hero is in no state, so callers may test states without checking the pointer first.
bool In(Hero* h, S s) { return h && h->isState(s); }
bool InAny(Hero* h, std::initializer_list<S> states) {
    return std::any_of(states.begin(), states.end(), [h](S s) { return In(h, s); });
}
// Reads 0 for a missing hero. A test such as armor <= 0 would then hold, which is why CheckOthers
// returns early when either hero is absent.
float Attr(Hero* h, ATTR a) { return h ? h->attribute.get(a) : 0.0f; }
void SetAttr(Hero* h, ATTR a, float v) {
    if (h) h->attribute.set(a, v);
}
// Compares with the maximum for inequality, so any deviation counts as hurt. A missing hero is not
// hurt, so a caller that passes a lesson on !Hurt must check the hero first.
bool Hurt(Hero* h) { return h && h->attribute.get(ATTR::HP) != h->HPMax(); }
void Heal(Hero* h) { SetAttr(h, ATTR::HP, h ? h->HPMax() : 0.0f); }
void ResetTriggers(Tutorial& t) {
    if (Hero* h = t.Player()) h->ResetAllAttackTrigger();
}
void RiseDummy(Tutorial& t) {
    if (Hero* d = t.Dummy()) d->SetTrigger("Trigger_rise");
}
void ReleaseB(Hero* h) {
    if (h) h->ReleaseButtonB();
}
void ReleaseG(Hero* h) {
    if (h) h->ReleaseButtonG();
}
void ReleaseStick(Hero* h) {
    if (h) h->ReleaseJoyStick();
}
// The next input code of the local player is a stick release.
void AskStickRelease() {
    platform::Camera* cam = platform::Camera::main();
    if (auto* input = cam ? cam->getComponent<ControllerInput>() : nullptr) input->slots.releaseJoy = true;
}
void SetPaused(Tutorial& t, bool paused) {
    if (BattleManager* m = t.bm.get()) m->isPaused = paused;
}
bool Paused(const Tutorial& t) { return t.bm && t.bm->isPaused; }
// The pointer to member lets one function read whichever touch counter the lesson needs. Without a
// controller the count is 0, so a lesson waiting for a touch simply keeps waiting.
int Count(const Tutorial& t, int TutorialControls::*counter) {
    const TutorialControls* c = t.controller.get();
    return c ? c->*counter : 0;
}
Combo* ComboOf(Hero* h) { return h ? h->getComponent<Combo>() : nullptr; }
BuffPoint* FirstBuffPoint(const Tutorial& t) {
    SceneObject* o = t.bm && !t.bm->BuffPointList.empty() ? t.bm->BuffPointList.front().get() : nullptr;
    return o ? o->getComponent<BuffPoint>() : nullptr;
}

// The combo lessons: a chain of attacks that fails when it stops early (the hero back to idle after
// one of `stopped`), when B was touched and the hero is in one of `heavy`, or in `wrong`.
struct ComboLesson {
    // These lists only refer to arrays that live as long as the CheckCombo call they are written
    // in. A ComboLesson must not be kept or copied for later use.
    std::initializer_list<S> stopped, heavy, wrong;
    S goal;
    L successor;
};

// Judges changes of state, not frames: while the hero is still in prevState nothing happens. In
// lesson ab, idle to a matches no list and is stored as prevState; a to ab is then the goal, while
// a to idle means the chain stopped and fails.
void CheckCombo(Tutorial& t, const ComboLesson& c) {
    Hero* hero = t.Player();
    if (!hero || t.deltaTime > 0.0f || hero->isState(t.prevState)) return;
    const bool stopped = std::find(c.stopped.begin(), c.stopped.end(), t.prevState) != c.stopped.end() &&
                         In(hero, S::idle);
    // A heavy state alone is no failure. B must also have been touched since the counters were
    // zeroed, so a heavy blow still running from before that does not count against the player.
    if (stopped || (InAny(hero, c.heavy) && Count(t, &TutorialControls::down_b_count) >= 1) || InAny(hero, c.wrong)) {
        t.Fail();
        ReleaseB(hero);
        ResetTriggers(t);
        RiseDummy(t);
        return;
    }
    if (In(hero, c.goal)) {
        t.Pass(c.successor, 2.0f);
        ReleaseB(hero);
        ResetTriggers(t);
        RiseDummy(t);
    }
    t.prevState = hero->GetCurState();
}

// The skill lessons: the charges are kept at `charges` and only the lesson's button stays visible.
void CheckSkill(Tutorial& t, float charges, B button, S goal, L successor) {
    Hero* hero = t.Player();
    if (!hero || t.deltaTime > 0.0f) return;
    // Written on each check until the lesson passes, so a spent charge is refilled and the player
    // can try again.
    SetAttr(hero, ATTR::SENCount, charges);
    TutorialControls* c = t.controller.get();
    // The button's visibility makes this switch happen once instead of on every check. With
    // charges 2 the count must read above 1 before the other buttons are taken away.
    if (c && !c->IsShown(button) && Attr(hero, ATTR::SENCount) > charges - 1.0f) {
        t.HideAll();
        ResetTriggers(t);
        t.Show({button});
    }
    if (In(hero, goal)) {
        t.Pass(successor, 2.0f);
        ResetTriggers(t);
        RiseDummy(t);
    }
}

// The pickup lessons: one chest of `kind` dropped at (17, 0, 13) per entry, then the items and
// chests stepped here (the battle loop does not step them in the tutorials).
void Pickup(Tutorial& t, ChestItemType kind, bool fallingChests) {
    BattleManager* m = t.bm.get();
    if (!m) return;
    // Each entry of a pickup lesson sets chestTime to 1 again, which is what arms the next drop.
    if (MyTimer::isTimeOver(t.chestTime))
        if (SceneObject* chest = m->CreateChest(kind)) chest->transform().setPosition({17.0f, 0.0f, 13.0f});
    // Walks backwards so that erasing does not skip an entry: with three items, erasing index 1
    // moves index 2 down, but that one was already stepped. An empty list ends the loop at once,
    // as 0 > 0 is false before the index is used.
    for (std::size_t i = m->chestItems.size(); i-- > 0;) {
        ChestItem* item = m->chestItems[i].get();
        if (item) item->OnUpdate();
        // An entry whose object is already gone falls through to the erase without being stepped
        // or destroyed; a live item stays until it sets isRemove.
        if (item && !item->isRemove) continue;
        m->chestItems.erase(m->chestItems.begin() + static_cast<std::ptrdiff_t>(i));
        if (item) SceneObject::destroy(&item->sceneObject());
    }
    // Lesson chicken passes false here, so there only the items are stepped and the chests are
    // left alone.
    if (!fallingChests) return;
    for (std::size_t i = m->chests.size(); i-- > 0;) {
        BattleChest* chest = m->chests[i].get();
        if (chest) chest->MyUpdate();
        if (chest && !chest->isHitGround) continue;
        m->chests.erase(m->chests.begin() + static_cast<std::ptrdiff_t>(i));
        if (chest) SceneObject::destroy(&chest->sceneObject());
    }
}

// The caller works out `passed` before Pickup steps the items, so an item collected during this
// step counts at the next check. Stepping also stops while the delay after a pass runs.
void CheckPickup(Tutorial& t, ChestItemType kind, bool passed, L successor) {
    if (t.deltaTime > 0.0f) return;
    Pickup(t, kind, true);
    if (!passed) return;
    t.Pass(successor, 3.0f);
    ResetTriggers(t);
    // Walking to the item leaves the stick in use, so it is let go on the hero and in the input as
    // well.
    ReleaseStick(t.Player());
    AskStickRelease();
}

// The computer teammate of lesson teamCombo, at position 2.
void AddTeammate(Tutorial& t) {
    BattleManager* m = t.bm.get();
    // Adds a teammate only to a battle of exactly two heroes, so entering the lesson again does
    // not create a second one.
    if (!m || m->allHero.size() != 2) return;
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    PlayerHeroInfo phi;
    phi.UID = -2;
    phi.pos = 2;
    phi.PlayerName = "队友";
    phi.isCpu = true;
    phi.Camp = eCamp::leftCamp;
    phi.HeroName = UnitName::Captain;
    phi.SkinCode = 0;
    phi.rank = 4000;
    bpi.AddPlayer(phi);
    // The record held by BattlePlayersInfo is preferred; the local one serves only if the lookup
    // finds nothing.
    PlayerHeroInfo* stored = bpi.GetPHIbyPos(2);
    SceneObject* mate = m->CreateHero(stored ? *stored : phi, false, 0);
    if (auto* setup = mate ? dynamic_cast<HeroSetup*>(mate->getComponent<Unit>()) : nullptr)
        setup->SetAIRank(stored ? *stored : phi);
    bpi.PlayersCount = 3;
}

void EnterBasic(Tutorial& t, L l) {
    Hero* hero = t.Player();
    switch (l) {
    case L::a: t.Show({B::A}); break;
    case L::b: t.Show({B::B}); break;
    case L::ab: case L::aaaa: case L::aab: t.Show({B::A, B::B}); break;
    // SENCount starts one below what CheckSkill will hold: 0 here and then 1, and in lesson u 1
    // and then 2.
    case L::s:
        TutorialLessons::Warp(hero, {15.0f, 0.0f, 13.0f});
        SetAttr(hero, ATTR::SEN, 80.0f);
        SetAttr(hero, ATTR::SENCount, 0.0f);
        t.Show({B::A, B::B, B::JOY});
        break;
    case L::u:
        SetAttr(hero, ATTR::SEN, 80.0f);
        SetAttr(hero, ATTR::SENCount, 1.0f);
        t.Show({B::A, B::B, B::JOY});
        break;
    case L::g:
        t.Show({B::G});
        TutorialLessons::Warp(hero, {15.0f, 0.0f, 13.0f});
        // The wait before CheckBasicTimed makes the dummy strike.
        t.atkTime = 2.0f;
        break;
    case L::d:
        TutorialLessons::Warp(hero, {15.0f, 0.0f, 13.0f});
        t.atkTime = 1.0f;
        break;
    case L::moved:
        if (hero) hero->SetDirection(1);
        break;
    case L::getArmor:
        t.Show({B::JOY});
        // Keeps the dummy three units away from the drop at (17, 0, 13).
        TutorialLessons::Warp(t.Dummy(), {20.0f, 0.0f, 13.0f});
        t.chestTime = 1.0f;
        break;
    case L::cola:
        t.Show({B::JOY});
        TutorialLessons::SetNext(t.Dummy(), {20.0f, 0.0f, 15.0f});
        // The lesson passes at exactly 3 charges, so charges left from earlier lessons are
        // cleared; a leftover 3 would pass it before any cola was picked up.
        SetAttr(hero, ATTR::SENCount, 0.0f);
        t.chestTime = 1.0f;
        break;
    default: break;
    }
}

void EnterOthers(Tutorial& t, L l) {
    Hero* hero = t.Player();
    Hero* dummy = t.Dummy();
    switch (l) {
    case L::j: t.atkTime = 2.0f; break;
    case L::ja: t.Show({B::J, B::A, B::B}); break;
    case L::perfectG:
        t.Show({B::G});
        TutorialLessons::Warp(hero, {15.0f, 0.0f, 13.0f});
        t.atkTime = 2.0f;
        break;
    case L::rise:
        t.HideAll();
        // The check passes on any knob position other than (0, 0), so a stick still pushed from
        // before would end the lesson at once.
        if (auto* c = t.controller.get()) c->ResetJoyKnob();
        t.atkTime = 2.0f;
        break;
    case L::backAttack:
        t.Show({B::JOY, B::J, B::A, B::B});
        TutorialLessons::Warp(hero, {15.0f, 0.0f, 13.0f});
        break;
    case L::airAttack:
        // One touch of A passes this lesson, and A was on offer in backAttack. Old touches must be
        // zeroed or they would count.
        if (auto* c = t.controller.get()) c->InitCount();
        t.atkTime = 2.0f;
        break;
    case L::atkRank: {
        t.Show({B::A, B::B, B::JOY, B::S, B::U, B::J});
        PlayerHeroInfo* phi = BattlePlayersInfo::Instance()->GetPHIbyPos(0);
        if (phi && phi->HeroName != UnitName::SwordMaster && t.bm) {
            phi->HeroName = UnitName::SwordMaster;
            TutorialRules::ChangeTutorialHero(*t.bm, *phi);
        }
        // Player() is asked again because the change above may have replaced the hero that `hero`
        // points to.
        TutorialLessons::Warp(t.Player(), {15.0f, 0.0f, 13.0f});
        // Starting from C makes the player earn rank A within this lesson.
        if (Combo* c = ComboOf(t.Player())) c->rank = Combo::ComboRank::C;
        break;
    }
    case L::teamCombo:
        // The teammate must exist before the warp below looks up position 2; if none was created,
        // Warp does nothing.
        AddTeammate(t);
        TutorialLessons::Warp(t.HeroAt(2), {16.0f, 0.0f, 13.0f});
        SetAttr(hero, ATTR::Combo, 0.0f);
        t.Show({B::A, B::B, B::JOY, B::S, B::U, B::J});
        break;
    // Lessons that no chain reaches.
    case L::move:
        t.Show({B::JOY});
        if (SceneObject* circle = AssetBundleLoader::Instance()->GetPrefab("TutorialMoveCircle")) {
            circle->transform().setLocalPosition({15.0f, 0.1f, 13.0f});
            // Kept on Tutorial because CheckOthers measures the hero's distance to it. The hero
            // starts five units away, at x 10 against 15.
            t.moveCircle = circle;
        }
        TutorialLessons::Warp(hero, {10.0f, 0.0f, 13.0f});
        TutorialLessons::Warp(dummy, {17.0f, 0.0f, 13.0f});
        break;
    case L::armor:
        t.Show({B::JOY, B::A, B::B});
        if (dummy) dummy->SafeChangeAttribute(ATTR::Armor, 100.0f);
        break;
    case L::sphere: case L::pistol:
        t.Show({B::JOY, B::A, B::B});
        TutorialLessons::SetNext(dummy, {20.0f, 0.0f, 13.0f});
        break;
    case L::combo:
        t.Show({B::A, B::B, B::JOY, B::S, B::U, B::J});
        SetAttr(hero, ATTR::Combo, 0.0f);
        break;
    case L::chicken:
        t.Show({B::JOY});
        TutorialLessons::SetNext(dummy, {20.0f, 0.0f, 13.0f});
        // The lesson passes when HP is back at its maximum, so the hero has to start hurt. Lesson
        // buffPoint takes 100 HP away for the same reason.
        SetAttr(hero, ATTR::HP, 10.0f);
        t.chestTime = 1.0f;
        break;
    case L::gem:
        t.Show({B::JOY, B::A, B::B});
        SetAttr(dummy, ATTR::HP, 200.0f);
        for (Hero* h : {hero, dummy})
            if (SceneObject* bar = h ? h->bloodbar.get() : nullptr)
                if (auto* heroBar = bar->getComponent<BloodBar_Hero>()) heroBar->ShowGem();
        break;
    case L::buffPoint:
        t.Show({B::JOY});
        TutorialLessons::SetNext(hero, {15.0f, 0.0f, 13.0f});
        TutorialLessons::SetNext(dummy, {20.0f, 0.0f, 13.0f});
        if (hero) hero->attribute.set(ATTR::HP, hero->attribute.get(ATTR::HP) - 100.0f);
        if (BuffPoint* point = FirstBuffPoint(t)) {
            point->transform().setPosition({12.0f, 0.0f, 15.0f});
            point->ResetBuff();
        }
        break;
    default: EnterBasic(t, l); break;
    }
}

void CheckBasicTimed(Tutorial& t, L l) {
    Hero* hero = t.Player();
    Hero* dummy = t.Dummy();
    if (!hero || !dummy || t.deltaTime > 0.0f) return;
    if (l == L::g) {
        if (MyTimer::isTimeOverUnScale(t.atkTime)) dummy->PressButtonA();
        // Damage is tested before the guard, so a blow that hurts fails the lesson even if a guard
        // was counted. The clean-up below runs only once one of the two has happened.
        if (Hurt(hero)) t.Fail();
        else if (hero->GuardCount >= 1) t.Pass(L::d, 2.0f);
        else return;
        ResetTriggers(t);
        ReleaseG(hero);
        return;
    }
    // Lesson d: the battle stands still from the dummy's blow until D is touched.
    if (MyTimer::isTimeOver(t.atkTime)) dummy->PressButtonA();
    // D appears only once the dummy's blow has begun and the battle is held.
    if (!Paused(t) && In(dummy, S::a)) {
        SetPaused(t, true);
        t.Show({B::D});
    }
    if (Count(t, &TutorialControls::down_d_count) < 1) return;
    SetPaused(t, false);
    t.Pass(L::moved, 2.0f);
    // Must follow Pass, which hides the controls. Lesson moved needs these two buttons, and
    // EnterBasic shows none for it.
    t.Show({B::JOY, B::D});
    ResetTriggers(t);
    ReleaseG(hero);
}

void CheckBasic(Tutorial& t, L l) {
    Hero* hero = t.Player();
    switch (l) {
    case L::a:
        if (In(hero, S::a)) t.Pass(L::b, 2.0f);
        break;
    case L::b:
        if (!In(hero, S::b)) break;
        t.Pass(L::ab, 2.0f);
        ReleaseB(hero);
        break;
    case L::ab: CheckCombo(t, {{S::a}, {S::b}, {S::aa}, S::ab, L::aaaa}); break;
    // The goal needs four light attacks in a row. Falling back to idle after a, aa or aaa fails,
    // and so does touching B early, which leads to b, ab or aab.
    case L::aaaa: CheckCombo(t, {{S::a, S::aa, S::aaa}, {S::b, S::ab, S::aab}, {}, S::aaaa, L::s}); break;
    case L::aab: CheckCombo(t, {{S::a, S::aa}, {S::b, S::ab}, {S::aaa}, S::aab, L::aaaa}); break;
    case L::s: CheckSkill(t, 1.0f, B::S, S::skill, L::u); break;
    case L::u: CheckSkill(t, 2.0f, B::U, S::ultimate, L::g); break;
    case L::g: case L::d: CheckBasicTimed(t, l); break;
    case L::moved:
        if (t.deltaTime > 0.0f) break;
        if (In(hero, S::dodgeF)) {
            t.Pass(L::getArmor, 2.0f);
            ResetTriggers(t);
            ReleaseStick(hero);
        } else if (In(hero, S::dodgeB)) {
            // A backward dodge restarts the lesson after one second instead of two and leaves the
            // controls visible.
            t.Fail(1.0f, false);
            t.Show({B::JOY, B::D});
            ResetTriggers(t);
        }
        break;
    case L::getArmor: CheckPickup(t, ChestItemType::Shield, Attr(hero, ATTR::Armor) == 100.0f, L::cola); break;
    case L::cola: CheckPickup(t, ChestItemType::Cola, Attr(hero, ATTR::SENCount) == 3.0f, L::complete); break;
    default: break;
    }
}

void CheckMedium(Tutorial& t, L l) {
    Hero* hero = t.Player();
    Hero* dummy = t.Dummy();
    if (!hero || !dummy || t.deltaTime > 0.0f) return;
    switch (l) {
    case L::j:
        if (MyTimer::isTimeOver(t.atkTime)) {
            dummy->PressButtonA();
            t.Show({B::J});
        }
        if (!Paused(t) && In(dummy, S::a)) SetPaused(t, true);
        if (Count(t, &TutorialControls::down_j_count) < 1) break;
        SetPaused(t, false);
        t.Pass(L::ja, 2.0f);
        ResetTriggers(t);
        break;
    case L::ja:
        if (InAny(hero, {S::a, S::b})) t.Fail();
        else if (In(hero, S::jumpa) && Hurt(dummy)) t.Pass(L::perfectG, 2.0f);
        else break;
        ResetTriggers(t);
        break;
    case L::perfectG:
        if (MyTimer::isTimeOverUnScale(t.atkTime)) dummy->PressButtonB();
        if (hero->blockQuality == 1) {
            t.Pass(L::rise, 2.0f);
            ResetTriggers(t);
            ReleaseG(hero);
        } else if (hero->blockQuality == 2) {
            t.Fail();
            ResetTriggers(t);
            ReleaseG(hero);
            // Cleared so that the repeated lesson does not fail at once on the old value.
            hero->blockQuality = 0;
        }
        if (InAny(hero, {S::hitB1, S::hitB2})) {
            t.Fail();
            ResetTriggers(t);
            ReleaseG(hero);
        }
        break;
    case L::rise: {
        if (MyTimer::isTimeOver(t.atkTime)) dummy->PressButtonA();
        // The dummy follows its light attack with a heavy one; the battle is then held when the
        // hero reaches flyBOver, and the stick is offered.
        if (In(dummy, S::a)) dummy->PressButtonB();
        if (In(hero, S::flyBOver) && !Paused(t)) {
            t.Show({B::JOY});
            SetPaused(t, true);
        }
        const TutorialControls* c = t.controller.get();
        const platform::Vec2 knob = c ? c->JoyKnob() : platform::Vec2{};
        // A push on either axis is enough, for instance (0.2, 0). Without a controller the knob
        // reads (0, 0) and the lesson waits.
        if (knob.x == 0.0f && knob.y == 0.0f) break;
        SetPaused(t, false);
        t.Pass(L::complete, 2.0f);
        ResetTriggers(t);
        break;
    }
    default: break;
    }
}

void CheckAdvanced(Tutorial& t, L l) {
    Hero* hero = t.Player();
    Hero* dummy = t.Dummy();
    if (!hero || !dummy) return;
    if (l == L::airAttack) {  // runs even during a delay
        // The script plays the hero here, pressing A and then B to launch the dummy; the player's
        // own touch of A is asked for only once the dummy is in flyB.
        if (MyTimer::isTimeOver(t.atkTime)) hero->PressButtonA();
        if (In(hero, S::a)) hero->PressButtonB();
        if (In(dummy, S::flyB) && !Paused(t)) {
            SetPaused(t, true);
            t.Show({B::A});
        }
        if (Count(t, &TutorialControls::down_a_count) < 1) return;
        SetPaused(t, false);
        t.Pass(L::atkRank, 2.0f);
        ResetTriggers(t);
        RiseDummy(t);
        return;
    }
    if (t.deltaTime > 0.0f) return;
    switch (l) {
    case L::backAttack:
        if (!Hurt(dummy)) break;
        // Equal directions mean that the hero struck while facing the same way as the dummy, that
        // is, from behind. A hit with differing directions fails.
        if (Attr(hero, ATTR::Direction) == Attr(dummy, ATTR::Direction)) {
            t.Pass(L::airAttack, 2.0f);
            ResetTriggers(t);
            RiseDummy(t);
        } else {
            t.Fail();
            ResetTriggers(t);
        }
        break;
    case L::atkRank: {
        // Restoring HP on each check lets the player go on hitting until the rank is reached.
        if (Hurt(dummy)) Heal(dummy);
        Combo* c = ComboOf(hero);
        if (!c || c->rank < Combo::ComboRank::A) break;
        t.Pass(L::teamCombo, 3.0f);
        ResetTriggers(t);
        RiseDummy(t);
        break;
    }
    case L::teamCombo:
        if (Hurt(dummy)) {
            Heal(dummy);
            RiseDummy(t);
        }
        if (Attr(hero, ATTR::Combo) < 15.0f) break;
        t.Pass(L::completeAdvance, 2.0f);
        ResetTriggers(t);
        RiseDummy(t);
        break;
    default: break;
    }
}

// The checks of lessons that no chain reaches; they run only where a mode registers them.
void CheckOthers(Tutorial& t, L l) {
    Hero* hero = t.Player();
    Hero* dummy = t.Dummy();
    if (!hero || !dummy || t.deltaTime > 0.0f) return;
    switch (l) {
    case L::move: {
        if (auto* c = t.controller.get()) c->HideButton(B::J);
        SceneObject* circle = t.moveCircle.get();
        // Height is part of the distance: a hero at (14.5, 0, 13) is about 0.51 from the circle at
        // (15, 0.1, 13) and passes. Without a circle the lesson cannot pass.
        if (!circle || Vec3::distance(hero->transform().position(), circle->transform().position()) >= 1.0f) break;
        circle->setActive(false);
        t.Pass(L::rise, 2.0f);
        hero->SetDirection(1);
        AskStickRelease();
        break;
    }
    case L::armor:
        if (Attr(dummy, ATTR::Armor) <= 0.0f) t.Pass(L::j, 2.0f);
        break;
    case L::buffPoint:
        if (BuffPoint* point = FirstBuffPoint(t)) point->OnUpdate();
        if (!Hurt(hero)) t.Pass(L::chicken, 3.0f);
        break;
    case L::combo:
        Heal(dummy);
        if (Attr(hero, ATTR::Combo) >= 5.0f) t.Pass(L::complete, 2.0f);
        break;
    case L::chicken:
        Pickup(t, ChestItemType::Chicken, false);
        if (!Hurt(hero)) t.Pass(L::gem, 3.0f);
        break;
    case L::pistol:
        Heal(dummy);
        if (In(hero, S::pistol_shot)) {
            t.hasShot = true;
            if (SceneObject* weapon = hero->weapon_pick.get())
                if (auto* pistol = weapon->getComponent<PickUpWeapon>()) pistol->Durability = 10;
        }
        // The hero also has no weapon before picking the pistol up, so hasShot is needed to tell a
        // used-up pistol from one not yet taken.
        if (t.hasShot && !hero->hasPickUpWeapon) t.Pass(L::complete, 3.0f);
        break;
    default: break;
    }
}

} // namespace

namespace {

// The hero code moves heroes by hand and keeps its agents from writing the transform; a placement
// lets the agent write it once.
template <class F>
void Place(Hero* h, F&& place) {
    // A hero without an agent is not placed at all, not even through the transform fallback in
    // Warp.
    auto* agent = h ? h->getComponent<platform::nav::NavMeshAgent>() : nullptr;
    if (!agent) return;
    const bool drives = agent->updatePosition;
    agent->updatePosition = true;
    place(*agent);
    // Puts back the earlier setting rather than a fixed false, so an agent that did drive its
    // transform still does.
    agent->updatePosition = drives;
}

} // namespace

// Jumps straight to p. If the agent refuses the point, the transform is set directly, so the hero
// still gets there.
void TutorialLessons::Warp(Hero* h, Vec3 p) {
    Place(h, [&](platform::nav::NavMeshAgent& agent) {
        if (!agent.warp(p)) h->transform().setPosition(p);
    });
}

// The agent's move takes an offset, not a target: from (15, 0, 13) to (20, 0, 13) it is given (5,
// 0, 0).
void TutorialLessons::SetNext(Hero* h, Vec3 p) {
    Place(h, [&](platform::nav::NavMeshAgent& agent) { agent.move(p - h->transform().position()); });
}

void TutorialLessons::Enter(Tutorial& t, L l) { EnterOthers(t, l); }

void TutorialLessons::Check(Tutorial& t, L l) {
    switch (l) {
    case L::j: case L::ja: case L::perfectG: case L::rise: CheckMedium(t, l); break;
    case L::backAttack: case L::airAttack: case L::atkRank: case L::teamCombo: CheckAdvanced(t, l); break;
    case L::move: case L::armor: case L::buffPoint: case L::combo: case L::chicken: case L::pistol:
        CheckOthers(t, l);
        break;
    // Lessons without a check of their own, such as complete, end in CheckBasic's default and do
    // nothing.
    default: CheckBasic(t, l); break;
    }
}

void TutorialLessons::StartTrainer(Tutorial&) {
    // The bar is created under the canvas, so a scene without one gets no bar.
    if (SceneObject* canvas = SceneObject::find("Canvas"))
        AssetBundleLoader::Instance()->GetPrefabPosZero("HeroTutorial_Bar", &canvas->transform());
}
