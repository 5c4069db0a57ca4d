/*
 * Swaps a hero in the middle of a tutorial battle without disturbing the lists around it. The swap
 * builds the new object from a roster entry, hands over what the old one owned, puts it in the old
 * one's slots in the battle's lists and then places it near its camp's barrack. The overload
 * taking a name edits the local player's roster entry and runs the same swap; the picker's
 * ChangeHero goes through that overload and then resets the dummy. The old hero must exist until
 * the handover is done, so it is destroyed last.
 */
#include "battle/modes/TutorialRules.h"

#include "battle/BattleManager.h"
#include "battle/BattlePresenter.h"
#include "battle/HeroSetup.h"
#include "battle/SoundSource.h"
#include "fighters/Buffs.h"
#include "fighters/Elements.h"
#include "fighters/Hero.h"
#include "fighters/HeroComponents.h"
#include "fighters/HeroCompanions.h"
#include "framework/assets/AssetBundleLoader.h"
#include "framework/data/PlayerInfo.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshAgent.h"

using platform::SceneObject;
using platform::Vec3;

namespace {

// Puts `hero` at `index` of `list`; false when the list has no such entry.
bool Patch(ObjectList& list, std::size_t index, SceneObject* hero) {
    if (index >= list.size()) return false;
    list[index] = hero;
    return true;
}

} // namespace

void TutorialRules::SetUp(BattleManager& bm) {
    bm.ReadyTime = 0.0f;
    if (BattlePresenter* view = bm.Presenter()) view->TutorialStarted(bm);
}

SceneObject* TutorialRules::ChangeTutorialHero(BattleManager& bm, PlayerHeroInfo& phi) {
    const std::size_t p = static_cast<std::size_t>(phi.pos);
    if (phi.pos < 0 || p >= bm.allHero.size()) {
        platform::log("no hero at position " + std::to_string(phi.pos) + " to change");
        return nullptr;
    }
    // These refusals come before the first change to the battle's lists, so a nullptr result
    // leaves the old hero standing.
    const UnitName un = phi.HeroName;
    if (static_cast<int>(un) < 0 || static_cast<int>(un) >= unitNameCount) return nullptr;
    SceneObject* hero = AssetBundleLoader::Instance()->GetPrefab(toString(un));
    if (!hero) return nullptr;
    bm.isCreateNeedNextUpdate = true;
    hero->setName(std::string(toString(un)));
    if (!hero->getComponent<Unit>()) hero->addComponent<HeroComponents>();
    // Stays null when the object's unit is not a HeroSetup; the set-up is then skipped and the
    // position is written straight to the transform further down.
    auto* setup = dynamic_cast<HeroSetup*>(hero->getComponent<Unit>());
    if (setup) {
        setup->LoadSkin(un, 0, 0);
        setup->SetUnitName(un);
        setup->SetCamp(phi.Camp);
        setup->SetSkinName(std::string(toString(un)) + "_0_0");
        setup->SetUid(phi.UID);
    }
    SceneObject* old = bm.allHero[p].get();
    if (old) {
        if (auto* shadows = old->getComponent<HeroShadowManager>()) shadows->ClearShadows();
        // The new hero keeps the old one's blood bar and ground circle, with their colours.
        if (BattlePresenter* view = bm.Presenter()) view->HeroReplaced(bm, *old, *hero);
        hero->transform().setPosition(old->transform().position());
        // The slot is overwritten in place rather than erased and appended, which keeps the order
        // of allUnit and the indices of the other units.
        for (ObjectRef& unit : bm.allUnit)
            if (unit.get() == old) unit = hero;
        SceneObject::destroy(old);
    } else {
        bm.allUnit.emplace_back(hero);
    }
    bm.allHero[p] = hero;
    // Spreads the positions along z, mirrored between the camps: position 1 stands at the
    // barrack's z - 5 for the right camp and z + 5 for the left, position 2 the other way round,
    // any other position level with it. Without a barrack the offsets count from the origin.
    const float a = phi.pos == 1 ? -5.0f : phi.pos == 2 ? 5.0f : 0.0f;
    const bool right = phi.Camp == eCamp::rightCamp;
    const ObjectRef& barrack = right ? bm.RightBarrack : bm.LeftBarrack;
    const Vec3 b = barrack ? barrack->transform().position() : Vec3{};
    const Vec3 at = right ? Vec3{b.x + 1.0f, b.y, b.z + a} : Vec3{b.x - 1.0f, b.y, b.z - a};
    // The camp lists are patched at the position's index, which is the local player's at 0.
    ObjectList& heroes = right ? bm.rightCampHero : bm.leftCampHero;
    ObjectList& units = right ? bm.rightCampUnit : bm.leftCampUnit;
    if (!Patch(heroes, p, hero) || !Patch(units, p, hero))
        platform::log("no camp entry " + std::to_string(phi.pos) + " for the changed hero");
    if (setup) setup->PlaceAt(at);
    else hero->transform().setLocalPosition(at);
    if (auto* h = hero->getComponent<Hero>()) h->RebornPos = at;
    if (!hero->getComponent<SoundListener>()) hero->addComponent<SoundListener>();
    // Done before the presenter is told below, so MyHero already names the new object by then.
    if (phi.UID == PlayerInfo::Instance()->UID) bm.MyHero = hero;
    if (BattlePresenter* view = bm.Presenter()) view->HeroFollowed(bm, *hero);
    return hero;
}

SceneObject* TutorialRules::ChangeTutorialHero(BattleManager& bm, UnitName uname) {
    PlayerHeroInfo* mine = BattlePlayersInfo::Instance()->GetPHIbyUID(PlayerInfo::Instance()->UID);
    if (!mine) return nullptr;
    // The swap takes the hero's name from the roster entry, so the choice has to be written there
    // first.
    mine->HeroName = uname;
    return ChangeTutorialHero(bm, *mine);
}

void TutorialRules::ChangeHero(BattleManager& bm, UnitName selectName) {
    SceneObject* mine = ChangeTutorialHero(bm, selectName);
    if (auto* agent = mine ? mine->getComponent<platform::nav::NavMeshAgent>() : nullptr) agent->warp({15.0f, 0.0f, 15.0f});
    // Read after the swap, which may have replaced an entry of allHero. A failed swap does not
    // stop the reset of the dummy.
    SceneObject* dummy = bm.allHero.size() > 1 ? bm.allHero[1].get() : nullptr;
    Hero* hero = dummy ? dummy->getComponent<Hero>() : nullptr;
    if (!hero) return;
    hero->RebornInit(false);
    hero->SetTrigger("Trigger_resetIdle");
    auto* agent = dummy->getComponent<platform::nav::NavMeshAgent>();
    // The agent is off while the transform is written directly, so it is not steering the body
    // during the jump, and comes back on at the new place.
    if (agent) agent->setEnabled(false);
    dummy->transform().setLocalPosition({17.0f, 0.0f, 15.0f});
    if (agent) agent->setEnabled(true);
    if (auto* buffs = dummy->getComponent<BuffManager>()) buffs->DieToRemoveAll();
    if (auto* elements = dummy->getComponent<ElementManager>()) elements->DieToRemoveAll();
}
