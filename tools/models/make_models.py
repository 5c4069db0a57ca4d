#!/usr/bin/env python3
"""Authors the game's low-poly models as glTF 2.0 binaries with their palette textures.

    make_models.py <output folder>

Writes, under the output folder:
  hero/skin/<unitname>/<skin>/  one folder per hero skin, the files of bundle "hero/skin/<unitname>/<skin>":
      <Unit>_Skin_<skin>.glb          the skinned model on the shared skeleton
      <Unit>_Skin_<skin>_Base_<c>.png one palette per colour variant
      <Unit>_Skin_<skin>_ILM.png      the light map (green moves where the shade begins)
      <Unit>_Skin_<skin>_SSS_<c>.png  shade colours, for the skins that have them
  res/models/  the static models of units, buildings, items and the battle scenes' ground and props
  skins.txt    one "<unitname> <skin>" line per skin folder (what the build bundles)

Models are authored in the scene's left-handed space (+x right, +y up, +z forward, a hero facing +z)
and written right-handed as glTF has it (z mirrored). Every face is flat-shaded and rigidly skinned
to one joint per corner; textures are 4 x 4 palettes, so each part takes the colour of one cell.
Only the standard library is used, and the same table gives the same bytes.
"""
import json
import math
import os
import struct
import sys
import zlib

# The shared skeleton: (name, parent, bind position in the parent's space). The hero templates hold
# "Root/Bip001/Bip001 Pelvis" and the striking parts under "Root" (HandL ... WeaponR), which the move
# sets' curves drive; the other joints follow the nearest of those the template holds.
SKELETON = [
    ("Root", None, (0, 0, 0)),
    ("Bip001", "Root", (0, 0, 0)),
    ("Bip001 Pelvis", "Bip001", (0, 0, 0)),
    ("Bip001 Spine", "Bip001 Pelvis", (0, 0.95, 0)),
    ("Bip001 Neck", "Bip001 Spine", (0, 0.5, 0)),
    ("Bip001 Head", "Bip001 Neck", (0, 0.1, 0)),
    ("Bip001 L Thigh", "Bip001 Pelvis", (-0.13, 0.9, 0)),
    ("Bip001 R Thigh", "Bip001 Pelvis", (0.13, 0.9, 0)),
    ("Bip001 L UpperArm", "Bip001 Spine", (-0.3, 0.45, 0)),
    ("Bip001 R UpperArm", "Bip001 Spine", (0.3, 0.45, 0)),
    ("HandL", "Root", (0, 0, 0)),
    ("HandR", "Root", (0, 0, 0)),
    ("FootL", "Root", (0, 0, 0)),
    ("FootR", "Root", (0, 0, 0)),
    ("WeaponL", "Root", (0, 0, 0)),
    ("WeaponR", "Root", (0, 0, 0)),
]
JOINT = {name: i for i, (name, _, _) in enumerate(SKELETON)}

# Palette cells (4 x 4 texture): what each part of a model is painted with.
SKIN, CLOTH, TRIM, METAL, HAIR, ACCENT, DARK, WOOD = range(8)

# A hero: (UnitName, build, head, weapon kind, weapon side, extras), and its palettes per skin:
# each skin lists its colour variants, each variant the colours of cells CLOTH, TRIM, HAIR, ACCENT.
HEROES = [
    ("SwordMaster", (1.0, 1.0), "hair", "sword", "L", ["scarf"]),
    ("Hunter", (1.0, 0.9), "hood", "bow", "R", ["quiver"]),
    ("Captain", (1.05, 1.1), "hat", "sabre", "L", ["shield"]),
    ("Boxer", (0.95, 1.15), "bald", "gloves", "LR", []),
    ("Assassin", (0.95, 0.85), "hood", "daggers", "LR", ["scarf"]),
    ("Alita", (0.9, 0.85), "pony", "boots", "LR", []),
    ("Monk", (1.0, 1.0), "bald", "beads", "L", ["sash"]),
    ("Hulk", (1.2, 1.5), "bald", "fists", "LR", []),
    ("Sickle", (1.0, 0.9), "hood", "sickles", "LR", []),
    ("Hammer", (1.05, 1.3), "helmet", "hammers", "LR", []),
    ("Spear", (1.05, 1.0), "helmet", "spear", "L", ["plume"]),
    ("DrillMaster", (1.0, 1.1), "goggles", "drill", "R", []),
    ("Tachi", (1.0, 0.95), "topknot", "katana", "L", []),
    ("Viking", (1.1, 1.3), "horns", "axes", "LR", ["beard"]),
    ("Fencer", (1.0, 0.85), "hat", "rapier", "L", ["cape"]),
]

# Skins and colour variants: skin 0 of every hero in the four colours a computer player draws
# from (0 to 3); the skins sold in the shop (skin 1) in two. A skin 1 adds a cape and paints its shade
# with its own subsurface colours.
SKIN_VARIANTS = {0: 4, 1: 2}
SECOND_SKIN = {"SwordMaster", "Spear", "Boxer", "Sickle"}


def hero_palette(index, skin, colour):
    """The four varying colours of a hero's skin and colour variant, spread round the hue circle."""
    hue = (index * 0.618034 + skin * 0.37 + colour * 0.29) % 1.0
    def hsv(h, s, v):
        h6 = (h % 1.0) * 6.0
        i, f = int(h6), h6 - int(h6)
        p, q, t = v * (1 - s), v * (1 - s * f), v * (1 - s * (1 - f))
        return [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i % 6]
    return {CLOTH: hsv(hue, 0.75, 0.9), TRIM: hsv(hue + 0.5, 0.55, 0.75), HAIR: hsv(hue + 0.1, 0.5, 0.35),
            ACCENT: hsv(hue + 0.25, 0.8, 1.0)}


BASE = {SKIN: (0.96, 0.8, 0.66), METAL: (0.8, 0.83, 0.88), DARK: (0.2, 0.18, 0.2), WOOD: (0.55, 0.36, 0.2)}

# ---------------------------------------------------------------------------------------------
# Geometry: flat-shaded faces with one joint per corner.


class Mesh:
    def __init__(self):
        self.positions, self.normals, self.uvs, self.joints = [], [], [], []

    def face(self, corners, cell, joints, outward):
        """A convex polygon (3 or 4 corners) painted with `cell`, each corner on its joint."""
        a, b, c = corners[0], corners[1], corners[2]
        n = cross(sub(b, a), sub(c, a))
        if dot(n, outward) < 0:  # wind counter-clockwise seen from outside
            corners, joints = corners[::-1], joints[::-1]
            n = [-x for x in n]
        n = normalized(n) if length(n) > 1e-9 else normalized(outward)
        uv = ((cell % 4 + 0.5) / 4.0, (cell // 4 + 0.5) / 4.0)
        for i in range(1, len(corners) - 1):
            for k in (0, i, i + 1):
                self.positions.append(corners[k])
                self.normals.append(n)
                self.uvs.append(uv)
                self.joints.append(joints[k])

    def box(self, lo, hi, cell, joint, top_joint=None):
        """An axis-aligned box; its top four corners on `top_joint` when given."""
        top_joint = joint if top_joint is None else top_joint
        def p(i):
            return (hi[0] if i & 1 else lo[0], hi[1] if i & 2 else lo[1], hi[2] if i & 4 else lo[2])
        def j(i):
            return top_joint if i & 2 else joint
        for face, normal in (((0, 2, 6, 4), (-1, 0, 0)), ((1, 5, 7, 3), (1, 0, 0)), ((0, 4, 5, 1), (0, -1, 0)),
                             ((2, 3, 7, 6), (0, 1, 0)), ((0, 1, 3, 2), (0, 0, -1)), ((4, 6, 7, 5), (0, 0, 1))):
            self.face([p(i) for i in face], cell, [j(i) for i in face], normal)

    def prism(self, a, b, ra, rb, sides, cell, joint_a, joint_b=None):
        """A tapered prism from point a (radius ra) to point b (radius rb): limbs, shafts, cones."""
        joint_b = joint_a if joint_b is None else joint_b
        axis = normalized(sub(b, a))
        helper = (0, 0, 1) if abs(axis[2]) < 0.9 else (1, 0, 0)
        u = normalized(cross(axis, helper))
        v = cross(axis, u)
        ring = []
        for s in range(sides):
            t = 2 * math.pi * (s + 0.5) / sides
            ring.append([math.cos(t) * u[k] + math.sin(t) * v[k] for k in range(3)])
        pa = [[a[k] + ra * r[k] for k in range(3)] for r in ring]
        pb = [[b[k] + rb * r[k] for k in range(3)] for r in ring]
        for s in range(sides):
            t = (s + 1) % sides
            out = normalized([ring[s][k] + ring[t][k] for k in range(3)])
            if rb > 1e-6:
                self.face([pa[s], pa[t], pb[t], pb[s]], cell, [joint_a, joint_a, joint_b, joint_b], out)
            else:
                self.face([pa[s], pa[t], b], cell, [joint_a, joint_a, joint_b], out)
        if ra > 1e-6:
            for s in range(1, sides - 1):
                self.face([pa[0], pa[s], pa[s + 1]], cell, [joint_a] * 3, [-x for x in axis])
        if rb > 1e-6:
            for s in range(1, sides - 1):
                self.face([pb[0], pb[s], pb[s + 1]], cell, [joint_b] * 3, axis)


def sub(a, b): return [a[k] - b[k] for k in range(3)]
def dot(a, b): return sum(a[k] * b[k] for k in range(3))
def cross(a, b): return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]
def length(a): return dot(a, a) ** 0.5
def normalized(a):
    n = length(a)
    return [x / n for x in a]


# ---------------------------------------------------------------------------------------------
# Heroes


def weapon(m, kind, side, height):
    """The hero's weapon in the hand of `side` ("L" or "R"), on that side's weapon joint."""
    x = -0.34 if side == "L" else 0.34
    j = JOINT["Weapon" + side]
    hand = (x, 0.95 * height, 0.18)
    if kind in ("sword", "sabre", "katana", "rapier"):
        blade = {"sword": (0.06, 1.0), "sabre": (0.07, 0.85), "katana": (0.045, 1.25), "rapier": (0.025, 1.1)}[kind]
        m.box((x - 0.03, hand[1] - 0.05, 0.1), (x + 0.03, hand[1] + 0.05, 0.3), DARK, j)  # grip
        m.box((x - 0.12, hand[1] - 0.03, 0.28), (x + 0.12, hand[1] + 0.03, 0.33), ACCENT, j)  # guard
        m.box((x - 0.015, hand[1] - blade[0], 0.33), (x + 0.015, hand[1] + blade[0], 0.33 + blade[1]), METAL, j)
    elif kind == "spear":
        m.prism((x, hand[1], -0.6), (x, hand[1], 1.5), 0.03, 0.03, 6, WOOD, j)
        m.prism((x, hand[1], 1.5), (x, hand[1], 1.85), 0.08, 0.0, 4, METAL, j)
    elif kind in ("hammers", "axes", "sickles", "daggers"):
        for s in ("L", "R"):
            sx = -0.34 if s == "L" else 0.34
            sj = JOINT["Weapon" + s]
            if kind == "daggers":
                m.box((sx - 0.012, hand[1] - 0.04, 0.15), (sx + 0.012, hand[1] + 0.04, 0.6), METAL, sj)
                continue
            m.prism((sx, hand[1] - 0.1, 0.1), (sx, hand[1] + 0.65, 0.3), 0.03, 0.03, 5, WOOD, sj)
            top = (sx, hand[1] + 0.65, 0.3)
            if kind == "hammers":
                m.box((sx - 0.12, top[1] - 0.12, top[2] - 0.2), (sx + 0.12, top[1] + 0.12, top[2] + 0.2), METAL, sj)
            elif kind == "axes":
                m.box((sx - 0.02, top[1] - 0.25, top[2]), (sx + 0.02, top[1] + 0.05, top[2] + 0.3), METAL, sj)
            else:
                m.prism(top, (sx, top[1] - 0.2, top[2] + 0.45), 0.05, 0.0, 4, METAL, sj)
    elif kind == "bow":
        m.prism((x, hand[1] - 0.6, 0.35), (x, hand[1], 0.45), 0.03, 0.03, 5, WOOD, j)
        m.prism((x, hand[1], 0.45), (x, hand[1] + 0.6, 0.35), 0.03, 0.03, 5, WOOD, j)
    elif kind == "drill":
        m.prism((x, hand[1], 0.2), (x, hand[1], 1.1), 0.16, 0.0, 6, METAL, j)
        m.box((x - 0.1, hand[1] - 0.1, 0.05), (x + 0.1, hand[1] + 0.1, 0.22), ACCENT, j)
    elif kind == "beads":
        m.prism((x, hand[1] - 0.05, 0.15), (x, hand[1] + 0.05, 0.15), 0.12, 0.12, 8, WOOD, JOINT["HandL"])


def hero_mesh(build, head, kind, side, extras, skin):
    height, bulk = build
    m = Mesh()
    y = lambda v: v * height
    w = 0.25 * bulk
    spine, neck, head_j = JOINT["Bip001 Spine"], JOINT["Bip001 Neck"], JOINT["Bip001 Head"]
    # legs: thigh at the hip, foot joint at the ankle, so kicks stretch the leg
    for s, sx in (("L", -0.13 * bulk), ("R", 0.13 * bulk)):
        m.prism((sx, y(0.08), 0.0), (sx, y(0.92), 0.0), 0.09 * bulk, 0.11 * bulk, 6, TRIM,
                JOINT["Foot" + s], JOINT["Bip001 %s Thigh" % s])
        m.box((sx - 0.08, 0.0, -0.08), (sx + 0.08, y(0.12), 0.16), DARK, JOINT["Foot" + s])
    # torso and belt
    m.box((-w, y(0.88), -0.16 * bulk), (w, y(1.42), 0.16 * bulk), CLOTH, spine)
    m.box((-w - 0.01, y(0.86), -0.17 * bulk), (w + 0.01, y(0.95), 0.17 * bulk), ACCENT, spine)
    # arms: shoulder on the spine, the hand joint at the fist, so punches stretch the arm
    for s, sx in (("L", -(w + 0.08)), ("R", w + 0.08)):
        hand_j = JOINT["Hand" + s]
        m.prism((sx, y(1.38), 0.0), (sx, y(0.98), 0.14), 0.07 * bulk, 0.06 * bulk, 5, CLOTH,
                JOINT["Bip001 %s UpperArm" % s], hand_j)
        fist = 0.09 * bulk * (1.6 if kind in ("gloves", "fists") and s in side else 1.0)
        m.box((sx - fist, y(0.98) - fist, 0.14 - fist), (sx + fist, y(0.98) + fist, 0.14 + fist),
              ACCENT if kind == "gloves" else SKIN, hand_j)
    # neck and head
    m.prism((0, y(1.42), 0), (0, y(1.52), 0), 0.07, 0.07, 5, SKIN, neck)
    hy = y(1.52)
    m.box((-0.14, hy, -0.14), (0.14, hy + 0.3, 0.14), SKIN, head_j)
    m.box((-0.1, hy + 0.14, 0.139), (0.1, hy + 0.18, 0.145), DARK, head_j)  # eyes' band
    headwear(m, head, hy, head_j)
    for extra in extras + (["cape"] if skin == 1 and "cape" not in extras else []):
        extra_part(m, extra, y, w, bulk, spine, head_j, hy)
    if kind in ("boots",):
        for s, sx in (("L", -0.13 * bulk), ("R", 0.13 * bulk)):
            m.box((sx - 0.1, 0.0, -0.1), (sx + 0.1, y(0.35), 0.2), ACCENT, JOINT["Foot" + s])
    else:
        weapon(m, kind, "L" if side in ("L", "LR") else "R", height)
    return m


def headwear(m, head, hy, j):
    if head == "hair":
        m.box((-0.16, hy + 0.2, -0.17), (0.16, hy + 0.36, 0.12), HAIR, j)
    elif head == "hood":
        m.prism((0, hy - 0.02, -0.02), (0, hy + 0.45, -0.08), 0.22, 0.0, 6, TRIM, j)
    elif head == "hat":
        m.prism((0, hy + 0.28, 0), (0, hy + 0.31, 0), 0.32, 0.32, 8, HAIR, j)
        m.prism((0, hy + 0.31, 0), (0, hy + 0.5, 0), 0.16, 0.12, 8, HAIR, j)
    elif head == "helmet":
        m.box((-0.16, hy + 0.12, -0.16), (0.16, hy + 0.36, 0.16), METAL, j)
    elif head == "horns":
        m.box((-0.16, hy + 0.14, -0.16), (0.16, hy + 0.34, 0.16), METAL, j)
        for sx in (-1, 1):
            m.prism((sx * 0.15, hy + 0.28, 0), (sx * 0.35, hy + 0.55, 0.05), 0.05, 0.0, 5, WOOD, j)
    elif head == "pony":
        m.box((-0.16, hy + 0.22, -0.17), (0.16, hy + 0.34, 0.1), HAIR, j)
        m.prism((0, hy + 0.28, -0.17), (0, hy - 0.1, -0.32), 0.06, 0.03, 5, HAIR, j)
    elif head == "goggles":
        m.box((-0.15, hy + 0.13, 0.12), (0.15, hy + 0.21, 0.17), ACCENT, j)
        m.box((-0.15, hy + 0.26, -0.15), (0.15, hy + 0.33, 0.15), HAIR, j)
    elif head == "topknot":
        m.box((-0.15, hy + 0.24, -0.15), (0.15, hy + 0.32, 0.1), HAIR, j)
        m.prism((0, hy + 0.32, -0.05), (0, hy + 0.46, -0.05), 0.06, 0.04, 5, HAIR, j)


def extra_part(m, extra, y, w, bulk, spine, head_j, hy):
    if extra == "cape":
        m.box((-w, y(0.55), -0.26 * bulk), (w, y(1.4), -0.19 * bulk), TRIM, spine)
    elif extra == "scarf":
        m.box((-0.13, y(1.36), -0.13), (0.13, y(1.45), 0.13), ACCENT, spine)
        m.box((0.0, y(1.0), -0.2), (0.08, y(1.4), -0.15), ACCENT, spine)
    elif extra == "shield":
        m.box((w + 0.14, y(0.8), 0.05), (w + 0.2, y(1.3), 0.45), METAL, JOINT["HandR"])
    elif extra == "quiver":
        m.prism((-0.1, y(0.95), -0.22), (0.15, y(1.5), -0.22), 0.07, 0.07, 6, WOOD, spine)
    elif extra == "sash":
        m.box((-w - 0.02, y(0.95), -0.18 * bulk), (w + 0.02, y(1.02), 0.18 * bulk), ACCENT, spine)
    elif extra == "plume":
        m.box((-0.03, hy + 0.36, -0.2), (0.03, hy + 0.5, 0.12), ACCENT, head_j)
    elif extra == "beard":
        m.prism((0, hy + 0.08, 0.13), (0, hy - 0.22, 0.16), 0.12, 0.02, 5, HAIR, head_j)


# ---------------------------------------------------------------------------------------------
# Static models: units, buildings, items, ground and props (painted with the shared palette).


def static_models():
    models = {}
    m = Mesh()  # soldier: a small helmeted figure with a spear
    m.box((-0.2, 0.0, -0.12), (0.2, 0.7, 0.12), TRIM, 0)
    m.box((-0.22, 0.7, -0.14), (0.22, 1.1, 0.14), CLOTH, 0)
    m.box((-0.12, 1.1, -0.12), (0.12, 1.34, 0.12), SKIN, 0)
    m.box((-0.14, 1.26, -0.14), (0.14, 1.4, 0.14), METAL, 0)
    m.prism((0.3, 0.2, -0.2), (0.3, 1.3, 0.6), 0.025, 0.025, 5, WOOD, 0)
    models["Model_Soldier"] = m
    m = Mesh()  # tower: a stone shaft under a roof
    m.prism((0, 0, 0), (0, 3.2, 0), 0.9, 0.7, 8, METAL, 0)
    m.prism((0, 3.2, 0), (0, 3.4, 0), 1.0, 1.0, 8, DARK, 0)
    m.prism((0, 3.4, 0), (0, 4.6, 0), 1.0, 0.0, 8, CLOTH, 0)
    models["Model_Tower"] = m
    m = Mesh()  # barracks: a long hall with a ridge roof and a door
    m.box((-2.0, 0.0, -1.2), (2.0, 1.6, 1.2), WOOD, 0)
    m.prism((-2.1, 1.6, 0), (2.1, 1.6, 0), 1.4, 1.4, 3, CLOTH, 0)
    m.box((-0.4, 0.0, 1.19), (0.4, 1.1, 1.25), DARK, 0)
    models["Model_Barracks"] = m
    m = Mesh()  # chest
    m.box((-0.4, 0.0, -0.28), (0.4, 0.45, 0.28), WOOD, 0)
    m.box((-0.42, 0.45, -0.3), (0.42, 0.6, 0.3), ACCENT, 0)
    m.box((-0.06, 0.3, 0.28), (0.06, 0.5, 0.32), METAL, 0)
    models["Model_Chest"] = m
    m = Mesh()  # ball: a faceted sphere of radius 0.3 about its centre, in bands of latitude
    rings = [(-0.3, 0.0), (-0.2, 0.22), (-0.07, 0.3), (0.07, 0.3), (0.2, 0.22), (0.3, 0.0)]
    for k, ((ya, ra), (yb, rb)) in enumerate(zip(rings, rings[1:])):
        m.prism((0, ya, 0), (0, yb, 0), ra, rb, 10, ACCENT if k % 2 == 0 else METAL, 0)
    models["Model_Ball"] = m
    m = Mesh()  # wagon: a box cart on four wheels
    m.box((-1.2, 0.5, -0.7), (1.2, 1.3, 0.7), WOOD, 0)
    for wx in (-0.8, 0.8):
        for wz in (-0.75, 0.75):
            m.prism((wx, 0.45, wz - 0.06), (wx, 0.45, wz + 0.06), 0.45, 0.45, 8, DARK, 0)
    models["Model_Wagon"] = m
    m = Mesh()  # item: a floating gem
    m.prism((0, 0.3, 0), (0, 0.6, 0), 0.0001, 0.25, 6, ACCENT, 0)
    m.prism((0, 0.6, 0), (0, 0.9, 0), 0.25, 0.0, 6, ACCENT, 0)
    models["Model_Item"] = m
    m = Mesh()  # ground tile: a 10 x 10 slab of grass with a path
    m.box((-5, -0.1, -5), (5, 0.0, 5), TRIM, 0)
    m.box((-5, 0.0, -0.8), (5, 0.01, 0.8), WOOD, 0)
    models["Model_Ground"] = m
    m = Mesh()  # props: a tree and a rock
    m.prism((0, 0, 0), (0, 1.2, 0), 0.15, 0.12, 6, WOOD, 0)
    m.prism((0, 1.0, 0), (0, 3.0, 0), 0.9, 0.0, 7, CLOTH, 0)
    models["Model_Tree"] = m
    m = Mesh()
    m.prism((0, 0, 0), (0, 0.5, 0), 0.7, 0.35, 5, METAL, 0)
    models["Model_Rock"] = m
    return models


STATIC_PALETTE = {CLOTH: (0.25, 0.55, 0.3), TRIM: (0.42, 0.6, 0.35), HAIR: (0.3, 0.25, 0.2),
                  ACCENT: (0.95, 0.75, 0.2)}

# ---------------------------------------------------------------------------------------------
# Writers


def png(width, height, rgba_rows):
    """A PNG of `rgba_rows` (top row first, each a bytes of width * 4)."""
    raw = b"".join(b"\x00" + row for row in rgba_rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def palette_png(cells):
    """4 x 4 palette; cell i at column i % 4, row i // 4 counted from the top (glTF's v)."""
    rows = []
    for r in range(4):
        row = b""
        for c in range(4):
            col = cells.get(r * 4 + c, (1, 1, 1))
            row += bytes(int(round(max(0.0, min(1.0, x)) * 255)) for x in col) + b"\xff"
        rows.append(row)
    return png(4, 4, rows)


def glb(mesh, name, skinned, palette=None):
    """The mesh as a glTF binary: one node (skinned on the skeleton when `skinned`), right-handed.
    With a palette (static models), one primitive per palette cell in that cell's base colour, so the
    model shows its colours without textures."""
    n = len(mesh.positions)
    pos = [(p[0], p[1], -p[2]) for p in mesh.positions]
    nor = [(v[0], v[1], -v[2]) for v in mesh.normals]
    # Mirroring z turns the winding: swap two corners of every triangle to keep it outward.
    order = []
    for t in range(0, n, 3):
        order += [t, t + 2, t + 1]
    pos = [pos[i] for i in order]
    nor = [nor[i] for i in order]
    uvs = [mesh.uvs[i] for i in order]
    joints = [mesh.joints[i] for i in order]
    blob = bytearray()
    views, accessors = [], []
    def add(data, count, kind, component, extra=None):
        while len(blob) % 4:
            blob.append(0)
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data)})
        blob.extend(data)
        a = {"bufferView": len(views) - 1, "componentType": component, "count": count, "type": kind}
        a.update(extra or {})
        accessors.append(a)
        return len(accessors) - 1
    lo = [min(p[k] for p in pos) for k in range(3)]
    hi = [max(p[k] for p in pos) for k in range(3)]
    attributes = {
        "POSITION": add(b"".join(struct.pack("<3f", *p) for p in pos), n, "VEC3", 5126, {"min": lo, "max": hi}),
        "NORMAL": add(b"".join(struct.pack("<3f", *v) for v in nor), n, "VEC3", 5126),
        "TEXCOORD_0": add(b"".join(struct.pack("<2f", *uv) for uv in uvs), n, "VEC2", 5126),
    }
    nodes = []
    gltf = {"asset": {"version": "2.0", "generator": "tools/models/make_models.py"}, "scene": 0}
    if skinned:
        attributes["JOINTS_0"] = add(b"".join(struct.pack("<4H", j, 0, 0, 0) for j in joints), n, "VEC4", 5123)
        attributes["WEIGHTS_0"] = add(struct.pack("<4f", 1, 0, 0, 0) * n, n, "VEC4", 5126)
        world = {}
        for bone, parent, at in SKELETON:
            base = world[parent] if parent else (0, 0, 0)
            world[bone] = tuple(base[k] + at[k] for k in range(3))
            nodes.append({"name": bone, "translation": [at[0], at[1], -at[2]]})
        for i, (bone, parent, _) in enumerate(SKELETON):
            if parent:
                nodes[JOINT[parent]].setdefault("children", []).append(i)
        inverse = b""
        for bone, _, _ in SKELETON:
            x, y, z = world[bone]
            inverse += struct.pack("<16f", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, z, 1)
        ibm = add(inverse, len(SKELETON), "MAT4", 5126)
        nodes.append({"name": name, "mesh": 0, "skin": 0})
        gltf["skins"] = [{"joints": list(range(len(SKELETON))), "inverseBindMatrices": ibm, "skeleton": 0}]
        gltf["scenes"] = [{"nodes": [0, len(nodes) - 1]}]
    else:
        nodes.append({"name": name, "mesh": 0})
        gltf["scenes"] = [{"nodes": [0]}]
    gltf["nodes"] = nodes
    primitives = [{"attributes": attributes, "material": 0}]
    materials = [{"name": name, "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1]}}]
    if palette is not None:
        cells = {}
        for t in range(0, n, 3):
            u, v = uvs[t]
            cells.setdefault(int(v * 4) * 4 + int(u * 4), []).extend([t, t + 1, t + 2])
        primitives, materials = [], []
        for cell in sorted(cells):
            ids = cells[cell]
            index = add(struct.pack("<%dI" % len(ids), *ids), len(ids), "SCALAR", 5125)
            primitives.append({"attributes": attributes, "indices": index, "material": len(materials)})
            colour = [round(c, 4) for c in palette.get(cell, (1, 1, 1))] + [1]
            materials.append({"name": "%s_%d" % (name, cell), "pbrMetallicRoughness": {"baseColorFactor": colour}})
    gltf["meshes"] = [{"name": name, "primitives": primitives}]
    gltf["materials"] = materials
    gltf["buffers"] = [{"byteLength": len(blob)}]
    gltf["bufferViews"] = views
    gltf["accessors"] = accessors
    text = json.dumps(gltf, separators=(",", ":"), sort_keys=True).encode()
    text += b" " * (-len(text) % 4)
    blob.extend(b"\x00" * (-len(blob) % 4))
    total = 12 + 8 + len(text) + 8 + len(blob)
    return (struct.pack("<III", 0x46546C67, 2, total) + struct.pack("<II", len(text), 0x4E4F534A) + text +
            struct.pack("<II", len(blob), 0x004E4942) + bytes(blob))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    old = None
    if os.path.exists(path):
        with open(path, "rb") as f:
            old = f.read()
    if old != data:  # unchanged files keep their time, so the bundles are not rebuilt
        with open(path, "wb") as f:
            f.write(data)


def main(out):
    skins = []
    for index, (unit, build, head, kind, side, extras) in enumerate(HEROES):
        for skin in sorted(SKIN_VARIANTS):
            if skin > 0 and unit not in SECOND_SKIN:
                continue
            folder = os.path.join(out, "hero", "skin", unit.lower(), str(skin))
            template = "%s_Skin_%d" % (unit, skin)
            write(os.path.join(folder, template + ".glb"),
                  glb(hero_mesh(build, head, kind, side, extras, skin), template, True))
            ilm = {c: (0.5, 0.5, 0.5) for c in range(16)}
            ilm[METAL] = (0.5, 0.8, 0.5)  # metal catches more light
            write(os.path.join(folder, template + "_ILM.png"), palette_png(ilm))
            for colour in range(SKIN_VARIANTS[skin]):
                cells = dict(BASE)
                cells.update(hero_palette(index, skin, colour))
                write(os.path.join(folder, "%s_Base_%d.png" % (template, colour)), palette_png(cells))
                if skin == 1:  # cool, saturated shade colours
                    write(os.path.join(folder, "%s_SSS_%d.png" % (template, colour)),
                          palette_png({c: (0.55, 0.45, 0.75) for c in range(16)}))
            skins.append("%s %d" % (unit.lower(), skin))
    cells = dict(BASE)
    cells.update(STATIC_PALETTE)
    for name, mesh in static_models().items():
        write(os.path.join(out, "res", "models", name + ".glb"), glb(mesh, name, False, cells))
    write(os.path.join(out, "res", "models", "Model_Palette.png"), palette_png(cells))
    write(os.path.join(out, "skins.txt"), ("\n".join(skins) + "\n").encode())


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
