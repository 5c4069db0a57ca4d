"""Small icons: the lane shop's items ("moba_" + item name), currencies, elements, stars and the
connection quality marks. Every icon is a glyph with a dark outline on a tile or on nothing."""
import math

from raster import Canvas, circle, ellipse, polygon, rect, regular, segment, shade, star, union, vertical

INK = (0.13, 0.11, 0.16)
METAL = (0.8, 0.83, 0.88)
GOLD = (1.0, 0.8, 0.25)
WOOD = (0.6, 0.4, 0.22)
LEATHER = (0.55, 0.33, 0.2)

# Tile colours by item level: plain, fine, best.
TIERS = {1: ((0.55, 0.6, 0.68), (0.3, 0.33, 0.4)), 2: ((0.3, 0.72, 0.62), (0.1, 0.36, 0.38)),
         3: ((0.78, 0.48, 0.95), (0.33, 0.16, 0.5))}
# Accent colours of an item's variant (the part of its name after the first "_").
VARIANTS = {"blood": (0.9, 0.15, 0.2), "zeroEN": (0.3, 0.6, 1.0), "critical": (1.0, 0.55, 0.1),
            "golden": GOLD, "ice": (0.55, 0.9, 1.0), "g": (0.3, 0.85, 0.35), "r": (0.95, 0.3, 0.3),
            "y": (1.0, 0.85, 0.2), "def": (0.45, 0.65, 0.95), "armor": (0.6, 0.65, 0.75),
            "dmg": (0.95, 0.35, 0.2), "en": (0.3, 0.6, 1.0), "sen": (0.9, 0.5, 0.95),
            "combo": (1.0, 0.6, 0.2), "rise": (0.4, 0.9, 0.5), "honor": GOLD, "dodgeDEF": (0.45, 0.65, 0.95),
            "dodgeDMG": (0.95, 0.35, 0.2), "jump": (0.4, 0.9, 0.5)}


def _blade(cv, ax, ay, bx, by, width, colour, line):
    """A straight blade from hilt (a) to point (b) with a guard and grip."""
    dx, dy = bx - ax, by - ay
    n = math.hypot(dx, dy)
    ux, uy, px, py = dx / n, dy / n, -dy / n, dx / n
    edge = polygon([(ax + px * width, ay + py * width), (bx - ux * width * 2 + px * width, by - uy * width * 2 + py * width),
                    (bx, by), (bx - ux * width * 2 - px * width, by - uy * width * 2 - py * width),
                    (ax - px * width, ay - py * width)])
    cv.outlined(edge, colour, INK, line)
    cv.outlined(segment(ax + px * width * 2.2, ay + py * width * 2.2, ax - px * width * 2.2, ay - py * width * 2.2,
                        width * 0.45), GOLD, INK, line * 0.8)
    cv.outlined(segment(ax, ay, ax - ux * width * 3.2, ay - uy * width * 3.2, width * 0.45), LEATHER, INK, line * 0.8)


def item_glyph(cv, kind, accent, s, line):
    """Draws item kind `kind` in a 64-unit box scaled by s."""
    def p(*pts):
        return [(x * s, y * s) for x, y in pts]
    if kind in ("sword", "dagger", "blade"):
        length = {"dagger": 0.65, "sword": 1.0, "blade": 1.0}[kind]
        _blade(cv, 20 * s, 44 * s, (20 + 26 * length) * s, (44 - 26 * length) * s,
               (5.5 if kind == "blade" else 4.0) * s, METAL, line)
    elif kind == "spear":
        cv.outlined(segment(14 * s, 52 * s, 44 * s, 22 * s, 2.6 * s), WOOD, INK, line)
        cv.outlined(polygon(p((54, 10), (38, 20), (44, 26))), METAL, INK, line)
    elif kind in ("axe", "sickle", "hammer"):
        cv.outlined(segment(18 * s, 52 * s, 40 * s, 16 * s, 2.8 * s), WOOD, INK, line)
        head = {"axe": circle(44 * s, 22 * s, 12 * s).minus(circle(58 * s, 30 * s, 10 * s)),
                "sickle": circle(38 * s, 22 * s, 14 * s).minus(circle(32 * s, 28 * s, 13 * s)),
                "hammer": polygon(p((28, 10), (50, 22), (44, 32), (22, 20)))}[kind]
        cv.outlined(head, METAL, INK, line)
    elif kind == "gloves":
        cv.outlined(union(rect(18 * s, 22 * s, 46 * s, 46 * s, 9 * s), ellipse(16 * s, 34 * s, 6 * s, 9 * s)),
                    (0.85, 0.25, 0.2), INK, line)
        cv.fill(rect(20 * s, 44 * s, 44 * s, 52 * s, 2 * s), shade(METAL, 0.9))
    elif kind == "amulet":
        cv.fill(circle(32 * s, 22 * s, 14 * s).ring(2.4 * s), GOLD)
        cv.outlined(regular(32 * s, 42 * s, 10 * s, 6), accent, INK, line)
    elif kind in ("hat", "helmet", "crown"):
        shapes = {"hat": union(ellipse(32 * s, 42 * s, 22 * s, 6 * s), rect(20 * s, 18 * s, 44 * s, 42 * s, 6 * s)),
                  "helmet": union(circle(32 * s, 36 * s, 18 * s).within(rect(0, 0, 64 * s, 40 * s)),
                                  rect(13 * s, 36 * s, 51 * s, 44 * s, 2 * s)),
                  "crown": polygon(p((12, 46), (12, 20), (22, 32), (32, 14), (42, 32), (52, 20), (52, 46)))}
        cv.outlined(shapes[kind], {"hat": LEATHER, "helmet": METAL, "crown": GOLD}[kind], INK, line)
        cv.fill(circle(32 * s, 38 * s, 4 * s), accent)
    elif kind == "ring":
        cv.outlined(circle(32 * s, 38 * s, 14 * s).ring(4.5 * s), GOLD, INK, line)
        cv.outlined(regular(32 * s, 21 * s, 8 * s, 4), accent, INK, line)
    elif kind == "shield":
        cv.outlined(polygon(p((14, 14), (50, 14), (50, 32), (32, 54), (14, 32))), shade(METAL, 0.85), INK, line)
        cv.fill(polygon(p((20, 19), (44, 19), (44, 31), (32, 46), (20, 31))), accent)
    elif kind == "armor":
        cv.outlined(polygon(p((12, 20), (24, 12), (40, 12), (52, 20), (46, 28), (44, 52), (20, 52), (18, 28))),
                    shade(METAL, 0.9), INK, line)
        cv.fill(rect(26 * s, 24 * s, 38 * s, 46 * s, 3 * s), accent)
    elif kind == "boots":
        cv.outlined(polygon(p((18, 12), (32, 12), (32, 40), (50, 44), (50, 52), (18, 52))), LEATHER, INK, line)
        cv.fill(rect(18 * s, 46 * s, 50 * s, 52 * s), accent)


def item(name, size=64):
    """"moba_<item>": the item's glyph on a tile coloured by its level, its variant as a gem."""
    stem, _, variant = name.partition("_")
    kind = stem.rstrip("0123456789")
    level = int(stem[len(kind):] or 1)
    cv = Canvas(size, size)
    s = size / 64.0
    top, bottom = TIERS[level]
    tile = rect(2 * s, 2 * s, 62 * s, 62 * s, 10 * s)
    cv.fill(tile, INK)
    cv.fill(tile.grow(-2.5 * s), vertical(top, bottom, 4 * s, 60 * s))
    cv.fill(rect(5 * s, 5 * s, 59 * s, 20 * s, 7 * s), (1, 1, 1), 0.12)
    accent = VARIANTS.get(variant, shade(top, 1.4))
    item_glyph(cv, kind, accent, s, 2.0 * s)
    if variant:
        cv.outlined(regular(52 * s, 52 * s, 7 * s, 4), accent, INK, 1.6 * s)
    for i in range(level):
        cv.outlined(star((10 + i * 8) * s, 10 * s, 4 * s, 1.8 * s), GOLD, INK, 1.0 * s)
    return cv


def currency(kind, size=48):
    """"coin", "gem", "ticket", "stone": the currencies' marks."""
    cv = Canvas(size, size)
    s, line = size / 48.0, 2.0 * size / 48.0
    if kind == "coin":
        cv.outlined(circle(24 * s, 24 * s, 19 * s), vertical((1.0, 0.88, 0.35), (0.9, 0.6, 0.1), 5 * s, 43 * s), INK, line)
        cv.fill(circle(24 * s, 24 * s, 13 * s).ring(2 * s), (0.8, 0.52, 0.08))
        cv.fill(rect(21 * s, 16 * s, 27 * s, 32 * s, 2 * s), (1.0, 0.95, 0.6))
    elif kind == "gem":
        cv.outlined(polygon([(10 * s, 18 * s), (18 * s, 9 * s), (30 * s, 9 * s), (38 * s, 18 * s), (24 * s, 40 * s)]),
                    (0.3, 0.75, 1.0), INK, line)
        cv.fill(polygon([(10 * s, 18 * s), (38 * s, 18 * s), (24 * s, 40 * s)]), (0.15, 0.5, 0.9))
        cv.fill(polygon([(18 * s, 9 * s), (24 * s, 18 * s), (30 * s, 9 * s)]), (0.75, 0.95, 1.0))
    elif kind == "ticket":
        body = rect(5 * s, 13 * s, 43 * s, 35 * s, 4 * s).minus(circle(5 * s, 24 * s, 5 * s)).minus(circle(43 * s, 24 * s, 5 * s))
        cv.outlined(body, (1.0, 0.45, 0.6), INK, line)
        for y in range(16, 34, 4):
            cv.fill(rect(31 * s, y * s, 33 * s, (y + 2) * s), (1, 1, 1), 0.8)
        cv.fill(star(19 * s, 24 * s, 6 * s, 2.6 * s), (1.0, 0.95, 0.7))
    elif kind == "stone":
        cv.outlined(polygon([(24 * s, 5 * s), (37 * s, 18 * s), (32 * s, 42 * s), (16 * s, 42 * s), (11 * s, 18 * s)]),
                    (0.7, 0.45, 0.95), INK, line)
        cv.fill(polygon([(24 * s, 5 * s), (30 * s, 20 * s), (24 * s, 42 * s), (18 * s, 20 * s)]), (0.85, 0.7, 1.0))
    return cv


ELEMENTS = {"fire": (1.0, 0.45, 0.15), "water": (0.25, 0.6, 1.0), "metal": (0.95, 0.8, 0.35),
            "wood": (0.35, 0.8, 0.3), "earth": (0.7, 0.5, 0.28)}


def element(name, size=48):
    """"element_<name>": the element's mark in a round badge of its colour."""
    cv = Canvas(size, size)
    s, line = size / 48.0, 1.8 * size / 48.0
    c = ELEMENTS[name]
    cv.outlined(circle(24 * s, 24 * s, 20 * s), vertical(shade(c, 0.75), shade(c, 0.45), 4 * s, 44 * s), INK, line)
    light = shade(c, 1.5)
    if name == "fire":
        glyph = union(circle(24 * s, 30 * s, 9 * s), polygon([(15 * s, 30 * s), (24 * s, 8 * s), (33 * s, 30 * s)]))
    elif name == "water":
        glyph = union(circle(24 * s, 29 * s, 9 * s), polygon([(15.5 * s, 27 * s), (24 * s, 9 * s), (32.5 * s, 27 * s)]))
    elif name == "metal":
        glyph = polygon([(12 * s, 32 * s), (17 * s, 17 * s), (31 * s, 17 * s), (36 * s, 32 * s)])
    elif name == "wood":
        glyph = ellipse(24 * s, 22 * s, 8 * s, 13 * s)
        cv.fill(segment(24 * s, 22 * s, 24 * s, 38 * s, 1.6 * s), INK)
    else:
        glyph = polygon([(9 * s, 35 * s), (20 * s, 14 * s), (26 * s, 24 * s), (30 * s, 18 * s), (39 * s, 35 * s)])
    cv.outlined(glyph, light, INK, line)
    return cv


def star_icon(lit, size=40):
    """"star-1" (earned) and "star-0" (not yet)."""
    cv = Canvas(size, size)
    s = size / 40.0
    shape = star(20 * s, 21 * s, 17 * s, 7.5 * s)
    cv.outlined(shape, vertical((1.0, 0.9, 0.4), (0.95, 0.6, 0.1), 4 * s, 36 * s) if lit else (0.35, 0.36, 0.42),
                INK, 2.0 * s)
    if lit:
        cv.fill(star(17 * s, 17 * s, 5 * s, 2.2 * s), (1, 1, 0.85), 0.8)
    return cv


def ping(bars, size=32):
    """"ping_green", "ping_yellow", "ping_red": signal bars drawn white (the screen tints them), the
    bars past the quality dimmed."""
    cv = Canvas(size, size)
    s = size / 32.0
    for i in range(3):
        h = (8 + i * 8) * s
        r = rect((4 + i * 9) * s, 28 * s - h, (11 + i * 9) * s, 28 * s, 1.5 * s)
        cv.fill(r.grow(1.2 * s), (0, 0, 0), 0.5)
        cv.fill(r, (1, 1, 1), 1.0 if i < bars else 0.3)
    return cv


def kill_bar(blue, w=128, h=40):
    """"kill_bar_1" (blue camp) and "kill_bar_2" (red): the kill feed's banner, a nine-slice."""
    cv = Canvas(w, h)
    c = (0.2, 0.5, 0.95) if blue else (0.9, 0.25, 0.25)
    band = polygon([(10, 3), (w - 2, 3), (w - 10, h - 3), (2, h - 3)])
    cv.fill(band.grow(1.5), INK, 0.9)
    cv.fill(band, vertical(shade(c, 1.2), shade(c, 0.6), 3, h - 3), 0.92)
    cv.fill(rect(10, 5, w - 10, 11, 3), (1, 1, 1), 0.18)
    cv.text["nine-slice"] = "16 8 16 8"
    return cv


def crystal_texture(colour, size=64):
    """"Tow_Crystals_Red": the surface of an enemy tower's crystal, facets of one hue in light and
    shade (the game paints it on every mesh of the towers of the other camp)."""
    cv = Canvas(size, size)
    s = float(size)
    cv.fill(rect(0, 0, s, s), shade(colour, 0.8))
    facets = [([(0, 0), (s * 0.6, 0), (0, s * 0.5)], 1.25), ([(s, 0), (s, s * 0.7), (s * 0.35, s * 0.2)], 0.65),
              ([(0, s), (s * 0.3, s * 0.45), (s * 0.75, s)], 1.1), ([(s, s), (s * 0.55, s * 0.6), (s, s * 0.25)], 0.9)]
    for points, k in facets:
        cv.fill(polygon(points), shade(colour, k))
    cv.fill(segment(s * 0.2, s * 0.85, s * 0.8, s * 0.15, 1.5), (1, 1, 1), 0.35)
    return cv
