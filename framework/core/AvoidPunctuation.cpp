#include "framework/core/AvoidPunctuation.h"

void AvoidPunctuation::Refresh() {
    if (text().empty() || text() == lastAdjusted) return;
    const std::u32string current = platform::utf8ToCodePoints(text());
    std::u32string builder = current;
    // Indices of the last layout; earlier insertions are not counted into later ones.
    const auto lines = lineInfos();
    // Going from the last line to the first keeps the smaller indices valid: with marks at 5 and
    // 10, the space inserted at 9 leaves index 4 where it was.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const int start = it->startCharIdx;
        if (start > 0 && std::size_t(start) < current.size() &&
            CullList.find(current[std::size_t(start)]) != std::u32string::npos)
            builder.insert(std::size_t(start - 1), 1, U' ');
    }
    // Stored before setText so that the next frame's Refresh recognises its own output.
    lastAdjusted = platform::codePointsToUtf8(builder);
    setText(lastAdjusted);
}
