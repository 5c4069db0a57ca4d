#!/usr/bin/env python3
"""Draws the game's interface art: portraits, hero cards, emoji, item and currency icons, element
marks, stars, buttons, bars, frames, panels, the stick, and the loading and lobby backdrops, as
small PNG sprites.

Every image goes to content/bundles/res/textures as "<sprite name>.png" (the bundler makes each a
sprite of the texture bundle); nine-slices carry their borders in the PNG (see widgets.py). One flat
style throughout: plain colours, a dark outline, a soft highlight. The same run writes the same bytes;
run it after changing a drawing and commit what it writes.

Usage: tools/ui-art/make_ui_art.py [content folder] [--only PREFIX]   (writes the files, prints a count)
"""
import os
import sys

sys.dont_write_bytecode = True  # leave no cache folder in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import backdrops  # noqa: E402
import heroes  # noqa: E402
import icons  # noqa: E402
import widgets  # noqa: E402

EQUIPMENT = [
    "dagger1", "sword2", "blade2", "sickle1", "sickle2", "sickle3", "spear1", "spear2", "spear3", "sword3",
    "blade3_blood", "blade3_zeroEN", "blade3_critical", "axe1", "axe2", "axe3", "gloves2", "gloves2_golden",
    "gloves3_ice", "hammer1", "hammer2", "hammer3", "amulet1", "amulet2", "amulet3", "hat1", "helmet2", "crown3",
    "ring1_g", "ring1_r", "ring1_y", "ring2", "ring2_def", "ring3", "shield1", "shield2", "shield3_armor",
    "shield3_dmg", "shield3_en", "shield3_sen", "armor1", "armor2", "armor3_combo", "armor3_rise",
    "armor3_honor", "boots1", "boots2", "boots3_dodgeDEF", "boots3_dodgeDMG", "boots3_jump",
]
# The emoji (in their enumeration's order) and the portraits beyond each hero's first.
EMOJI = [("Spear", 1), ("Spear", 2), ("Boxer", 1), ("Boxer", 2), ("Sickle", 1), ("Sickle", 2)]
SECOND_PORTRAITS = ["Spear", "Boxer", "Sickle"]


def sprites():
    """(name, drawing function) for every sprite, in a fixed order."""
    out = []
    units = [h[0] for h in heroes.models.HEROES]
    out.append(("Head_None", heroes.portrait_none))
    for unit in units:
        out.append(("Head_%s_0" % unit, lambda u=unit: heroes.portrait_round(u, 0)))
    for unit in SECOND_PORTRAITS:
        out.append(("Head_%s_1" % unit, lambda u=unit: heroes.portrait_round(u, 1)))
    for unit in units:
        for skin, colours in sorted(heroes.models.SKIN_VARIANTS.items()):
            if skin > 0 and unit not in heroes.models.SECOND_SKIN:
                continue
            for colour in range(colours):
                out.append(("%s_%d_%d" % (unit, skin, colour), lambda u=unit, s=skin, c=colour: heroes.card(u, s, c)))
    for unit, number in EMOJI:
        out.append(("Emoji_%s_%d" % (unit, number), lambda u=unit, n=number: heroes.emoji(u, n)))
    for name in EQUIPMENT:
        out.append(("moba_" + name, lambda n=name: icons.item(n)))
    for kind in ("coin", "gem", "ticket", "stone"):
        out.append((kind, lambda k=kind: icons.currency(k)))
    for name in icons.ELEMENTS:
        out.append(("element_" + name, lambda n=name: icons.element(n)))
    out += [("star-1", lambda: icons.star_icon(True)), ("star-0", lambda: icons.star_icon(False))]
    out += [("ping_green", lambda: icons.ping(3)), ("ping_yellow", lambda: icons.ping(2)),
            ("ping_red", lambda: icons.ping(1))]
    out += [("kill_bar_1", lambda: icons.kill_bar(True)), ("kill_bar_2", lambda: icons.kill_bar(False))]
    out.append(("Tow_Crystals_Red", lambda: icons.crystal_texture((0.92, 0.16, 0.14))))
    for state in ("normal", "pressed", "disabled"):
        title = state.capitalize()
        out.append(("Button_" + title, lambda s=state: widgets.button(s)))
        out.append(("Button_Round_" + title, lambda s=state: widgets.round_button(s)))
    out.append(("Button_CD", widgets.cooldown))
    out.append(("Button_Ring", widgets.press_ring))
    out += [("BloodBar_Frame", widgets.bar_frame), ("ProgressBar_Frame", widgets.bar_frame),
            ("BloodBar_Fill", lambda: widgets.bar_fill((0.97, 0.97, 0.97), (0.78, 0.78, 0.8))),
            ("EnergyBar_Fill", lambda: widgets.bar_fill((1.0, 0.9, 0.35), (0.95, 0.6, 0.1))),
            ("ProgressBar_Fill", lambda: widgets.bar_fill((0.45, 0.95, 0.75), (0.1, 0.65, 0.55)))]
    out += [("Panel_Bg", widgets.panel), ("Dialog_Bg", widgets.dialog), ("Panel_Frame", widgets.frame),
            ("Frame_Item", lambda: widgets.frame(colour=(0.7, 0.75, 0.85)))]
    out += [("Joystick_Bg", widgets.stick_base), ("Joystick_Knob", widgets.stick_knob),
            ("JoystickActive", lambda: widgets.stick_toggle(True)),
            ("JoystickNotActive", lambda: widgets.stick_toggle(False))]
    out += [("Bg_Loading", backdrops.loading), ("Bg_Lobby", backdrops.lobby), ("Loading_Earth", backdrops.globe),
            ("LoadingCard_Blue", lambda: backdrops.loading_card(True)),
            ("LoadingCard_Red", lambda: backdrops.loading_card(False))]
    return out


def main(args):
    only = ""
    if "--only" in args:
        i = args.index("--only")
        only = args[i + 1]
        args = args[:i] + args[i + 2:]
    content = args[0] if args else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    folder = os.path.join(content, "bundles", "res", "textures")
    os.makedirs(folder, exist_ok=True)
    written = 0
    for name, draw in sprites():
        if not name.startswith(only):
            continue
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(draw().png())
        written += 1
    print("%d sprites written to %s" % (written, os.path.normpath(folder)))


if __name__ == "__main__":
    main(sys.argv[1:])
