#include "battle/Effects.h"

#include "framework/assets/AssetBundleLoader.h"

namespace ParticleManager {

platform::SceneObject* Create(std::string_view name, platform::Vec3 position, platform::Quat rotation) {
    return AssetBundleLoader::Instance()->GetPrefab(name, position, rotation);
}

} // namespace ParticleManager
