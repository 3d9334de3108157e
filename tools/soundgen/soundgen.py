#!/usr/bin/env python3
"""Writes the game's sounds into content/sounds/ as 16-bit PCM mono WAV files: the engine note,
the menu and level music loops and the one-shots (countdown beeps, checkpoint chime, landing
thump, crash, win and lose jingles, the splash's sting). Everything is synthesized here; nothing is sampled. It also
writes content/prefabs/menu_music.json, the menu's looping music source, with the loop's length.

Run from the repository root and commit the output:
    python3 tools/soundgen/soundgen.py
"""

import math
import os
import random
import struct
import wave

RATE = 22050
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(REPO, "content", "sounds")


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.89 / peak * 32767
    path = os.path.join(OUT, name)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s * scale))) for s in samples))
    return len(samples) / RATE


def envelope(i, n, attack=0.005, release=0.05):
    t, end = i / RATE, n / RATE
    return min(1.0, t / attack if attack > 0 else 1.0, (end - t) / release if release > 0 else 1.0)


def tone(freq, seconds, harmonics=(1.0,), attack=0.005, release=0.05, decay=0.0):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        v = sum(a * math.sin(2 * math.pi * freq * (k + 1) * t) for k, a in enumerate(harmonics))
        out.append(v * envelope(i, n, attack, release) * math.exp(-decay * t))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def engine_note():
    """One second of an idling four-cylinder: an 80 Hz fundamental and its harmonics, with the
    firing pulse. Whole cycles of every partial fit the second, so the loop has no seam; the game
    raises the pitch with speed."""
    rng = random.Random(7)
    f0 = 80.0
    out = []
    for i in range(RATE):
        t = i / RATE
        firing = 0.65 + 0.35 * math.sin(2 * math.pi * 2 * f0 * t) ** 2
        v = (math.sin(2 * math.pi * f0 * t) + 0.6 * math.sin(2 * math.pi * 2 * f0 * t + 0.3)
             + 0.35 * math.sin(2 * math.pi * 3 * f0 * t + 1.1) + 0.2 * math.sin(2 * math.pi * 5 * f0 * t))
        out.append(v * firing + 0.04 * (rng.random() * 2 - 1))
    return out


NOTE = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def hz(name):
    """'A4' -> 440 Hz."""
    return 440.0 * 2 ** ((NOTE[name[:-1]] + 12 * (int(name[-1]) + 1) - 69) / 12)


def song(bpm, bars, voices):
    """Each voice: (waveform harmonics, volume, a list per bar of (note, beats) steps)."""
    beat = 60.0 / bpm
    length = int(bars * 4 * beat * RATE)
    out = [0.0] * length
    for harmonics, volume, pattern in voices:
        at = 0.0
        for bar in range(bars):
            for note, beats in pattern[bar % len(pattern)]:
                if note:
                    part = tone(hz(note), beats * beat, harmonics, attack=0.01, release=min(0.08, beats * beat / 2),
                                decay=1.5)
                    start = int(at * RATE)
                    for i, s in enumerate(part):
                        if start + i < length:
                            out[start + i] += s * volume
                at += beats * beat
    return out


def menu_music():
    """Eight calm bars at 96 bpm: I-V-vi-IV in C, a soft pad, an arpeggio and a bass."""
    chords = [("C4", "E4", "G4"), ("G3", "B3", "D4"), ("A3", "C4", "E4"), ("F3", "A3", "C4")]
    pad = [[(c[0], 4)] for c in chords]
    arp = [[(n, 0.5) for n in (c + c[1:] + (c[2][:-1] + str(int(c[2][-1]) + 1),) + c[:2])[:8]] for c in chords]
    bass = [[(c[0][:-1] + "2", 2), (c[0][:-1] + "3", 2)] for c in chords]
    return song(96, 8, [((1.0, 0.3, 0.1), 0.25, pad), ((1.0, 0.5), 0.35, arp), ((1.0, 0.2), 0.5, bass)])


def level_music():
    """Eight driving bars at 132 bpm in A minor: a pulsing bass, off-beat chords, a lead."""
    roots = ["A", "F", "C", "G"]
    bass = [[(r + "2", 0.5)] * 8 for r in roots]
    chords = [[(None, 0.5), (r + "3", 0.5)] * 4 for r in ("E", "C", "G", "D")]
    lead = [[("A4", 1), ("C5", 1), ("E5", 1.5), ("D5", 0.5)], [("C5", 1), ("A4", 1), ("F4", 2)],
            [("G4", 1), ("C5", 1), ("E5", 1), ("G5", 1)], [("F5", 1), ("E5", 1), ("D5", 1), ("B4", 1)]]
    return song(132, 8, [((1.0, 0.5, 0.33, 0.25), 0.45, bass), ((1.0, 0.4), 0.2, chords), ((1.0, 0.2, 0.1), 0.3, lead)])


def noise_burst(seconds, decay, low_pass, seed):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out, y = [], 0.0
    for i in range(n):
        y += low_pass * ((rng.random() * 2 - 1) - y)
        out.append(y * math.exp(-decay * i / RATE) * envelope(i, n, 0.002, 0.05))
    return out


def landing():
    thump = [s * math.exp(-18 * i / RATE) for i, s in enumerate(tone(70, 0.35, (1.0, 0.4), attack=0.002))]
    return mix(thump, [0.5 * s for s in noise_burst(0.25, 20, 0.15, 3)])


def crash():
    return mix(noise_burst(0.9, 5, 0.35, 5), [0.6 * s for s in tone(55, 0.6, (1.0, 0.6, 0.3), attack=0.002, decay=6)])


def jingle(notes, step, harmonics=(1.0, 0.4, 0.2)):
    out = []
    for n in notes:
        out += tone(hz(n), step, harmonics, attack=0.005, release=0.04, decay=2.0)
    return out


SOUNDS = {
    "engine.wav": engine_note,
    "music_menu.wav": menu_music,
    "music_level.wav": level_music,
    "beep.wav": lambda: tone(660, 0.35, (1.0, 0.3), release=0.08),
    "go.wav": lambda: tone(990, 0.6, (1.0, 0.3), release=0.15),
    # Two bright strikes a fifth apart: it must cut through the engine's low note at full revs.
    "checkpoint.wav": lambda: mix(tone(1320, 0.6, (1.0, 0.5), decay=3.5),
                                  [0.0] * int(0.09 * RATE) + tone(1980, 0.55, (1.0, 0.4), decay=4)),
    "landing.wav": landing,
    "crash.wav": crash,
    "win.wav": lambda: jingle(["C5", "E5", "G5", "C6", "G5", "C6"], 0.2) + tone(hz("C6"), 0.8, (1.0, 0.4), decay=2),
    # The maker's sting under the splash: short, rising, done before the menu's music starts.
    "splash.wav": lambda: jingle(["G4", "C5", "E5"], 0.14, (1.0, 0.5, 0.25)) + tone(hz("G5"), 0.7, (1.0, 0.5, 0.25),
                                                                                  decay=3),
    "lose.wav": lambda: jingle(["G4", "F#4", "F4"], 0.3) + tone(hz("E4"), 0.6, (1.0, 0.4), decay=2),
}


MENU_MUSIC_PREFAB = """// The menu's music: one looping source on the music group ("BGM", which the mixer's BgmVolume
// sets), playing from the moment the menu wakes. Made by tools/soundgen; edit the generator.
{{
  "assets": [
    {{"kind": "AudioClip", "name": "MenuMusicLoop", "length": {length}, "file": "sounds/music_menu.wav", "toneHz": 262}}
  ],
  "objects": [
    {{"name": "MenuMusic", "components": [
      {{"type": "AudioSource", "clip": "MenuMusicLoop", "output": "BGM", "loop": true, "playOnAwake": true, "volume": 0.6}}]}}
  ]
}}
"""


def main():
    os.makedirs(OUT, exist_ok=True)
    lengths = {}
    for name, make in SOUNDS.items():
        lengths[name] = write(name, make())
        print(f"{name}: {lengths[name]:.3f} s")
    with open(os.path.join(REPO, "content", "prefabs", "menu_music.json"), "w") as f:
        f.write(MENU_MUSIC_PREFAB.format(length=round(lengths["music_menu.wav"], 4)))


if __name__ == "__main__":
    main()
