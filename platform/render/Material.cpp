/*
 * Looks up a material's properties by name, falling back to the shader's default for a number and
 * to null for a texture.
 */
#include "platform/render/Material.h"

namespace platform::render {

float shaderDefault(std::string_view property) {
    if (property == "_ShadowContrast") return 0.5f;
    if (property == "_AlphaScale") return 2.0f;
    return 0.0f;
}

float Material::getFloat(const std::string& name) const {
    const auto it = floats.find(name);
    // A stored 0 still wins: "_AlphaScale" set to 0 reads 0, not 2.
    return it != floats.end() ? it->second : shaderDefault(name);
}

std::shared_ptr<const Texture2D> Material::getTexture(const std::string& name) const {
    const auto it = textures.find(name);
    return it != textures.end() ? it->second : nullptr;
}

} // namespace platform::render
