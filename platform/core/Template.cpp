/*
 * Owns a single root object; moving leaves the source without one, so its root() becomes unusable.
 */
#include "platform/core/Template.h"

namespace platform {

Template::Template(std::string rootName) : rootObject(new SceneObject(std::move(rootName))) {}
Template::~Template() = default;
Template::Template(Template&&) noexcept = default;
Template& Template::operator=(Template&&) noexcept = default;

} // namespace platform
