#pragma once
// Chapter and stage numbers written in Chinese numerals ("第十一章"), for 0 to 9999.
#include <string>

class NumberConverter {
public:
    // "零" for 0, the empty text for a negative number; places above the thousands get no unit.
    [[nodiscard]] static std::string NumberToChinese(int number);
    // The unit of a decimal place: "" for 1, "十" for 10, "百" for 100, "千" for 1000, "" otherwise.
    [[nodiscard]] static std::string GetUnit(int unit);
};
