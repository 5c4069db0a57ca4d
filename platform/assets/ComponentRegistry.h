#pragma once
// The registry that maps the component type names written in template and scene data to component
// classes and their fields. Components register themselves once, by name, with the fields that data
// may set:
//
//   ComponentRegistry::define<Camera>("Camera").field("fieldOfView", &Camera::fieldOfView);
//
// Field types: bool, int, enumerations (as numbers), float, std::string, Vec2 ([x, y]), Vec3 ([x, y, z]), Color ([r, g, b, a]),
// Bounds ({"center": [x, y, z], "extents": [x, y, z]}), and handles
// Ref<SceneObject> / Ref<T> (T a component), written {"ref": "path/from/the/root"} ("" is the root).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform::assets {

// A content error: the message names the file and the path inside it.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Handle fields are set once the whole tree exists: `resolve` answers a path with its object.
struct FieldContext {
    std::function<SceneObject*(std::string_view path)> resolve;
    std::string where;  // "file: Root/Child: Type.field", for errors
};

namespace detail {
bool presentationSkipped() noexcept;
void readField(const nlohmann::json& v, bool& out, const FieldContext& c);
void readField(const nlohmann::json& v, int& out, const FieldContext& c);
void readField(const nlohmann::json& v, float& out, const FieldContext& c);
void readField(const nlohmann::json& v, std::string& out, const FieldContext& c);
void readField(const nlohmann::json& v, Vec2& out, const FieldContext& c);
void readField(const nlohmann::json& v, Vec3& out, const FieldContext& c);
void readField(const nlohmann::json& v, Color& out, const FieldContext& c);
void readField(const nlohmann::json& v, Bounds& out, const FieldContext& c);
SceneObject* readRef(const nlohmann::json& v, const FieldContext& c);

// An enumeration is written as its number.
template <class E>
    requires std::is_enum_v<E>
void readField(const nlohmann::json& v, E& out, const FieldContext& c) {
    int number = 0;
    readField(v, number, c);
    out = static_cast<E>(number);
}

template <class T>
void readField(const nlohmann::json& v, Ref<T>& out, const FieldContext& c) {
    SceneObject* object = readRef(v, c);
    if constexpr (std::is_same_v<T, SceneObject>) {
        out = Ref<T>(object);
    } else {
        T* component = object ? object->getComponent<T>() : nullptr;
        // A component left out of a read without presentation reads as absent.
        if (object && !component && !presentationSkipped())
            throw ReadError(c.where + ": the object has no component of the field's type");
        out = Ref<T>(component);
    }
}
} // namespace detail

class ComponentRegistry {
public:
    using Setter = std::function<void(Component&, const nlohmann::json&, const FieldContext&)>;
    struct Type {
        std::string name;
        std::function<std::unique_ptr<Component>()> make;
        std::map<std::string, Setter, std::less<>> fields;
        bool presentation = false;  // only drawn or worked by the player: widgets, screens, controls
    };

    template <class T>
    class Definition {
    public:
        explicit Definition(Type& defined) : type(defined) {}
        Definition& presentation() {
            type.presentation = true;
            return *this;
        }
        template <class M>
        Definition& field(std::string name, M T::*member) {
            type.fields[std::move(name)] = [member](Component& c, const nlohmann::json& v, const FieldContext& ctx) {
                detail::readField(v, static_cast<T&>(c).*member, ctx);
            };
            return *this;
        }

    private:
        Type& type;
    };

    // Registers (or replaces) type `name`; made components copy like those added with addComponent.
    template <class T>
    static Definition<T> define(std::string name) {
        Type& type = types()[name];
        type.name = name;
        type.make = [] {
            std::unique_ptr<Component> c = std::make_unique<T>();
            c->setCopyFunction(Component::copyFunctionOf<T>());
            return c;
        };
        return Definition<T>(type);
    }

    [[nodiscard]] static const Type* find(std::string_view name);

    // While set, templates and scenes are read without their presentation components, and without
    // component types nobody registered (a battle run headless registers only what it steps; the
    // bundler, which never skips, has checked every type of the content).
    static void setSkipPresentation(bool skip) noexcept;

private:
    static std::map<std::string, Type, std::less<>>& types();
};

// The engine's own components (Camera, NavWalkable, the widgets, MeshRenderer, Animator). Defined in
// platform/EngineComponents.cpp, above the modules whose components it registers.
void registerEngineComponents();

} // namespace platform::assets
