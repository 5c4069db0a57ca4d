#pragma once
// Where a hero's animation controller comes from: the compiled move set of the hero's bundle when
// the hero has one, else the hero's move-set file ("<UnitName>.json" in the move-set folder); a hero
// without either plays the common base ("Common.json") with still attacks. Each controller is made
// once and shared by every hero of that kind.
#include "framework/core/UnitName.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Files.h"

#include <memory>
#include <string_view>

namespace HeroMoveSets {

// The folder of the move-set files. Set by whoever starts a battle (the client, the runner, tests).
void setFolder(const platform::files::Path& folder);
[[nodiscard]] platform::files::Path folder();

// Puts a controller in place for a hero kind (a compiled one from a bundle); null forgets it.
void setController(std::string_view unitName, std::shared_ptr<const platform::anim::AnimatorController> c);

// The controller of a hero kind by its object name; null (logged once) when neither the hero's
// file nor the common base compiles.
[[nodiscard]] std::shared_ptr<const platform::anim::AnimatorController> controllerFor(std::string_view unitName);

// Forgets every compiled controller (tests that change the folder).
void clear();

} // namespace HeroMoveSets
