"""A small anti-aliased rasterizer for flat interface art, and a PNG writer.

Shapes are signed distance functions (negative inside); a fill covers each pixel by how far its centre
lies inside the edge, so edges come out smooth without supersampling. Colours are (r, g, b) or
(r, g, b, a) in 0..1; a fill may also take a function of the pixel centre (gradients). Everything is
plain Python and deterministic: the same calls write the same bytes.
"""
import math
import struct
import zlib


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def shade(c, k):
    """`c` darker (k < 1) or lighter towards white (k > 1)."""
    if k <= 1.0:
        return tuple(x * k for x in c[:3]) + tuple(c[3:])
    return tuple(x + (1.0 - x) * (k - 1.0) for x in c[:3]) + tuple(c[3:])


def hsv(h, s, v):
    h6 = (h % 1.0) * 6.0
    i, f = int(h6), h6 - int(h6)
    p, q, t = v * (1 - s), v * (1 - s * f), v * (1 - s * (1 - f))
    return [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i % 6]


# ---------------------------------------------------------------------------------------------------
# Shapes: sdf(x, y) and a bounding box (x0, y0, x1, y1)
# ---------------------------------------------------------------------------------------------------


class Shape:
    def __init__(self, sdf, box):
        self.sdf, self.box = sdf, box

    def grow(self, t):
        """The shape with its edge moved out by t (in by a negative t)."""
        x0, y0, x1, y1 = self.box
        return Shape(lambda x, y: self.sdf(x, y) - t, (x0 - t, y0 - t, x1 + t, y1 + t))

    def moved(self, dx, dy):
        x0, y0, x1, y1 = self.box
        return Shape(lambda x, y: self.sdf(x - dx, y - dy), (x0 + dx, y0 + dy, x1 + dx, y1 + dy))

    def minus(self, other):
        return Shape(lambda x, y: max(self.sdf(x, y), -other.sdf(x, y)), self.box)

    def within(self, other):
        """The part of this shape inside `other`."""
        return Shape(lambda x, y: max(self.sdf(x, y), other.sdf(x, y)), self.box)

    def ring(self, width):
        x0, y0, x1, y1 = self.box
        w = width / 2.0
        return Shape(lambda x, y: abs(self.sdf(x, y)) - w, (x0 - w, y0 - w, x1 + w, y1 + w))


def union(*shapes):
    box = (min(s.box[0] for s in shapes), min(s.box[1] for s in shapes),
           max(s.box[2] for s in shapes), max(s.box[3] for s in shapes))
    return Shape(lambda x, y: min(s.sdf(x, y) for s in shapes), box)


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def ellipse(cx, cy, rx, ry):
    # Scaled distance: close enough to a true distance for the gentle ellipses used here.
    k = min(rx, ry)
    return Shape(lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * k,
                 (cx - rx, cy - ry, cx + rx, cy + ry))


def rect(x0, y0, x1, y1, radius=0.0):
    cx, cy, hw, hh = (x0 + x1) / 2.0, (y0 + y1) / 2.0, (x1 - x0) / 2.0, (y1 - y0) / 2.0
    r = min(radius, hw, hh)

    def sdf(x, y):
        qx, qy = abs(x - cx) - (hw - r), abs(y - cy) - (hh - r)
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return Shape(sdf, (x0, y0, x1, y1))


def segment(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9

    def sdf(x, y):
        t = clamp(((x - ax) * dx + (y - ay) * dy) / ll)
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - r
    return Shape(sdf, (min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r))


def polygon(points):
    pts = [(float(x), float(y)) for x, y in points]
    edges = list(zip(pts, pts[1:] + pts[:1]))

    def sdf(x, y):
        d, inside = 1e9, False
        for (ax, ay), (bx, by) in edges:
            ex, ey = bx - ax, by - ay
            t = clamp(((x - ax) * ex + (y - ay) * ey) / ((ex * ex + ey * ey) or 1e-9))
            d = min(d, math.hypot(x - ax - ex * t, y - ay - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (by - ay):
                inside = not inside
        return -d if inside else d
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return Shape(sdf, (min(xs), min(ys), max(xs), max(ys)))


def star(cx, cy, outer, inner, points=5, turn=-math.pi / 2):
    corners = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = turn + i * math.pi / points
        corners.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(corners)


def regular(cx, cy, r, sides, turn=-math.pi / 2):
    return polygon([(cx + r * math.cos(turn + i * 2 * math.pi / sides),
                     cy + r * math.sin(turn + i * 2 * math.pi / sides)) for i in range(sides)])


# ---------------------------------------------------------------------------------------------------
# Canvas
# ---------------------------------------------------------------------------------------------------


def vertical(top, bottom, y0, y1):
    """A fill colour going from `top` at y0 to `bottom` at y1."""
    return lambda x, y: mix(top, bottom, clamp((y - y0) / ((y1 - y0) or 1.0)))


class Canvas:
    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.w, self.h = width, height
        bg = tuple(background) + (1.0,) * (4 - len(background))
        self.px = [list(bg) for _ in range(width * height)]
        self.text = {}

    def fill(self, shape, colour, alpha=1.0):
        x0, y0, x1, y1 = shape.box
        for y in range(max(0, int(y0) - 1), min(self.h, int(math.ceil(y1)) + 1)):
            for x in range(max(0, int(x0) - 1), min(self.w, int(math.ceil(x1)) + 1)):
                cx, cy = x + 0.5, y + 0.5
                cover = clamp(0.5 - shape.sdf(cx, cy))
                if cover <= 0.0:
                    continue
                c = colour(cx, cy) if callable(colour) else colour
                a = (c[3] if len(c) > 3 else 1.0) * cover * alpha
                self._blend(y * self.w + x, c, a)
        return self

    def outlined(self, shape, colour, edge, width):
        """The shape in `colour` with an outline of `width` in `edge` about it."""
        self.fill(shape.grow(width), edge)
        return self.fill(shape, colour)

    def _blend(self, i, c, a):
        d = self.px[i]
        out = a + d[3] * (1.0 - a)
        if out <= 0.0:
            return
        for k in range(3):
            d[k] = (c[k] * a + d[k] * d[3] * (1.0 - a)) / out
        d[3] = out

    def png(self):
        """The canvas as PNG bytes: RGBA, each row filtered 'up' (flat art compresses well), any text
        entries as tEXt chunks."""
        raw = bytearray()
        prev = bytes(self.w * 4)
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a <= 0.002:
                    row += b"\0\0\0\0"
                else:
                    row += bytes(int(round(clamp(v) * 255)) for v in (r, g, b, a))
            raw.append(2)  # filter: up
            raw += bytes((c - p) & 0xFF for c, p in zip(row, prev))
            prev = bytes(row)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        for key in sorted(self.text):
            out += chunk(b"tEXt", key.encode("latin-1") + b"\0" + self.text[key].encode("latin-1"))
        return out + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
