"""The heroes drawn flat for the interface: round portraits, bust cards and emoji faces.

Each hero takes the headwear, extras and weapon of its model and the colours of its model's skin and
colour variant (tools/models/make_models.py), so a portrait matches the hero on the field.
"""
import importlib.util
import math
import os

from raster import Canvas, circle, clamp, ellipse, mix, polygon, rect, segment, shade, star, vertical

_spec = importlib.util.spec_from_file_location(
    "make_models", os.path.join(os.path.dirname(__file__), "..", "models", "make_models.py"))
models = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(models)

INK = (0.13, 0.11, 0.16)
SKIN = models.BASE[models.SKIN]
METAL = models.BASE[models.METAL]
WOOD = models.BASE[models.WOOD]


def hero_index(unit):
    return [h[0] for h in models.HEROES].index(unit)


def hero_info(unit):
    name, build, head, weapon, side, extras = models.HEROES[hero_index(unit)]
    return {"head": head, "weapon": weapon, "extras": extras}


def palette(unit, skin, colour):
    p = models.hero_palette(hero_index(unit), skin, colour)
    return {"cloth": p[models.CLOTH], "trim": p[models.TRIM], "hair": p[models.HAIR], "accent": p[models.ACCENT]}


# ---------------------------------------------------------------------------------------------------
# Parts, drawn about a head of radius r centred on (x, y)
# ---------------------------------------------------------------------------------------------------


def _top(x, y, r, k=1.0):
    """The upper part of the head's circle, where hair and caps sit."""
    return circle(x, y, r * 1.04).within(rect(x - 2 * r, y - 2 * r, x + 2 * r, y - r * 0.18 * k))


def headwear_back(cv, kind, x, y, r, pal, line):
    if kind == "hood":
        cv.outlined(circle(x, y - r * 0.05, r * 1.28), pal["trim"], INK, line)
    elif kind == "pony":
        cv.outlined(ellipse(x + r * 0.95, y + r * 0.15, r * 0.38, r * 0.7), pal["hair"], INK, line)


def headwear_front(cv, kind, x, y, r, pal, line):
    hair, accent = pal["hair"], pal["accent"]
    if kind in ("hair", "pony", "goggles", "topknot"):
        cv.outlined(_top(x, y, r), hair, INK, line)
        cv.fill(polygon([(x - r * 0.9, y - r * 0.3), (x - r * 0.2, y - r * 0.3), (x - r * 0.55, y + r * 0.05)]), hair)
    if kind == "topknot":
        cv.outlined(circle(x, y - r * 1.12, r * 0.3), hair, INK, line)
    if kind == "goggles":
        cv.fill(rect(x - r * 1.02, y - r * 0.42, x + r * 1.02, y - r * 0.22), INK)
        for dx in (-0.42, 0.42):
            cv.outlined(circle(x + r * dx, y - r * 0.33, r * 0.27), (0.55, 0.85, 0.95), INK, line)
    if kind == "hood":
        cv.fill(_top(x, y, r, 0.2), pal["trim"])
    if kind == "hat":
        cv.outlined(ellipse(x, y - r * 0.42, r * 1.35, r * 0.26), accent, INK, line)
        cv.outlined(rect(x - r * 0.7, y - r * 1.25, x + r * 0.7, y - r * 0.45, r * 0.2), accent, INK, line)
        cv.fill(rect(x - r * 0.7, y - r * 0.72, x + r * 0.7, y - r * 0.55), pal["trim"])
    if kind in ("helmet", "horns"):
        if kind == "horns":
            for s in (-1, 1):
                cv.outlined(polygon([(x + s * r * 0.8, y - r * 0.55), (x + s * r * 1.5, y - r * 1.35),
                                     (x + s * r * 1.1, y - r * 0.35)]), (0.95, 0.92, 0.82), INK, line)
        cv.outlined(_top(x, y, r, 0.6), METAL, INK, line)
        cv.fill(rect(x - r * 0.1, y - r * 0.5, x + r * 0.1, y + r * 0.15), shade(METAL, 0.8))
    if kind == "bald":
        cv.fill(ellipse(x - r * 0.35, y - r * 0.6, r * 0.22, r * 0.12), shade(SKIN, 1.4))


def face(cv, x, y, r, mood, line):
    """Eyes, brows and mouth: 0 calm, 1 laughing, 2 angry."""
    if mood == 1:
        for dx in (-0.38, 0.38):
            cv.fill(segment(x + r * (dx - 0.16), y - r * 0.02, x + r * dx, y - r * 0.16, line * 0.8), INK)
            cv.fill(segment(x + r * dx, y - r * 0.16, x + r * (dx + 0.16), y - r * 0.02, line * 0.8), INK)
        cv.outlined(ellipse(x, y + r * 0.42, r * 0.32, r * 0.26).within(rect(x - r, y + r * 0.3, x + r, y + r)),
                    (0.75, 0.2, 0.25), INK, line * 0.6)
        return
    for dx in (-0.38, 0.38):
        cv.fill(ellipse(x + r * dx, y + r * 0.02, r * 0.1, r * 0.15), INK)
    if mood == 2:
        for s in (-1, 1):
            cv.fill(segment(x + s * r * 0.58, y - r * 0.28, x + s * r * 0.18, y - r * 0.12, line * 0.9), INK)
        cv.fill(segment(x - r * 0.22, y + r * 0.5, x + r * 0.22, y + r * 0.42, line * 0.8), INK)
        cv.fill(ellipse(x + r * 0.62, y + r * 0.3, r * 0.1, r * 0.16), (0.45, 0.75, 1.0))
    else:
        cv.fill(segment(x - r * 0.16, y + r * 0.45, x + r * 0.16, y + r * 0.45, line * 0.7), INK)


def extras_front(cv, extras, x, y, r, pal, line):
    if "beard" in extras:
        cv.outlined(polygon([(x - r * 0.8, y + r * 0.25), (x + r * 0.8, y + r * 0.25), (x, y + r * 1.25)]),
                    pal["hair"], INK, line)
    if "plume" in extras:
        cv.outlined(ellipse(x, y - r * 1.15, r * 0.22, r * 0.42), pal["accent"], INK, line)


def weapon_behind(cv, kind, x, y, r, line):
    """A hint of the hero's weapon rising behind the right shoulder."""
    bx, by = x + r * 1.25, y + r * 1.9
    tip = (x + r * 2.05, y - r * 1.2)
    if kind in ("sword", "katana", "rapier", "sabre", "spear"):
        width = r * (0.08 if kind in ("rapier", "spear") else 0.16)
        cv.outlined(segment(bx, by, tip[0], tip[1], width), METAL, INK, line)
        if kind == "spear":
            cv.outlined(polygon([(tip[0], tip[1] - r * 0.45), (tip[0] - r * 0.2, tip[1] + r * 0.1),
                                 (tip[0] + r * 0.2, tip[1] + r * 0.1)]), METAL, INK, line)
        else:
            cv.fill(segment(bx - r * 0.3, by - r * 0.6, bx + r * 0.35, by - r * 0.45, r * 0.09), INK)
    elif kind in ("hammers", "axes", "drill", "sickles"):
        cv.outlined(segment(bx, by, tip[0], tip[1] + r * 0.3, r * 0.1), WOOD, INK, line)
        head = {"hammers": rect(tip[0] - r * 0.4, tip[1] - r * 0.1, tip[0] + r * 0.4, tip[1] + r * 0.5, r * 0.08),
                "axes": ellipse(tip[0] + r * 0.2, tip[1] + r * 0.3, r * 0.35, r * 0.45),
                "drill": polygon([(tip[0], tip[1] - r * 0.6), (tip[0] - r * 0.3, tip[1] + r * 0.4),
                                  (tip[0] + r * 0.3, tip[1] + r * 0.4)]),
                "sickles": circle(tip[0], tip[1] + r * 0.3, r * 0.45).minus(circle(tip[0] - r * 0.2, tip[1] + r * 0.45, r * 0.4))}[kind]
        cv.outlined(head, METAL, INK, line)
    elif kind == "bow":
        cv.outlined(circle(x + r * 0.4, y + r * 0.3, r * 1.4).ring(r * 0.16).within(
            rect(x + r * 1.1, y - r * 1.5, x + r * 3, y + r * 2)), WOOD, INK, line)
    elif kind in ("gloves", "fists", "boots", "beads", "daggers"):
        cv.outlined(circle(bx + r * 0.3, by - r * 1.4, r * 0.42), shade(METAL, 0.9) if kind == "daggers" else (0.85, 0.25, 0.2),
                    INK, line)


def bust(cv, unit, skin, colour, x, y, r, mood=0, line=None, shoulders=True, weapon=False):
    """A hero's head of radius r at (x, y), with shoulders below it and, on cards, its weapon."""
    info, pal = hero_info(unit), palette(unit, skin, colour)
    line = line or max(1.0, r * 0.08)
    if weapon:
        weapon_behind(cv, info["weapon"], x, y, r, line)
    if shoulders:
        body = rect(x - r * 1.6, y + r * 1.0, x + r * 1.6, y + r * 3.2, r * 0.8)
        cv.outlined(body, vertical(pal["cloth"], shade(pal["cloth"], 0.7), y + r, y + r * 2.5), INK, line)
        cv.fill(polygon([(x - r * 0.5, y + r * 0.95), (x + r * 0.5, y + r * 0.95), (x, y + r * 1.7)]), pal["trim"])
        if "scarf" in info["extras"] or "sash" in info["extras"]:
            cv.fill(rect(x - r * 0.9, y + r * 0.85, x + r * 0.9, y + r * 1.25, r * 0.2), pal["accent"])
        if skin == 1:
            cv.fill(star(x - r * 0.9, y + r * 1.9, r * 0.3, r * 0.13), pal["accent"])
    headwear_back(cv, info["head"], x, y, r, pal, line)
    cv.outlined(circle(x, y, r), SKIN, INK, line)
    face(cv, x, y, r, mood, line)
    headwear_front(cv, info["head"], x, y, r, pal, line)
    extras_front(cv, info["extras"], x, y, r, pal, line)
    return pal


def portrait_round(unit, skin, size=96):
    """"Head_<UnitName>_<skin>": the head in a round badge framed in the hero's trim colour."""
    cv = Canvas(size, size)
    s, c = size / 96.0, size / 2.0
    pal = palette(unit, skin, 0)
    disc = circle(c, c, 44 * s)
    cv.fill(disc, vertical(shade(pal["trim"], 1.25), shade(pal["trim"], 0.75), 4 * s, 92 * s))
    inner = Canvas(size, size)
    bust(inner, unit, skin, 0, c, c - 4 * s, 22 * s)
    _paste_within(cv, inner, disc)
    cv.fill(disc.ring(5 * s), INK)
    cv.fill(circle(c, c, 44 * s).ring(2.5 * s), pal["accent"] if skin else shade(pal["trim"], 1.5))
    return cv


def portrait_none(size=96):
    """"Head_None": an empty badge with a grey silhouette."""
    cv = Canvas(size, size)
    s, c = size / 96.0, size / 2.0
    disc = circle(c, c, 44 * s)
    cv.fill(disc, vertical((0.55, 0.58, 0.64), (0.32, 0.34, 0.4), 4 * s, 92 * s))
    inner = Canvas(size, size)
    inner.fill(circle(c, c - 6 * s, 18 * s), (0.78, 0.8, 0.85))
    inner.fill(rect(c - 32 * s, c + 18 * s, c + 32 * s, c + 70 * s, 26 * s), (0.78, 0.8, 0.85))
    _paste_within(cv, inner, disc)
    cv.fill(disc.ring(5 * s), INK)
    return cv


def card(unit, skin, colour, w=128, h=128):
    """"<UnitName>_<skin>_<colour>": the hero's bust on a square card in its variant's colours, the
    picture of the hero buttons and the loading card."""
    cv = Canvas(w, h)
    pal = palette(unit, skin, colour)
    frame = rect(2, 2, w - 2, h - 2, 12)
    cv.fill(frame, vertical(shade(pal["trim"], 1.15), shade(pal["cloth"], 0.45), 0, h))
    inner = Canvas(w, h)
    inner.fill(circle(w * 0.5, h * 0.42, w * 0.42), mix(pal["accent"], (1, 1, 1), 0.55), 0.35)
    for i in range(5):
        a = -math.pi / 2 + (i - 2) * 0.45
        inner.fill(polygon([(w / 2, h * 0.42), (w / 2 + math.cos(a - 0.08) * w, h * 0.42 + math.sin(a - 0.08) * w),
                            (w / 2 + math.cos(a + 0.08) * w, h * 0.42 + math.sin(a + 0.08) * w)]), (1, 1, 1), 0.1)
    bust(inner, unit, skin, colour, w * 0.46, h * 0.4, w * 0.2, weapon=True)
    _paste_within(cv, inner, frame)
    cv.fill(frame.ring(3), INK)
    cv.fill(rect(5, 5, w - 5, h - 5, 10).ring(1.5), shade(pal["accent"], 1.3) if skin else (1, 1, 1, 0.5))
    return cv


def emoji(unit, number, size=64):
    """"Emoji_<UnitName>_<n>": the hero's face laughing (1) or angry (2)."""
    cv = Canvas(size, size)
    s = size / 64.0
    bust(cv, unit, 0, 0, size / 2, size * 0.56, 21 * s, mood=number, line=2.2 * s, shoulders=False)
    return cv


def _paste_within(dst, src, shape):
    """Composites `src` over `dst` where `shape` covers (a clip with soft edges)."""
    x0, y0, x1, y1 = shape.box
    for y in range(max(0, int(y0) - 1), min(dst.h, int(math.ceil(y1)) + 1)):
        for x in range(max(0, int(x0) - 1), min(dst.w, int(math.ceil(x1)) + 1)):
            cover = clamp(0.5 - shape.sdf(x + 0.5, y + 0.5))
            p = src.px[y * src.w + x]
            if cover > 0.0 and p[3] > 0.0:
                dst._blend(y * dst.w + x, p, p[3] * cover)
