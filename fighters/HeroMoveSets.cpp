#include "fighters/HeroMoveSets.h"

#include "framework/assets/AssetBundleLoader.h"
#include "framework/assets/HeroMoveSets.h"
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

std::shared_ptr<const platform::anim::AnimatorController> shared(std::optional<platform::anim::AnimatorController> c) {
    if (!c) return nullptr;
    return std::make_shared<const platform::anim::AnimatorController>(std::move(*c));
}

// The common base lists the attack states but leaves their clips to each hero. A hero without a
// move set of its own gets still clips for them: it stands through an attack it cannot make yet.
std::string placeholderMoveSet(std::string_view unitName) {
    std::string clips;
    for (const char* state : {"a", "aa", "aaa", "aaaa", "aaaaa", "ab", "aab", "aaab", "b", "bb", "bbb", "skill",
                              "ultimate", "jumpa"}) {
        if (!clips.empty()) clips += ", ";
        clips += "\"" + std::string(state) + "\": {\"length\": 0.4}";
    }
    return "{\"format\": \"hero-move-set\", \"version\": 1, \"unit\": \"" + std::string(unitName) +
           "\", \"extends\": \"Common\", \"clips\": {" + clips + "}}";
}

std::shared_ptr<const platform::anim::AnimatorController> compileCommon(const platform::files::Path& folder,
                                                                        std::string_view unitName) {
    const std::optional<std::string> base = platform::files::readText(folder / "Common.json");
    if (!base) return nullptr;
    return shared(platform::anim::compileMoveSet(*base, placeholderMoveSet(unitName)));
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
    const std::optional<UnitName> un = parseUnitName(unitName);
    const bool isHero = un && *un != UnitName::count;
    std::error_code ec;
    std::shared_ptr<const platform::anim::AnimatorController> c;
    // The hero's bundle first (its compiled move set), then its move-set file.
    if (isHero && std::filesystem::exists(AssetBundleLoader::Instance()->streamingFile(heroBundlePath(*un)), ec))
        c = loadHeroController(*un);
    const platform::files::Path own = s.folder / (std::string(unitName) + ".json");
    if (!c && isHero && std::filesystem::exists(own, ec)) c = shared(platform::anim::compileMoveSetFile(own));
    if (!c) c = compileCommon(s.folder, isHero ? unitName : std::string_view("Hero"));
    if (!c) platform::log("no move set for " + std::string(unitName));
    s.controllers[std::string(unitName)] = c;
    return c;
}

void clear() { store().controllers.clear(); }

} // namespace HeroMoveSets
