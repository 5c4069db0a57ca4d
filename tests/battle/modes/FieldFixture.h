#pragma once
// Field objects beside real heroes: a battle manager on the main camera of a flat field 20 wide and
// 10 deep around the origin, heroes from the authored templates, the mode the test sets, and mode
// rules that record the drops asked of them before they drop as every mode does.
#include "fighters/HeroFixture.h"

#include "battle/BattleModeRules.h"
#include "battle/FieldObjects.h"
#include "framework/core/MyTimer.h"

#include <memory>
#include <utility>
#include <vector>

struct DropRecorder : BattleModeRules {
    std::vector<std::pair<ItemDropType, int>> drops;
    void Drop(BattleManager& bm, ItemDropType t, int count, const platform::Transform& at) override {
        drops.emplace_back(t, count);
        BattleModeRules::Drop(bm, t, count, at);
    }
};

class FieldTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        MyTimer::isSlow = false;
        makeBattle();
        battle->SetRules(rules);
    }
    void TearDown() override {
        MyTimer::isSlow = false;
        HeroTest::TearDown();
    }

    static void setMode(GameMode m) { BattlePlayersInfo::Instance()->gameMode = m; }

    Hero& hero(eCamp camp, platform::Vec3 at) { return makeHero(UnitName::SwordMaster, camp, at); }

    template <class T>
    T* object(const char* name, platform::Vec3 at = {}) {
        platform::SceneObject* o = platform::SceneObject::create(name);
        o->transform().setPosition(at);
        return o->addComponent<T>();
    }

    static void kill(Hero& h) {
        h.attribute.set(ATTR::HP, 0.0f);
        h.isDead = true;
    }

    std::shared_ptr<DropRecorder> rules = std::make_shared<DropRecorder>();
};
