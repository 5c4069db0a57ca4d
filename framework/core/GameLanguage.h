#pragma once
// The localization's singleton: no fields, no operations. Nothing uses it; the texts come from
// LocalizationManager.
#include "framework/core/Singleton.h"

class GameLanguage : public Singleton<GameLanguage> {};
