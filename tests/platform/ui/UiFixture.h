#pragma once
// Widget tests on the engine alone: a canvas in a fresh engine world.
#include "support/CanvasFixture.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

using UiTest = CanvasFixture<WorldTest>;
