#pragma once
// A material: the shader it draws with and that shader's properties by name (numbers and
// textures). A property never set reads as the shader's default. Copies are independent, so an
// afterimage can take a copy of a hero's material and change its own toggles.
//
// The cel-shaded shaders ("MyCartoon/CelToon", and "MyCartoon/CelToonMirror" for mirrored lobby
// models) read "_BaseTex" (colour), "_ILMTex" (light map: green shifts where the shade begins),
// "_SSSTex" with "_SSSToggle" 1 (the shade's colour), "_ShadowContrast" (how dark the shade is) and,
// for afterimages, "_ShadowToggle", "_GoldenToggle", "_BlueToggle" and "_AlphaScale" (2 at birth
// down to 0). Every cel-shaded mesh has an outline.
#include "platform/ui/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace platform::render {

inline constexpr std::string_view celToonShader = "MyCartoon/CelToon";
inline constexpr std::string_view celToonMirrorShader = "MyCartoon/CelToonMirror";

class Material {
public:
    explicit Material(std::string shaderName) : shader(std::move(shaderName)) {}

    std::string shader;

    void setFloat(const std::string& name, float value) { floats[name] = value; }
    void setTexture(const std::string& name, std::shared_ptr<const Texture2D> texture) {
        textures[name] = std::move(texture);
    }
    [[nodiscard]] bool hasFloat(const std::string& name) const { return floats.count(name) != 0; }
    [[nodiscard]] float getFloat(const std::string& name) const;  // the shader's default when unset
    [[nodiscard]] std::shared_ptr<const Texture2D> getTexture(const std::string& name) const;

private:
    std::map<std::string, float> floats;
    std::map<std::string, std::shared_ptr<const Texture2D>> textures;
};

// The shaders' defaults of the number properties: 0 for the toggles, 0.5 shadow contrast, alpha
// scale 2 (opaque).
[[nodiscard]] float shaderDefault(std::string_view property);

} // namespace platform::render
