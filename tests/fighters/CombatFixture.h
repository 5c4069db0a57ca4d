#pragma once
// Heroes and target units on one battle for the attack, damage and hit tests: every unit is in the
// battle's unit lists as the battle keeps them.
#include "HeroFixture.h"

#include "battle/BattlePresenter.h"
#include "fighters/HeroCompanions.h"

#include <string>
#include <vector>

#include <utility>

// A plain hit of `dmg` at factor 1 from `from`, facing right, without critical chance.
inline AttackAttribute plainHit(Unit& from, float dmg) {
    AttackAttribute aa;
    aa.attacker = &from.sceneObject();
    aa.direct = eDirection::right;
    aa.baseDmg = dmg;
    aa.baseDmgPer = 1.0f;
    aa.criticalDmgPer = 1.5f;
    return aa;
}

// A unit with a body range the test sets and a hit handler that counts.
class Dummy : public Unit {
public:
    std::pair<float, float> bodyRange{0.0f, 0.0f};
    float full = 1000.0f;
    int hits = 0;
    AttackAttribute last;
    OnHitResult OnHit(AttackAttribute aa) override {
        ++hits;
        last = aa;
        return OnHitResult::hit;
    }
    std::pair<float, float> GetBodyRangeX() override { return bodyRange; }
    float HPMax() override { return full; }
};

// Screens that keep what the battle asks them to show.
class ScreensRecorder : public platform::Component, public BattlePresenter {
public:
    struct Shown {
        platform::SceneObject* unit;
        float damage;
        bool critical;
        int side;
    };
    struct Kill {
        std::string killer, victim;
        bool isBlue;
    };
    std::vector<Shown> shown;
    std::vector<Kill> kills;
    int shakes = 0;
    void ShowDamage(platform::SceneObject& unit, float damage, bool critical, platform::Vec3, int side) override {
        shown.push_back({&unit, damage, critical, side});
    }
    void HitShake() override { ++shakes; }
    void HeroKilled(const std::string& killer, const std::string& victim, bool isBlue) override {
        kills.push_back({killer, victim, isBlue});
    }
};

class CombatTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        makeBattle();
    }

    // A hero in the battle's unit lists, facing its camp's way.
    Hero& fighter(UnitName un, eCamp camp, platform::Vec3 at = {}) {
        Hero& h = makeHero(un, camp, at);
        enlist(h);
        return h;
    }

    Dummy& dummy(eCamp camp, std::pair<float, float> range, float z = 0.0f, eUnitType type = eUnitType::soldier) {
        auto* d = platform::SceneObject::create("dummy")->addComponent<Dummy>();
        d->camp = camp;
        d->unitType = type;
        d->bodyRange = range;
        d->attribute.set(ATTR::HP, 1000.0f);
        d->transform().setPosition({0.0f, 0.0f, z});
        enlist(*d);
        return *d;
    }

    void enlist(Unit& u) {
        platform::SceneObject* o = &u.sceneObject();
        battle->allUnit.emplace_back(o);
        (u.camp == eCamp::leftCamp ? battle->leftCampUnit : battle->rightCampUnit).emplace_back(o);
    }
};
