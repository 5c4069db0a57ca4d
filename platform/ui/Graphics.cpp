/*
 * Holds the computed parts of the visible widgets: the image fill, text measuring and line
 * breaking, and polygon corners. Text results are worked out on each call from the current
 * content, font and rectangle, so there is no layout to invalidate after a change.
 */
#include "platform/ui/Graphics.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Image::setFillAmount(float amount) {
    // NaN is caught first because std::clamp would let it through.
    fill = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Text::setText(std::string text) {
    if (text == content) return;
    content = std::move(text);
    // Runs after the content is stored, so an override reads the new text.
    onTextChanged();
}

const Font* Text::usedFont() const {
    if (font) return font.get();
    // Looked up once for the whole process; a file registered for this name later does not change
    // it.
    static const std::shared_ptr<Font> fallback = Font::named("TTMeiHeiJ");
    return fallback.get();
}

float Text::preferredWidth() const {
    const Font* f = usedFont();
    if (!f) return 0.0f;
    const std::u32string cps = utf8ToCodePoints(content);
    float widest = 0.0f;
    std::size_t start = 0;
    // The <= lets an empty last line be visited and makes empty text run once. The loop still
    // ends, as start moves past the size.
    while (start <= cps.size()) {
        std::size_t end = cps.find(U'\n', start);
        if (end == std::u32string::npos) end = cps.size();
        widest = std::max(widest, f->lineWidth(std::u32string_view(cps).substr(start, end - start), fontSize));
        start = end + 1;
    }
    return widest;
}

std::vector<LineInfo> Text::lineInfos() const {
    std::vector<LineInfo> lines;
    const Font* f = usedFont();
    const float height = f ? f->lineHeight(fontSize) * lineSpacing : 0.0f;
    const std::u32string cps = utf8ToCodePoints(content);
    const RectTransform* rt = rectTransform();
    // A limit of 0 stands for no wrapping.
    const float limit = (wrap && rt) ? rt->rect().width : 0.0f;
    // The first line is there even for empty text, so the preferred height is then one line.
    lines.push_back({0, height});
    float x = 0.0f;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == U'\n') {
            lines.push_back({int(i + 1), height});
            x = 0.0f;
            continue;
        }
        const float adv = f ? f->advance(cps[i], fontSize) : 0.0f;
        // A character that does not fit starts the next line (never on an empty line).
        if (limit > 0.0f && x > 0.0f && x + adv > limit) {
            // The character at i opens the new line. With a limit of 25 and advances of 10,
            // "abcde" breaks at indices 2 and 4.
            lines.push_back({int(i), height});
            x = 0.0f;
        }
        x += adv;
    }
    return lines;
}

float Text::preferredHeight() const {
    float h = 0.0f;
    for (const LineInfo& l : lineInfos()) h += l.height;
    return h;
}

std::vector<Vec2> Polygon::vertices() const {
    std::vector<Vec2> out;
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    const Vec2 c = r.center();
    const std::size_t n = distances.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Sine on x and cosine on y start the first vertex straight up. With four distances of 1
        // in a 100 by 60 rectangle, the second vertex lies 50 to the right of the centre. An empty
        // list never gets here, so n is not zero.
        const float angle = float(i) * 2.0f * pi / float(n);
        const float d = std::clamp(distances[i], 0.0f, 1.0f);
        out.push_back({c.x + std::sin(angle) * d * r.width * 0.5f, c.y + std::cos(angle) * d * r.height * 0.5f});
    }
    return out;
}

} // namespace platform
