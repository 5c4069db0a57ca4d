/*
 * Spells whole numbers in Chinese numerals. NumberToChinese walks the decimal digits from the
 * lowest place up, collects one piece for a digit with the unit GetUnit gives its place, then
 * joins the pieces in reverse. For 105 it collects "五", "零", "一百" and returns "一百零五".
 */
#include "lobby/NumberConverter.h"

#include <array>
#include <string_view>
#include <vector>

namespace {
constexpr std::array<std::string_view, 10> digits = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
constexpr std::string_view zero = "零";
} // namespace

std::string NumberConverter::GetUnit(int unit) {
    switch (unit) {
    case 10: return "十";
    case 100: return "百";
    case 1000: return "千";
    default: return "";
    }
}

std::string NumberConverter::NumberToChinese(int number) {
    if (number == 0) return std::string(zero);
    if (number < 0) return "";
    // Pieces from the lowest place up; a zero is written only between two non-zero digits, once.
    std::vector<std::string> pieces;
    bool written = false;
    int unit = 1;
    // The unit stops growing at 10000, so a long number cannot overflow it, and GetUnit answers
    // the empty text for that value.
    for (int rest = number; rest > 0; rest /= 10, unit = unit > 1000 ? unit : unit * 10) {
        const int d = rest % 10;
        if (d != 0) {
            // The test needs rest to be 1, so 110, where rest is 11 at the tens, still reads
            // "一百一十".
            const bool leadingTen = unit == 10 && rest == 1;  // 10 to 19 read "十", "十一", not "一十"
            pieces.push_back(leadingTen ? GetUnit(unit) : std::string(digits[static_cast<std::size_t>(d)]) + GetUnit(unit));
            written = true;
        } else if (written && rest / 10 > 0 && (pieces.empty() || pieces.back() != zero)) {
            pieces.emplace_back(zero);
        }
    }
    std::string out;
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) out += *it;
    return out;
}
