#pragma once
// Templates and scenes read from JSON.
//
//   object:   {"name": "Root", "active": true, "tag": "MainCamera",
//              "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//              "components": [{"type": "Camera", "fields": {"fieldOfView": 40}}],
//              "children": [object, {"template": "Other", "name": "Renamed"}]}
//   template: one object (the root)
//   scene:    {"objects": [object...]}
//
// {"template": "Other"} makes a copy of another template of the same bundle in place (its name may
// be overridden). Handle fields name objects by path from the root of their own template or, in a
// scene, from the scene ("Root/Child"). Every error (bad JSON, unknown component type or field, bad
// value, missing path or template, a template that contains itself) throws ReadError naming the file
// and the path of the object.
#include "platform/assets/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/core/Template.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::assets {

// The JSON text of another template by name, or nullopt.
using TemplateLookup = std::function<std::optional<std::string>(std::string_view name)>;

[[nodiscard]] std::unique_ptr<Template> readTemplate(std::string_view json, std::string_view origin,
                                                     const TemplateLookup& lookup = {});

// Fills `scene` (being built) with the scene's objects.
void buildScene(Scene& scene, std::string_view json, std::string_view origin, const TemplateLookup& lookup = {});

// Reads a scene into an inert tree: a holder whose root's children are the scene's roots. The
// bundler reads scenes this way to reject bad content and to find their walkable ground.
[[nodiscard]] std::unique_ptr<Template> readSceneTree(std::string_view json, std::string_view origin,
                                                      const TemplateLookup& lookup = {});
void checkScene(std::string_view json, std::string_view origin, const TemplateLookup& lookup = {});

// Makes the scene manager find scenes in the loaded bundles, by asset name; a scene's stored
// navigation mesh becomes the active one as it loads (SceneNavMesh.h).
void addBundleSceneSource();

} // namespace platform::assets
