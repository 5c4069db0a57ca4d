"""Backdrops: the loading screen's background and cards, its turning globe, the lobby's background.
Drawn at 640 x 360 (the screens stretch them to fill), in the same flat style as the rest."""
import math

from raster import Canvas, circle, ellipse, mix, polygon, rect, shade, star, vertical

INK = (0.13, 0.11, 0.16)
BLUE = (0.2, 0.45, 0.95)
RED = (0.92, 0.25, 0.25)
W, H = 640, 360


def loading(w=W, h=H):
    """"Bg_Loading": the two camps' colours meeting on a slanted bright seam, with speed streaks."""
    cv = Canvas(w, h, (0.1, 0.1, 0.16, 1))
    cx = w / 2.0
    left = polygon([(0, 0), (cx + 40, 0), (cx - 40, h), (0, h)])
    right = polygon([(cx + 40, 0), (w, 0), (w, h), (cx - 40, h)])
    cv.fill(left, vertical(shade(BLUE, 0.75), shade(BLUE, 0.3), 0, h))
    cv.fill(right, vertical(shade(RED, 0.75), shade(RED, 0.3), 0, h))
    for i in range(14):
        y = 18 + i * 24.0
        length = 60 + (i * 37) % 110
        for side, x in ((-1, 30 + (i * 53) % 160), (1, w - 30 - (i * 71) % 160)):
            cv.fill(rect(min(x, x + side * length), y, max(x, x + side * length), y + 3, 1.5), (1, 1, 1), 0.08)
    seam = polygon([(cx + 34, 0), (cx + 46, 0), (cx - 34, h), (cx - 46, h)])
    cv.fill(seam.grow(10), (1, 1, 1), 0.12)
    cv.fill(seam, (1.0, 0.95, 0.75))
    cv.fill(circle(cx, h / 2.0, 64), (1.0, 0.9, 0.5), 0.18)
    cv.fill(star(cx, h / 2.0, 40, 14, 8), (1.0, 0.92, 0.6), 0.9)
    cv.fill(rect(0, h - 60, w, h), vertical((0, 0, 0, 0), (0, 0, 0, 0.55), h - 60, h))
    return cv


def loading_card(blue, w=160, h=224):
    """"LoadingCard_Blue" and "LoadingCard_Red": a participant's card (portrait above, name band
    below), a nine-slice."""
    cv = Canvas(w, h)
    c = BLUE if blue else RED
    body = rect(3, 3, w - 3, h - 3, 14)
    cv.fill(body.grow(3), INK)
    cv.fill(body, vertical(shade(c, 0.9), shade(c, 0.35), 3, h - 3))
    cv.fill(rect(10, 10, w - 10, h - 58, 10), (0, 0, 0), 0.25)
    cv.fill(rect(3, h - 48, w - 3, h - 3, 14).within(body), shade(c, 0.25))
    cv.fill(rect(3, h - 50, w - 3, h - 46), shade(c, 1.4))
    cv.fill(body.grow(-4).ring(1.5), (1, 1, 1), 0.35)
    cv.text["nine-slice"] = "24 56 24 24"
    return cv


def globe(size=128):
    """"Loading_Earth": a flat globe (the loading screen turns it)."""
    cv = Canvas(size, size)
    c, r = size / 2.0, size / 2.0 - 6
    ball = circle(c, c, r)
    cv.fill(ball.grow(3), INK)
    cv.fill(ball, vertical((0.35, 0.7, 1.0), (0.12, 0.35, 0.75), 6, size - 6))
    lands = [ellipse(c - r * 0.35, c - r * 0.3, r * 0.38, r * 0.26), ellipse(c + r * 0.3, c + r * 0.25, r * 0.42, r * 0.3),
             ellipse(c - r * 0.2, c + r * 0.55, r * 0.25, r * 0.15), ellipse(c + r * 0.45, c - r * 0.55, r * 0.2, r * 0.12)]
    for land in lands:
        cv.fill(land.within(ball), (0.35, 0.75, 0.35))
    for k in (-0.5, 0.0, 0.5):
        cv.fill(ellipse(c, c + r * k, r * math.sqrt(1 - k * k), r * 0.18).ring(1.2).within(ball), (1, 1, 1), 0.3)
    cv.fill(circle(c - r * 0.35, c - r * 0.4, r * 0.3).within(ball), (1, 1, 1), 0.15)
    return cv


def lobby(w=W, h=H):
    """"Bg_Lobby": an arena on a hill under a dusk sky, mountains behind, banners of both camps."""
    cv = Canvas(w, h)
    cv.fill(rect(0, 0, w, h), vertical((0.22, 0.3, 0.62), (0.98, 0.66, 0.45), 0, h * 0.7))
    cv.fill(circle(w * 0.88, h * 0.2, 30), (1.0, 0.93, 0.7))
    cv.fill(circle(w * 0.88, h * 0.2, 50), (1.0, 0.9, 0.6), 0.15)
    for i, (base, colour) in enumerate(((0.62, (0.45, 0.42, 0.65)), (0.7, (0.32, 0.3, 0.5)))):
        pts = [(0, h)]
        for k in range(9):
            x = k * w / 8.0
            pts.append((x, h * (base - 0.12 * abs(math.sin(k * 1.7 + i * 2.1)) - (0.06 if k % 2 else 0))))
        pts.append((w, h))
        cv.fill(polygon(pts), colour)
    cv.fill(ellipse(w * 0.5, h * 1.05, w * 0.75, h * 0.3), vertical((0.35, 0.6, 0.3), (0.18, 0.35, 0.2), h * 0.75, h))
    # The arena: a ring wall with gates and towers.
    ax, ay = w * 0.5, h * 0.72
    wall = (0.78, 0.72, 0.62)
    cv.outlined(rect(ax - 150, ay - 60, ax + 150, ay, 6), vertical(shade(wall, 1.1), shade(wall, 0.75), ay - 60, ay), INK, 2.5)
    for k in range(-5, 6):
        cv.fill(rect(ax + k * 26 - 8, ay - 72, ax + k * 26 + 8, ay - 58, 2), shade(wall, 0.95))
    for gx in (-75, 0, 75):
        cv.fill(rect(ax + gx - 14, ay - 38, ax + gx + 14, ay, 14), INK)
    for side, camp in ((-1, BLUE), (1, RED)):
        tx = ax + side * 165
        cv.outlined(rect(tx - 22, ay - 110, tx + 22, ay, 4), shade(wall, 0.9), INK, 2.5)
        cv.outlined(polygon([(tx - 30, ay - 108), (tx, ay - 150), (tx + 30, ay - 108)]), camp, INK, 2.5)
        cv.fill(rect(tx - 1.5, ay - 190, tx + 1.5, ay - 150), INK)
        cv.outlined(polygon([(tx + 1.5, ay - 190), (tx + 35.5, ay - 180), (tx + 1.5, ay - 170)]),
                    mix(camp, (1, 1, 1), 0.15), INK, 1.5)
    cv.fill(rect(0, h - 50, w, h), vertical((0, 0, 0, 0), (0, 0, 0, 0.45), h - 50, h))
    return cv
