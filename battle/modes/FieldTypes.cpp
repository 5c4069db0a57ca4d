// The field objects' component types for scene and template data, and the pickup rule they share.
#include "battle/BattleManager.h"
#include "battle/BattlePlayersInfo.h"
#include "battle/FieldObjects.h"
#include "battle/PickUpWeapon.h"
#include "fighters/Hero.h"
#include "platform/assets/ComponentRegistry.h"
#include "platform/ui/Graphics.h"

using platform::assets::ComponentRegistry;

namespace fieldobjects {

// Keeps the nearest candidate while walking the list once, then tests that one candidate for range
// and health. At equal distance the earlier hero in the list stays, so list order is part of the
// rule. Null entries and objects without a Hero are passed over, and an empty list gives null.
Hero* PickupTaker(const std::vector<platform::Ref<platform::SceneObject>>& heroes, platform::Vec3 p) {
    Hero* best = nullptr;
    float bestDistance = 0.0f;
    for (std::size_t i = 0; i < heroes.size(); ++i) {
        Hero* h = heroes[i] ? heroes[i]->getComponent<Hero>() : nullptr;
        if (!h) continue;
        const float d = platform::Vec3::distance(h->transform().position(), p);
        if (!best) {
            best = h;  // the first hero counts whatever its health
            bestDistance = d;
        } else if (h->attribute.get(ATTR::HP) > 0.0f && d < bestDistance) {
            best = h;
            bestDistance = d;
        }
    }
    // The range is open at its edge: 0.99 picks up, exactly 1.0 does not.
    if (!best || bestDistance >= 1.0f || best->attribute.get(ATTR::HP) <= 0.0f) return nullptr;
    return best;
}

// In the PvE modes only the left camp's heroes can take a pickup; elsewhere both camps compete.
// The result refers to the manager's own list, so it is valid only as long as that list is.
// Dropped items do not ask here: Item_Drop::OnUpdate passes allHero in every mode.
const std::vector<platform::Ref<platform::SceneObject>>& PickupCandidates(const BattleManager& bm) {
    return isPveMode(BattlePlayersInfo::Instance()->gameMode) ? bm.leftCampHero : bm.allHero;
}

// Ties the type and field names used in scene and template data to the C++ members. The quoted
// strings are the data's side of the link, so a member can be renamed freely while its string has
// to keep matching the data.
void RegisterTypes() {
    ComponentRegistry::define<BattleChest>("BattleChest").field("mesh", &BattleChest::mesh).field("itemType", &BattleChest::itemType);
    ComponentRegistry::define<ChestItem>("ChestItem")
        .field("type", &ChestItem::type)
        .field("isRotate", &ChestItem::isRotate)
        .field("rotateSpd", &ChestItem::rotateSpd);
    ComponentRegistry::define<Chest_Point>("Chest_Point")
        .field("fill", &Chest_Point::fill)
        .field("isBig", &Chest_Point::isBig)
        .field("cdmax", &Chest_Point::cdmax);
    ComponentRegistry::define<Moba_Chest>("Moba_Chest").field("isBig", &Moba_Chest::isBig);
    ComponentRegistry::define<Item_Drop>("Item_Drop").field("type", &Item_Drop::type);
    // The weapon types expose no fields; PickUpWeapon sets its durability and type itself in
    // onFirstFrame.
    ComponentRegistry::define<PickUpWeapon>("PickUpWeapon");
    ComponentRegistry::define<Weapon_Events>("Weapon_Events");
    ComponentRegistry::define<BuffPoint>("BuffPoint")
        .field("CD_Circle", &BuffPoint::CD_Circle)
        .field("HP", &BuffPoint::HP)
        .field("Energy", &BuffPoint::Energy)
        .field("Armor", &BuffPoint::Armor);
    ComponentRegistry::define<BattleSpring>("BattleSpring").field<eCamp>("camp", &BattleSpring::camp).field("dtmax", &BattleSpring::dtmax);
    ComponentRegistry::define<GrassRect>("GrassRect").field("plane", &GrassRect::plane).field("root", &GrassRect::root);
    ComponentRegistry::define<BattleGrass>("BattleGrass").field("x", &BattleGrass::x).field("z", &BattleGrass::z);
    ComponentRegistry::define<BattleFlag>("BattleFlag")
        .field("fill", &BattleFlag::fill)
        .field("fill_bg", &BattleFlag::fill_bg)
        .field("mr", &BattleFlag::mr)
        .field("fillMax", &BattleFlag::fillMax);
    ComponentRegistry::define<Soccer>("Soccer")
        .field("goal_l", &Soccer::goal_l)
        .field("goal_r", &Soccer::goal_r)
        .field("mr", &Soccer::mr);
    ComponentRegistry::define<Wagon>("Wagon")
        .field("camp", &Wagon::camp)
        .field("wheel1", &Wagon::wheel1)
        .field("wheel2", &Wagon::wheel2)
        .field("destination", &Wagon::destination)
        .field("circle", &Wagon::circle)
        .field("moveSpeed", &Wagon::moveSpeed)
        .field("xsize", &Wagon::xsize)
        .field("zsize", &Wagon::zsize);
    ComponentRegistry::define<WagonDestination>("WagonDestination")
        .field("arrow", &WagonDestination::arrow)
        .field("circle", &WagonDestination::circle);
}

} // namespace fieldobjects
