#pragma once
// Cuts battle values to a few decimals by truncation toward zero, in single precision, so that every
// client carries the same bits into the next step: GetNew(-0.019f, 2) is -0.01f. The product with the
// power of ten is rounded to float before it is cut, so GetNew(1.005f, 2) is 1.0f (the float product
// is 100.5) while GetNew(0.29f, 2) is 0.29f.
//
// The cut to a 32-bit integer is defined for every float: a product beyond the int32 range gives the
// nearest limit, not-a-number gives 0, and either infinity gives -2147483648.
#include <concepts>
#include <cstdint>

class MyFloat {
public:
    MyFloat() = delete;

    // `f` cut to `i` decimals; `i` outside 1 to 4 gives 0.
    [[nodiscard]] static float GetNew(float f, int i) noexcept;

    // A new vector whose x, y and z are each cut on their own (the length is not kept). Any type
    // with float members x, y and z, such as platform::Vec3.
    template <class V>
        requires requires(V v) {
            { v.x } -> std::convertible_to<float>;
            { v.y } -> std::convertible_to<float>;
            { v.z } -> std::convertible_to<float>;
        }
    [[nodiscard]] static V GetNew(const V& v, int i) noexcept {
        V out = v;
        out.x = GetNew(v.x, i);
        out.y = GetNew(v.y, i);
        out.z = GetNew(v.z, i);
        return out;
    }

    // The float-to-int32 cut described above.
    [[nodiscard]] static std::int32_t truncateToInt32(float x) noexcept;
};
