// The hero's side of its attribute dictionary: the one additive write path and its effects on
// other units, the loads from the tables, adventure strength, talent points, stage rounds and boss
// status.
#include "fighters/Hero.h"

#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "fighters/HeroCompanions.h"
#include "framework/core/MyFloat.h"
#include "framework/core/MyTimer.h"
#include "framework/data/HeroAttributeManager.h"
#include "framework/data/PvePointSingleton.h"
#include "framework/data/TextTable.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <array>
#include <string>

// What a change of this hero's attributes does outside its dictionary, for one call.
class Hero::Effects final : public SafeChangeEffects {
public:
    // A null hitter, or one whose object carries no Hero component, leaves attacker null, and the
    // callbacks then skip whatever concerns the striker.
    Effects(Hero& hero, platform::SceneObject* hitter, bool isSkillUltimateProjectile)
        : self(hero), attacker(hitter ? hitter->getComponent<Hero>() : nullptr), flag(isSkillUltimateProjectile) {}

    void attackerGainsSEN(int p) override {
        if (!attacker) return;
        attacker->GetSEN(p, flag);
        attacker->AttackGetHP();
    }
    // The killer is recorded before Die() runs, so the death handling can already read who struck.
    void died() override {
        if (attacker) self.killer = attacker;
        self.Die();
    }
    // Only a hero flagged isSelfRecoverArmor gets its recovery wait set back to the full length.
    void armorLost() override {
        if (self.isSelfRecoverArmor) self.Armor_Recover_CD = self.Armor_Recover_CD_Max;
    }

private:
    Hero& self;
    Hero* attacker;
    bool flag;
};

float Hero::ENMax() const { return HeroENMax(attribute); }

// The leading :: is needed, because inside the class the member of the same name hides the free
// function. The effects object lives on this stack frame, so its pointer is good for this one call
// only.
void Hero::SafeChangeAttribute(ATTR attr, float f, platform::SceneObject* attacker, bool isSkillUltimateProjectile) {
    Effects effects(*this, attacker, isSkillUltimateProjectile);
    ::SafeChangeAttribute(attribute, attr, f, &effects);
}

namespace {

// The hero table's record, loading the table on first use; null (logged) when the hero has none.
const HeroAttribute* heroRecord(UnitName un) {
    HeroAttributeManager* m = HeroAttributeManager::Instance();
    // A load that throws is logged and the lookup goes on. If the table is still empty afterwards,
    // the next call tries to load it again.
    if (m->dic_hero_attribute.empty()) {
        try {
            m->LoadCSV();
        } catch (const std::exception& e) {
            platform::log(std::string("attribute table: ") + e.what());
        }
    }
    const auto it = m->dic_hero_attribute.find(un);
    if (it == m->dic_hero_attribute.end()) {
        platform::log("no attribute record for " + std::string(toString(un)));
        return nullptr;
    }
    return &it->second;
}

GameMode currentMode() { return BattlePlayersInfo::Instance()->gameMode; }

} // namespace

// Without a table record the name is still taken, but the attributes and the scale keep their
// earlier values.
void Hero::SetUnitName(UnitName un) {
    UName = un;
    const HeroAttribute* r = heroRecord(un);
    if (!r) return;
    attribute.set(ATTR::HP_Base, static_cast<float>(r->HP));
    attribute.set(ATTR::HP_BasePerLv, static_cast<float>(r->HP_lv));
    attribute.set(ATTR::Def_Base, static_cast<float>(r->Def));
    attribute.set(ATTR::Dmg_Base, static_cast<float>(r->Dmg));
    attribute.set(ATTR::Dmg_BasePerLv, static_cast<float>(r->Dmg_lv));
    attribute.set(ATTR::DodgeCD_Max, r->DodgeCD);
    attribute.set(ATTR::DodgeSpd, static_cast<float>(r->DodgeSpd));
    if (platform::Transform* rt = root()) {
        rt->setLocalScale({r->Size, r->Size, r->Size});
        // The default is read back from the transform, and without a root the table's size is used
        // directly. SetScale() later divides by this value to size the effects.
        defaultScale = rt->localScale().x;
    } else {
        defaultScale = r->Size;
    }
    attribute.set(ATTR::Scale, defaultScale);
    // Health is filled last, once the base values it depends on are in place.
    attribute.set(ATTR::HP, HPMax());
}

void Hero::SetStrength(const sStrength& s) {
    const std::size_t idx = static_cast<std::size_t>(UName);
    const auto& levels = HeroStrength::Instance()->arr_hero_lv;
    // A hero beyond the end of the level array counts as level 0 and gets only the strength part.
    const float lv = idx < levels.size() ? static_cast<float>(levels[idx]) : 0.0f;
    const float dHP = (1.0f + s.all_per + s.hp_per) * static_cast<float>(s.hp) * 0.5f +
                      attribute.get(ATTR::HP_Base) * lv * 0.5f;
    const float dDmg = (1.0f + s.all_per + s.atk_per) * static_cast<float>(s.atk) * 0.5f +
                       attribute.get(ATTR::Dmg_Base) * lv * 0.5f;
    const float dDef = (1.0f + s.all_per + s.def_per) * static_cast<float>(s.def) * 0.5f +
                       attribute.get(ATTR::Def_Base) * lv * 0.5f;
    SafeChangeAttribute(ATTR::HP_Base, dHP);
    SafeChangeAttribute(ATTR::Dmg_Base, dDmg);
    // Defence goes in at a hundredth of the sum, while the log lines below print it undivided.
    SafeChangeAttribute(ATTR::Def_Base, dDef / 100.0f);
    const auto whole = [](float v) { return std::to_string(MyFloat::truncateToInt32(v)); };
    platform::log("hp:" + whole(dHP) + "atk:" + whole(dDmg) + "def:" + whole(dDef));
    platform::log("strengh:" + whole(dHP + dDmg + dDef));
    attribute.set(ATTR::HP, HPMax());
}

void Hero::SetPvePoint(const std::string& str, int vip) {
    attribute.set(ATTR::VIP, vip > 0 ? 1.0f : 0.0f);
    // Zeros are written for every talent, so points from an earlier text do not linger when the
    // new one is empty or refused.
    const auto clearAll = [this] {
        for (int i = 0; i < pvePointCount; ++i) attribute.set(pvePointAttr(static_cast<ePvePoint>(i)), 0.0f);
    };
    if (str.empty()) {
        clearAll();
        return;
    }
    // The text comes from the battle server: anything but fifteen digits gives no talent points.
    const bool wellFormed = str.size() == static_cast<std::size_t>(pvePointCount) &&
                            std::all_of(str.begin(), str.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!wellFormed) {
        platform::log("talent text not fifteen digits, ignored: " + str.substr(0, 32));
        clearAll();
        return;
    }
    const PvePointSingleton* table = PvePointSingleton::Instance();
    for (int i = 0; i < pvePointCount; ++i) {
        const ePvePoint p = static_cast<ePvePoint>(i);
        // The position in the text selects the talent and the digit its level. Level 0 means no
        // points; level 3 reads point[2], and if that talent lists only two values the level is
        // logged and counts as 0.
        const int d = str[static_cast<std::size_t>(i)] - '0';
        float value = 0.0f;
        if (d > 0) {
            const auto it = table->dic_name_point.find(p);
            if (it != table->dic_name_point.end() && d <= static_cast<int>(it->second.point.size()))
                value = static_cast<float>(it->second.point[static_cast<std::size_t>(d - 1)]);
            else platform::log("talent level out of range, ignored: " + std::string(toString(p)));
        }
        attribute.set(pvePointAttr(p), value);
    }
}

// Both bases are computed afresh from the table record, so repeated calls do not pile up, but
// anything added to them earlier is overwritten. At difficulty 3 the factor is 15, so round 4
// gives the table's HP + 5200 and Dmg + 40. The solo limit mode uses 10 whatever the difficulty.
void Hero::SetPVERound(int round, int pve_difficult) {
    int a = 0;
    if (currentMode() == GameMode::PVE_Solo_Limit) a = 10;
    else if (pve_difficult >= 1 && pve_difficult <= 5) a = std::array<int, 5>{2, 12, 15, 18, 22}[std::size_t(pve_difficult - 1)];
    const HeroAttribute* r = heroRecord(UName);
    if (!r) return;
    attribute.set(ATTR::HP_Base, static_cast<float>(r->HP + round * a * 100 - 800));
    attribute.set(ATTR::Dmg_Base, static_cast<float>(round * a + r->Dmg - 20));
    attribute.set(ATTR::HP, HPMax());
}

void Hero::SetBoss(eBossType bt, int difficult) {
    bossType = bt;
    switch (bt) {
    case eBossType::crown:
        // Only the crown sets a time limit; UpdateBossTime() counts it down and then takes the
        // boss status away.
        beBossTime = 10.0f;
        dmg_base = 100;
        hp_base = 1000;
        break;
    case eBossType::mode_moba:
        if (difficult == 30) dmg_base = 300, hp_base = 5000;
        else if (difficult == 20) dmg_base = 200, hp_base = 2000;
        else if (difficult == 10) dmg_base = 100, hp_base = 500;
        break;
    case eBossType::mode_pve:
        if (bm) bm->ChangeBossBGM(true);
        // Difficulty 3 gives 350 damage and 7400 health.
        dmg_base = 50 * difficult + 200;
        hp_base = 800 * difficult + 5000;
        break;
    // Ending the status leaves dmg_base and hp_base untouched, because the removal below subtracts
    // them.
    default: break;
    }
    const bool becomes = bt != eBossType::none;
    // Without this check a repeated call would add the bonuses a second time.
    if (isBoss == becomes) return;
    isBoss = becomes;
    if (isBoss) {
        attribute.set(ATTR::Scale, defaultScale * 1.2f);
        SetScale();
        attribute.set(ATTR::Armor, 100.0f);
        SafeChangeAttribute(ATTR::Dmg_Base, static_cast<float>(dmg_base));
        SafeChangeAttribute(ATTR::HP_Base, static_cast<float>(hp_base));
        // Health is refilled only for a hero that still has some. One at zero is brought back
        // through Reborn() in mode_moba alone.
        if (attribute.get(ATTR::HP) != 0.0f) {
            attribute.set(ATTR::HP, HPMax());
        } else if (bt == eBossType::mode_moba) {
            DieTime = 0.01f;
            Reborn();
        }
    } else {
        attribute.set(ATTR::Scale, defaultScale);
        SetScale();
        attribute.set(ATTR::Armor, 0.0f);
        SafeChangeAttribute(ATTR::Dmg_Base, -static_cast<float>(dmg_base));
        SafeChangeAttribute(ATTR::HP_Base, -static_cast<float>(hp_base));
        attribute.set(ATTR::HP, HPMax());
    }
    if (isMyHero() && bm) bm->ChangeBossBGM(isBoss);
}

// ATTR::Scale and ATTR::Direction must be written before the call. The facing is carried by the
// sign of z: scale 1.2 with direction -1 gives (1.2, 1.2, -1.2).
void Hero::SetScale() {
    const float s = attribute.get(ATTR::Scale);
    const float facing = static_cast<float>(MyFloat::truncateToInt32(attribute.get(ATTR::Direction)));
    if (platform::Transform* r = root()) r->setLocalScale({s, s, s * facing});
    UnitParticleManager* upm = getComponent<UnitParticleManager>();
    // The zero check protects the division below.
    if (!upm || defaultScale == 0.0f) return;
    // Each effect keeps the sign of each axis of its scale, so an effect mirrored for the left
    // facing stays mirrored.
    const float k = s / defaultScale;
    // The ratio replaces each axis's size instead of multiplying it, so repeated calls do not
    // compound. With k 1.2, an effect at (1, 1, -1) becomes (1.2, 1.2, -1.2).
    const auto signed_ = [k](float axis) { return axis < 0.0f ? -k : k; };
    for (auto& [state, effect] : upm->effects) {
        if (!effect) continue;
        const platform::Vec3 was = effect->transform().localScale();
        effect->transform().setLocalScale({signed_(was.x), signed_(was.y), signed_(was.z)});
    }
}

void Hero::UpdateBossTime() {
    // Zero or less means no countdown is running, so bosses without a time limit are left alone
    // and an expired one is ended just once.
    if (beBossTime <= 0.0f) return;
    beBossTime -= MyTimer::deltaTime();
    if (beBossTime <= 0.0f) SetBoss(eBossType::none, 0);
}
