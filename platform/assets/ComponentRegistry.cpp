/*
 * Turns JSON values into component fields and keeps the table of component types. A setter stored
 * by the registry calls the readField overload for its member's type, which checks the JSON before
 * converting it and throws ReadError on a mismatch. The table and the skip flag are shared by the
 * whole process.
 */
#include "platform/assets/ComponentRegistry.h"

#include <nlohmann/json.hpp>

namespace platform::assets {
namespace detail {
namespace {

// Never returns, so the readers below can convert right after their check.
[[noreturn]] void bad(const FieldContext& c, std::string_view expected) {
    throw ReadError(c.where + ": expected " + std::string(expected));
}

float number(const nlohmann::json& v, const FieldContext& c) {
    if (!v.is_number()) bad(c, "a number");
    return v.get<float>();
}

} // namespace

void readField(const nlohmann::json& v, bool& out, const FieldContext& c) {
    if (!v.is_boolean()) bad(c, "true or false");
    out = v.get<bool>();
}

void readField(const nlohmann::json& v, int& out, const FieldContext& c) {
    // 3.0 is refused because JSON holds it as a float, and 2147483648 is refused rather than cut
    // to 32 bits.
    if (!v.is_number_integer() || v.get<std::int64_t>() < INT32_MIN || v.get<std::int64_t>() > INT32_MAX)
        bad(c, "a 32-bit integer");
    out = v.get<int>();
}

void readField(const nlohmann::json& v, float& out, const FieldContext& c) { out = number(v, c); }

void readField(const nlohmann::json& v, std::string& out, const FieldContext& c) {
    if (!v.is_string()) bad(c, "a string");
    out = v.get<std::string>();
}

void readField(const nlohmann::json& v, Vec2& out, const FieldContext& c) {
    if (!v.is_array() || v.size() != 2) bad(c, "[x, y]");
    out = Vec2{number(v[0], c), number(v[1], c)};
}

void readField(const nlohmann::json& v, Vec3& out, const FieldContext& c) {
    if (!v.is_array() || v.size() != 3) bad(c, "[x, y, z]");
    out = Vec3{number(v[0], c), number(v[1], c), number(v[2], c)};
}

void readField(const nlohmann::json& v, Color& out, const FieldContext& c) {
    if (!v.is_array() || v.size() != 4) bad(c, "[r, g, b, a]");
    out = Color{number(v[0], c), number(v[1], c), number(v[2], c), number(v[3], c)};
}

void readField(const nlohmann::json& v, Bounds& out, const FieldContext& c) {
    // Both keys are checked first because indexing a const JSON object with a missing key is
    // undefined.
    if (!v.is_object() || !v.contains("center") || !v.contains("extents"))
        bad(c, "{\"center\": [x, y, z], \"extents\": [x, y, z]}");
    readField(v["center"], out.center, c);
    readField(v["extents"], out.extents, c);
}

// Null is a deliberate "no object", while a path that leads nowhere is a content error.
SceneObject* readRef(const nlohmann::json& v, const FieldContext& c) {
    if (v.is_null()) return nullptr;
    if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string()) bad(c, "{\"ref\": \"path\"} or null");
    const std::string path = v["ref"].get<std::string>();
    SceneObject* object = c.resolve(path);
    if (!object) throw ReadError(c.where + ": no object at \"" + path + "\"");
    return object;
}

} // namespace detail

std::map<std::string, ComponentRegistry::Type, std::less<>>& ComponentRegistry::types() {
    // Created on first use, so types can be registered during static initialisation. Map elements
    // do not move, so a Type found or being defined stays valid as others are added.
    static std::map<std::string, Type, std::less<>> all;
    return all;
}

const ComponentRegistry::Type* ComponentRegistry::find(std::string_view name) {
    const auto it = types().find(name);
    return it == types().end() ? nullptr : &it->second;
}

namespace {
// Set it before reading content: reference fields consult it to decide whether a missing component
// is an error or reads as empty.
bool skipPresentation = false;
} // namespace

bool detail::presentationSkipped() noexcept { return skipPresentation; }

void ComponentRegistry::setSkipPresentation(bool skip) noexcept { skipPresentation = skip; }

} // namespace platform::assets
