// The battle manager's lockstep loop: the rendered frame's entry, the online, offline, replay and
// game-over stepping, the logic frame, the execution of input codes and the checksum.
#include "battle/BattleManager.h"

#include "battle/BattleModeRules.h"
#include "battle/BattleNet.h"
#include "battle/BattlePresenter.h"
#include "battle/HeroSetup.h"
#include "battle/InputCommand.h"
#include "battle/modes/BattleStatus.h"
#include "fighters/HeroCompanions.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Camera.h"
#include "platform/core/ComponentCast.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

#include <algorithm>

using platform::SceneObject;
using platform::Vec3;

namespace {

void eraseFrom(ObjectList& list, const SceneObject* o) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const ObjectRef& r) { return r.get() == o; }),
               list.end());
}

} // namespace

//-----------------------------------------------------------------------------
// Frame loop
//-----------------------------------------------------------------------------

void BattleManager::onFrame() { StepRenderedFrame(platform::Time::unscaledDeltaTime()); }

// Runs one kind of stepping per rendered frame. Game over comes before replay, and replay before
// online; isPaused is looked at for offline battles alone, so an online battle keeps stepping. The
// time is unscaled because onCreate sets the time scale to 0.
void BattleManager::StepRenderedFrame(float unscaledDt) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    battlestatus::ShowUIInfo(*this, unscaledDt);
    if (rules) rules->RefreshStatus(*this);
    if (isGameOver) {
        GameOverStepping(unscaledDt);
    } else if (bpi.isReplay) {
        ReplayStepping(unscaledDt);
    } else if (bpi.isBattleOnline) {
        ChechLostFrame(unscaledDt);
        KeepPvpAlive(unscaledDt);
        OnlineStepping(unscaledDt);
    } else if (!isPaused) {
        OfflineStepping(unscaledDt);
    }
}

// addFrame counts the logic frames without input that still follow an input frame. It is set to 2
// after each input, so one input frame spans three logic frames, and frameNum counts input frames,
// not logic frames.
bool BattleManager::runPendingEmptyFrames() {
    // Runs the empty frames still due; false when a creation stopped it.
    while (addFrame >= 1) {
        addFrame -= 1;
        FrameUpdate();
        // The count was lowered before the frame ran, so the frames left over resume in a later
        // step and none runs twice.
        if (isCreateNeedNextUpdate) return false;
    }
    return true;
}

void BattleManager::OnlineStepping(float unscaledDt) {
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // The first call only clears the flag: its elapsed time is not added to onlineRealTime, so the
    // battle does not start with a burst of steps.
    if (isFirstUpdate) {
        isFirstUpdate = false;
        return;
    }
    isCreateNeedNextUpdate = false;
    onlineRealTime += unscaledDt;
    // Each pass uses up one fixed step and the remainder stays for the next rendered frame. A
    // creation ends the loop early with its unused time kept.
    while (onlineRealTime >= MyTimer::fixedDeltaTime && !isCreateNeedNextUpdate) {
        onlineRealTime -= MyTimer::fixedDeltaTime;
        // Pending empty frames: more than one in this step only while the next input frame is here.
        bool stepEnds = false;
        while (addFrame >= 1) {
            addFrame -= 1;
            FrameUpdate();
            // With addFrame 2 and no input waiting, this step runs one empty frame and the next
            // step runs the other. With the next input already here, both run in this step and the
            // input follows at once, which lets a late client catch up.
            if (!(bpi.GetFrameData(frameNum) && addFrame >= 1 && !isCreateNeedNextUpdate)) {
                // A unit made in the last empty frame must get its first-frame call before the
                // next input runs, so the step ends even though addFrame is 0.
                stepEnds = isCreateNeedNextUpdate;
                break;
            }
        }
        if (stepEnds || addFrame > 0) continue;
        int n = 0;
        // Catches up by at most forwardFrameCountMax input frames per fixed step. The first one
        // runs its input and one logic frame; its two empty frames run here too only if the
        // following input has arrived, otherwise they are left to later steps.
        while (bpi.GetFrameData(frameNum) && n < forwardFrameCountMax && !isCreateNeedNextUpdate) {
            ExecuteBattleMsg(bpi.GetFrameData(frameNum));
            FrameUpdate();
            // Due at frames 1, 31, 61 and so on, after the first logic frame of that input and
            // before frameNum moves on, so the code is sent under the number of the input it
            // covers.
            if (frameNum % 30 == 1) SendSynCode(frameNum, CheckSum());
            frameNum += 1;
            addFrame = 2;
            n += 1;
            if (bpi.GetFrameData(frameNum) && !isCreateNeedNextUpdate) {
                if (!runPendingEmptyFrames()) break;
            } else {
                break;
            }
        }
    }
}

void BattleManager::OfflineStepping(float unscaledDt) {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // One code per human seat: every seat of an offline battle takes the local input.
    const std::size_t seats = static_cast<std::size_t>(std::max(1, bpi.NoAIPlayersCount));
    if (frameNum == 0) bpi.AddFrameData(0, std::vector<int>(seats, 0));
    // A unit made in a logic frame gets its first-frame call before the next logic frame, as in the
    // replay: a creation ends the rendered frame and the time left waits for the next one.
    isCreateNeedNextUpdate = false;
    realTime += unscaledDt;
    while (realTime >= MyTimer::fixedDeltaTime && !isCreateNeedNextUpdate) {
        realTime -= MyTimer::fixedDeltaTime;
        if (addFrame != 0) {
            addFrame -= 1;
        } else {
            // The code that runs is the one recorded: frame 0 keeps the no-input code stored above,
            // so its replay runs the same.
            bpi.AddFrameData(frameNum, std::vector<int>(seats, static_cast<int>(offLineInput)));
            ExecuteBattleMsg(bpi.GetFrameData(frameNum));
            // frameNum is raised before FrameUpdate runs, so the number is remembered here and the
            // checksum taken after the logic frame, the same point at which the replay takes it.
            if (frameNum % 30 == 1 && onChecksumFrame) pendingChecksumFrame = frameNum;
            addFrame = 2;
            offLineInput = 0;
            frameNum += 1;
        }
        FrameUpdate();
        if (pendingChecksumFrame >= 0) {
            onChecksumFrame(pendingChecksumFrame, CheckSum());
            pendingChecksumFrame = -1;
        }
    }
}

void BattleManager::ReplayStepping(float unscaledDt) {
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    isCreateNeedNextUpdate = false;
    // The cap keeps a long stall from making the replay rush ahead: a 3 second hitch adds only 0.5
    // seconds of stepping.
    realTime += std::min(unscaledDt, 0.5f);
    while (realTime >= MyTimer::fixedDeltaTime) {
        realTime -= MyTimer::fixedDeltaTime;
        // Each fixed step runs up to ReplayFastForward logic frames, so 1 is normal speed and 4 is
        // four times as fast. When neither an empty frame nor a recorded input is left, a pass
        // does nothing and the battle stands still.
        for (int i = 0; i < ReplayFastForward; ++i) {
            if (addFrame >= 1) {
                addFrame -= 1;
                FrameUpdate();
            } else if (const std::vector<int>* msg = bpi.GetFrameData(frameNum)) {
                // Counted before its first logic frame, as offline, so both see the same frame number.
                const int k = frameNum;
                ExecuteBattleMsg(msg);
                addFrame = 2;
                frameNum += 1;
                FrameUpdate();
                if (k % 30 == 1 && onChecksumFrame) onChecksumFrame(k, CheckSum());
            }
            // Leaves the fast-forward loop as well as the time loop, so a new unit gets its
            // first-frame call at any replay speed.
            if (isCreateNeedNextUpdate) return;
        }
    }
}

void BattleManager::GameOverStepping(float unscaledDt) {
    if (BattlePresenter* view = Presenter()) view->GameOverFrame(*this);
    if (GameOverSlowFrameCount > 0) {
        realTime += unscaledDt;
        while (realTime >= MyTimer::deltaTime()) {
            GameOverSlowFrameCount -= 1;
            realTime -= 0.01667f;
            // The flag is up only around the logic frame, so the loop's own deltaTime test is made
            // with it down.
            MyTimer::isSlow = true;
            FrameUpdate();
            MyTimer::isSlow = false;
        }
    } else {
        // Reached once the slow frames are used up, and again in each later rendered frame while
        // the game stays over, so the calls below must bear repeating.
        for (const ObjectRef& hero : allHero)
            if (auto* shadows = hero ? hero->getComponent<HeroShadowManager>() : nullptr) shadows->ClearShadows();
        if (BattlePresenter* view = Presenter()) view->ShowBestPlayer(*this);
        if (rules) rules->ShowBestPlayer(*this);
        BattlePlayersInfo::Instance()->Dic_Frame_Data.clear();
    }
}

// One logic frame, in a fixed order: countdown, clocks, mode rules, units, removal of the dead,
// then the observers. Clients stay in step only if they run the same order, so moving a part
// changes the battle's outcome.
void BattleManager::FrameUpdate() {
    ReadyToStart();
    const float dt = MyTimer::deltaTime();
    // The clocks stand still during the countdown. ReadyToStart runs first, so they begin to move
    // in the very frame that starts the round.
    if (isReady) {
        gameTime += dt;
        levelTime += dt;
        battleCDTime -= dt;
        if (battleCDTime <= 0.0f) battleCDTime = 0.0f;
    }
    if (!isGameOver && rules) rules->FrameRules(*this);
    removeUnits.clear();
    for (int i = static_cast<int>(allUnit.size()) - 1; i >= 0; --i) {
        // A unit's step may remove units from the list; an index past the end is skipped.
        if (i >= static_cast<int>(allUnit.size())) continue;
        // A copy, not a reference into the list: the unit's step may change allUnit and would
        // leave such a reference dangling.
        const ObjectRef ref = allUnit[static_cast<std::size_t>(i)];
        SceneObject* o = ref.get();
        Unit* unit = o ? o->getComponent<Unit>() : nullptr;
        if (!unit) continue;
        unit->OnUpdate();
        // The dead are only noted here and handled after the pass, so this loop does not itself
        // shrink the list it is walking.
        if (unit->isDead) removeUnits.push_back(ref);
    }
    const GameMode mode = BattlePlayersInfo::Instance()->gameMode;
    for (int i = static_cast<int>(removeUnits.size()) - 1; i >= 0; --i) {
        SceneObject* o = removeUnits[static_cast<std::size_t>(i)].get();
        Unit* unit = o ? o->getComponent<Unit>() : nullptr;
        if (!unit) continue;
        switch (unit->unitType) {
        case eUnitType::hero:
            // Other dead heroes keep their entries, which leaves the positions in allHero
            // unchanged. They are collected again in each logic frame while dead, with no effect
            // here.
            if (mode == GameMode::Adventure && unit->camp == eCamp::rightCamp) {
                for (ObjectList* l : {&allUnit, &allHero, &rightCampUnit, &rightCampHero}) eraseFrom(*l, o);
                DestroyHero(o);
            }
            break;
        case eUnitType::tower:
            if (rules) rules->DestroyProjectiles(*this, *unit);
            break;
        case eUnitType::soldier:
            for (ObjectList* l : {&allUnit, &neutralSoldiers, &leftCampUnit, &rightCampUnit, &leftSoldiers, &rightSoldiers})
                eraseFrom(*l, o);
            // The rules need the unit itself to find its projectiles, so this comes before the
            // unit is destroyed.
            if (rules) rules->DestroyProjectiles(*this, *unit);
            DestroyUnitAndBlood(o);
            break;
        case eUnitType::chest:
            eraseFrom(allUnit, o);
            eraseFrom(moba_chests, o);
            DestroyUnitAndBlood(o);
            break;
        case eUnitType::building: break;
        }
    }
    if (BattlePresenter* view = Presenter()) view->LogicFrameDone(*this);
    if (onLogicFrame) onLogicFrame(*this);
}

// Counts ReadyTime down by logic frames, then starts the round once. The start falls in the first
// logic frame that finds ReadyTime at zero or below, and isReady prevents a second start until
// something clears it.
void BattleManager::ReadyToStart() {
    if (ReadyTime > 0.0f) {
        if (BattlePresenter* view = Presenter()) view->ShowCountdown(*this);
        ReadyTime -= MyTimer::deltaTime();
    } else if (!isReady) {
        isReady = true;
        if (rules) rules->RoundStart(*this);
        // The countdown hidden and, outside replays and the hero tutorial, the controls shown.
        if (BattlePresenter* view = Presenter()) view->BattleStarted(*this);
    }
}

// False means there was no frame at all; true does not promise that a code ran. Code k belongs to
// the k-th human, not to position k: with list_frameHeroPos {0, 3}, the second code goes to
// position 3.
bool BattleManager::ExecuteBattleMsg(const std::vector<int>* msg) {
    if (!msg) return false;
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    InputCommandTarget* target = commandTarget();
    for (int k = 0; k < bpi.NoAIPlayersCount; ++k) {
        // A frame shorter than the human count, or a position list shorter than it, has no code for
        // the rest: those players get no input in this frame.
        if (k >= static_cast<int>(msg->size()) || k >= static_cast<int>(bpi.list_frameHeroPos.size())) break;
        if (target) ProcessInputCommand((*msg)[static_cast<std::size_t>(k)], bpi.list_frameHeroPos[static_cast<std::size_t>(k)], *target);
    }
    return true;
}

// An override wins; otherwise the first fitting component on the main camera's object takes the
// codes. With neither, the codes are dropped but the frame still counts.
InputCommandTarget* BattleManager::commandTarget() const {
    if (commandOverride) return commandOverride;
    auto* cam = platform::Camera::main();
    if (!cam) return nullptr;
    SceneObject& o = cam->sceneObject();
    for (std::size_t i = 0; i < o.componentCount(); ++i)
        if (auto* t = platform::componentCast<InputCommandTarget>(o.componentAt(i))) return t;
    return nullptr;
}

std::int32_t BattleManager::CheckSum() const {
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    std::uint32_t sum = 0;
    auto add = [&](float v) { sum += static_cast<std::uint32_t>(MyFloat::truncateToInt32(v)); };
    for (int j = 0; j < bpi.PlayersCount && j < static_cast<int>(allHero.size()); ++j) {
        SceneObject* hero = allHero[static_cast<std::size_t>(j)].get();
        if (!hero) continue;
        const Unit* unit = hero->getComponent<Unit>();
        const Vec3 p = hero->transform().localPosition();
        const auto* setup = dynamic_cast<const HeroSetup*>(unit);
        add(p.x * 100.0f);
        add(p.z * 100.0f);
        add((setup ? setup->GetDPSCount() : 0.0f) * 10.0f);
        add((unit ? unit->attribute.get(ATTR::HP) : 0.0f) * 100.0f);
        add((unit ? unit->attribute.get(ATTR::EN) : 0.0f) * 100.0f);
    }
    return static_cast<std::int32_t>(sum);
}

void BattleManager::SendSynCode(int frame, std::int32_t code) {
    Net().SendSynCode(frame, code);
    if (onChecksumFrame) onChecksumFrame(frame, code);
}

void BattleManager::KeepPvpAlive(float unscaledDt) {
    if (isGameOver) return;
    pvpAliveDeltaTime += unscaledDt;
    if (pvpAliveDeltaTime >= 1.0f) {
        pvpAliveDeltaTime = 0.0f;
        Net().SendKeepAlive();
    }
}

// Asks for missing frames about twice a second, and asks again for as long as the list is not
// empty. Nothing is removed from the list here.
void BattleManager::ChechLostFrame(float unscaledDt) {
    lostFrameCheckTime += unscaledDt;
    if (lostFrameCheckTime < 0.5f) return;
    lostFrameCheckTime = 0.0f;
    const auto& lost = BattlePlayersInfo::Instance()->List_LostFrameNum;
    if (lost.empty()) return;
    platform::log("lostFrameCount " + std::to_string(lost.size()));
    // Only the front of the list is requested: with 40 lost and a limit of 10, the first 10 are
    // sent. A negative limit counts as 0.
    const std::size_t n = std::min(lost.size(), static_cast<std::size_t>(std::max(0, resendLostFrameCountMax)));
    Net().SendLostFrames(std::vector<int>(lost.begin(), lost.begin() + static_cast<std::ptrdiff_t>(n)));
}
