/*
 * Turns the widget tree into textured, coloured triangles and draws them with OpenGL, one call for
 * each run that shares a texture and a clip. draw() first blurs what the framebuffer already
 * holds, then gathers the viewports and the outermost canvases and walks each canvas's tree. The
 * walk narrows and restores the clip kept in Impl and hands each graphic to a method that calls
 * Batch::use() before adding vertices. Depth testing is off, so the order of the walk alone
 * decides what covers what.
 */
#include "platform/render/UiRenderer.h"

#include "platform/core/Camera.h"
#include "platform/core/SceneObject.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GlTextureCache.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace platform::render {
namespace {

// Index: [SECTION] Batch, [SECTION] Widgets, [SECTION] Tree

//-----------------------------------------------------------------------------
// [SECTION] Batch
//-----------------------------------------------------------------------------

struct Vertex {
    // The attribute offsets in Batch::begin() rely on this order of nine floats, so a field added
    // or moved here needs the same change there and in the vertex shader.
    float x, y, u, v, r, g, b, a, coverage;  // coverage 1: the texture's red channel is the alpha
};

const char* const vertexSource = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
layout(location = 3) in float coverage;
uniform vec2 screen;
out vec2 vUv;
out vec4 vColour;
out float vCoverage;
void main() {
    gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
    vUv = uv;
    vColour = colour;
    vCoverage = coverage;
})";

const char* const fragmentSource = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
in float vCoverage;
uniform sampler2D image;
out vec4 fragColour;
void main() {
    vec4 t = texture(image, vUv);
    if (vCoverage > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    fragColour = t * vColour;
})";

struct Clip {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Clip&, const Clip&) = default;
};

std::optional<Clip> intersect(const std::optional<Clip>& a, const Rect& r) {
    const int x0 = int(std::floor(r.x)), y0 = int(std::floor(r.y));
    const int x1 = int(std::ceil(r.x + r.width)), y1 = int(std::ceil(r.y + r.height));
    Clip c{x0, y0, x1 - x0, y1 - y0};
    if (a) {
        const int cx0 = std::max(c.x, a->x), cy0 = std::max(c.y, a->y);
        const int cx1 = std::min(c.x + c.w, a->x + a->w), cy1 = std::min(c.y + c.h, a->y + a->h);
        // Rectangles that miss each other get size 0, as glScissor rejects negative sizes: an
        // outer clip of 0 to 100 and a rectangle from 120 give max(100 - 120, 0) = 0.
        c = {cx0, cy0, std::max(cx1 - cx0, 0), std::max(cy1 - cy0, 0)};
    }
    return c;
}

// Collects triangles between begin() and end(). Vertices carry neither texture nor clip, so use()
// has to come before the ones it is meant for; when it changes either, the triangles already
// waiting are drawn first.
class Batch {
public:
    void begin(unsigned prog, int width, int height) {
        program = prog;
        calls = 0;
        if (!vao) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            const auto stride = GLsizei(sizeof(Vertex));
            // Each of these calls records the buffer bound at that moment in the vertex array, so
            // vbo must be bound first. Counted in floats, the offsets are 0, 2, 4 and 8.
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
            glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
            for (GLuint i = 0; i < 4; ++i) glEnableVertexAttribArray(i);
        }
        glUseProgram(program);
        glUniform2f(glGetUniformLocation(program, "screen"), float(width), float(height));
        glUniform1i(glGetUniformLocation(program, "image"), 0);
        glBindVertexArray(vao);
        glDisable(GL_DEPTH_TEST);
        // Quads wind counter-clockwise but the fans of radial() run clockwise, so culling would
        // drop one of the two.
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_SCISSOR_TEST);
        clip.reset();
    }
    // Switches texture and clip, drawing what was batched under the old ones.
    void use(unsigned tex, const std::optional<Clip>& c) {
        if (tex == texture && c == clip) return;
        flush();
        texture = tex;
        clip = c;
    }
    void triangle(const Vertex& a, const Vertex& b, const Vertex& c) { vertices.insert(vertices.end(), {a, b, c}); }
    void quad(const Vertex& bl, const Vertex& br, const Vertex& tr, const Vertex& tl) {
        triangle(bl, br, tr);
        triangle(bl, tr, tl);
    }
    void flush() {
        if (vertices.empty()) return;
        if (clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(clip->x, clip->y, clip->w, clip->h);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
        vertices.clear();
        ++calls;
    }
    void end() {
        flush();
        glDisable(GL_SCISSOR_TEST);
        texture = 0;
    }
    ~Batch() {
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
    }
    int calls = 0;

private:
    unsigned program = 0, vao = 0, vbo = 0, texture = 0;
    std::optional<Clip> clip;
    std::vector<Vertex> vertices;
};

Vertex vtx(Vec2 p, Vec2 uv, Color c, float coverage = 0.0f) {
    return {p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a, coverage};
}

} // namespace

//-----------------------------------------------------------------------------
// [SECTION] Widgets
//-----------------------------------------------------------------------------

struct UiRenderer::Impl {
    unsigned program = 0;
    Batch batch;
    GlTextureCache textures{false};
    GlyphAtlas atlas;
    std::set<const SceneObject*> viewports;  // scroll views' viewports clip like masks
    std::optional<Clip> clip;

    // A rectangle with texture coordinates, optionally shown only up to `fill` (horizontal or vertical).
    void rect(const Rect& r, const Rect& uv, Color c) {
        batch.quad(vtx(r.min(), uv.min(), c), vtx({r.x + r.width, r.y}, {uv.x + uv.width, uv.y}, c),
                   vtx(r.max(), uv.max(), c), vtx({r.x, r.y + r.height}, {uv.x, uv.y + uv.height}, c));
    }

    static Vec2 uvAt(const Rect& r, const Rect& uv, Vec2 p) {
        return {uv.x + (p.x - r.x) / r.width * uv.width, uv.y + (p.y - r.y) / r.height * uv.height};
    }

    // Where a ray from `origin` at `degrees` (clockwise from up) leaves the rectangle.
    static Vec2 rayExit(const Rect& r, Vec2 origin, float degrees) {
        const Vec2 d{std::sin(degrees * deg2Rad), std::cos(degrees * deg2Rad)};
        float t = 1e9f;
        // The nearest edge ahead wins. A component within 1e-6 of zero counts as parallel: at -90
        // degrees the cosine can come out as a tiny negative number, and without the threshold the
        // bottom edge, where radial180 has its origin, would stop the ray at length 0.
        if (d.x > 1e-6f) t = std::min(t, (r.x + r.width - origin.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, (r.x - origin.x) / d.x);
        if (d.y > 1e-6f) t = std::min(t, (r.y + r.height - origin.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, (r.y - origin.y) / d.y);
        return origin + d * std::max(t, 0.0f);
    }

    // The part of the rectangle swept clockwise from `start` by `sweep` degrees round `origin`: a fan
    // through the rectangle's corners, so the edges stay straight.
    void radial(const Rect& r, const Rect& uv, Color c, Vec2 origin, float start, float sweep) {
        // The rim of the fan: the start, the corners inside the sweep and the end. For a square
        // with its centre as origin, start 0 and sweep 90, only the corner at 45 degrees
        // qualifies, so 0, 45 and 90 give two triangles that fill the upper right quarter.
        std::vector<float> angles{start};
        for (Vec2 corner : {r.min(), Vec2{r.x + r.width, r.y}, r.max(), Vec2{r.x, r.y + r.height}}) {
            const Vec2 d = corner - origin;
            // A corner that is the origin itself has no direction; radial90 fans out from such a
            // corner.
            if (d.sqrLength() < 1e-6f) continue;
            // x goes before y so that the angle runs clockwise from up, as in rayExit(). The loops
            // bring it into 0 to 360 after start: with start 0, a corner at -45 becomes 315 and
            // only a longer sweep reaches it.
            float a = std::atan2(d.x, d.y) * rad2Deg - start;
            while (a < 0.0f) a += 360.0f;
            while (a >= 360.0f) a -= 360.0f;
            if (a > 0.0f && a < sweep) angles.push_back(start + a);
        }
        angles.push_back(start + sweep);
        std::sort(angles.begin(), angles.end());
        for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
            const Vec2 p0 = rayExit(r, origin, angles[i]), p1 = rayExit(r, origin, angles[i + 1]);
            batch.triangle(vtx(origin, uvAt(r, uv, origin), c), vtx(p0, uvAt(r, uv, p0), c), vtx(p1, uvAt(r, uv, p1), c));
        }
    }

    // Screen pixels per canvas unit: the borders of a sliced sprite are in the canvas's units.
    static float canvasScale(const Component& widget) {
        for (const Transform* t = &widget.transform(); t; t = t->parent())
            if (const Canvas* c = t->sceneObject().getComponent<Canvas>()) return c->scaleFactor();
        return 1.0f;
    }

    // Nine-slice: the corners at their own size, the edges stretched along one axis, the middle along
    // both. Borders wider than the rectangle shrink in proportion, so the corners never overlap.
    void sliced(const Sprite& sprite, const Rect& r, const Rect& uv, Color c, float scale) {
        Sprite::Border b = sprite.border;
        // From canvas units to pixels. The texture size below takes the same scale, so it cancels
        // out in b.left / tw, which is the border's share of the texture.
        b = {b.left * scale, b.bottom * scale, b.right * scale, b.top * scale};
        const float across = b.left + b.right, up = b.bottom + b.top;
        // Borders of 40 + 40 pixels in a width of 60 give kx = 0.75: each side takes 30 and the
        // middle column vanishes. The texture coordinates are not reduced, so the corner pictures
        // are squeezed rather than cut.
        const float kx = across > r.width && across > 0.0f ? r.width / across : 1.0f;
        const float ky = up > r.height && up > 0.0f ? r.height / up : 1.0f;
        const float tw = float(sprite.texture->width) * scale, th = float(sprite.texture->height) * scale;
        const std::array<float, 4> xs{r.x, r.x + b.left * kx, r.x + r.width - b.right * kx, r.x + r.width};
        const std::array<float, 4> ys{r.y, r.y + b.bottom * ky, r.y + r.height - b.top * ky, r.y + r.height};
        const std::array<float, 4> us{uv.x, uv.x + b.left / tw, uv.x + uv.width - b.right / tw, uv.x + uv.width};
        const std::array<float, 4> vs{uv.y, uv.y + b.bottom / th, uv.y + uv.height - b.top / th, uv.y + uv.height};
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t i = 0; i < 3; ++i) {
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                rect({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                     {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, c);
            }
    }

    void image(const Image& img, Rect r) {
        const Sprite* sprite = img.activeSprite();
        Rect uv{0.0f, 0.0f, 1.0f, 1.0f};
        unsigned tex = textures.plain(255);
        if (sprite && sprite->texture && sprite->texture->width > 0 && sprite->texture->height > 0) {
            tex = textures.get(sprite->texture);
            const float tw = float(sprite->texture->width), th = float(sprite->texture->height);
            uv = {sprite->rect.x / tw, sprite->rect.y / th, sprite->rect.width / tw, sprite->rect.height / th};
            if (img.preserveAspect && sprite->rect.width > 0.0f && sprite->rect.height > 0.0f) {
                const float aspect = sprite->rect.width / sprite->rect.height;
                const Vec2 c = r.center();
                // Reduces the side that is too long and keeps the centre: a square sprite in 200 x
                // 100 is drawn 100 x 100, starting 50 left of the centre.
                if (r.width / std::max(r.height, 1e-6f) > aspect) r = {c.x - r.height * aspect * 0.5f, r.y, r.height * aspect, r.height};
                else r = {r.x, c.y - r.width / aspect * 0.5f, r.width, r.width / aspect};
            }
        }
        batch.use(tex, clip);
        if (img.type == Image::Type::sliced && sprite && sprite->texture)
            return sliced(*sprite, r, uv, img.color, canvasScale(img));
        const float fill = img.type == Image::Type::filled ? img.fillAmount() : 1.0f;
        if (fill <= 0.0f) return;
        if (fill >= 1.0f) return rect(r, uv, img.color);
        switch (img.fillMethod) {
        case Image::FillMethod::horizontal:
            // Position and texture coordinates are cut by the same fraction, so filling uncovers
            // the picture instead of squashing it.
            return rect({r.x, r.y, r.width * fill, r.height}, {uv.x, uv.y, uv.width * fill, uv.height}, img.color);
        case Image::FillMethod::vertical:
            return rect({r.x, r.y, r.width, r.height * fill}, {uv.x, uv.y, uv.width, uv.height * fill}, img.color);
        // The origins are the bottom left corner, the bottom middle and the centre. For radial180,
        // -90 points left, so a fill of 0.5 ends pointing straight up.
        case Image::FillMethod::radial90: return radial(r, uv, img.color, r.min(), 0.0f, 90.0f * fill);
        case Image::FillMethod::radial180: return radial(r, uv, img.color, {r.center().x, r.y}, -90.0f, 180.0f * fill);
        case Image::FillMethod::radial360: return radial(r, uv, img.color, r.center(), 0.0f, 360.0f * fill);
        }
    }

    void rawImage(const RawImage& raw, const Rect& r) {
        batch.use(textures.get(raw.texture), clip);
        rect(r, raw.uvRect, raw.color);
    }

    void polygon(const Polygon& poly, const RectTransform& rt) {
        const std::vector<Vec2> local = poly.vertices();
        if (local.size() < 3) return;
        batch.use(textures.plain(255), clip);
        const float s = rt.screenScale();
        const Vec2 pivot = rt.screenPivot();
        const Vec2 centre = pivot + rt.rect().center() * s;
        // One triangle per edge, all meeting in the rectangle's centre; the modulo joins the last
        // corner to the first. The shape has to be one whose edges can all be seen from that
        // centre.
        for (std::size_t i = 0; i < local.size(); ++i) {
            const Vec2 a = pivot + local[i] * s, b = pivot + local[(i + 1) % local.size()] * s;
            batch.triangle(vtx(centre, {}, poly.color), vtx(a, {}, poly.color), vtx(b, {}, poly.color));
        }
    }

    void text(const Text& t, const Rect& r, float scale, Vec2 offset, Color colour);
};

void UiRenderer::Impl::text(const Text& t, const Rect& r, float scale, Vec2 offset, Color colour) {
    static const std::shared_ptr<Font> fallback = Font::named("TTMeiHeiJ");
    const Font* font = t.font ? t.font.get() : fallback.get();
    if (!font || t.text().empty()) return;
    // Glyphs are requested at their size in screen pixels, not stretched afterwards: font size 14
    // at scale 1.5 gives 21.
    const int px = std::max(1, int(std::lround(float(t.fontSize) * scale)));
    const std::u32string cps = utf8ToCodePoints(t.text());
    const std::vector<LineInfo> lines = t.lineInfos();
    const float lineHeight = font->lineHeight(px) * t.lineSpacing;
    const float total = lineHeight * float(lines.size());
    const int anchor = static_cast<int>(t.alignment);
    // Relies on the alignment values running row by row: 5 gives row 1 and column 2, which is
    // middle right.
    const int row = anchor / 3, column = anchor % 3;  // upper, middle, lower; left, centre, right
    // y grows upwards, so the text block's top is the rectangle's top, half the total above its
    // centre, or the total above its bottom.
    const float top = row == 0 ? r.y + r.height : row == 1 ? r.center().y + total * 0.5f : r.y + total;
    batch.use(atlas.texture(), clip);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::size_t begin = std::size_t(std::max(lines[i].startCharIdx, 0));
        // A line runs to the start of the next one, less a closing line break, which would
        // otherwise count towards the width. The clamps keep the substr() arguments valid even if
        // the line starts do not fit the text.
        std::size_t end = i + 1 < lines.size() ? std::size_t(lines[i + 1].startCharIdx) : cps.size();
        end = std::min(end, cps.size());
        if (end > begin && cps[end - 1] == U'\n') --end;
        if (begin > end) begin = end;
        const std::u32string_view line = std::u32string_view(cps).substr(begin, end - begin);
        const float width = font->lineWidth(line, px);
        float pen = column == 0 ? r.x : column == 1 ? r.center().x - width * 0.5f : r.x + r.width - width;
        pen = std::round(pen + offset.x);
        // With top 100, ascender 16, line height 20 and no offset, the baselines are 84, 64 and so
        // on, rounded to whole pixels to match the glyph bitmaps.
        const float baseline = std::round(top - float(i) * lineHeight - font->ascender(px) + offset.y);
        for (char32_t cp : line) {
            const AtlasGlyph& g = atlas.glyph(*font, px, cp);
            batch.use(atlas.texture(), clip);  // a full atlas may have been replaced
            if (g.width > 0 && g.height > 0) {
                const float x0 = pen + float(g.left), y1 = baseline + float(g.top);
                const float x1 = x0 + float(g.width), y0 = y1 - float(g.height);
                batch.quad(vtx({x0, y0}, {g.u0, g.v1}, colour, 1.0f), vtx({x1, y0}, {g.u1, g.v1}, colour, 1.0f),
                           vtx({x1, y1}, {g.u1, g.v0}, colour, 1.0f), vtx({x0, y1}, {g.u0, g.v0}, colour, 1.0f));
            }
            // Outside the size test, because a space has no pixels but still moves the pen.
            pen += font->advance(cp, px);
        }
    }
}

//-----------------------------------------------------------------------------
// [SECTION] Tree
//-----------------------------------------------------------------------------

namespace {

void drawGraphics(UiRenderer::Impl& ui, const SceneObject& o, const RectTransform& rt) {
    const Rect r = rt.screenRect();
    const Outline* outline = o.getComponent<Outline>();
    if (outline && !outline->isEnabledInTree()) outline = nullptr;
    for (Graphic* g : o.getComponents<Graphic>()) {
        if (!g->isEnabledInTree() || g->color.a <= 0.0f) continue;
        if (const auto* text = dynamic_cast<const Text*>(g)) {
            const float s = rt.screenScale();
            // Only texts take the outline: four copies shifted along the diagonals, drawn first so
            // that the text itself lies over them.
            if (outline) {
                const Vec2 d = outline->effectDistance * s;
                for (Vec2 k : {Vec2{d.x, d.y}, Vec2{-d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, -d.y}})
                    ui.text(*text, r, s, k, outline->effectColor);
            }
            ui.text(*text, r, s, {}, text->color);
        } else if (const auto* image = dynamic_cast<const Image*>(g)) {
            ui.image(*image, r);
        } else if (const auto* raw = dynamic_cast<const RawImage*>(g)) {
            ui.rawImage(*raw, r);
        } else if (const auto* poly = dynamic_cast<const Polygon*>(g)) {
            ui.polygon(*poly, rt);
        }
    }
}

// Draws an object before its children, so children cover their parents. An object without a
// RectTransform draws nothing itself, yet its children are still visited.
void drawTree(UiRenderer::Impl& ui, const SceneObject& o) {
    if (!o.isActive()) return;
    const std::optional<Clip> outer = ui.clip;
    if (const RectTransform* rt = o.getComponent<RectTransform>()) {
        const Mask* mask = o.getComponent<Mask>();
        if (mask && !mask->isEnabledInTree()) mask = nullptr;
        // The mask's own graphic is drawn before the clip narrows, so only the clips above it cut
        // it.
        if (!mask || mask->showMaskGraphic) drawGraphics(ui, o, *rt);
        if (mask || ui.viewports.contains(&o)) ui.clip = intersect(ui.clip, rt->screenRect());
    }
    if (!ui.clip || (ui.clip->w > 0 && ui.clip->h > 0)) {
        const Transform& t = o.transform();
        for (std::size_t i = 0; i < t.childCount(); ++i) drawTree(ui, t.child(i)->sceneObject());
    }
    ui.clip = outer;
}

// A nested canvas is reached by the walk of the outer one, so listing it too would draw it twice.
// Its own sortingOrder is not consulted there.
bool insideAnotherCanvas(const Canvas& c) {
    for (const Transform* p = c.transform().parent(); p; p = p->parent())
        if (p->sceneObject().getComponent<Canvas>()) return true;
    return false;
}

// The translucent backgrounds' source: the picture drawn so far, blurred, handed to the main
// camera's screen blur when it has one.
void blurScreen(int width, int height) {
    const Camera* camera = Camera::main();
    ScreenBlur* blur = camera ? camera->getComponent<ScreenBlur>() : nullptr;
    // Leaves before the read-back, because glReadPixels makes the program wait for the graphics
    // card, a cost worth paying only for an enabled blur.
    if (!blur || !blur->isEnabledInTree()) return;
    std::vector<std::uint8_t> picture(std::size_t(width) * std::size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
    blur->setBlurredScreen(blurredPicture(picture, width, height));
}

} // namespace

std::shared_ptr<Texture2D> blurredPicture(const std::vector<std::uint8_t>& rgba, int width, int height) {
    constexpr int shrink = 4, radius = 2;
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) return nullptr;
    const int w = std::max(1, width / shrink), h = std::max(1, height / shrink);
    // The mean of each shrink x shrink block, then a box blur across and then down.
    std::vector<float> small(std::size_t(w) * std::size_t(h) * 3, 0.0f), pass(small.size());
    // Leftover columns and rows beyond the last whole block are ignored: a width of 1923 gives w =
    // 480 and drops 3 columns. Each sample is divided by 16 as it is added, so the sum is the
    // mean.
    for (int y = 0; y < h * shrink && y < height; ++y)
        for (int x = 0; x < w * shrink && x < width; ++x)
            for (int k = 0; k < 3; ++k)
                small[(std::size_t(y / shrink) * std::size_t(w) + std::size_t(x / shrink)) * 3 + std::size_t(k)] +=
                    float(rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + std::size_t(k)]) /
                    float(shrink * shrink);
    // Blurs along one axis, picked by dx and dy. Two passes of 5 samples equal one 5 x 5 square of
    // 25 at less work.
    auto box = [&](const std::vector<float>& from, std::vector<float>& to, int dx, int dy) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k) {
                    float sum = 0.0f;
                    for (int i = -radius; i <= radius; ++i) {
                        // Beyond the border the edge pixel repeats: at x = 0 the samples are 0, 0,
                        // 0, 1 and 2. The divisor stays 5 and the edges do not darken.
                        const int sx = std::clamp(x + i * dx, 0, w - 1), sy = std::clamp(y + i * dy, 0, h - 1);
                        sum += from[(std::size_t(sy) * std::size_t(w) + std::size_t(sx)) * 3 + std::size_t(k)];
                    }
                    to[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3 + std::size_t(k)] = sum / float(2 * radius + 1);
                }
    };
    // Source and target must differ, since writing in place would feed already blurred neighbours
    // into the next pixels. The second pass leaves the result in small.
    box(small, pass, 1, 0);
    box(pass, small, 0, 1);
    auto out = std::make_shared<Texture2D>();
    out->name = "BlurredScreen";
    out->width = w;
    out->height = h;
    out->rgba.resize(std::size_t(w) * std::size_t(h) * 4, 255);
    for (std::size_t i = 0; i < std::size_t(w) * std::size_t(h); ++i)
        for (std::size_t k = 0; k < 3; ++k) out->rgba[i * 4 + k] = std::uint8_t(std::lround(small[i * 3 + k]));
    return out;
}

UiRenderer::UiRenderer() : impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
UiRenderer::~UiRenderer() = default;

int UiRenderer::drawCalls() const noexcept { return impl->batch.calls; }

void UiRenderer::draw(int width, int height) {
    Impl& ui = *impl;
    // Linked on the first draw, when a context is current. While linking fails the program stays 0
    // and the next draw tries again.
    if (!ui.program) ui.program = linkProgram("ui", vertexSource, fragmentSource);
    if (!ui.program || width <= 0 || height <= 0) return;
    ui.textures.dropExpired();
    blurScreen(width, height);
    // Filled afresh in each pass, so no pointer to an object from an earlier frame is left in it.
    ui.viewports.clear();
    for (const ScrollRect* s : SceneObject::findObjectsOfType<ScrollRect>())
        if (const RectTransform* v = s->viewport.get()) ui.viewports.insert(&v->sceneObject());
    std::vector<Canvas*> canvases;
    for (Canvas* c : SceneObject::findObjectsOfType<Canvas>())
        if (c->isEnabledInTree() && !insideAnotherCanvas(*c)) canvases.push_back(c);
    // Stable, so canvases with equal sortingOrder keep the order in which they were found.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    ui.batch.begin(ui.program, width, height);
    ui.clip.reset();
    for (const Canvas* c : canvases) drawTree(ui, c->sceneObject());
    ui.batch.end();
}

} // namespace platform::render
