#include "fighters/Posture.h"

#include "fighters/Hero.h"
#include "framework/core/MyTimer.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

void Posture::bindCalls() {
    postureDict.clear();
    postureDict[PosturePlusType::bb] = &Posture::bb;
    postureDict[PosturePlusType::bbb] = &Posture::bbb;
    postureDict[PosturePlusType::ab] = &Posture::ab;
    postureDict[PosturePlusType::aab] = &Posture::aab;
    postureDict[PosturePlusType::aaab] = &Posture::aaab;
    postureDict[PosturePlusType::aaa] = &Posture::aaa;
    postureDict[PosturePlusType::aaaa] = &Posture::aaaa;
    postureDict[PosturePlusType::aaaaa] = &Posture::aaaaa;
    postureDict[PosturePlusType::s] = &Posture::s;
    postureDict[PosturePlusType::u] = &Posture::u;
}

void Posture::onCreate() {
    hero = getComponent<Hero>();
    bindCalls();
}

void Posture::onFirstFrame() {
    Skill_CD = Skill_CD_max = Ultimate_CD = Ultimate_CD_max = 0.0f;
}

bool Posture::Call(std::string_view type, const std::string& argument) {
    const std::optional<PosturePlusType> t = enumFromName<PosturePlusType>(type);
    const auto it = t ? postureDict.find(*t) : postureDict.end();
    if (it == postureDict.end()) {
        platform::log("move set has no call " + std::string(type));
        return false;
    }
    (this->*(it->second))(argument);
    return true;
}

void Posture::ResetSkillCD() {
    if (hero) hero->SetEnemyHitCountZero();
    Skill_CD = Skill_CD_max;
    if (hero) hero->ResetTrigger("Trigger_skill");
}

void Posture::ResetUltimateCD() {
    if (hero) hero->SetEnemyHitCountZero();
    Ultimate_CD = Ultimate_CD_max;
    if (hero) hero->ResetTrigger("Trigger_ultimate");
}

bool Posture::Skill() {
    if (!hero || hero->attribute.get(ATTR::SENCount) < 1.0f) return false;
    hero->SetTrigger("Trigger_skill");
    return true;
}

bool Posture::Ultimate() {
    if (!hero || hero->attribute.get(ATTR::SENCount) < 2.0f) return false;
    hero->SetTrigger("Trigger_ultimate");
    return true;
}

void Posture::OnUpdate() {
    MyTimer::isTimeOver(dodgeSucceedTime);
    if (!hero) return;
    if (!isUltimateCDStart && hero->isState(HeroState::ultimate)) {
        isUltimateCDStart = true;
        ResetUltimateCD();
    }
    if (!isSkillCDStart && hero->isState(HeroState::skill)) {
        isSkillCDStart = true;
        ResetSkillCD();
    }
    if (isUltimateCDStart) MyTimer::isTimeOver(Ultimate_CD);
    if (isSkillCDStart) MyTimer::isTimeOver(Skill_CD);
    if (Ultimate_CD == 0.0f) isUltimateCDStart = false;
    if (Skill_CD == 0.0f) isSkillCDStart = false;
}

Posture* AddPostureFor(platform::SceneObject& o, UnitName un) {
    switch (un) {
    case UnitName::SwordMaster: return o.addComponent<Posture_SwordMaster>();
    case UnitName::Hunter: return o.addComponent<Posture_Hunter>();
    case UnitName::Captain: return o.addComponent<Posture_Captain>();
    case UnitName::Boxer: return o.addComponent<Posture_Boxer>();
    case UnitName::Assassin: return o.addComponent<Posture_Assassin>();
    case UnitName::Alita: return o.addComponent<Posture_Alita>();
    case UnitName::Monk: return o.addComponent<Posture_Monk>();
    case UnitName::Hulk: return o.addComponent<Posture_Hulk>();
    case UnitName::Sickle: return o.addComponent<Posture_Sickle>();
    case UnitName::Hammer: return o.addComponent<Posture_Hammer>();
    case UnitName::Spear: return o.addComponent<Posture_Spear>();
    case UnitName::DrillMaster: return o.addComponent<Posture_DrillMaster>();
    case UnitName::Tachi: return o.addComponent<Posture_Tachi>();
    case UnitName::Viking: return o.addComponent<Posture_Viking>();
    case UnitName::Fencer: return o.addComponent<Posture_Fencer>();
    default: return nullptr;
    }
}
