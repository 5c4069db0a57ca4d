#pragma once
// A battle manager on a main camera in a scene of its own, with a roster the test fills, a recorder
// in place of the battle server and of the controls, and probe units whose steps the test counts.
#include "battle/BattleManager.h"
#include "battle/BattleNet.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/HeroSetup.h"
#include "battle/InputCommand.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "support/GameFixture.h"
#include "support/PreferencesFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class Probe : public Unit {
public:
    int steps = 0;
    std::vector<float> stepTimes;
    std::function<void(Probe&)> onStep;
    void OnUpdate() override {
        ++steps;
        stepTimes.push_back(MyTimer::deltaTime());
        if (onStep) onStep(*this);
    }
};

// A hero stand-in: it keeps what the manager tells it and the numbers the checksum reads.
class SumHero : public Unit, public HeroSetup {
public:
    float dps = 0.0f;
    int uid = 0;
    std::string skinName;
    int aiRanked = 0;
    platform::Ref<platform::SceneObject> circle;
    void LoadSkin(UnitName, int, int) override {}
    void SetUnitName(UnitName) override {}
    void SetCamp(eCamp c) override { camp = c; }
    void SetUid(int u) override { uid = u; }
    void SetSkinName(const std::string& n) override { skinName = n; }
    void PlaceAt(platform::Vec3 p) override { transform().setPosition(p); }
    void SetBossBounds(const platform::Bounds&) override {}
    void SetPvePoint(const std::string&, int) override {}
    void SetRedOutline() override {}
    void SetBottomCircle(platform::SceneObject* c) override { circle = c; }
    platform::SceneObject* GetBottomCircle() const override { return circle.get(); }
    void SetAIRank(const PlayerHeroInfo&) override { ++aiRanked; }
    float GetDPSCount() const override { return dps; }
    void OnDestroyed() override {}
};

class FakeNet : public BattleNet {
public:
    int keepAlives = 0;
    std::vector<std::vector<int>> lostRequests;
    std::vector<std::pair<int, std::int32_t>> synCodes;
    std::vector<std::uint16_t> inputs;
    void SendKeepAlive() override { ++keepAlives; }
    void SendLostFrames(const std::vector<int>& frames) override { lostRequests.push_back(frames); }
    void SendSynCode(int frame, std::int32_t checksum) override { synCodes.emplace_back(frame, checksum); }
    void SendInput(std::uint16_t code) override { inputs.push_back(code); }
};

// Records which players pressed A (command 2), in order.
class PressRecorder : public InputCommandTarget {
public:
    std::vector<int> pressA;
    void PressButtonA(int p) override { pressA.push_back(p); }
};

class BattleFixture : public GameTest {
protected:
    void SetUp() override {
        game.reset();  // a table of cases calls SetUp again: every case starts from a fresh game
        bpi().PlayersCount = 0;
        bpi().NoAIPlayersCount = 1;
        bpi().list_frameHeroPos = {0};
        MyTimer::isSlow = false;
        platform::Scene* scene = platform::Scenes::createScene("BattleScene_Test");
        platform::Scenes::setActiveScene(scene);
        platform::SceneObject* camera = platform::SceneObject::create("Main Camera");
        camera->setTag("MainCamera");
        camera->addComponent<platform::Camera>();
        bm = camera->addComponent<BattleManager>();
        bm->SetNet(net);
        bm->commandOverride = &recorder;
        bm->ReadyTime = 0.0f;
    }
    void TearDown() override {
        MyTimer::isSlow = false;
        GameTest::TearDown();
    }

    static BattlePlayersInfo& bpi() { return *BattlePlayersInfo::Instance(); }

    Probe* addProbe(const char* name = "probe") {
        auto* p = platform::SceneObject::create(name)->addComponent<Probe>();
        bm->allUnit.emplace_back(&p->sceneObject());
        return p;
    }
    void storeFrames(int from, int to, int code = 0) {
        for (int f = from; f < to; ++f) bpi().AddFrameData(f, {code});
    }

    PreferencesFolder prefs;
    platform::LogCapture log{true};
    std::shared_ptr<FakeNet> net = std::make_shared<FakeNet>();
    PressRecorder recorder;
    BattleManager* bm = nullptr;
};
