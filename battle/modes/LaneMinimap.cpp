/*
 * Keeps a list of minimap icons in step with the heroes. Start has to run first, because the
 * updates walk only the icons it made, and a hero joining later has none until it runs again.
 */
#include "battle/modes/LaneMinimap.h"

#include "battle/BattleManager.h"
#include "fighters/Hero.h"

#include <cmath>

using platform::Vec3;

void MobaMap::Start(const BattleManager& bm) {
    heads.clear();
    for (const ObjectRef& r : bm.allHero) {
        const Hero* h = r ? r->getComponent<Hero>() : nullptr;
        if (!h || h->camp == eCamp::neutral) continue;
        MapHead head;
        head.hero = r;
        head.templateName = "Head_" + std::string(toString(h->UName)) + "_0";
        // The own hero also belongs to the own camp, so it must be tested first to get green.
        if (r == bm.MyHero) head.colour = {0.0f, 1.0f, 0.0f, 1.0f};
        else if (h->camp == bm.MyHeroCamp) head.colour = {0.0f, 0.0f, 1.0f, 1.0f};
        else head.colour = {1.0f, 0.0f, 0.0f, 1.0f};
        heads.push_back(std::move(head));
    }
}

// World (45, 32.4) lands on (0, 0), and one world unit is five map units.
platform::Vec2 MobaMap::MapPosition(Vec3 p) noexcept { return {5.0f * p.x - 225.0f, 5.0f * p.z - 162.0f}; }

bool MobaMap::IsInView(Vec3 a, Vec3 b) noexcept { return std::fabs(a.x - b.x) < 6.0f && std::fabs(a.z - b.z) < 6.0f; }

void MobaMap::UpdateAllPos(const BattleManager& bm) {
    for (std::size_t i = heads.size(); i-- > 0;) UpdatePos(bm, heads[i]);
}

void MobaMap::UpdatePos(const BattleManager& bm, MapHead& head) {
    const platform::SceneObject* o = head.hero.get();
    const Hero* h = o ? o->getComponent<Hero>() : nullptr;
    // The icon of a hero that is gone stays in the list, hidden at its last position.
    if (!h) {
        head.shown = false;
        return;
    }
    const Vec3 p = o->transform().position();
    head.position = MapPosition(p);
    head.shown = !h->isDead;
    if (!head.shown || h->camp == bm.MyHeroCamp) return;
    if (!h->isVisible) {
        head.shown = false;
        return;
    }
    // Allied heroes, soldiers and towers all reveal an enemy near them.
    const ObjectList& watchers = h->camp == eCamp::leftCamp ? bm.rightCampUnit : bm.leftCampUnit;
    head.shown = false;
    // One watcher near enough settles it, so the search stops there.
    for (const ObjectRef& w : watchers)
        if (w && IsInView(w->transform().position(), p)) {
            head.shown = true;
            return;
        }
}
