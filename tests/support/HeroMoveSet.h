#pragma once
// A hero's move set compiled straight from its source file under content/heroes/ (not from a bundle);
// null when it does not compile.
#include "platform/anim/MoveSet.h"
#include "platform/core/Files.h"

#include <memory>
#include <optional>
#include <string>

inline std::shared_ptr<const platform::anim::AnimatorController> compileHeroMoveSet(const std::string& hero) {
    std::optional<platform::anim::AnimatorController> c = platform::anim::compileMoveSetFile(
        platform::files::Path(CLIENT_SOURCE_DIR) / "content/heroes" / (hero + ".json"));
    return c ? std::make_shared<const platform::anim::AnimatorController>(std::move(*c)) : nullptr;
}
