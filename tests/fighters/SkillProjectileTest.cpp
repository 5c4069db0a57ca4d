#include "CombatFixture.h"

#include "fighters/Posture.h"
#include "fighters/Projectile.h"
#include "framework/core/MyTimer.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

// One shot of the move set watched from its firing to its end: where it was on each step it flew.
struct Flight {
    std::vector<float> xs;
    bool ended = false;
};

// Presses the skill and steps the hero (and the dummy, when there is one) until the shot it fires
// has ended or three seconds have passed.
Flight fireSkill(Hero& hero, Hero* dummy) {
    Posture* p = hero.getComponent<Posture>();
    Flight f;
    hero.attribute.set(ATTR::SENCount, 3.0f);
    hero.PressButtonS();
    for (int s = 0; s < 180; ++s) {
        hero.OnUpdate();
        if (dummy) dummy->OnUpdate();
        if (!p) p = hero.getComponent<Posture>();
        if (!p) continue;
        if (!p->projectiles.empty() && p->projectiles.front()) {
            f.xs.push_back(p->projectiles.front()->transform().position().x);
        } else if (!f.xs.empty()) {
            f.ended = true;
            break;
        }
    }
    return f;
}

} // namespace

class SkillProjectileTest : public CombatTest {};

TEST_F(SkillProjectileTest, FencersAndMonksSkillsFireAShotThatFliesAndEnds) {
    struct Case {
        UnitName hero;
        float speed;                   // the template's
        std::optional<float> dummyAt;  // a standing enemy hero this far ahead, or nobody
    };
    const Case cases[] = {
        {UnitName::Fencer, 18.0f, std::nullopt},
        {UnitName::Fencer, 18.0f, 4.0f},
        {UnitName::Monk, 12.0f, std::nullopt},
        {UnitName::Monk, 12.0f, 3.5f},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(toString(c.hero)) + (c.dummyAt ? " at a dummy" : " at nobody");
        Hero& hero = fighter(c.hero, eCamp::leftCamp, {-6.0f, 0.0f, 0.0f});
        Hero* dummy = c.dummyAt ? &fighter(UnitName::SwordMaster, eCamp::rightCamp, {-6.0f + *c.dummyAt, 0.0f, 0.0f})
                                : nullptr;
        const float hp = dummy ? dummy->attribute.get(ATTR::HP) : 0.0f;
        const Flight f = fireSkill(hero, dummy);
        ASSERT_FALSE(f.xs.empty()) << what << ": no shot";
        EXPECT_TRUE(f.ended) << what << ": the shot never ended";
        // It flies the way the hero faces, at its template's speed.
        ASSERT_GE(f.xs.size(), 3u) << what;
        EXPECT_NEAR(f.xs[2] - f.xs[1], c.speed * MyTimer::deltaTime(), 0.011f) << what;
        if (dummy) {
            // It ends on the dummy, before its life runs out, and the dummy lost HP to it.
            EXPECT_LT(f.xs.size(), 30u) << what;
            EXPECT_LT(dummy->attribute.get(ATTR::HP), hp) << what;
            EXPECT_GE(f.xs.back(), -6.0f + *c.dummyAt - 1.5f) << what;
        } else {
            // Nobody to hit: it lives its thirty-one moves (the first on the step it is fired).
            EXPECT_EQ(f.xs.size(), 31u) << what;
            EXPECT_GT(f.xs.back() - f.xs.front(), 30.0f * c.speed * MyTimer::deltaTime() - 0.1f) << what;
        }
        dropHeroes();
        battle->allUnit.clear();
        battle->leftCampUnit.clear();
        battle->rightCampUnit.clear();
    }
}
