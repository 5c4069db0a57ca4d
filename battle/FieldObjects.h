#pragma once
// The field objects of the modes that the battle manager keeps references to. Their behaviour comes
// with their modes; for now each is a plain component so that scenes can carry them and the manager
// can find them.
#include "platform/core/Component.h"

class BattleFlag : public platform::Component {};
class Soccer : public platform::Component {};
class BattleChest : public platform::Component {};
class BattleGrass : public platform::Component {};
class Wagon : public platform::Component {};
class WagonDestination : public platform::Component {};
class ChestItem : public platform::Component {};
class Item_Drop : public platform::Component {};
class UI_Bar_Combo : public platform::Component {};
