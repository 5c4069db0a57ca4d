/*
 * Registers the tutorial's components by name, binding the board field, and has the combo trainer
 * register its own types in the same call.
 */
#include "battle_ui/tutorial/ComboTrainer.h"
#include "battle_ui/tutorial/Tutorial.h"
#include "platform/assets/ComponentRegistry.h"

using platform::assets::ComponentRegistry;

namespace tutorial {

void RegisterTypes() {
    // The scenes name the lesson board "board".
    ComponentRegistry::define<Tutorial>("Tutorial").presentation().field("board", &Tutorial::tutorialBoard);
    ComponentRegistry::define<Bar_Tutorial>("Bar_Tutorial").presentation();
    combotrainer::RegisterTypes();
}

} // namespace tutorial
