/*
 * Sets up a battle, makes and removes its heroes, chests and towers, and chooses its music.
 * onCreate resets the state, seeds the random generator and creates the heroes in roster order;
 * onFirstFrame then finds the map's objects and hands over to the mode rules. New units join
 * shared lists that the logic frames walk, and a creation raises isCreateNeedNextUpdate so that
 * the stepping loops stop until the next rendered frame. Random draws are shared state too: their
 * number and order must be the same on every client. Screen work goes through Presenter, which may
 * give null.
 */
#include "battle/BattleManager.h"

#include "battle/BattleModeRules.h"
#include "battle/modes/BattleEnd.h"
#include "battle/modes/ModeRules.h"
#include "battle/BattleNet.h"
#include "battle/BattlePresenter.h"
#include "battle/FieldObjects.h"
#include "battle/HeroSetup.h"
#include "battle/SoundSource.h"
#include "battle/Tower.h"
#include "fighters/HeroComponents.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "framework/core/PlayerPrefsManager.h"
#include "framework/data/PlayerInfo.h"
#include "framework/net/MessageCenter.h"
#include "framework/net/SocketManager.h"
#include "platform/core/Camera.h"
#include "platform/core/ComponentCast.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"

#include <algorithm>
#include <cstdio>

using platform::SceneObject;
using platform::Vec3;

namespace {

SceneObject* findObject(std::string_view name) { return SceneObject::find(name); }

// Parses "skin_colour" of a hero_skin entry; false (values untouched) for a text that is not two
// decimal integers.
bool parseSkin(const std::string& text, int& skin, int& color) {
    int s = 0, c = 0;
    char tail = 0;
    // The extra %c detects trailing text: "3_2" yields 2 conversions and is accepted, "3_2x"
    // yields 3 and "3" yields 1, and both are refused.
    if (std::sscanf(text.c_str(), "%d_%d%c", &s, &c, &tail) != 2) return false;
    skin = s;
    color = c;
    return true;
}

// A count of towers or buff points read from the hero's table values; one outside 0 to 100 is a
// content fault: logged, and nothing is made (nor drawn for).
int tableCount(float v, const char* what) {
    constexpr int maxTableCount = 100;
    // Truncation comes before the range check, so 100.9 counts as 100 and passes, while 101 is
    // refused and becomes 0.
    const int n = MyFloat::truncateToInt32(v);
    if (n >= 0 && n <= maxTableCount) return n;
    platform::log(std::string(what) + " out of range: " + std::to_string(n));
    return 0;
}

SoundSource* musicSource(const BattleManager& bm) { return bm.getComponent<SoundSource>(); }

} // namespace

BattleManager::BattleManager() = default;

// The manager is looked up on the main camera's object; callers get null when there is no camera
// or it carries no manager.
BattleManager* BattleManager::Find() {
    platform::Camera* cam = platform::Camera::main();
    return cam ? cam->getComponent<BattleManager>() : nullptr;
}

// Maps PVE_1 to PVE_5 onto 1 to 5 by their distance from PVE_1, so those enum values must stay
// consecutive. 0 means the mode has no PVE difficulty.
int BattleManager::PveDifficulty(GameMode mode) noexcept {
    if (mode >= GameMode::PVE_1 && mode <= GameMode::PVE_5)
        return static_cast<int>(mode) - static_cast<int>(GameMode::PVE_1) + 1;
    if (mode == GameMode::PVE_Solo_Limit) return 1;
    return 0;
}

BattleNet& BattleManager::Net() {
    // Made on first use, so a net that was set earlier stays in place.
    if (!net) net = std::make_shared<SocketBattleNet>();
    return *net;
}

float BattleManager::GetUpdateDT() noexcept { return MyTimer::fixedDeltaTime; }

//-----------------------------------------------------------------------------
// Set-up
//-----------------------------------------------------------------------------

void BattleManager::onCreate() {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    // Rules that were set before creation are kept; otherwise the game mode picks them.
    if (!rules) rules = MakeModeRules(bpi.gameMode);
    LeftBarrack = findObject("LeftBarrack");
    RightBarrack = findObject("RightBarrack");
    overlapTransparent = PlayerPrefsManager::GetInt(PlayerPrefsType::OverlapTransparent, 0);
    lessHitParticle = PlayerPrefsManager::GetInt(PlayerPrefsType::LessHitParticle, 0);
    MyTimer::isSlow = false;
    // Scaled time stands still during the battle; the logic advances by fixed steps fed from
    // unscaled time in StepRenderedFrame.
    platform::Time::setTimeScale(0.0f);
    // The seed comes from the room key and must precede RandomBGM, which makes the first draw. A
    // draw added or moved on one client shifts all its later ones, and the battles part.
    platform::Random::initState(bpi.roomKey);
    RandomBGM();
    isGameOver = false;
    isReady = false;
    frameNum = 0;
    ReadyTime = 5.0f;
    // The player's setting is scaled down: 1.0 gives a volume of 0.4, and 0.5 gives 0.2.
    if (auto* music = musicSource(*this))
        music->volume = PlayerPrefsManager::GetFloat(PlayerPrefsType::Music, 1.0f) * 0.4f;
    // The lists must be empty before the heroes are made, because the loop below relies on hero i
    // landing at index i of allHero.
    for (ObjectList* l : {&leftCampHero, &rightCampHero, &leftCampUnit, &rightCampUnit, &leftSoldiers,
                          &rightSoldiers, &leftTowers, &rightTowers, &allUnit, &allHero, &removeUnits,
                          &neutralSoldiers, &moba_chests, &bosses, &barracks, &BuffPointList})
        l->clear();
    LeftScore = RightScore = 0;
    // Has to be known before the first CreateHero, which compares each hero's camp with it to
    // decide on the red outline.
    if (const PlayerHeroInfo* me = bpi.GetPHIbyUID(PlayerInfo::Instance()->UID)) MyHeroCamp = me->Camp;
    const GameMode mode = bpi.gameMode;
    for (int i = 0; i < bpi.PlayersCount; ++i) {
        PlayerHeroInfo* phi = bpi.GetPHIbyPos(i);
        if (!phi) {
            // A roster fill always provides every position; a hole is logged and keeps its place empty
            // so that allHero still holds the hero of position i at index i.
            platform::log("no roster entry for position " + std::to_string(i));
            allHero.emplace_back();
            continue;
        }
        // The ranks are overwritten in the roster entry itself, so SetAI reads the new value
        // later. Outside the PVE modes a computer player keeps the rank it came with.
        if (phi->isCpu) {
            if (mode == GameMode::PVE_1) phi->rank = 4000;
            else if (isPveMode(mode)) phi->rank = 2000;
        }
        CreateHero(*phi, false, 0);
    }
    pve_difficult = PveDifficulty(mode);
    PVE_Hero_CD = 10.0f;
    if (rules) {
        // Runs after the loop because PlaceHero puts the heroes of a camp on the same barrack
        // spot; a camp must be complete before it is spread out.
        rules->SpreadOutTeam(*this, leftCampHero, 1);
        rules->SpreadOutTeam(*this, rightCampHero, 1);
    }
    if (auto* hero = MyHero.get())
        if (!hero->getComponent<SoundListener>()) hero->addComponent<SoundListener>();
    // Needs the finished allHero list. Tutorial heroes get no AI rank here.
    if (!isTutorialMode(mode)) SetAI();
    // The screens' part: the map name, the coin bar, the return button and the wheel's layer.
    if (BattlePresenter* view = Presenter()) view->BattleCreated(*this);
}

void BattleManager::onEnable() {
    if (MessageCenter* mc = MessageCenter::Existing()) battleend::AddHandlers(*mc);
}

void BattleManager::onDisable() {
    // The loading scene registered the resent-frame handler for this battle; it ends with the battle.
    if (MessageCenter* mc = MessageCenter::Existing()) {
        BattlePlayersInfo::RemoveResendFrameHandler(*mc);
        battleend::RemoveHandlers(*mc);
    }
    AssetBundleLoader::Instance()->ClearHeroBundle();
}

void BattleManager::SendPing() {
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    if (!bpi.isBattleOnline) return;
    // A new ping replaces the previous object, whose result is then no longer reachable through
    // this member.
    ping = std::make_shared<platform::net::Ping>(bpi.Sockets().PvpSeverIP);
}

void BattleManager::onFirstFrame() {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    SendPing();
    if (auto* flag = findObject("BattleFlag")) {
        // The component is stored before the object is hidden, so the flag can still be reached
        // and shown later.
        battleFlag = flag->getComponent<BattleFlag>();
        flag->setActive(false);
    }
    if (auto* s = findObject("Soccer")) soccer = s->getComponent<Soccer>();
    // The object "BuffPoint" marks a map that has numbered points; of the four, those not found
    // are left out, so the list may be shorter.
    if (findObject("BuffPoint")) {
        for (const char* n : {"BuffPoint1", "BuffPoint2", "BuffPoint3", "BuffPoint4"})
            if (auto* p = findObject(n)) BuffPointList.emplace_back(p);
    }
    // The result layer, the hidden controls and the tutorial's board.
    if (BattlePresenter* view = Presenter()) view->BattleFirstFrame(*this);
    switch (bpi.gameMode) {
    case GameMode::Solo:
    case GameMode::Solo_Wheel_Random:
    case GameMode::Solo_Wheel:
        Round = 1;
        // Replaces the 5 seconds set in onCreate: Solo_Wheel waits 15 seconds, while Solo and
        // Solo_Wheel_Random stay at 5.
        ReadyTime = bpi.gameMode == GameMode::Solo_Wheel ? 15.0f : 5.0f;
        battleCDTime = static_cast<float>(RoundTime_Solo);
        isRoundEnd = false;
        break;
    default: break;
    }
    // Last, so the rules find the timers, the flag and the buff points in place and may still
    // change them.
    if (rules) rules->SetUp(*this);
}

// Only marks the end and sets its timer; starting the next round is not done here.
void BattleManager::RoundEnd(int seconds) {
    isRoundEnd = true;
    roundEndTime = static_cast<float>(seconds);
    if (BattlePresenter* view = Presenter()) view->ShowControls(*this, false);
}

void BattleManager::ShowReturnLobby() {
    if (BattlePresenter* view = Presenter()) view->ShowReturnLobby(*this);
}

BattlePresenter* BattleManager::Presenter() const {
    // Handles to the view are not kept: it is looked up at each call, and a view being destroyed
    // (the battle scene leaving at the end of this frame) or not yet created tells nothing.
    const SceneObject& o = sceneObject();
    if (o.isBeingDestroyed()) return nullptr;
    for (std::size_t i = 0; i < o.componentCount(); ++i) {
        platform::Component* c = o.componentAt(i);
        auto* p = platform::componentCast<BattlePresenter>(c);
        if (p && !c->isBeingDestroyed() && p->IsPresenting()) return p;
    }
    return nullptr;
}

// Returns a copy, so changes to it do not touch the manager's lists. A camp that is neither left
// nor right gets all heroes.
ObjectList BattleManager::GetMyCampHero() const {
    if (MyHeroCamp == eCamp::rightCamp) return rightCampHero;
    if (MyHeroCamp == eCamp::leftCamp) return leftCampHero;
    return allHero;
}

void BattleManager::PlayBGM(const std::string& n) {
    SoundSource* music = musicSource(*this);
    if (!music) return;
    if (music->clipName == n) return;  // the clip plays on
    music->clip = AssetBundleLoader::Instance()->GetAudio(n);
    music->clipName = n;
    music->music = true;  // on the music stream, one at a time
    music->play();
}

void BattleManager::RandomBGM() {
    const int k = platform::Random::range(1, 3);
    // The name is remembered so that ChangeBossBGM can return to the same track after a boss.
    defaultBGM = "battle_loop_" + std::to_string(k);
    PlayBGM(defaultBGM);
}

// With isAlwaysBossBGM set, a call with false changes nothing and the current music plays on.
void BattleManager::ChangeBossBGM(bool b) {
    if (b) PlayBGM("bgm_boss_loop");
    else if (!isAlwaysBossBGM) PlayBGM(defaultBGM);
}

//-----------------------------------------------------------------------------
// Units
//-----------------------------------------------------------------------------

SceneObject* BattleManager::CreateHero(PlayerHeroInfo& phi, bool isWheel, int boss) {
    // Raised before the checks, so even a refused creation ends the current run of logic frames.
    isCreateNeedNextUpdate = true;
    const BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    UnitName un = phi.HeroName;
    WheelHero* wheel = nullptr;
    if (isWheel) {
        // The next line-up hero is chosen by the opponent's score: with LeftScore at 2, a
        // right-camp player gets List_wheelHeros[2], the third hero. Other camps start at index 0.
        const int index = phi.Camp == eCamp::rightCamp ? LeftScore : phi.Camp == eCamp::leftCamp ? RightScore : 0;
        // The duel rules end the match before a camp runs out of heroes; an index past the line-up
        // would be a fault of theirs and is refused rather than read.
        if (index < 0 || index >= static_cast<int>(phi.List_wheelHeros.size())) {
            platform::log("no line-up hero " + std::to_string(index) + " for " + std::to_string(phi.UID));
            return nullptr;
        }
        wheel = &phi.List_wheelHeros[static_cast<std::size_t>(index)];
        un = wheel->name;
    }
    // Checked before un is used to look up the prefab name and to index hero_skin.
    if (static_cast<int>(un) < 0 || static_cast<int>(un) >= unitNameCount) {
        platform::log("no hero " + std::to_string(static_cast<int>(un)));
        return nullptr;
    }
    SceneObject* hero = AssetBundleLoader::Instance()->GetPrefab(toString(un));
    if (!hero) {
        platform::log("no prefab " + std::string(toString(un)));
        return nullptr;
    }
    hero->setName(std::string(toString(un)));
    // A template without the hero's components still makes a hero: they are added to the copy.
    if (!hero->getComponent<Unit>()) hero->addComponent<HeroComponents>();
    const std::string& skinText = phi.hero_skin[static_cast<std::size_t>(un)];
    int skin = phi.SkinCode, color = phi.ColorCode;
    if (wheel) {
        // A human's saved text such as "3_2" sets skin 3 and colour 2; a malformed one leaves the
        // line-up's values. The result is written back to the entry, so later readers see what was
        // actually loaded.
        if (!phi.isCpu) parseSkin(skinText, wheel->skin, wheel->color);
        skin = wheel->skin;
        color = wheel->color;
    } else if (!phi.isCpu && !phi.isTrySkin) {
        parseSkin(skinText, phi.SkinCode, phi.ColorCode);
        skin = phi.SkinCode;
        color = phi.ColorCode;
    }
    // A unit that is not a HeroSetup still takes part, but gets only its camp: the skin, uid and
    // outline steps are passed over.
    HeroSetup* setup = dynamic_cast<HeroSetup*>(hero->getComponent<Unit>());
    if (setup) {
        setup->LoadSkin(un, skin, color);
        setup->SetUnitName(un);
        setup->SetCamp(phi.Camp);
        setup->SetUid(phi.UID);
        setup->SetSkinName(std::string(toString(un)) + "_" + std::to_string(skin) + "_" + std::to_string(color));
    } else if (auto* u = hero->getComponent<Unit>()) {
        u->camp = phi.Camp;
    }
    PlaceHero(*hero, setup, phi.Camp, boss);
    // Appending in roster order keeps index and position equal for the heroes made in onCreate;
    // SetAI depends on that.
    allHero.emplace_back(hero);
    allUnit.emplace_back(hero);
    if (isPveMode(bpi.gameMode) && phi.Camp == eCamp::leftCamp && setup) setup->SetPvePoint(phi.pveStr, phi.vip);
    if (phi.UID == PlayerInfo::Instance()->UID) MyHero = hero;
    // The blood bar and the camera's follow.
    if (BattlePresenter* view = Presenter()) view->HeroCreated(*this, *hero, phi);
    CreateHeroCircle(hero);
    // Any camp other than the local player's counts as hostile here, the neutral one included.
    if (phi.Camp != MyHeroCamp && setup) setup->SetRedOutline();
    return hero;
}

// Enters the hero in its camp's lists and sets its start position. A neutral hero joins neither
// camp's lists and is known only through allHero and allUnit.
void BattleManager::PlaceHero(SceneObject& hero, HeroSetup* setup, eCamp camp, int boss) {
    auto place = [&](const ObjectRef& at) {
        Vec3 p{0.0f, 0.0f, 0.0f};
        // Height is forced to 0 whatever the marker's own height, and an unset marker means the
        // origin.
        if (auto* o = at.get()) p = Vec3{o->transform().position().x, 0.0f, o->transform().position().z};
        if (setup) setup->PlaceAt(p);
        else hero.transform().setPosition(p);
    };
    if (camp == eCamp::rightCamp) {
        rightCampHero.emplace_back(&hero);
        rightCampUnit.emplace_back(&hero);
        place(RightBarrack);
    } else if (camp == eCamp::leftCamp) {
        leftCampHero.emplace_back(&hero);
        leftCampUnit.emplace_back(&hero);
        place(LeftBarrack);
    } else if (camp == eCamp::neutral) {
        // Boss 1 and 2 each have their own point; another number, or a point that is not set, puts
        // the hero at the origin. The mesh of the point's first child, if present, supplies the
        // boss's bounds.
        const ObjectRef& point = boss == 1 ? boss_point1 : boss_point2;
        if ((boss == 1 || boss == 2) && point) {
            place(point);
            if (auto* first = point->transform().child(0))
                if (auto* mesh = first->sceneObject().getComponent<platform::MeshRenderer>())
                    if (setup) setup->SetBossBounds(mesh->worldBounds());
        } else {
            place(ObjectRef{});
        }
    }
}

void BattleManager::CreateHeroCircle(SceneObject* hero) {
    if (BattlePresenter* view = Presenter(); view && hero) view->CreateHeroCircle(*this, *hero);
}

// Drops a chest near a randomly drawn hero, up to 10 units away on x and z. The move goes through
// a navigation agent so that the chest ends on walkable ground.
SceneObject* BattleManager::CreateChest(ChestItemType type) {
    isCreateNeedNextUpdate = true;
    SceneObject* chest = AssetBundleLoader::Instance()->GetPrefab("Battle_Chest");
    BattleChest* bc = chest ? chest->getComponent<BattleChest>() : nullptr;
    if (bc) bc->itemType = type;
    // The draws are made whatever the template gives, so every client stays in step.
    const int count = static_cast<int>(allHero.size());
    const int index = platform::Random::range(0, count);
    const float a = MyFloat::GetNew(platform::Random::range(-10.0f, 10.0f), 2);
    const float b = MyFloat::GetNew(platform::Random::range(-10.0f, 10.0f), 2);
    // The null test waits until the three draws are made; returning earlier would leave this
    // client's generator behind the others.
    if (!chest) return nullptr;
    // With no heroes, or an empty place at the drawn index, the origin stands in for the hero's
    // position.
    SceneObject* hero = index >= 0 && index < count ? allHero[static_cast<std::size_t>(index)].get() : nullptr;
    const Vec3 h = hero ? hero->transform().position() : Vec3{};
    auto* agent = chest->getComponent<platform::nav::NavMeshAgent>();
    if (!agent) agent = chest->addComponent<platform::nav::NavMeshAgent>();
    // The agent drives the transform only for this placement. A hero at x 3, z 5 with draws 1.5
    // and -2 aims for x 4.5, z 3; the position reached is read back and rounded, and then the
    // agent lets go of the transform.
    agent->updatePosition = true;
    agent->warp(Vec3{h.x, 0.0f, h.z});
    agent->move(Vec3{a, 0.0f, b});
    const Vec3 p = chest->transform().position();
    // Rounding to two decimals keeps tiny float differences out of the position that the logic
    // uses.
    chest->transform().setLocalPosition(Vec3{MyFloat::GetNew(p.x, 2), 0.0f, MyFloat::GetNew(p.z, 2)});
    agent->updatePosition = false;
    if (bc) {
        chests.emplace_back(bc);
        bc->Fall();
    }
    return chest;
}

void BattleManager::CreateChestItem(ChestItemType it, Vec3 pos) {
    isCreateNeedNextUpdate = true;
    const auto i = static_cast<std::size_t>(it);
    // The cast to an unsigned type turns a negative value into a huge one, so this single test
    // refuses both ends of the range.
    if (i >= std::size(chestItemNames)) {
        platform::log("no chest item " + std::to_string(static_cast<int>(it)));
        return;
    }
    const Vec3 at = MyFloat::GetNew(pos, 2);
    SceneObject* item = AssetBundleLoader::Instance()->GetPrefab(chestItemNames[i], at, platform::Quat{});
    if (!item) return;
    if (auto* ci = item->getComponent<ChestItem>()) {
        ci->type = it;
        chestItems.emplace_back(ci);
    }
}

// Gives a hero its extra towers and buff points around the left base, as many as its attributes
// ask for. The counts also fix how many random draws are made, so they must agree on all clients.
void BattleManager::CreateBuffTower(SceneObject* hero) {
    isCreateNeedNextUpdate = true;
    Unit* unit = hero ? hero->getComponent<Unit>() : nullptr;
    if (!unit) return;
    const Vec3 heroPos = hero->transform().position();
    auto nearLeftBase = [this](SceneObject* o) {
        // A draw of 7.5 becomes an offset of 1.5, so x varies from -6 to 6 and z from -4 to 4.
        // Both draws come before the test of o, so a missing prefab uses up as many as a present
        // one.
        const float dx = MyFloat::GetNew(platform::Random::range(0.0f, 12.0f) - 6.0f, 2);
        const float dz = MyFloat::GetNew(platform::Random::range(0.0f, 8.0f) - 4.0f, 2);
        const Vec3 base = LeftBarrack ? LeftBarrack->transform().position() : Vec3{};
        if (o) o->transform().setPosition(base + Vec3{dx, 0.0f, dz});
    };
    const int towerCount = tableCount(unit->attribute.get(ATTR::PVE_Tower_Count), "PVE_Tower_Count");
    for (int i = 0; i < towerCount; ++i) {
        SceneObject* tower = AssetBundleLoader::Instance()->GetPrefab("PVE_Tower", heroPos, platform::Quat{});
        if (tower) {
            if (auto* t = tower->getComponent<Unit>()) {
                // Towers belong to the left camp whatever the hero's own camp, and master records
                // the hero they were made for.
                t->camp = eCamp::leftCamp;
                t->master = hero;
            }
            if (auto* t = tower->getComponent<Tower>())
                t->SetPveAdd(MyFloat::truncateToInt32(unit->attribute.get(ATTR::PvePoint_Tower)));
            allUnit.emplace_back(tower);
            leftTowers.emplace_back(tower);
        }
        // The tower is created at the hero's position and moved here, after it has joined the
        // lists; without a left barrack the offset counts from the origin.
        nearLeftBase(tower);
    }
    const int points = tableCount(unit->attribute.get(ATTR::PVE_BuffPoint_Count), "PVE_BuffPoint_Count");
    for (int i = 0; i < points; ++i) {
        SceneObject* point = AssetBundleLoader::Instance()->GetPrefab("BuffPoint", heroPos, platform::Quat{});
        if (point) BuffPointList.emplace_back(point);
        nearLeftBase(point);
    }
}

void BattleManager::SetAI() {
    BattlePlayersInfo& bpi = *BattlePlayersInfo::Instance();
    for (int i = 0; i < bpi.PlayersCount; ++i) {
        const PlayerHeroInfo* phi = bpi.GetPHIbyPos(i);
        // Skips humans, roster holes and positions beyond the hero list. An empty place in allHero
        // is skipped by the test that follows.
        if (!phi || !phi->isCpu || i >= static_cast<int>(allHero.size())) continue;
        if (SceneObject* hero = allHero[static_cast<std::size_t>(i)].get())
            if (auto* setup = dynamic_cast<HeroSetup*>(hero->getComponent<Unit>())) setup->SetAIRank(*phi);
    }
}

// Destroys a hero together with its blood bar and bottom circle, which are separate objects. Both
// are reached through the hero's unit, so they go first and the hero last. Taking the hero out of
// the lists is left to the caller, as FrameUpdate does.
void BattleManager::DestroyHero(SceneObject* h) {
    if (!h) return;
    Unit* unit = h->getComponent<Unit>();
    SceneObject* circle = nullptr;
    if (auto* setup = dynamic_cast<HeroSetup*>(unit)) {
        // Runs while the hero, its bar and its circle still exist, so the set-up can still use
        // them.
        setup->OnDestroyed();
        circle = setup->GetBottomCircle();
    }
    if (unit && unit->bloodbar) SceneObject::destroyAtOnce(unit->bloodbar.get());
    if (circle) SceneObject::destroyAtOnce(circle);
    SceneObject::destroyAtOnce(h);
}

// Like DestroyHero, this leaves the lists to the caller, but it uses destroy instead of
// destroyAtOnce. A null object is ignored, and a unit without a bar is destroyed alone.
void BattleManager::DestroyUnitAndBlood(SceneObject* go) {
    if (!go) return;
    if (auto* unit = go->getComponent<Unit>(); unit && unit->bloodbar) SceneObject::destroy(unit->bloodbar.get());
    SceneObject::destroy(go);
}
