// Compiled into every executable linked with the game (an interface source of the library): the
// engine's and the game's components are registered before main() runs, whichever executable it is.
#include "game/GameComponents.h"
#include "platform/assets/ComponentRegistry.h"

namespace {
[[maybe_unused]] const bool registered = (platform::assets::registerEngineComponents(), registerGameComponents(), true);
} // namespace
