#!/usr/bin/env python3
"""Writes the game's effect templates and synthesizes its sounds and music.

Templates go to content/bundles/res/prefabs (one JSON file each): every hero's skill and ultimate
state effects, the stun stars, the preview's stand-in effect "haha", the dust puffs, the hit flashes
and the death effects. Sounds and music go to content/bundles/audio as 16-bit mono WAV files,
synthesized from a few oscillators and seeded noise, so the same run writes the same bytes.

Usage: tools/effects/make_effects.py [content folder]   (writes the files, prints their names)
"""
import colorsys
import json
import math
import os
import random
import struct
import sys

HEROES = ["SwordMaster", "Hunter", "Captain", "Boxer", "Assassin", "Alita", "Monk", "Hulk", "Sickle",
          "Hammer", "Spear", "DrillMaster", "Tachi", "Viking", "Fencer"]
# Templates that already bear a state effect's name for something else (Monk's skill projectile).
TAKEN = {"particle_Monk_skill"}
RATE = 11025

# ---------------------------------------------------------------------------------------------------
# Templates
# ---------------------------------------------------------------------------------------------------


def rgba(r, g, b, a=1.0):
    return [round(r, 3), round(g, 3), round(b, 3), round(a, 3)]


def hero_colour(index, lightness=0.6):
    r, g, b = colorsys.hls_to_rgb(index / len(HEROES), lightness, 0.85)
    return r, g, b


def system(**fields):
    return {"type": "ParticleSystem", "fields": fields}


def timer(delay=0.0, **spin):
    fields = {"delayTime": delay}
    fields.update(spin)
    return {"type": "ParticleTimer", "fields": fields}


def part(name, components, position=(0, 0, 0)):
    return {"name": name, "position": list(position), "components": components}


def state_effect(hero, index, state):
    """A hero's skill or ultimate: a glow at the body, sparks out of it, and for the ultimate a ring
    about the feet that shows a moment later."""
    r, g, b = hero_colour(index)
    big = state == "ultimate"
    seed = 100 + index * 2 + (1 if big else 0)
    children = [
        part("Glow", [timer(), system(duration=1.5, looping=True, startLifetime=0.5, startSpeed=0.4,
                                      startSize=1.8 if big else 1.4, endSize=1.5, rate=30, burst=6, radius=0.3,
                                      startColor=rgba(r, g, b, 0.9), endColor=rgba(r, g, b, 0.0), seed=seed)],
             (0, 1.1, 0)),
        part("Sparks", [timer(flip=True), system(duration=1.5, looping=True, startLifetime=0.45,
                                                 startSpeed=4.5 if big else 3.5, startSize=0.26, endSize=0.3,
                                                 rate=40 if big else 28, radius=0.2, shape="sphere",
                                                 startColor=rgba(1, 1, 0.85, 1), endColor=rgba(r, g, b, 0),
                                                 seed=seed + 50)],
             (0, 1.1, 0)),
    ]
    if big:
        children.append(part("Ring", [timer(delay=0.2, rotateY=90.0),
                                      system(duration=2.0, looping=True, shape="ring", radius=1.2, startSpeed=0.6,
                                             startLifetime=0.6, startSize=0.35, rate=60, orbit=120,
                                             startColor=rgba(r, g, b, 1), endColor=rgba(r, g, b, 0), seed=seed + 90)],
                             (0, 0.15, 0)))
    return {"name": f"particle_{hero}_{state}", "children": children}


def stun_stars():
    return {"name": "StunnedCirclingStars", "children": [
        part("Stars", [timer(), system(duration=1.0, looping=True, shape="ring", radius=0.45, startSpeed=0.0,
                                       startLifetime=1.0, startSize=0.22, endSize=1.0, rate=8, burst=5, orbit=240,
                                       additive=False, startColor=rgba(1, 0.92, 0.2, 1),
                                       endColor=rgba(1, 0.8, 0.1, 0.6), seed=7)], (0, 2.3, 0))]}


def haha():
    """The preview's stand-in effect: a bright fountain that shows which frame the event fires on,
    at the size of the preview's heroes (drawn ten times their size)."""
    return {"name": "haha", "scale": [10, 10, 10], "children": [
        part("Fountain", [timer(), system(duration=0.4, looping=True, shape="cone", angle=30, startSpeed=4.0,
                                          startLifetime=0.6, startSize=0.3, endSize=0.4, rate=50, burst=10,
                                          gravity=[0, -6, 0], startColor=rgba(1, 0.4, 0.9, 1),
                                          endColor=rgba(0.3, 0.2, 1, 0), seed=11)], (0, 1.0, -0.6))]}


def dust(name, burst, speed, seed):
    return {"name": name, "components": [
        {"type": "ParticleDestructSimple", "fields": {"duration": 1.0}},
        system(duration=0.1, shape="cone", angle=80, radius=0.3, startSpeed=speed, startLifetime=0.7,
               startSize=0.5, endSize=2.0, rate=0, burst=burst, gravity=[0, -1, 0], additive=False,
               startColor=rgba(0.62, 0.55, 0.45, 0.8), endColor=rgba(0.62, 0.55, 0.45, 0), seed=seed)]}


def flash(name, colour, size, sound, seed, die_sound="sfx_die_hit"):
    """A hit flash: the flash itself on the root (its end removes the effect), a halo and rays."""
    r, g, b = colour
    return {"name": name, "components": [
        system(duration=0.3, startLifetime=0.18, startSpeed=0.0, startSize=size, endSize=1.8, rate=0, burst=1,
               startColor=rgba(1, 1, 1, 1), endColor=rgba(r, g, b, 0), seed=seed),
        {"type": "ParticleDestruct", "fields": {"halo_ps": {"ref": "Halo"}, "ray_ps": {"ref": "Ray"},
                                                "particle_ps": {"ref": ""}, "halo": rgba(r, g, b, 1),
                                                "ray": rgba(1, 1, 1, 1), "ac_die_hit": die_sound}},
        {"type": "SoundSource", "fields": {"clip": sound, "loop": False, "playOnAwake": True}},
    ], "children": [
        part("Halo", [system(duration=0.3, startLifetime=0.25, startSpeed=0.0, startSize=size * 1.6, endSize=2.2,
                             rate=0, burst=1, startColor=rgba(1, 1, 1, 0.7), endColor=rgba(1, 1, 1, 0),
                             seed=seed + 1)]),
        part("Ray", [system(duration=0.3, startLifetime=0.2, startSpeed=5.0, startSize=size * 0.25, endSize=0.2,
                            rate=0, burst=10, startColor=rgba(1, 1, 1, 1), endColor=rgba(1, 1, 1, 0),
                            seed=seed + 2)]),
    ]}


def death(name, colour, seed):
    r, g, b = colour
    return {"name": name, "components": [
        system(duration=1.2, shape="cone", angle=35, radius=0.4, startSpeed=3.5, startLifetime=1.0,
               startSize=0.45, endSize=0.1, rate=60, burst=30, gravity=[0, -2, 0],
               startColor=rgba(r, g, b, 1), endColor=rgba(1, 1, 1, 0), seed=seed),
        {"type": "ParticleDestruct", "fields": {"particle_ps": {"ref": ""}, "ac_die_hit": "sfx_kill"}},
        {"type": "SoundSource", "fields": {"clip": "sfx_kill", "loop": False, "playOnAwake": True}},
    ]}


def templates():
    out = []
    for i, hero in enumerate(HEROES):
        for state in ("skill", "ultimate"):
            effect = state_effect(hero, i, state)
            if effect["name"] not in TAKEN:
                out.append(effect)
    out += [stun_stars(), haha()]
    out += [dust("Dust", 8, 1.0, 21), dust("Dust_JumpUp", 10, 1.4, 22), dust("Dust_JumpOver", 6, 0.8, 23),
            dust("Dust_Slam", 24, 2.5, 24)]
    out += [flash("particle_hit_impact_light", (1.0, 0.85, 0.5), 0.7, "sfx_hit_light", 31),
            flash("particle_hit_impact_normal", (1.0, 0.7, 0.3), 1.0, "sfx_hit_normal", 34),
            flash("particle_hit_impact_heavy", (1.0, 0.45, 0.2), 1.4, "sfx_hit_heavy", 37),
            flash("particle_hit_sword_slash", (0.7, 0.85, 1.0), 1.1, "sfx_sword_slash", 40),
            flash("particle_hit_armor_halo", (0.6, 0.7, 1.0), 1.2, "sfx_armor", 43),
            flash("particle_hit_halo_perfect_block", (0.4, 1.0, 0.9), 1.5, "sfx_block", 46)]
    out += [death("FX_Spear_1_0_Kill", (0.3, 0.6, 1.0), 51), death("FX_Boxer_1_0_Kill", (1.0, 0.3, 0.2), 52),
            death("FX_Sickle_1_0_Kill", (0.6, 0.2, 0.9), 53)]
    return out


# ---------------------------------------------------------------------------------------------------
# Sounds and music
# ---------------------------------------------------------------------------------------------------


def envelope(t, length, attack=0.005):
    if t < attack:
        return t / attack
    return max(0.0, 1.0 - (t - attack) / max(length - attack, 1e-6)) ** 2


def hit(length, pitch, noise, seed):
    rng = random.Random(seed)
    out = []
    for i in range(int(length * RATE)):
        t = i / RATE
        f = pitch * (1.0 - 0.6 * t / length)
        tone = math.sin(2 * math.pi * f * t)
        out.append(envelope(t, length) * ((1 - noise) * tone + noise * rng.uniform(-1, 1)))
    return out


def sweep(length, start, end, seed):
    rng = random.Random(seed)
    out, phase = [], 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        phase += 2 * math.pi * (start + (end - start) * t / length) / RATE
        out.append(envelope(t, length, 0.02) * (0.6 * math.sin(phase) + 0.4 * rng.uniform(-1, 1)))
    return out


NOTES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def note(name, octave):
    return 440.0 * 2 ** ((NOTES[name] + 12 * (octave - 4)) / 12)


def music(melody, bass, beat, seed):
    """A loop of plucked square-ish notes over a bass line and a soft noise hat on every beat."""
    rng = random.Random(seed)
    length = beat * len(melody)
    out = [0.0] * int(length * RATE)
    for voices, level, octave in ((melody, 0.35, 5), (bass, 0.3, 3)):
        for k, n in enumerate(voices):
            if n == "-":
                continue
            f = note(n, octave)
            start = int(k * beat * RATE)
            for i in range(int(beat * RATE)):
                t = i / RATE
                s = math.sin(2 * math.pi * f * t) + 0.3 * math.sin(6 * math.pi * f * t)
                out[start + i] += level * envelope(t, beat, 0.01) * s
    for k in range(len(melody)):
        start = int(k * beat * RATE)
        for i in range(int(0.03 * RATE)):
            out[start + i] += 0.08 * rng.uniform(-1, 1) * (1 - i / (0.03 * RATE))
    return out


def sounds():
    return {
        "sfx_hit_light": hit(0.12, 900, 0.5, 1), "sfx_hit_normal": hit(0.16, 600, 0.55, 2),
        "sfx_hit_heavy": hit(0.25, 220, 0.6, 3), "sfx_sword_slash": sweep(0.18, 2400, 600, 4),
        "sfx_armor": hit(0.2, 1500, 0.2, 5), "sfx_block": hit(0.22, 1900, 0.1, 6),
        "sfx_die_hit": hit(0.4, 140, 0.7, 7), "sfx_kill": sweep(0.6, 300, 80, 8),
        "bgm_lobby": music("EGAGEDCD", "CCAAFFGG", 0.4, 9),
        "battle_loop_1": music("AACEDCBA", "AAFFGGEE", 0.25, 10),
        "battle_loop_2": music("DFADCAGA", "DDBBCCAA", 0.25, 11),
        "bgm_boss_loop": music("EEFEDDCB", "EEEEDDBB", 0.2, 12),
    }


def wav_bytes(samples):
    peak = max(1e-6, max(abs(s) for s in samples))
    data = b"".join(struct.pack("<h", int(round(32000 * s / peak))) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16) + b"data" + struct.pack("<I", len(data))
    return header + data


def write(path, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)
    print(path)


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../content")
    prefabs = os.path.join(content, "bundles/res/prefabs")
    audio = os.path.join(content, "bundles/audio")
    for t in templates():
        write(os.path.join(prefabs, t["name"] + ".json"), json.dumps(t, indent=2) + "\n")
    for name, samples in sounds().items():
        write(os.path.join(audio, name + ".wav"), wav_bytes(samples))


if __name__ == "__main__":
    main()
