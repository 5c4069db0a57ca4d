/*
 * Runs the lane battle on state held mostly by the battle manager. SetUp runs first: it finds the
 * map's objects by name, fills the unit and tower lists, creates both bosses, spreads the teams
 * and starts the map. FrameRules then steps buff points and drops, pays income, checks the clock
 * and raises the boss level as game time passes. Both endings are handed to battleend, and the map
 * is refreshed only while a presenter exists.
 */
#include "battle/modes/LaneRules.h"

#include "battle/BattleManager.h"
#include "battle/BattlePresenter.h"
#include "battle/modes/BattleEnd.h"
#include "battle/modes/FieldSteps.h"
#include "battle/HeroSetup.h"
#include "battle/Tower.h"
#include "battle/modes/Barrack.h"
#include "battle/modes/Soldier.h"
#include "platform/assets/ComponentRegistry.h"
#include "fighters/Hero.h"
#include "framework/core/MyFloat.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"

using platform::SceneObject;
using platform::Vec3;

namespace {

constexpr float laneBattleSeconds = 1200.0f;

// A missing object is logged and becomes an empty reference, so set-up goes on and users of the
// field have to test it.
ObjectRef Find(const char* name) {
    SceneObject* o = SceneObject::find(name);
    if (!o) platform::log(std::string("lane map: no ") + name);
    return ObjectRef(o);
}

} // namespace

// The offset along z is -zz + k * zz: three heroes with zz 3 move by -3, 0 and 3. A team of one
// has zz replaced by 1, so its hero moves by -1.
void LaneRules::SpreadOutTeam(BattleManager&, std::vector<ObjectRef>& team, int zz) {
    if (team.size() == 1) zz = 1;
    for (std::size_t k = 0; k < team.size(); ++k) {
        SceneObject* o = team[k].get();
        auto* agent = o ? o->getComponent<platform::nav::NavMeshAgent>() : nullptr;
        if (!agent) continue;
        // Position updates are on only around the move, because the transform is read back right
        // after it to take the new place.
        agent->updatePosition = true;
        agent->move(Vec3{0.0f, 0.0f, static_cast<float>(-zz + static_cast<int>(k) * zz)});
        const Vec3 p = o->transform().position();
        // The height is forced to 0; x and z pass through MyFloat::GetNew before they are written
        // back.
        o->transform().setLocalPosition(Vec3{MyFloat::GetNew(p.x, 2), 0.0f, MyFloat::GetNew(p.z, 2)});
        agent->updatePosition = false;
    }
}

void LaneRules::SetUp(BattleManager& bm) {
    bm.MaxGameTime = laneBattleSeconds;
    bm.battleCDTime = laneBattleSeconds;
    bm.boss_point1 = Find("BossPoint1");
    bm.boss_point2 = Find("BossPoint2");
    bm.towers = Find("Towers");
    platform::Transform* towers = bm.towers ? &bm.towers->transform() : nullptr;
    // Without the Towers object n is 0, so both loops over its children are skipped and the null
    // pointer is not used.
    const std::size_t n = towers ? towers->childCount() : 0;
    for (std::size_t i = 0; i < n; ++i) bm.allUnit.emplace_back(&towers->child(i)->sceneObject());
    bm.baseTower_left = Find("BaseTower_Left");
    bm.baseTower_right = Find("BaseTower_Right");
    bm.Tower_L_Up_1 = Find("Tower_L_Up_1");
    bm.Tower_L_Up_2 = Find("Tower_L_Up_2");
    bm.Tower_L_Down_1 = Find("Tower_L_Down_1");
    bm.Tower_L_Down_2 = Find("Tower_L_Down_2");
    bm.Tower_R_Up_1 = Find("Tower_R_Up_1");
    bm.Tower_R_Up_2 = Find("Tower_R_Up_2");
    bm.Tower_R_Down_1 = Find("Tower_R_Down_1");
    bm.Tower_R_Down_2 = Find("Tower_R_Down_2");
    // Testing before the decrement lets the unsigned index stop after 0: with n = 3 the body sees
    // 2, 1, 0. The camp lists are therefore in reverse child order, while allUnit keeps child
    // order.
    for (std::size_t i = n; i-- > 0;) {
        SceneObject& o = towers->child(i)->sceneObject();
        const Unit* t = o.getComponent<Tower>();
        // A child without a Tower stays in allUnit but joins no camp list and gets no bar.
        if (!t) continue;
        if (t->camp == eCamp::leftCamp) bm.leftTowers.emplace_back(&o);
        else if (t->camp == eCamp::rightCamp) bm.rightTowers.emplace_back(&o);
        if (BattlePresenter* view = bm.Presenter())
            view->UnitBarCreated(bm, o, eUnitType::tower, t->camp != bm.MyHeroCamp);
    }
    CreateMobaBoss(bm);
    SpreadOutTeam(bm, bm.leftCampHero, 3);
    SpreadOutTeam(bm, bm.rightCampHero, 3);
    map.Start(bm);
}

void LaneRules::CreateMobaBoss(BattleManager& bm) {
    bossEntry = PlayerHeroInfo{};
    bossEntry.UID = -1;
    bossEntry.pos = 7;
    bossEntry.PlayerName = "强敌";
    bossEntry.isCpu = true;
    bossEntry.HeroName = UnitName::Monk;
    bossEntry.Camp = eCamp::neutral;
    bossEntry.lv = 1;
    bossEntry.rank = 1000;
    bossEntry.ai_Level = AI_Level::superman;
    // Both bosses come from the same entry and differ only in the spawn point handed to
    // CreateHero. Each result is stored even when null, but only an object with a Hero joins
    // bm.bosses, the list that level changes walk.
    for (int point : {1, 2}) {
        SceneObject* boss = bm.CreateHero(bossEntry, false, point);
        (point == 1 ? bm.MobaBoss1 : bm.MobaBoss2) = boss;
        Hero* h = boss ? boss->getComponent<Hero>() : nullptr;
        if (!h) continue;
        h->SetAIRank(bossEntry);
        h->attribute.set(ATTR::Level, 10.0f);
        h->SetBoss(eBossType::mode_moba, 10);
        bm.bosses.emplace_back(boss);
    }
}

void LaneRules::ChangeMobaBossLv(BattleManager& bm, int lv) {
    // The level is recorded before the bosses are touched, so FrameRules moves on to its next step
    // even when no boss is left.
    bm.mobaBossLv = lv;
    for (const ObjectRef& r : bm.bosses) {
        Hero* h = r ? r->getComponent<Hero>() : nullptr;
        if (!h) continue;
        h->attribute.set(ATTR::Level, static_cast<float>(lv));
        h->SetBoss(eBossType::mode_moba, lv);
    }
}

void LaneRules::FrameRules(BattleManager& bm) {
    fieldobjects::BuffPointOnUpdate(bm);
    fieldobjects::ItemDropOnUpdate(bm);
    // One payment per frame at most, with the remainder kept: 1.3 pays once and leaves 0.3, and
    // 2.3 is paid off over two frames.
    if (bm.levelTime >= 1.0f) {
        bm.levelTime -= 1.0f;
        for (const ObjectRef& r : bm.allHero) {
            Hero* h = r ? r->getComponent<Hero>() : nullptr;
            // Neutral heroes, the bosses among them, earn nothing.
            if (h && h->camp != eCamp::neutral) h->AddExpCoin(1, 50);
        }
    }
    if (bm.gameTime >= bm.MaxGameTime) GameOverResult(bm);
    // One step per frame at most: at time 500 with level 10 this frame sets 20 and the next sets
    // 30. Testing the current level keeps each step from repeating.
    if (bm.mobaBossLv == 10 && bm.gameTime >= 240.0f) ChangeMobaBossLv(bm, 20);
    else if (bm.mobaBossLv == 20 && bm.gameTime >= 480.0f) ChangeMobaBossLv(bm, 30);
}

void LaneRules::DestroyProjectiles(BattleManager&, Unit& u) { DestroyUnitProjectiles(u); }

void LaneRules::RefreshStatus(BattleManager& bm) {
    // Only screens show the map; a battle without them skips its work.
    if (bm.Presenter()) map.UpdateAllPos(bm);
}

void LaneRules::GameOverResult(BattleManager& bm) { battleend::GameOverResult(bm); }

void LaneRules::MobaCampWinGameOverResult(BattleManager& bm, eCamp camp) {
    battleend::MobaCampWinGameOverResult(bm, camp);
}

void RegisterLaneTypes() {
    using platform::assets::ComponentRegistry;
    ComponentRegistry::define<Tower>("Tower")
        .field<eCamp>("camp", &Tower::camp)
        .field("type", &Tower::type)
        .field("isBase", &Tower::isBase)
        .field("crystal", &Tower::crystal)
        .field("redRect", &Tower::redRect);
    ComponentRegistry::define<Barrack>("Barrack").field<eCamp>("camp", &Barrack::camp).field("type", &Barrack::type);
    ComponentRegistry::define<NeutralPoint>("NeutralPoint")
        .field("direction", &NeutralPoint::direction)
        .field("cube", &NeutralPoint::cube);
    ComponentRegistry::define<Soldier>("Soldier");
    ComponentRegistry::define<SoldierEvents>("SoldierEvents");
}
