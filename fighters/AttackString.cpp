/*
 * Turns a clip event's attack string into an AttackString, or refuses it with a log line.
 * ParseAttackString cuts off the T part first, because splitFields does not split at T, then takes
 * the first four fields by position and range-checks the part. For example, N1P120H2S80T3 gives
 * the values 1, 120, 2 and 80 and a pause of 6 frames.
 */
#include "fighters/AttackString.h"

#include "platform/core/Log.h"

#include <charconv>
#include <string>
#include <vector>

namespace {

// A whole piece of decimal digits within int32; signs and spaces are not part of the format.
std::optional<std::int32_t> parseDecimal(std::string_view s) {
    // The digit test comes first because from_chars itself would accept a leading minus. Too large
    // a number passes this test and is refused below through ec.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc{} || end != s.data() + s.size()) return std::nullopt;
    return v;
}

// Splits at any of N, P, H and S, dropping empty pieces, into at most four: the fourth keeps the rest.
std::vector<std::string_view> splitFields(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t start = s.find_first_not_of("NPHS", i);
        if (start == std::string_view::npos) break;
        // The fourth piece is kept whole, so trailing text is not lost: in N1P2H3S4S5 it is 4S5,
        // which parseDecimal then refuses.
        if (out.size() == 3) {
            out.push_back(s.substr(start));
            break;
        }
        const std::size_t end = s.find_first_of("NPHS", start);
        out.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        i = end == std::string_view::npos ? s.size() : end;
    }
    return out;
}

std::optional<AttackString> refuse(std::string_view text, std::string_view why) {
    platform::log("attack string \"" + std::string(text) + "\" refused: " + std::string(why));
    return std::nullopt;
}

} // namespace

std::optional<AttackString> ParseAttackString(std::string_view text) {
    AttackString a;
    std::string_view rest = text;
    if (const std::size_t t = text.find('T'); t != std::string_view::npos) {
        const std::string_view pause = text.substr(t + 1);
        if (pause.find('T') != std::string_view::npos) return refuse(text, "the T part is not the last");
        const std::optional<std::int32_t> n = parseDecimal(pause);
        // The limit keeps the doubling below inside int32: 1073741823 becomes 2147483646. An empty
        // pause, as in a string ending in T, is refused here too.
        if (!n || *n > INT32_MAX / 2) return refuse(text, "the T part is not a decimal integer at the end");
        a.hitPauseFrames = 2 * *n;
        rest = text.substr(0, t);
    }
    const std::vector<std::string_view> fields = splitFields(rest);
    if (fields.size() < 4) return refuse(text, "fewer than four values");
    std::int32_t values[4] = {};
    for (std::size_t i = 0; i < 4; ++i) {
        const std::optional<std::int32_t> v = parseDecimal(fields[i]);
        if (!v) return refuse(text, "a value is not a decimal integer");
        values[i] = *v;
    }
    // parseDecimal lets no negative through, so the upper bound alone is enough before the cast.
    if (values[0] > static_cast<std::int32_t>(AttackPart::melee)) return refuse(text, "no such attack part");
    a.part = static_cast<AttackPart>(values[0]);
    a.damagePercent = values[1];
    a.hitLevel = values[2];
    a.hitSpeedPercent = values[3];
    return a;
}
