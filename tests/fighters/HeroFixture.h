#pragma once
// A battle scene without a battle: heroes made from the authored templates, with the built tables,
// the authored move sets and their own preferences, stepped by hand as the battle loop steps them.
#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/ControllerSystem.h"
#include "fighters/Hero.h"
#include "fighters/HeroComponents.h"
#include "fighters/HeroMoveSets.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/data/HeroAttributeManager.h"
#include "platform/anim/Animator.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Camera.h"
#include "platform/core/Files.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "support/GameFixture.h"
#include "support/PreferencesFolder.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>

class HeroTest : public GameTest {
protected:
    static std::filesystem::path heroesFolder() { return std::filesystem::path(CLIENT_SOURCE_DIR) / "content/heroes"; }

    void SetUp() override {
        ASSERT_TRUE(loadBundle("res/texts"));
        ASSERT_TRUE(loadBundle("res/prefabs"));
        BattlePlayersInfo::Instance()->gameMode = GameMode::Solo;
        platform::assets::registerEngineComponents();
        registerFighterComponents();
        HeroMoveSets::setFolder(heroesFolder());
        platform::nav::setActiveNavMesh(field());
        platform::Scenes::createScene("Battle");
        platform::Random::initState(7);
    }

    // A flat field 20 wide and 10 deep around the origin, baked once.
    static std::shared_ptr<const platform::nav::NavMesh> field() {
        static const std::shared_ptr<const platform::nav::NavMesh> mesh = [] {
            platform::nav::Geometry g;
            g.planes.push_back({{0.0f, 0.0f, 0.0f}, 10.0f, 5.0f});
            std::optional<std::vector<std::uint8_t>> bytes = platform::nav::bakeNavMesh(g);
            std::optional<platform::nav::NavMesh> m = bytes ? platform::nav::NavMesh::load(*bytes) : std::nullopt;
            return m ? std::make_shared<const platform::nav::NavMesh>(std::move(*m)) : nullptr;
        }();
        return mesh;
    }

    // The main camera with the battle manager and the input executor, as a battle scene has them.
    BattleManager& makeBattle() {
        BattlePlayersInfo::Instance()->PlayersCount = 0;  // the heroes are made by the test
        platform::SceneObject* cam = platform::SceneObject::create("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<platform::Camera>();
        battle = cam->addComponent<BattleManager>();
        controller = cam->addComponent<ControllerSystem>();
        return *battle;
    }

    // A live hero of kind `un` from its built template, named, camped and placed as the battle does
    // it (the battle adds the hero's components to the copy while the bundles cannot name them).
    Hero& makeHero(UnitName un, eCamp camp = eCamp::leftCamp, platform::Vec3 at = {}) {
        platform::SceneObject* o = AssetBundleLoader::Instance()->GetPrefab(toString(un));
        EXPECT_NE(o, nullptr) << toString(un);
        o->setName(std::string(toString(un)));
        if (!o->getComponent<Unit>()) o->addComponent<HeroComponents>();
        Hero* hero = o->getComponent<Hero>();
        EXPECT_NE(hero, nullptr);
        hero->SetUnitName(un);
        hero->SetCamp(camp);
        hero->PlaceAt(at);
        if (battle) {
            battle->allHero.emplace_back(o);
            (camp == eCamp::leftCamp ? battle->leftCampHero : battle->rightCampHero).emplace_back(o);
        }
        return *hero;
    }

    // Destroys the heroes of the battle and empties its hero lists, for a loop over fresh heroes.
    void dropHeroes() {
        for (const ObjectRef& o : battle->allHero)
            if (o) platform::SceneObject::destroyAtOnce(o.get());
        battle->allHero.clear();
        battle->leftCampHero.clear();
        battle->rightCampHero.clear();
    }

    static void step(Hero& hero, int n = 1) {
        for (int i = 0; i < n; ++i) hero.OnUpdate();
    }

    static std::string state(const Hero& hero) { return hero.animator->currentStateName(); }

    BattleManager* battle = nullptr;
    ControllerSystem* controller = nullptr;
    PreferencesFolder prefs;
};
