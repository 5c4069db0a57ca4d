/*
 * Scales by a power of ten, cuts to an integer and divides back; the explicit range checks come
 * first because casting an out-of-range float is undefined in C++.
 */
#include "framework/core/MyFloat.h"

#include <cmath>
#include <limits>

std::int32_t MyFloat::truncateToInt32(float x) noexcept {
    constexpr float two31 = 2147483648.0f;  // the first float above the int32 range
    if (std::isnan(x)) return 0;
    if (std::isinf(x)) return std::numeric_limits<std::int32_t>::min();
    if (x >= two31) return std::numeric_limits<std::int32_t>::max();
    // Strictly less, because -2147483648 itself fits and can be cast.
    if (x < -two31) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);  // in range: truncates toward zero
}

float MyFloat::GetNew(float f, int i) noexcept {
    float p = 0.0f;
    switch (i) {
    case 1: p = 10.0f; break;
    case 2: p = 100.0f; break;
    case 3: p = 1000.0f; break;
    case 4: p = 10000.0f; break;
    default: return 0.0f;
    }
    const float x = f * p;
    return static_cast<float>(truncateToInt32(x)) / p;
}
