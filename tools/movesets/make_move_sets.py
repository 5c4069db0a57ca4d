#!/usr/bin/env python3
"""Writes content/heroes/<UnitName>.json for every hero but SwordMaster from one compact table.

SwordMaster.json is written by hand and is the reference: the move list below follows it. Each other
hero scales that reference (damage percents, energy costs, forward speeds, reach, clip speed), strikes
with its own body parts, and swaps in its own special moves (grabs, projectiles, rhythm strikes).

Usage: tools/movesets/make_move_sets.py [content/heroes]   (writes the files, prints their names)
"""
import json
import os
import sys

# The reference moves. kind "hit": one Event_Attack at `at`; kind "sweep": a persistent attack from
# `at` to `until`, tagged with the move's call name. `fwd` is the Event_Forward speed, `peak` how far
# (model z) the striking part reaches, `slot` 0 for the hero's first part, 1 for its second.
MOVES = {
    "a":     dict(length=0.4, cost=10, fwd=250, kind="hit",   at=0.15, pct=100, lvl=1, spd=50,  slot=0, peak=1.1),
    "aa":    dict(length=0.4, cost=10, fwd=250, kind="hit",   at=0.15, pct=110, lvl=1, spd=50,  slot=1, peak=1.2),
    "aaa":   dict(length=0.5, cost=15, fwd=300, kind="sweep", at=0.2, until=0.3, pct=60, lvl=1, spd=50, slot=0, peak=1.3),
    "aaaa":  dict(length=0.5, cost=15, fwd=300, kind="sweep", at=0.2, until=0.3, pct=70, lvl=1, spd=50, slot=1, peak=1.3),
    "aaaaa": dict(length=0.7, cost=20, fwd=400, kind="sweep", at=0.3, until=0.4, pct=150, lvl=4, spd=100, pause=2,
                  slot=0, peak=1.5, slam=True),
    "ab":    dict(length=0.6, cost=20, fwd=350, kind="sweep", at=0.25, until=0.35, pct=140, lvl=4, spd=50, pause=1,
                  slot=1, peak=1.4),
    "aab":   dict(length=0.6, cost=20, fwd=200, kind="sweep", at=0.25, until=0.35, pct=150, lvl=4, spd=100, pause=1,
                  slot=0, peak=1.4),
    "aaab":  dict(length=0.7, cost=25, fwd=300, kind="sweep", at=0.3, until=0.4, pct=170, lvl=4, spd=100, pause=2,
                  slot=1, peak=1.5),
    "b":     dict(length=0.5, cost=15, fwd=200, kind="hit",   at=0.2, pct=120, lvl=2, spd=80,  slot=1, peak=1.2),
    "bb":    dict(length=0.6, cost=20, fwd=250, kind="sweep", at=0.25, until=0.35, pct=140, lvl=2, spd=80, slot=0, peak=1.3),
    "bbb":   dict(length=0.8, cost=25, fwd=300, kind="sweep", at=0.3, until=0.45, pct=200, lvl=4, spd=100, pause=2,
                  slot=1, peak=1.6, slam=True),
    "jumpa": dict(length=0.5, cost=10, fwd=0,   kind="hit",   at=0.1, pct=90, lvl=4, spd=50, slot=0, peak=1.0),
}
CALL = {"aaa", "aaaa", "aaaaa", "ab", "aab", "aaab", "bb", "bbb"}  # the moves with a call of their own

# Part numbers of the attack string: WeaponL 0, WeaponR 1, HandL 2, HandR 3, FootL 4, FootR 5, Body 6, melee 7.
PART_NAMES = ["WeaponL", "WeaponR", "HandL", "HandR", "FootL", "FootR", "Body", "melee"]

# One row per hero: its two striking parts, then factors on the reference: dmg (percents), cost
# (energy), fwd (forward speed), reach (how far the part's far end goes beyond its rest), speed
# (clip speed), dodge (dodge clip length), rise (rise clip length). `special` names the hero's own
# moves. The balance between heroes lies in their base values (the "attribute" table).
HEROES = {
    "Hunter":      dict(parts=(1, 0), dmg=0.9,  cost=1.1, fwd=0.7, reach=1.45, speed=1.0,  dodge=0.32, rise=0.5),
    "Captain":     dict(parts=(0, 3), dmg=0.95, cost=1.1, fwd=0.8, reach=1.35, speed=0.95, dodge=0.35, rise=0.5),
    "Boxer":       dict(parts=(2, 3), dmg=0.9,  cost=0.8, fwd=1.1, reach=0.8,  speed=1.1,  dodge=0.3,  rise=0.45),
    "Assassin":    dict(parts=(0, 1), dmg=0.85, cost=0.8, fwd=1.3, reach=0.9,  speed=1.15, dodge=0.28, rise=0.45),
    "Alita":       dict(parts=(4, 5), dmg=0.9,  cost=0.9, fwd=1.2, reach=1.0,  speed=1.1,  dodge=0.3,  rise=0.45,
                        special="alita"),
    "Monk":        dict(parts=(2, 4), dmg=1.0,  cost=1.0, fwd=1.0, reach=1.0,  speed=1.05, dodge=0.32, rise=0.5,
                        special="monk"),
    "Hulk":        dict(parts=(2, 3), dmg=1.25, cost=1.2, fwd=0.7, reach=1.0,  speed=0.9,  dodge=0.42, rise=0.6,
                        special="hulk"),
    "Sickle":      dict(parts=(0, 1), dmg=1.0,  cost=1.0, fwd=1.0, reach=1.15, speed=1.05, dodge=0.32, rise=0.5),
    "Hammer":      dict(parts=(0, 1), dmg=1.25, cost=1.25, fwd=0.7, reach=1.1, speed=0.85, dodge=0.42, rise=0.6),
    "Spear":       dict(parts=(0, 0), dmg=0.95, cost=1.05, fwd=0.9, reach=1.6, speed=0.95, dodge=0.35, rise=0.5),
    "DrillMaster": dict(parts=(1, 1), dmg=1.0,  cost=1.0, fwd=0.9, reach=1.2,  speed=1.0,  dodge=0.35, rise=0.5),
    "Tachi":       dict(parts=(0, 0), dmg=1.05, cost=1.0, fwd=1.1, reach=1.2,  speed=1.05, dodge=0.32, rise=0.5,
                        special="tachi"),
    "Viking":      dict(parts=(0, 1), dmg=1.15, cost=1.15, fwd=0.8, reach=1.1, speed=0.9,  dodge=0.4,  rise=0.55),
    "Fencer":      dict(parts=(0, 0), dmg=0.9,  cost=0.85, fwd=1.25, reach=1.3, speed=1.1,  dodge=0.28, rise=0.45,
                        special="fencer"),
}

REST = 0.3  # where a part rests (model z)
HALF = 0.5  # half the length (model z) of a part's box in the hero template


def attack_string(part, pct, lvl, spd, pause=0):
    s = "N%dP%dH%dS%d" % (part, pct, lvl, spd)
    return s + ("T%d" % pause if pause else "")


def scaled(value, factor):
    return int(round(value * factor))


def reach_curve(part, times, peak, hero):
    """The striking part reaches out to `peak` (stretched by the hero's reach) and back.

    The part's box grows rather than moves: its near end stays where it rests (REST - HALF), so a
    blow still finds an enemy pressed against the hero, and its far end goes to `peak` + HALF.
    Position (pz) and length (sz) are both linear in the reach, so the keys interpolate as one."""
    top = round(REST + (peak - REST) * hero["reach"], 2)
    out = [0 < i < len(times) - 1 for i in range(len(times))]
    pz = [[round(t, 2), round((top + REST) / 2, 3) if o else REST] for t, o in zip(times, out)]
    sz = [[round(t, 2), round((top - REST) / (2 * HALF) + 1, 3) if o else 1.0] for t, o in zip(times, out)]
    return {"Root/" + PART_NAMES[part]: {"pz": pz, "sz": sz}}


def plain_move(name, m, hero):
    part = hero["parts"][m["slot"]]
    pct = scaled(m["pct"], hero["dmg"])
    text = attack_string(part, pct, m["lvl"], m["spd"], m.get("pause", 0))
    events = [[0.0, "Event_CostEN", scaled(m["cost"], hero["cost"])]]
    if name == "a":
        events.append([0.0, "Event_AttackDirection"])
    fwd = scaled(m["fwd"], hero["fwd"])
    if fwd:
        events.append([0.05, "Event_Forward", fwd])
    if m["kind"] == "hit":
        events.append([m["at"], "Event_Attack", text])
        end = m["at"] + 0.05
        if fwd:
            events.append([end, "Event_Forward", 0])
        times = [0.0, m["at"] - 0.03, end, m["length"]]
    else:
        events.append([m["at"], "Event_Persistent", name + ":" + text])
        events.append([m["until"], "Event_Persistent", ""])
        if fwd:
            events.append([m["until"], "Event_Forward", 0])
        if m.get("slam"):
            events.append([m["until"], "Event_BodyFall"])
        times = [0.0, m["at"], m["until"], m["length"]]
    clip = {"length": m["length"], "events": events, "curves": reach_curve(part, times, m["peak"], hero)}
    if hero["speed"] != 1.0:
        clip["speed"] = hero["speed"]
    return clip


def skill_clip(hero):
    part = hero["parts"][0]
    p = lambda pct: scaled(pct, hero["dmg"])
    special = hero.get("special")
    events = [[0.0, "Event_CostSEN", 1], [0.0, "Event_ResetTrigger"], [0.0, "Event_Particle", "skill"]]
    if special == "fencer":
        events += [[0.1, "Event_Forward", 200], [0.25, "Event_Attack", attack_string(part, p(80), 1, 50)],
                   [0.3, "Event_Projectile_Fencer", attack_string(part, p(180), 2, 80, 1)],
                   [0.35, "Event_Forward", 0]]
        return {"length": 0.8, "events": events, "curves": reach_curve(part, [0.0, 0.2, 0.35, 0.8], 1.6, hero)}
    if special == "monk":
        events += [[0.3, "Event_Projectile_Monk", attack_string(part, p(200), 4, 60, 1)],
                   [0.6, "Event_Attack", attack_string(part, p(80), 1, 50)]]
        return {"length": 0.9, "events": events, "curves": reach_curve(part, [0.0, 0.25, 0.65, 0.9], 1.4, hero)}
    if special == "alita":
        # A rising flurry: the body lifts (the effect follows the pelvis) while it strikes.
        events += [[0.05, "Event_SkillMove", 1], [0.1, "Event_Forward", 250],
                   [0.2, "Event_Persistent", "s:" + attack_string(part, p(70), 1, 50)], [0.55, "Event_Persistent", ""],
                   [0.6, "Event_Attack", attack_string(part, p(220), 4, 100, 2)], [0.7, "Event_SkillMove", 0],
                   [0.7, "Event_Forward", 0]]
        curves = reach_curve(part, [0.0, 0.2, 0.6, 0.9], 1.5, hero)
        curves["Root/Bip001/Bip001 Pelvis"] = {"py": [[0.0, 0.0], [0.3, 0.6], [0.6, 0.8], [0.9, 0.0]]}
        return {"length": 0.9, "events": events, "curves": curves}
    events += [[0.1, "Event_SkillMove", 1], [0.2, "Event_Forward", scaled(300, hero["fwd"])],
               [0.3, "Event_Persistent", "s:" + attack_string(part, p(80), 1, 50)], [0.7, "Event_Persistent", ""],
               [0.7, "Event_Attack", attack_string(part, p(200), 4, 100, 2)], [0.8, "Event_SkillMove", 0],
               [0.8, "Event_Forward", 0]]
    return {"length": 1.0, "events": events, "curves": reach_curve(part, [0.0, 0.3, 0.7, 1.0], 1.7, hero)}


def ultimate_clip(hero):
    part = hero["parts"][0]
    p = lambda pct: scaled(pct, hero["dmg"])
    special = hero.get("special")
    events = [[0.0, "Event_CostSEN", 2], [0.0, "Event_ResetTrigger"], [0.0, "Event_Protect"],
              [0.0, "Event_ShadowTime", 1], [0.0, "Event_Particle", "ultimate"]]
    if special == "tachi":
        # The move set strikes the zone before the hero every fifth step while the events hold it on.
        events += [[0.2, "Event_UltimateMove", 1], [0.2, "Event_StartUltimate", 1], [1.4, "Event_StartUltimate", 0],
                   [1.4, "Event_UltimateMove", 0], [1.5, "Event_Attack", attack_string(part, p(250), 4, 100, 2)],
                   [1.6, "Event_ShadowTime", 0]]
        return {"length": 1.8, "events": events, "curves": reach_curve(part, [0.0, 0.2, 1.5, 1.8], 1.6, hero)}
    if special == "hulk":
        return hulk_grab("ultimate", hero)
    events += [[0.2, "Event_UltimateMove", 1], [0.3, "Event_Persistent", "u:" + attack_string(part, p(90), 1, 50)],
               [1.3, "Event_Persistent", ""], [1.3, "Event_UltimateMove", 0], [1.4, "Event_AOE", p(250)],
               [1.5, "Event_ShadowTime", 0]]
    return {"length": 1.8, "events": events, "curves": reach_curve(part, [0.0, 0.3, 1.3, 1.8], 2.0, hero)}


# Hulk's grabs: the grab, the carry, the strikes and the end, timed on the victim's carried clip of
# the common base (Hulk_ab 1.2 s, Hulk_aab 1.5 s, Hulk_ultimate 2.5 s).
HULK_GRABS = {
    "ab": dict(length=1.2, cost=20, grab="Hulk_ab", strikes=[(0.6, "ab:120"), (0.95, "ab:100:around")]),
    "aab": dict(length=1.5, cost=25, grab="Hulk_aab", strikes=[(0.5, "aab:80"), (0.8, "aab:80"),
                                                               (1.2, "aab:140:around")]),
    "ultimate": dict(length=2.5, cost=0, grab="Hulk_ultimate",
                     strikes=[(0.6, "u:90"), (1.0, "u:90"), (1.4, "u:90"), (2.1, "u:250:around")]),
}


def hulk_grab(name, hero):
    g = HULK_GRABS[name]
    if name == "ultimate":
        events = [[0.0, "Event_CostSEN", 2], [0.0, "Event_ResetTrigger"], [0.0, "Event_Protect"],
                  [0.0, "Event_ShadowTime", 1], [0.0, "Event_Particle", "ultimate"]]
    else:
        events = [[0.0, "Event_CostEN", g["cost"]]]
    events += [[0.15, "Event_Grab", g["grab"]], [0.2, "Event_GrabMove", 1]]
    events += [[t, "Event_GrabAttack", s] for t, s in g["strikes"]]
    events.append([g["strikes"][-1][0] + 0.05, "Event_GrabMove", 0])
    if name == "ultimate":
        events.append([g["length"] - 0.2, "Event_ShadowTime", 0])
    return {"length": g["length"], "events": events,
            "curves": reach_curve(2, [0.0, 0.1, 0.2, g["length"]], 1.2, hero)}


def dodge_clip(hero):
    d = hero["dodge"]
    return {"length": d, "events": [[0.0, "Event_Dodge"], [d, "Event_ShadowTime", 0]]}


def rise_clip(hero):
    return {"length": hero["rise"], "events": [[0.0, "Event_RiseDirect"], [0.0, "Event_RiseOrDie"]]}


def transitions(hero):
    chains = "a aa aaa aaaa aaaaa ab aab aaab b bb bbb"
    t = [
        "idle run > a : Trigger_a",
        "idle run > b : Trigger_b",
        # A dash attack: an attack out of a dodge once the dodge has carried the hero.
        "dodgeF dodgeB > a @0.5 : Trigger_a",
        "dodgeF dodgeB > b @0.5 : Trigger_b",
        "idle run block a aa aaa aaaa ab aab aaab b bb > skill : Trigger_skill",
        "idle run block %s skill > ultimate : Trigger_ultimate" % chains,
        "%s chargeB > dodgeF : Trigger_dodgeF" % chains,
        "%s chargeB > dodgeB : Trigger_dodgeB" % chains,
    ]
    if hero.get("special") == "hulk":
        # A grab that caught nobody plays the miss.
        t += ["ab aab ultimate > grabMiss @0.2 : !Bool_grab"]
    t += [
        "a > aa @0.6 : Trigger_a", "aa > aaa @0.6 : Trigger_a", "aaa > aaaa @0.6 : Trigger_a",
        "aaaa > aaaaa @0.6 : Trigger_a", "a > ab @0.6 : Trigger_b", "aa > aab @0.6 : Trigger_b",
        "aaa > aaab @0.6 : Trigger_b", "b > chargeB @0.6 : Bool_charge", "b > bb @0.6 : Trigger_b",
        "bb > bbb @0.6 : Trigger_b", "chargeB > bb : !Bool_charge",
        "%s skill ultimate > idle @1" % chains,
    ]
    return t


def move_set(name, hero):
    clips = {}
    for move, m in MOVES.items():
        if hero.get("special") == "hulk" and move in ("ab", "aab"):
            clips[move] = hulk_grab(move, hero)
        else:
            clips[move] = plain_move(move, m, hero)
    clips["skill"] = skill_clip(hero)
    clips["ultimate"] = ultimate_clip(hero)
    clips["dodgeF"] = dodge_clip(hero)
    clips["dodgeB"] = dodge_clip(hero)
    clips["riseF"] = rise_clip(hero)
    clips["riseB"] = rise_clip(hero)
    return {"format": "hero-move-set", "version": 1, "unit": name, "extends": "Common", "clips": clips,
            "transitions": transitions(hero)}


def write(doc, path):
    """One clip a line, so a change of one move reads as one changed line."""
    lines = ["{"]
    for key in ("format", "version", "unit", "extends"):
        lines.append("  %s: %s," % (json.dumps(key), json.dumps(doc[key])))
    lines.append('  "clips": {')
    names = list(doc["clips"])
    for i, clip in enumerate(names):
        sep = "," if i + 1 < len(names) else ""
        lines.append("    %s: %s%s" % (json.dumps(clip), json.dumps(doc["clips"][clip]), sep))
    lines.append("  },")
    lines.append('  "transitions": [')
    for i, t in enumerate(doc["transitions"]):
        sep = "," if i + 1 < len(doc["transitions"]) else ""
        lines.append("    %s%s" % (json.dumps(t), sep))
    lines.append("  ]")
    lines.append("}")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../content/heroes")
    for name, hero in HEROES.items():
        path = os.path.join(folder, name + ".json")
        write(move_set(name, hero), path)
        print(path)


if __name__ == "__main__":
    main()
