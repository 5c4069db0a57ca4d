#include "battle_ui/BattleInterface.h"
