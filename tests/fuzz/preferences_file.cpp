// The preferences file reader on arbitrary bytes: it never crashes, and whatever it accepts comes back
// unchanged (bit for bit, floats included) through the writer and the reader again.
#include "platform/core/Preferences.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using platform::Preferences;

bool sameBits(const Preferences::Value& a, const Preferences::Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

bool sameEntries(const Preferences::Entries& a, const Preferences::Entries& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || !sameBits(i->second, j->second)) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto entries = Preferences::parse(text, &why);
    if (!entries) {
        if (why.empty()) std::abort();  // a rejection always says why
        return 0;
    }
    const std::string written = Preferences::format(*entries);
    const auto again = Preferences::parse(written);
    if (!again || !sameEntries(*entries, *again) || Preferences::format(*again) != written) std::abort();
    return 0;
}
