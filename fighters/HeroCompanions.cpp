#include "fighters/HeroCompanions.h"

#include "platform/core/SceneObject.h"


void Projectile::HitAndDestroy() { platform::SceneObject::destroy(&sceneObject()); }
