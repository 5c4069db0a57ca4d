#pragma once
// The side a unit fights on; a fighting camp's value is also its facing along the x axis.
enum class eCamp : int { leftCamp = 1, rightCamp = -1, neutral = 2 };
