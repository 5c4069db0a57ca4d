#pragma once
// The pieces of the battle's interface that the battle's view hands the battle's calls to: the
// tutorial driver, the kill feed and the score and time bar.
#include "battle_ui/hud/ScoreBars.h"
#include "battle_ui/tutorial/Tutorial.h"
