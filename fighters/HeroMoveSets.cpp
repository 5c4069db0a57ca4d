#include "fighters/HeroMoveSets.h"

#include "platform/anim/MoveSet.h"
#include "platform/core/Log.h"

#include <map>
#include <string>
#include <system_error>

namespace HeroMoveSets {

namespace {

struct Store {
    platform::files::Path folder = "content/heroes";
    std::map<std::string, std::shared_ptr<const platform::anim::AnimatorController>, std::less<>> controllers;
};

Store& store() {
    static Store s;
    return s;
}

std::shared_ptr<const platform::anim::AnimatorController> compile(const platform::files::Path& file) {
    std::optional<platform::anim::AnimatorController> c = platform::anim::compileMoveSetFile(file);
    if (!c) return nullptr;
    return std::make_shared<const platform::anim::AnimatorController>(std::move(*c));
}

} // namespace

void setFolder(const platform::files::Path& f) {
    store().folder = f;
    store().controllers.clear();
}

platform::files::Path folder() { return store().folder; }

void setController(std::string_view unitName, std::shared_ptr<const platform::anim::AnimatorController> c) {
    if (c) store().controllers[std::string(unitName)] = std::move(c);
    else if (auto it = store().controllers.find(unitName); it != store().controllers.end()) store().controllers.erase(it);
}

std::shared_ptr<const platform::anim::AnimatorController> controllerFor(std::string_view unitName) {
    Store& s = store();
    if (auto it = s.controllers.find(unitName); it != s.controllers.end()) return it->second;
    // Only hero names become file names: an object name is no path.
    const bool isHero = parseUnitName(unitName).has_value() && unitName != toString(UnitName::count);
    std::error_code ec;
    const platform::files::Path own = s.folder / (std::string(unitName) + ".json");
    std::shared_ptr<const platform::anim::AnimatorController> c;
    if (isHero && std::filesystem::exists(own, ec)) c = compile(own);
    if (!c) c = compile(s.folder / "Common.json");
    if (!c) platform::log("no move set for " + std::string(unitName));
    s.controllers[std::string(unitName)] = c;
    return c;
}

void clear() { store().controllers.clear(); }

} // namespace HeroMoveSets
