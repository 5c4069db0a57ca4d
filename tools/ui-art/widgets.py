"""Widget skins: buttons in three states, bars, frames and panels (nine-slices), the stick.

A nine-slice records its borders in the PNG itself, as the text entry "nine-slice" holding
"left bottom right top" in pixels; the renderer keeps those edges at their size when the image
stretches. Fills meant to take a colour from the screen (the health bar, tinted by camp) are drawn
light grey so the tint shows true.
"""
from raster import Canvas, circle, polygon, rect, segment, shade, vertical

INK = (0.13, 0.11, 0.16)
BLUE = (0.22, 0.55, 0.95)
GREY = (0.55, 0.57, 0.62)


def _slice(cv, border):
    cv.text["nine-slice"] = "%d %d %d %d" % (border, border, border, border)
    return cv


def button(state, size=64, colour=BLUE):
    """"Button_Normal", "Button_Pressed", "Button_Disabled": a raised rounded key; pressed sits lower
    and darker, disabled is grey."""
    cv = Canvas(size, size)
    c = {"normal": colour, "pressed": shade(colour, 0.78), "disabled": GREY}[state]
    drop = 0 if state == "pressed" else 4
    cv.fill(rect(2, 4, size - 2, size - 2, 14), INK)
    cv.fill(rect(4, 6, size - 4, size - 4, 12), shade(c, 0.6))
    top = rect(4, 6 + 4 - drop, size - 4, size - 4 - drop, 12)
    cv.fill(top, vertical(shade(c, 1.25), c, 6, size - 8))
    if state != "disabled":
        cv.fill(rect(9, 10 + 4 - drop, size - 9, 22 + 4 - drop, 6), (1, 1, 1), 0.22)
    return _slice(cv, 20)


def round_button(state, size=128):
    """"Button_Round_Normal", "_Pressed", "_Disabled": the battle's round action buttons."""
    cv = Canvas(size, size)
    r, c = size / 2.0 - 4, size / 2.0
    base = {"normal": (0.95, 0.95, 0.98), "pressed": (0.7, 0.74, 0.82), "disabled": (0.45, 0.46, 0.5)}[state]
    cv.fill(circle(c, c, r + 3), INK, 0.75)
    cv.fill(circle(c, c, r), vertical(shade(base, 1.1), shade(base, 0.7), 4, size - 4), 0.85)
    cv.fill(circle(c, c, r - 6).ring(3), (1, 1, 1), 0.35 if state != "disabled" else 0.15)
    if state != "pressed":
        cv.fill(circle(c, c - r * 0.35, r * 0.5).within(circle(c, c, r - 8)), (1, 1, 1), 0.12)
    return cv


def cooldown(size=128):
    """"Button_CD": the dark disc laid over a round button while its move recharges (a radial fill)."""
    cv = Canvas(size, size)
    cv.fill(circle(size / 2.0, size / 2.0, size / 2.0 - 4), (0.05, 0.05, 0.1), 0.65)
    return cv


def press_ring(size=128):
    """"Button_Ring": the white ring a round button flashes when pressed; the press effect grows and
    fades it."""
    cv = Canvas(size, size)
    cv.fill(circle(size / 2.0, size / 2.0, size / 2.0 - 6).ring(5), (1, 1, 1))
    return cv


def bar_frame(w=48, h=16):
    """"BloodBar_Frame" and "ProgressBar_Frame": a dark trough with a light rim."""
    cv = Canvas(w, h)
    cv.fill(rect(0, 0, w, h, h / 2.0), INK)
    cv.fill(rect(2, 2, w - 2, h - 2, h / 2.0 - 2), (0.22, 0.2, 0.26))
    cv.fill(rect(1, 1, w - 1, h - 1, h / 2.0 - 1).ring(1.0), (1, 1, 1), 0.25)
    return _slice(cv, 7)


def bar_fill(top, bottom, w=48, h=12):
    """A bar's fill: a gradient with a highlight along its top."""
    cv = Canvas(w, h)
    cv.fill(rect(0, 0, w, h, h / 2.0), vertical(top, bottom, 0, h))
    cv.fill(rect(2, 1, w - 2, h * 0.42, h / 4.0), (1, 1, 1), 0.35)
    return _slice(cv, 5)


def panel(w=64, h=64, fill=(0.12, 0.16, 0.28, 0.92), rim=(0.45, 0.62, 0.95), corner=20):
    """"Panel_Bg": a dark, slightly translucent panel with a light rim, for screens and dialogs."""
    cv = Canvas(w, h)
    body = rect(2, 2, w - 2, h - 2, corner * 0.6)
    cv.fill(body.grow(2), INK)
    cv.fill(body, vertical(shade(fill, 1.25)[:3] + (fill[3],), fill, 2, h - 2))
    cv.fill(body.grow(-3).ring(1.5), rim, 0.6)
    return _slice(cv, corner)


def dialog(w=96, h=96):
    """"Dialog_Bg": a light dialog card with a coloured header band."""
    cv = Canvas(w, h)
    body = rect(2, 2, w - 2, h - 2, 16)
    cv.fill(body.grow(2), INK)
    cv.fill(body, (0.94, 0.93, 0.9))
    cv.fill(rect(2, 2, w - 2, 26, 16).within(body), vertical(shade(BLUE, 1.2), BLUE, 2, 26))
    cv.fill(rect(2, 22, w - 2, 26), shade(BLUE, 0.7))
    return _slice(cv, 30)


def frame(w=64, h=64, colour=(0.95, 0.78, 0.35)):
    """"Panel_Frame" and "Frame_Item": a hollow gilt frame with corner studs (nothing inside)."""
    cv = Canvas(w, h)
    outer = rect(1, 1, w - 1, h - 1, 10)
    cv.fill(outer.minus(rect(8, 8, w - 8, h - 8, 4)), INK)
    cv.fill(rect(3, 3, w - 3, h - 3, 8).minus(rect(7, 7, w - 7, h - 7, 4)), vertical(shade(colour, 1.2), shade(colour, 0.7), 0, h))
    for x, y in ((6, 6), (w - 6, 6), (6, h - 6), (w - 6, h - 6)):
        cv.outlined(circle(x, y, 3.2), shade(colour, 1.35), INK, 1.0)
    return _slice(cv, 16)


def stick_base(size=192):
    """"Joystick_Bg": the stick's translucent base with direction marks."""
    cv = Canvas(size, size)
    c, r = size / 2.0, size / 2.0 - 4
    cv.fill(circle(c, c, r), (0.1, 0.12, 0.2), 0.35)
    cv.fill(circle(c, c, r).ring(4), (1, 1, 1), 0.55)
    cv.fill(circle(c, c, r * 0.62).ring(2), (1, 1, 1), 0.2)
    for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
        tip = (c + dx * (r - 10), c + dy * (r - 10))
        back = (c + dx * (r - 24), c + dy * (r - 24))
        side = (dy * 9, dx * 9)
        cv.fill(polygon([tip, (back[0] + side[0], back[1] + side[1]), (back[0] - side[0], back[1] - side[1])]),
                (1, 1, 1), 0.6)
    return cv


def stick_knob(size=96):
    """"Joystick_Knob": the knob the thumb drags."""
    cv = Canvas(size, size)
    c, r = size / 2.0, size / 2.0 - 4
    cv.fill(circle(c, c + 2, r), (0, 0, 0), 0.35)
    cv.fill(circle(c, c, r - 1), vertical((0.98, 0.98, 1.0), (0.72, 0.76, 0.86), 4, size - 4), 0.92)
    cv.fill(circle(c, c, r * 0.55).ring(2), (0.5, 0.55, 0.68), 0.6)
    return cv


def stick_toggle(active, size=64):
    """"JoystickActive" and "JoystickNotActive": the stick-mode toggle's mark, lit or dimmed."""
    cv = Canvas(size, size)
    c = size / 2.0
    colour = (0.35, 0.85, 0.45) if active else (0.55, 0.57, 0.62)
    cv.outlined(circle(c, c, 26), shade(colour, 0.55), INK, 2)
    cv.fill(circle(c, c, 18).ring(3), (1, 1, 1), 0.8 if active else 0.45)
    cv.outlined(circle(c + (5 if active else 0), c - (5 if active else 0), 9), colour, INK, 2)
    if not active:
        cv.fill(segment(14, 50, 50, 14, 3), (0.95, 0.3, 0.3))
    return cv
