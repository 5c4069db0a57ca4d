#include "framework/core/MyFloat.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr std::int32_t intMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t intMin = std::numeric_limits<std::int32_t>::min();

struct CutCase {
    float f;
    int i;
    float want;
};

// Expected values are float literals: the comparison is bit for bit.
constexpr CutCase cutCases[] = {
    {1.005f, 2, 1.0f},          // the float product 100.49999... rounds to 100.5 before the cut
    {0.29f, 2, 0.29f},          // the float product rounds up to 29
    {-0.019f, 2, -0.01f},       // toward zero, not down
    {2.675f, 2, 2.67f},
    {3.14159f, 2, 3.14f},
    {3.14159f, 0, 0.0f},        // decimals outside 1 to 4 give 0
    {3.14159f, 5, 0.0f},
    {3.14159f, -1, 0.0f},
    {-2.5f, 1, -2.5f},
    {0.9999f, 3, 0.999f},
    {123.456789f, 4, 123.4567f},
    {-0.00005f, 4, 0.0f},       // -0.4999... cuts to 0, which comes back as +0
    {214748352.0f, 1, 214748352.0f},    // product 2147483520: the last float inside the range
    {214748368.0f, 1, 214748368.0f},    // product rounds to 2147483648: beyond, gives the upper limit
    {3.0e9f, 1, 214748368.0f},          // far beyond: the upper limit
    {-214748368.0f, 1, -214748368.0f},  // product rounds to exactly -2147483648: the lower limit itself
    {-3.0e9f, 1, -214748368.0f},
    {nan, 2, 0.0f},
    {inf, 2, -21474836.0f},             // either infinity gives -2147483648
    {-inf, 2, -21474836.0f},
    {3.0e38f, 4, -214748.359375f},      // a finite value whose product overflows to infinity
};

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

struct Vec {
    float x, y, z;
};

} // namespace

TEST(MyFloat, GetNewCutsTowardZeroInSinglePrecision) {
    for (const CutCase& c : cutCases)
        EXPECT_EQ(bits(MyFloat::GetNew(c.f, c.i)), bits(c.want))
            << c.f << " to " << c.i << " decimals gave " << MyFloat::GetNew(c.f, c.i);
}

TEST(MyFloat, Int32CutIsDefinedForEveryFloat) {
    const struct {
        float x;
        std::int32_t want;
    } cases[] = {
        {2147483520.0f, 2147483520}, {2147483648.0f, intMax}, {1.0e10f, intMax},
        {-2147483648.0f, intMin},    {-2147483904.0f, intMin}, {-1.0e10f, intMin},
        {1.9f, 1},                   {-1.9f, -1},              {-0.0f, 0},
        {nan, 0},                    {inf, intMin},            {-inf, intMin},
    };
    for (const auto& c : cases) EXPECT_EQ(MyFloat::truncateToInt32(c.x), c.want) << c.x;
}

TEST(MyFloat, VectorComponentsAreCutEachOnTheirOwn) {
    const Vec v = MyFloat::GetNew(Vec{1.239f, -0.019f, 2.675f}, 2);
    EXPECT_EQ(bits(v.x), bits(1.23f));
    EXPECT_EQ(bits(v.y), bits(-0.01f));
    EXPECT_EQ(bits(v.z), bits(2.67f));
}
