#pragma once
// Interned names: one small integer per distinct text, the same for the whole process, so code that
// asks "is the machine in state X" many times a step compares integers instead of strings.
//
// Ids number texts in the order they were first interned: they compare equal exactly when the texts
// are equal, but differ between processes, so they are compared and never stored, sent or summed.
// The table only grows (a few hundred state names); interning and text() lock, comparing does not.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::anim {

class NameId {
public:
    NameId() = default;  // the empty name
    explicit NameId(std::string_view text);

    [[nodiscard]] const std::string& text() const;
    [[nodiscard]] constexpr std::uint32_t value() const noexcept { return id; }
    friend constexpr bool operator==(NameId, NameId) = default;

private:
    std::uint32_t id = 0;
};

} // namespace platform::anim
